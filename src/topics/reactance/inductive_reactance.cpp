#include "numbers/faults.h"
#include "topics/reactance/reactance_layout.h"
#include "topics/topics.h"

namespace kelvara {

inline constexpr double TwoPi = 6.283185308;

namespace {

const PlacedText kExplanation[] = {
    {3, 3, 15, 11, "INDUCTIVE Reactance:"},
    {3, 25, 14, 11, "Inductance, like capacitance, controls circuit"},
    {4, 3, 14, 11, "current without using power.  Therefore, the opposition of an inductor"},
    {5, 3, 14, 11, kReactanceAlsoCalled},
    {6, 3, 14, 11, "reactance can be distinguished from capacitive reactance by the presence"},
    {7, 3, 14, 11, "of a subscript `L' as opposed to a `C'."},
    {9, 3, 15, 11, "This routine will solve for XL, XC or Frequency, <ENTER> for unknown."},
};

const ReactancePage kPage = {
    "[Inductive Reactance]",
    kExplanation,
    "Enter inductance in henries > ",
    {"Inductance ->               henries", "Reactance  ->               ohms",
     "Frequency  ->               hertz"},
    55,
};

}  // namespace

// X = 2 pi F L, solved for the one value left empty.
void InductiveReactance() {
  for (;;) {
    try {
      DrawReactancePage(kPage);
      float l = 0, f = 0, x = 0;
      AskReactanceValues(kPage, l, f, x);
      if (l == 0) {
        l = StoreSingle(Divide(x, Ext(f) * TwoPi));
      } else if (f == 0) {
        f = StoreSingle(Divide(x, Ext(l) * TwoPi));
      } else if (x == 0) {
        x = StoreSingle(Ext(f) * l * TwoPi);
      }
      ShowReactanceResults(kPage, l, x, f);
      return;
    } catch (const Fault& fault) {
      // A result beyond single precision: the topic begins again.
      FaultNotice(fault);
    }
  }
}

}  // namespace kelvara
