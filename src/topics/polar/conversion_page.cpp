// The screen shared by the two conversions: a red title box with the logo, the
// entry box over its left part, and over their lower parts the box of the
// given values and the box of the results.
#include "console/console.h"
#include "console/cp437.h"
#include "topics/polar/polar.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

void DrawConversionScreen(const Conversion& conversion) {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 12, .right = 80}, LightGrey, LightRed,
          Cp437(conversion.title));
  DrawLogo(3, 47, Yellow, LightRed);
  DrawBox({.top = 3, .left = 4, .bottom = 10, .right = 39}, BrightWhite, LightCyan);
  SetColours(Yellow, LightCyan);
}

// The entry on `row` of the entry box, asked again until its value is not 0: a
// refused entry beeps and its first eight columns are blanked.
double AskNonZero(int row, const char* prompt) {
  return AskField({.row = row,
                   .column = 6,
                   .fg = Yellow,
                   .bg = LightCyan,
                   .prompt = prompt,
                   .entry = {30, 8, Yellow, LightCyan}});
}

void ShowConversion(const Conversion& conversion, const double (&given)[2],
                    const float (&results)[2]) {
  DrawBox({.top = 8, .left = 7, .bottom = 18, .right = 45}, LightGrey, LightBlue,
          Cp437(conversion.title));
  SetColours(Yellow, LightBlue);
  MoveCursor(10, 9);
  for (int i = 0; i < 2; ++i) {
    WriteText(Cp437(conversion.given[i]), false);
    WriteNumber(given[i], Precision::Double, i == 1);
  }
  for (int i = 0; i < 2; ++i) {
    MoveCursor(12 + i, conversion.known[i].column);
    WriteText(Cp437(conversion.known[i].text), true);
  }
  DrawBox({.top = 15, .left = 20, .bottom = 20, .right = 58}, BrightWhite, LightMagenta);
  SetColours(BrightWhite, LightMagenta);
  for (int i = 0; i < 2; ++i) {
    MoveCursor(17 + i, 22);
    WriteText(conversion.labels[i], false);
    WriteNumber(results[i], Precision::Single, false);
    WriteText(Cp437(conversion.units[i]), true);
  }
  ScrollBanner(25, 40, BrightWhite, DarkGrey, conversion.banner);
}

}  // namespace

void RunConversion(const Conversion& conversion) {
  RestartOnFault([&] {
    DrawConversionScreen(conversion);
    const double given[2] = {AskNonZero(5, conversion.prompts[0]),
                             AskNonZero(6, conversion.prompts[1])};
    float results[2] = {};
    conversion.convert(given[0], given[1], results);
    ShowConversion(conversion, given, results);
  });
}

}  // namespace kelvara
