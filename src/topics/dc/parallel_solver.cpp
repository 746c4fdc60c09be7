#include <span>
#include <string_view>

#include "console/console.h"
#include "numbers/checked_math.h"
#include "topics/dc/dc.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The voltage or the count at column 5 of its row, a refusal blanking ten
// columns after the prompt.
constexpr NumberField TotalsField(int row, std::string_view prompt,
                                  std::span<const FieldRule> rules = {}) {
  return {.row = row,
          .column = 5,
          .fg = LightCyan,
          .bg = LightBlue,
          .prompt = prompt,
          .entry = {39, 10, LightCyan, LightBlue},
          .rules = rules};
}

// A count outside 2 to 9 shows why for a moment; counts above 9 beep and blank
// the entry as a 0 does.
constexpr Blanking kBlankReason = {5, 34, LightRed, LightBlue};
// The program's own texts, word for word.
const FieldRule kCountRules[] = {
    {.breaks = [](double n) { return n > 9; },
     .beeps = true,
     .message = {7, 5, LightRed, LightBlue, "Nine (9) is the maximum allowable"},
     .cleared = kBlankReason},
    {.breaks = [](double n) { return n < 2; },
     .beeps = false,
     .message = {7, 5, LightRed, LightBlue, "Two (2) is the minimum allowable"},
     .cleared = kBlankReason},
};

// One resistor on its row, its label written once; a 0 is asked again there
// silently.
double AskResistor(float row, float number) {
  const int r = RoundToInt16(row);
  MoveCursor(r, 9);
  WriteText("Value of resistor", false);
  WriteNumber(number, Precision::Single, true);
  return AskField({.row = r,
                   .column = 30,
                   .fg = LightGrey,
                   .bg = LightBlue,
                   .prompt = "",
                   .questionMark = true,
                   .zeroBeeps = false,
                   .entry = {32, 10, LightGrey, LightBlue}});
}

// A fault in the totals (conductances that cancel, a result beyond single
// range) begins the solver again.
void ParallelRun() {
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 11, .right = 80}, LightGrey, LightRed,
          "[Parallel Circuits]");
  DrawLogo(3, 52, Yellow, LightRed);
  DrawBox({.top = 3, .left = 3, .bottom = 17, .right = 49}, BrightWhite, LightBlue);
  ArmCtrlCTrap(CtrlCHandler);
  const double e = AskField(TotalsField(5, "What is the Total Source Voltage? "));
  const double n = AskField(TotalsField(6, "How many resistors in parallel?   ", kCountRules));
  // The resistor number and its row are single-precision counters, and the
  // loop runs while the number is at most the count rounded to single
  // precision, as the program's own loop does. They stay floats on purpose: a
  // count of 2.99999999 passes the 2 to 9 test as typed but is 3 in single
  // precision, so three resistors are asked for (an int counter against the
  // typed count would ask for two) while the results below stand on the rows
  // of the count as typed. The conductances add up in single precision too,
  // each sum rounded as it is kept.
  SetColours(LightGrey, LightBlue);
  float row = 7;
  float conductance = 0;
  const float lastResistor = StoreSingle(n);
  for (float i = 1; i <= lastResistor; i = StoreSingle(Ext(i) + 1)) {
    const double rk = AskResistor(row, i);
    conductance = StoreSingle(Ext(conductance) + Divide(1, rk));
    row = StoreSingle(Ext(row) + 1);
  }
  // Each total is worked out from the one before as it was stored, not as it
  // was computed: the power from the rounded current, so 9 volts across three
  // 30 ohm resistors shows 0.9 amps and 8.099999 watts, not 8.1.
  const float rt = StoreSingle(Divide(1, conductance));
  const float it = StoreSingle(Divide(e, rt));
  const float pt = StoreSingle(Ext(it) * e);
  // The rows are the typed count plus a whole number, each rounded to the
  // nearest row, a half to the even one: a count of 2.5 puts the box on rows
  // 10 to 16 and the power over the current on row 14. The screens must keep
  // that overlap.
  DrawBox({.top = RoundToInt16(Ext(n) + 8),
           .left = 23,
           .bottom = RoundToInt16(Ext(n) + 14),
           .right = 62},
          BrightWhite, LightMagenta);
  const ResultLine results[] = {
      {RoundToInt16(Ext(n) + 10), "Total Resistance:", rt, "Ohms."},
      {RoundToInt16(Ext(n) + 11), "Total Current:", it, "Amps."},
      {RoundToInt16(Ext(n) + 12), "Total Power:", pt, "Watts."},
  };
  WriteResults(results, 25, 42, 56);
  PressAnyKeyBanner();
}

}  // namespace

void ParallelSolver() {
  RestartOnFault(ParallelRun);
}

}  // namespace kelvara
