// What the capacitive and inductive reactance topics share: the whole screen,
// which differs only in its texts, value column and formulas.
#pragma once

#include <span>

#include "topics/reactance/solve_for_empty.h"
#include "widgets/widgets.h"

namespace kelvara {

// The explanation line both reactance pages share word for word.
inline constexpr const char* kReactanceAlsoCalled =
    "to alternating current is also called reactance `X'.  Inductive ";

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
