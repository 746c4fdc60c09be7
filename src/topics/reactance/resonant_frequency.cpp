#include "console/console.h"
#include "numbers/faults.h"
#include "topics/reactance/reactance_layout.h"
#include "topics/topics.h"

namespace kelvara {

// 0.02533 in single precision, the program's value of 1 / (4 pi squared).
inline constexpr float InvFourPiSquared = 0.02533f;

namespace {

const PlacedText kExplanation[] = {
    {3, 3, 15, 9, "RESONANCE:"},
    {3, 15, 11, 9, "Circuits in which XL = XC are called resonant circuits.  They"},
    {4, 3, 11, 9, "can be either series or parallel circuits.  They can be either RCL or LC"},
    {5, 3, 11, 9, "circuits.  Most often, resonant circuits are LC circuits; the only "},
    {6, 3, 11, 9, "resistance in these circuits is that of the inductor and capacitor."},
    {8, 3, 14, 9, "Resonant Frequency:"},
    {8, 24, 11, 9, "For a given value of L and C, there is only one"},
    {9, 3, 11, 9, "frequency at which XL equals XC.  This frequency, known as the resonant"},
};

const PlacedText kFormula[] = {
    {13, 7, 14, 13, "               1"},
    {14, 7, 14, 13, "Frequency = ───────"},
    {15, 7, 14, 13, "             2π√LC"},
};

const ThreeValueEntry kEntry = {{12, 30, 19, 78, 7, 12},
                                {32, 13, 12},
                                {"Enter value of L in henries > ", "Enter value of C in farads  > ",
                                 "Enter frequency in hertz    > "}};

void DrawResonancePage() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(1, 1, 14, 80, 7, 9, "[Resonant Frequency]");
  PrintTexts(kExplanation);
  MoveCursor(10, 3);
  SetColours(11, 9);
  WriteText("frequency, can be calculated with the following formula", true);
  DrawBox(12, 5, 19, 28, 15, 13, "");
  PrintTexts(kFormula);
}

void ShowResonanceResults(float f, float l, float c) {
  DrawBox(17, 10, 23, 60, 15, 11, "");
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
    PrintAt(line.row, 12, 14, 11, line.label);
    MoveCursor(line.row, 34);
    SetColours(15, 11);
    WriteNumber(line.value, Precision::Single, true);
  }
  ScrollBanner(25, 40, 15, 8, "Press any key.....");
}

}  // namespace

// F = 1 / (2 pi sqrt(L C)), solved for the one value left empty.
void ResonantFrequency() {
  for (;;) {
    try {
      DrawResonancePage();
      float l = 0, c = 0, f = 0;
      AskThreeValues(kEntry, l, c, f);
      if (f == 0) {
        f = StoreSingle(Divide(InvTwoPi, SquareRoot(Ext(l) * c)));
      } else if (l == 0) {
        l = StoreSingle(Divide(InvFourPiSquared, Ext(c) * f * f));
      } else if (c == 0) {
        c = StoreSingle(Divide(InvFourPiSquared, Ext(l) * f * f));
      }
      ShowResonanceResults(f, l, c);
      return;
    } catch (const Fault& fault) {
      // L and C of opposite signs, or a result beyond single precision: the
      // topic begins again.
      FaultNotice(fault);
    }
  }
}

}  // namespace kelvara
