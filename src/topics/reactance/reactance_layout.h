// What the capacitive, inductive and resonance topics share: the entry pass that
// asks three values until at most one is left empty, and the whole screen of the
// two reactance topics, which differ only in their texts and value column.
#pragma once

#include <span>

#include "widgets/widgets.h"

namespace kelvara {

// 1 / 6.283185308: the program takes 2 pi as 6.283185308 throughout.
inline constexpr double InvTwoPi = 0.15915494307111402;

// An entry box and its three questions, on rows 13, 14 and 15.
struct ThreeValueEntry {
  int box[6];       // top, left, bottom, right, fg, bg
  int question[3];  // column, fg, bg
  const char* prompts[3];
};

// True when two or more of the three values are 0: too few to solve for the last.
bool TooFewValues(float first, float second, float third);

// Draws the entry box empty and asks the three values, each rounded to single
// precision, over and over while too few are given. A value the console cannot
// read or store is answered with the fault notice and the pass begins again.
void AskThreeValues(const ThreeValueEntry& entry, float& first, float& second, float& third);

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

// Arms the trap, clears the screen and draws the title box and the explanation.
void DrawReactancePage(const ReactancePage& page);
// The component, the frequency and the reactance, in that order.
void AskReactanceValues(const ReactancePage& page, float& component, float& frequency,
                        float& reactance);
// The results box with the three values, under the banner, until a key.
void ShowReactanceResults(const ReactancePage& page, float component, float reactance,
                          float frequency);

}  // namespace kelvara
