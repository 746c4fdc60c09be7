#include "console/console.h"
#include "numbers/checked_math.h"
#include "topics/constants.h"
#include "topics/reactance/solve_for_empty.h"
#include "topics/topics.h"
#include "widgets/ask.h"

namespace kelvara {

using enum Colour;

using constants::InvFourPiSquared;
using constants::InvTwoPi;

namespace {

// The program's own texts, word for word.
// clang-format off
const PlacedText kExplanation[] = {
    {3, 3, BrightWhite, LightBlue, "RESONANCE:"},
    {3, 15, LightCyan, LightBlue, "Circuits in which XL = XC are called resonant circuits.  They"},
    {4, 3, LightCyan, LightBlue, "can be either series or parallel circuits.  They can be either RCL or LC"},
    {5, 3, LightCyan, LightBlue, "circuits.  Most often, resonant circuits are LC circuits; the only "},
    {6, 3, LightCyan, LightBlue, "resistance in these circuits is that of the inductor and capacitor."},
    {8, 3, Yellow, LightBlue, "Resonant Frequency:"},
    {8, 24, LightCyan, LightBlue, "For a given value of L and C, there is only one"},
    {9, 3, LightCyan, LightBlue, "frequency at which XL equals XC.  This frequency, known as the resonant"},
};
// clang-format on

// The program's own texts, word for word.
const PlacedText kFormula[] = {
    {13, 7, Yellow, LightMagenta, "               1"},
    {14, 7, Yellow, LightMagenta, "Frequency = ───────"},
    {15, 7, Yellow, LightMagenta, "             2π√LC"},
};

// The program's own texts, word for word.
const char* const kPrompts[] = {
    "Enter value of L in henries > ",
    "Enter value of C in farads  > ",
    "Enter frequency in hertz    > ",
};

const GivenValuesEntry kEntry = {
    .box = {.top = 12, .left = 30, .bottom = 19, .right = 78},
    .boxFg = LightGrey,
    .boxBg = LightRed,
    .firstRow = 13,
    .column = 32,
    .fg = LightMagenta,
    .bg = LightRed,
    .prompts = kPrompts,
};

void DrawResonancePage() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 14, .right = 80}, LightGrey, LightBlue,
          "[Resonant Frequency]");
  PrintTexts(kExplanation);
  MoveCursor(10, 3);
  SetColours(LightCyan, LightBlue);
  WriteText("frequency, can be calculated with the following formula", true);
  DrawBox({.top = 12, .left = 5, .bottom = 19, .right = 28}, BrightWhite, LightMagenta);
  PrintTexts(kFormula);
}

void ShowResonanceResults(float f, float l, float c) {
  DrawBox({.top = 17, .left = 10, .bottom = 23, .right = 60}, BrightWhite, LightCyan);
  const struct {
    int row;
    const char* label;
    float value;
  } lines[] = {
      {19, "Resonant Frequency  >                hertz", f},
      {20, "Inductance          >                henries", l},
      {21, "Capacitance         >                farads", c},
  };
  for (const auto& line : lines) {
    PrintAt(line.row, 12, Yellow, LightCyan, line.label);
    MoveCursor(line.row, 34);
    SetColours(BrightWhite, LightCyan);
    WriteNumber(line.value, Precision::Single, true);
  }
  PressAnyKeyBanner();
}

}  // namespace

// F = 1 / (2 pi sqrt(L C)), solved for the one value left empty. L and C of
// opposite signs, or a result beyond single precision, begin the topic again.
void ResonantFrequency() {
  RestartOnFault([] {
    DrawResonancePage();
    float values[3] = {};
    AskGivenValues(kEntry, values);
    // The products are formed left to right, C × F first and then × F, as the
    // program forms them: each is rounded at extended precision, so another
    // order could move a result's last bit, and with it a digit on a rounding
    // edge.
    static const Formula kFormulas[3] = {
        [](float c, float f) { return Divide(InvFourPiSquared, Ext(c) * f * f); },
        [](float l, float f) { return Divide(InvFourPiSquared, Ext(l) * f * f); },
        [](float l, float c) { return Divide(InvTwoPi, SquareRoot(Ext(l) * c)); },
    };
    SolveForEmpty(values, kFormulas);
    const auto [l, c, f] = values;
    ShowResonanceResults(f, l, c);
  });
}

}  // namespace kelvara
