// Total impedance and phase angle to resistance and reactance.
#include "numbers/checked_math.h"
#include "topics/constants.h"
#include "topics/polar/polar.h"

namespace kelvara {

namespace {

// A result too large, or an angle too large, faults. Sine and cosine carry the
// signs of R and X: no quadrant to correct. The angle is divided by the
// double-precision degrees in a radian, as the program does, so 90 and 180
// degrees are not quite a quarter and a half turn and the part that should
// vanish shows as a tiny value (10 ohms at 90 degrees: resistance
// 5.451029E-16); that value is the program's and stays.
void Convert(double z, double a, float (&results)[2]) {
  const Extended radians = Divide(a, constants::DegreesPerRadian);
  results[0] = StoreSingle(Ext(z) * Cosine(radians));
  results[1] = StoreSingle(Ext(z) * Sine(radians));
}

// The program's own texts, the banner one dot longer than the others.
const Conversion kPolarToCartesian = {
    .title = "[Polar To Cartesian]",
    .prompts = {"Enter total impedance -> ", "Enter phase angle ->     "},
    .given = {"GIVEN:  Z = ", "     Θ = "},
    .known = {{9, "KNOWN:  R = Z ∙ COS(Θ)"}, {9, "        X = Z ∙ SIN(Θ)"}},
    .labels = {"Resistance is:  ", "Reactance is:   "},
    .units = {" ohms", " ohms"},
    .banner = "Press any key......",
    .convert = Convert,
};

}  // namespace

void PolarToCartesian() {
  RunConversion(kPolarToCartesian);
}

}  // namespace kelvara
