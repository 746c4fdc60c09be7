// The screen shared by the two conversions: a red title box with the logo, the
// entry box over its left part, and over their lower parts the box of the
// given values and the box of the results.
#include "console/console.h"
#include "console/cp437.h"
#include "topics/polar/polar.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

void DrawConversionScreen(std::string_view title) {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 12, .right = 80}, LightGrey, LightRed, Cp437(title));
  DrawLogo(3, 47, Yellow, LightRed);
  DrawBox({.top = 3, .left = 4, .bottom = 10, .right = 39}, BrightWhite, LightCyan);
  SetColours(Yellow, LightCyan);
}

double AskNonZero(int row, std::string_view prompt) {
  return AskField({.row = row,
                   .column = 6,
                   .fg = Yellow,
                   .bg = LightCyan,
                   .prompt = prompt,
                   .entry = {30, 8, Yellow, LightCyan}});
}

void DrawWorkingBox(std::string_view title) {
  DrawBox({.top = 8, .left = 7, .bottom = 18, .right = 45}, LightGrey, LightBlue, Cp437(title));
  SetColours(Yellow, LightBlue);
  MoveCursor(10, 9);
}

void DrawResultsBox() {
  DrawBox({.top = 15, .left = 20, .bottom = 20, .right = 58}, BrightWhite, LightMagenta);
  SetColours(BrightWhite, LightMagenta);
}

void WriteLineAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  WriteText(Cp437(text), true);
}

}  // namespace kelvara
