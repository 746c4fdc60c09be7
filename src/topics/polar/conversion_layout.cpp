// The screen shared by the two conversions: a red title box with the logo, the
// entry box over its left part, and over their lower parts the box of the
// given values and the box of the results.
#include "console/console.h"
#include "console/cp437.h"
#include "topics/polar/polar.h"
#include "widgets/widgets.h"

namespace kelvara {

void DrawConversionScreen(std::string_view title) {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(1, 1, 12, 80, 7, 12, Cp437(title));
  DrawLogo(3, 47, 14, 12);
  DrawBox(3, 4, 10, 39, 15, 11, "");
  SetColours(14, 11);
}

double AskNonZero(int row, std::string_view prompt) {
  for (;;) {
    MoveCursor(row, 6);
    try {
      const double value = AskNumber(prompt);
      if (value != 0) return value;
      ErrorBeep();
    } catch (const Fault& fault) {
      FaultNotice(fault);  // its own warning stands for the refusal's beep
    }
    PrintAt(row, 30, 14, 11, "        ");
  }
}

void DrawWorkingBox(std::string_view title) {
  DrawBox(8, 7, 18, 45, 7, 9, Cp437(title));
  SetColours(14, 9);
  MoveCursor(10, 9);
}

void DrawResultsBox() {
  DrawBox(15, 20, 20, 58, 15, 13, "");
  SetColours(15, 13);
}

void WriteLineAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  WriteText(Cp437(text), true);
}

}  // namespace kelvara
