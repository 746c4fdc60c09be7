// Resistance and reactance to total impedance and phase angle.
#include <cmath>

#include "numbers/checked_math.h"
#include "topics/constants.h"
#include "topics/polar/polar.h"

namespace kelvara {

namespace {

// An impedance too large for the result faults.
void Convert(double r, double x, float (&results)[2]) {
  auto& [z, a] = results;
  z = StoreSingle(SquareRoot(Ext(r) * r + Ext(x) * x));
  // The arctangent lies between -90 and 90 degrees; a negative resistance
  // moves the angle into the left half-plane. The angle is stored in single
  // precision before the half turn is added, and the sum is rounded again, as
  // the program does: R = -9 and X = 16 show 119.3578 degrees where one
  // rounding of the exact angle would show 119.3577. Both roundings stay.
  a = StoreSingle(ArcTangent(Divide(x, r)) * constants::DegreesPerRadian);
  if (r < 0 && x < 0) a = StoreSingle(Ext(a) + -180.0f);
  if (r < 0 && x > 0) a = StoreSingle(Ext(a) + 180.0f);
}

// The program's own texts.
const Conversion kCartesianToPolar = {
    .title = "[Cartesian To Polar]",
    .prompts = {"Enter the resistance -> ", "Enter the reactance ->  "},
    .given = {"GIVEN:  R =", "     X ="},
    .known = {{9, "KNOWN:  Z = √R² + X²"}, {17, "Θ = ArcTangent"}},
    .labels = {"Total impedance is: ", "Phase angle is:     "},
    .units = {" ohms", "°"},
    .banner = "Press any key.....",
    .convert = Convert,
};

}  // namespace

void CartesianToPolar() {
  RunConversion(kCartesianToPolar);
}

}  // namespace kelvara
