#include "numbers/faults.h"
#include "topics/reactance/reactance_layout.h"
#include "topics/topics.h"

namespace kelvara {

namespace {

const PlacedText kExplanation[] = {
    {3, 3, 15, 11, "CAPACITIVE Reactance:"},
    {3, 25, 14, 11, "A capacitor's opposition to alternating current"},
    {4, 3, 14, 11, "is known as reactance.  Reactance is like resistance in that it is an"},
    {5, 3, 14, 11, kReactanceAlsoCalled},
    {6, 3, 14, 11, "opposition that can control the current in a circuit.  Therefore, the"},
    {7, 3, 14, 11, "base unit of reactance (X) is also the ohm (Ω)."},
    {9, 3, 15, 11, "This routine will solve for Reactance, Frequency or Capacitance."},
};

const ReactancePage kPage = {
    "[Capacitive Reactance]",
    kExplanation,
    "Enter capacitance in farads > ",
    {"Capacitance ->               farads", "Reactance   ->               ohms",
     "Frequency   ->               hertz"},
    57,
};

}  // namespace

// X = 1 / (2 pi F C), solved for the one value left empty.
void CapacitiveReactance() {
  for (;;) {
    try {
      DrawReactancePage(kPage);
      float c = 0, f = 0, x = 0;
      AskReactanceValues(kPage, c, f, x);
      if (c == 0) {
        c = StoreSingle(Divide(InvTwoPi, Ext(x) * f));
      } else if (f == 0) {
        f = StoreSingle(Divide(InvTwoPi, Ext(c) * x));
      } else if (x == 0) {
        x = StoreSingle(Divide(InvTwoPi, Ext(c) * f));
      }
      ShowReactanceResults(kPage, c, x, f);
      return;
    } catch (const Fault& fault) {
      // A result beyond single precision: the topic begins again.
      FaultNotice(fault);
    }
  }
}

}  // namespace kelvara
