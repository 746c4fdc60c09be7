// The digit arithmetic beneath the number text and the number parse: exact
// conversions between binary values and decimal digits. Internal to the numbers
// layer (number_format.cpp, number_parse.cpp); other layers use number_format.h and number_parse.h.
#pragma once

#include <cstdint>

namespace kelvara::digits {

// Sixteen significant digits of m * 2^q (0 < m < 2^53), rounded half up (a
// remainder of exactly one half goes up):
//   m * 2^q ~ digits * 10^(exp - 16),   10^15 <= digits < 10^16,
// so the value is 0.d1 d2 ... d16 * 10^exp.
struct SixteenDigits {
  std::uint64_t digits;
  int exp;
};
SixteenDigits RoundToSixteen(std::uint64_t m, int q);

// w * 10^x rounded to the nearest double (a tie to the even one), for
// 0 < w < 10^18: 0 below half the least denormal, infinity above the double range.
double NearestDouble(std::uint64_t w, int x);

// Whether w * 10^x (w > 0) is at least the largest double. NearestDouble gives
// the largest double for values on either side of it; this tells them apart.
bool ReachesDoubleMax(std::uint64_t w, int x);

}  // namespace kelvara::digits
