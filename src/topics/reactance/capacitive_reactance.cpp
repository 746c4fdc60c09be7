#include "numbers/checked_math.h"
#include "topics/constants.h"
#include "topics/reactance/reactance_page.h"
#include "topics/topics.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own texts, word for word.
// clang-format off
const PlacedText kExplanation[] = {
    {3, 3, BrightWhite, LightCyan, "CAPACITIVE Reactance:"},
    {3, 25, Yellow, LightCyan, "A capacitor's opposition to alternating current"},
    {4, 3, Yellow, LightCyan, "is known as reactance.  Reactance is like resistance in that it is an"},
    {5, 3, Yellow, LightCyan, kReactanceAlsoCalled},
    {6, 3, Yellow, LightCyan, "opposition that can control the current in a circuit.  Therefore, the"},
    {7, 3, Yellow, LightCyan, "base unit of reactance (X) is also the ohm (Ω)."},
    {9, 3, BrightWhite, LightCyan, "This routine will solve for Reactance, Frequency or Capacitance."},
};
// clang-format on

// X = 1 / (2 pi F C), solved for the one value left empty.
// The program's own texts, word for word.
const ReactancePage kPage = {
    "[Capacitive Reactance]",
    kExplanation,
    "Enter capacitance in farads > ",
    {"Capacitance ->               farads", "Reactance   ->               ohms",
     "Frequency   ->               hertz"},
    57,
    {
        [](float f, float x) { return Divide(constants::InvTwoPi, Ext(x) * f); },
        [](float c, float x) { return Divide(constants::InvTwoPi, Ext(c) * x); },
        [](float c, float f) { return Divide(constants::InvTwoPi, Ext(c) * f); },
    },
};

}  // namespace

void CapacitiveReactance() {
  RunReactancePage(kPage);
}

}  // namespace kelvara
