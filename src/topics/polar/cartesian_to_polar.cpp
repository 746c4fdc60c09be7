// Resistance and reactance to total impedance and phase angle.
#include <cmath>

#include "console/console.h"
#include "console/cp437.h"
#include "numbers/faults.h"
#include "topics/polar/polar.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

// An impedance too large for the result begins the conversion again.
void CartesianToPolar() {
  RestartOnFault([] {
    DrawConversionScreen("[Cartesian To Polar]");
    const double r = AskNonZero(5, "Enter the resistance -> ");
    const double x = AskNonZero(6, "Enter the reactance ->  ");
    const float z = StoreSingle(SquareRoot(Ext(r) * r + Ext(x) * x));
    // The arctangent lies between -90 and 90 degrees; a negative resistance
    // moves the angle into the left half-plane.
    float a = StoreSingle(std::atan(Divide(x, r)) * DegreesPerRadian);
    if (r < 0 && x < 0) a = StoreSingle(Ext(a) + -180.0f);
    if (r < 0 && x > 0) a = StoreSingle(Ext(a) + 180.0f);

    DrawWorkingBox("[Cartesian To Polar]");
    WriteText("GIVEN:  R =", false);
    WriteNumber(r, Precision::Double, false);
    WriteText("     X =", false);
    WriteNumber(x, Precision::Double, true);
    WriteLineAt(12, 9, "KNOWN:  Z = √R² + X²");
    WriteLineAt(13, 17, "Θ = ArcTangent");

    DrawResultsBox();
    MoveCursor(17, 22);
    WriteText("Total impedance is: ", false);
    WriteNumber(z, Precision::Single, false);
    WriteText(" ohms", true);
    MoveCursor(18, 22);
    WriteText("Phase angle is:     ", false);
    WriteNumber(a, Precision::Single, false);
    WriteText(Cp437("°"), true);
    PressAnyKeyBanner();
  });
}

}  // namespace kelvara
