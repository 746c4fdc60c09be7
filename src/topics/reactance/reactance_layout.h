// What the capacitive and inductive reactance topics share: the whole screen,
// which differs only in its texts, value column and formulas; and with the
// resonance topic, the solving for the one value left empty.
#pragma once

#include <span>

#include "numbers/faults.h"
#include "widgets/widgets.h"

namespace kelvara {

// 1 / 6.283185308: the program takes 2 pi as 6.283185308 throughout.
inline constexpr double InvTwoPi = 0.15915494307111402;

// The explanation line both reactance pages share word for word.
inline constexpr const char* kReactanceAlsoCalled =
    "to alternating current is also called reactance `X'.  Inductive ";

// One of three values from the other two, passed in the order of the values.
using Formula = Extended (*)(float, float);
// The one of the three values left 0 (at most one is), stored in single
// precision from the other two by its formula; nothing when all are given.
void SolveForEmpty(std::span<float, 3> values, const Formula (&formulas)[3]);

// One reactance page: a component (capacitor or inductor), the frequency and the
// reactance.
struct ReactancePage {
  const char* title;
  std::span<const PlacedText> explanation;
  const char* componentPrompt;
  // Component, reactance and frequency, on rows 19 to 21.
  const char* labels[3];
  int valueColumn;
  // The component, the frequency and the reactance, each from the other two.
  Formula formulas[3];
};

// The whole topic: the page drawn from nothing, the component, frequency and
// reactance asked until at most one is left empty, that one solved for, then
// the results under the banner until a key. A result beyond single precision
// begins the topic again.
void RunReactancePage(const ReactancePage& page);

}  // namespace kelvara
