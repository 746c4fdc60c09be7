// Total impedance and phase angle to resistance and reactance.
#include "console/console.h"
#include "console/cp437.h"
#include "numbers/faults.h"
#include "topics/polar/polar.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

// A result too large, or an angle too large, begins the conversion again.
void PolarToCartesian() {
  RestartOnFault([] {
    DrawConversionScreen("[Polar To Cartesian]");
    const double z = AskNonZero(5, "Enter total impedance -> ");
    const double a = AskNonZero(6, "Enter phase angle ->     ");
    // Sine and cosine carry the signs of R and X: no quadrant to correct.
    const Extended radians = Divide(a, DegreesPerRadian);
    const float r = StoreSingle(Ext(z) * Cosine(radians));
    const float x = StoreSingle(Ext(z) * Sine(radians));

    DrawWorkingBox("[Polar To Cartesian]");
    WriteText("GIVEN:  Z = ", false);
    WriteNumber(z, Precision::Double, false);
    WriteText(Cp437("     Θ = "), false);
    WriteNumber(a, Precision::Double, true);
    WriteLineAt(12, 9, "KNOWN:  R = Z ∙ COS(Θ)");
    WriteLineAt(13, 9, "        X = Z ∙ SIN(Θ)");

    DrawResultsBox();
    MoveCursor(17, 22);
    WriteText("Resistance is:  ", false);
    WriteNumber(r, Precision::Single, false);
    WriteText(" ohms", true);
    MoveCursor(18, 22);
    WriteText("Reactance is:   ", false);
    WriteNumber(x, Precision::Single, false);
    WriteText(" ohms", true);
    // The program's own banner, one dot longer than the others.
    ScrollBanner(25, 40, BrightWhite, DarkGrey, "Press any key......");
  });
}

}  // namespace kelvara
