// Total impedance and phase angle to resistance and reactance.
#include "console/console.h"
#include "console/cp437.h"
#include "numbers/faults.h"
#include "topics/polar/polar.h"
#include "widgets/widgets.h"

namespace kelvara {

void PolarToCartesian() {
  for (;;) {
    DrawConversionScreen("[Polar To Cartesian]");
    const double z = AskNonZero(5, "Enter total impedance -> ");
    const double a = AskNonZero(6, "Enter phase angle ->     ");
    float r = 0, x = 0;
    try {
      // Sine and cosine carry the signs of R and X: no quadrant to correct.
      const Extended radians = Divide(a, DegreesPerRadian);
      r = StoreSingle(Ext(z) * Cosine(radians));
      x = StoreSingle(Ext(z) * Sine(radians));
    } catch (const Fault& fault) {
      FaultNotice(fault);  // a result too large, or an angle too large: start over
      continue;
    }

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
    ScrollBanner(25, 40, 15, 8, "Press any key......");
    return;
  }
}

}  // namespace kelvara
