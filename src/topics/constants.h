// The constants the topics compute with, as the program has them: its own
// rounded values of 2 pi and 1 / (4 pi squared), not the exact ones. Each has
// internal linkage, one copy in each file that uses it.
#pragma once

namespace kelvara::constants {

// The program takes 2 pi as 6.283185308 throughout. It is off in the tenth
// digit, so it changes a shown result only where the seventh digit lies on a
// rounding edge, and there it must give the program's digit.
constexpr double TwoPi = 6.283185308;
// 1 / 6.283185308, rounded to double.
constexpr double InvTwoPi = 0.15915494307111402;
// 0.02533 in single precision, the program's value of 1 / (4 pi squared),
// which is 0.0253303. It puts inductances and capacitances about 0.0012 per
// cent below the exact inverse of the frequency formula, and that shows:
// 5032.921 hertz and 0.000001 farads give 9.999884E-04 henries, not 0.001.
constexpr float InvFourPiSquared = 0.02533f;
// 180 / pi in double precision: degrees in one radian.
constexpr double DegreesPerRadian = 57.29577951308232;

}  // namespace kelvara::constants
