#include "numbers/checked_math.h"
#include "topics/constants.h"
#include "topics/reactance/reactance_page.h"
#include "topics/topics.h"

namespace kelvara {

using enum Colour;

using constants::TwoPi;

namespace {

// The program's own texts, word for word.
// clang-format off
const PlacedText kExplanation[] = {
    {3, 3, BrightWhite, LightCyan, "INDUCTIVE Reactance:"},
    {3, 25, Yellow, LightCyan, "Inductance, like capacitance, controls circuit"},
    {4, 3, Yellow, LightCyan, "current without using power.  Therefore, the opposition of an inductor"},
    {5, 3, Yellow, LightCyan, kReactanceAlsoCalled},
    {6, 3, Yellow, LightCyan, "reactance can be distinguished from capacitive reactance by the presence"},
    {7, 3, Yellow, LightCyan, "of a subscript `L' as opposed to a `C'."},
    {9, 3, BrightWhite, LightCyan, "This routine will solve for XL, XC or Frequency, <ENTER> for unknown."},
};
// clang-format on

// X = 2 pi F L, solved for the one value left empty.
// The program's own texts, word for word.
const ReactancePage kPage = {
    "[Inductive Reactance]",
    kExplanation,
    "Enter inductance in henries > ",
    {"Inductance ->               henries", "Reactance  ->               ohms",
     "Frequency  ->               hertz"},
    55,
    {
        [](float f, float x) { return Divide(x, Ext(f) * TwoPi); },
        [](float l, float x) { return Divide(x, Ext(l) * TwoPi); },
        [](float l, float f) { return Ext(f) * l * TwoPi; },
    },
};

}  // namespace

void InductiveReactance() {
  RunReactancePage(kPage);
}

}  // namespace kelvara
