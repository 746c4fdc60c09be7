// What the capacitive and inductive reactance topics share: the whole screen,
// which differs only in its texts and value column.
#pragma once

#include <span>

#include "widgets/widgets.h"

namespace kelvara {

// 1 / 6.283185308: the program takes 2 pi as 6.283185308 throughout.
inline constexpr double InvTwoPi = 0.15915494307111402;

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
};

// The component, the frequency and the reactance, one of them 0 for the
// unknown.
struct ReactanceValues {
  float component;
  float frequency;
  float reactance;
};

// The whole topic: the page drawn from nothing, the three values asked until at
// most one is left empty, `solve` for that one, then the results under the
// banner until a key. A fault in the solution begins the topic again.
void RunReactancePage(const ReactancePage& page, void (*solve)(ReactanceValues& values));

}  // namespace kelvara
