#include "console/console.h"
#include "numbers/checked_math.h"
#include "topics/dc/dc.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own texts, word for word.
// clang-format off
const PlacedText kInstructions[] = {
    {3, 6, Yellow, LightRed, "Press the <Enter> key for unknown values; a minimum of two (2) variables"},
    {4, 6, Yellow, LightRed, "must be supplied in order to solve for the unknown."},
};
// clang-format on

// The four totals of a series circuit; 0 marks an unknown.
struct SeriesTotals {
  float e = 0;  // volts
  float r = 0;  // ohms
  float i = 0;  // amperes
  float p = 0;  // watts
};

// The program's own texts, word for word.
const char* const kPrompts[] = {
    "What is the Total Source Voltage? ",
    "What is the Total Resistance?     ",
    "What is the Total Current?        ",
    "What is the Total Power?          ",
};

const GivenValuesEntry kEntry = {
    .box = {.top = 6, .left = 4, .bottom = 14, .right = 50},
    .boxFg = BrightWhite,
    .boxBg = LightBlue,
    .firstRow = 8,
    .column = 6,
    .fg = LightCyan,
    .bg = LightBlue,
    .prompts = kPrompts,
};

// Two known totals give the other two by Ohm's law and the power law.
void SolveFromTwo(SeriesTotals& t) {
  if (t.e == 0 && t.r == 0) {
    t.e = StoreSingle(Divide(t.p, t.i));
    t.r = StoreSingle(Divide(t.p, Ext(t.i) * t.i));
  } else if (t.e == 0 && t.i == 0) {
    t.e = StoreSingle(SquareRoot(Ext(t.p) * t.r));
    t.i = StoreSingle(SquareRoot(Divide(t.p, t.r)));
  }
  if (t.e == 0 && t.p == 0) {
    t.e = StoreSingle(Ext(t.i) * t.r);
    t.p = StoreSingle(Ext(t.i) * t.i * t.r);
  } else if (t.r == 0 && t.i == 0) {
    t.r = StoreSingle(Divide(Ext(t.e) * t.e, t.p));
    t.i = StoreSingle(Divide(t.p, t.e));
  }
  if (t.r == 0 && t.p == 0) {
    t.r = StoreSingle(Divide(t.e, t.i));
    t.p = StoreSingle(Ext(t.i) * t.e);
  } else if (t.i == 0 && t.p == 0) {
    t.i = StoreSingle(Divide(t.e, t.r));
    t.p = StoreSingle(Divide(Ext(t.e) * t.e, t.r));
  }
}

// Three known totals give the fourth from its definition.
void SolveFromThree(SeriesTotals& t) {
  if (t.e == 0) {
    t.e = StoreSingle(Ext(t.i) * t.r);
  } else if (t.r == 0) {
    t.r = StoreSingle(Divide(t.e, t.i));
  } else if (t.i == 0) {
    t.i = StoreSingle(Divide(t.e, t.r));
  } else if (t.p == 0) {
    t.p = StoreSingle(Ext(t.e) * t.i);
  }
}

// A fault in the solution (a root of a negative number, a result beyond single
// range) begins the solver again.
void SeriesRun() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 10, .right = 80}, LightGrey, LightRed,
          "[Series Circuits]");
  PrintTexts(kInstructions);
  float given[4] = {};
  AskGivenValues(kEntry, given);
  SeriesTotals t = {given[0], given[1], given[2], given[3]};
  // With all four given nothing is computed: they are shown as entered.
  const int unknowns = (t.e == 0) + (t.r == 0) + (t.i == 0) + (t.p == 0);
  if (unknowns == 1) {
    SolveFromThree(t);
  } else {
    SolveFromTwo(t);
  }
  DrawBox({.top = 13, .left = 30, .bottom = 20, .right = 65}, LightCyan, LightMagenta);
  const ResultLine results[] = {
      {15, "Voltage:", t.e, "Volts"},
      {16, "Resistance:", t.r, "Ohms"},
      {17, "Current:", t.i, "Amps"},
      {18, "Power:", t.p, "Watts"},
  };
  WriteResults(results, 32, 44, 59);
  PressAnyKeyBanner();
}

}  // namespace

void SeriesSolver() {
  RestartOnFault(SeriesRun);
}

}  // namespace kelvara
