#include "console/console.h"
#include "numbers/faults.h"
#include "topics/dc/dc.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PlacedText kInstructions[] = {
    {3, 6, 14, 12, "Press the <Enter> key for unknown values; a minimum of two (2) variables"},
    {4, 6, 14, 12, "must be supplied in order to solve for the unknown."},
};

// The four totals of a series circuit; 0 marks an unknown.
struct SeriesTotals {
  float e = 0;  // volts
  float r = 0;  // ohms
  float i = 0;  // amperes
  float p = 0;  // watts
};

float AskSingle(int row, const char* prompt) {
  MoveCursor(row, 6);
  return StoreSingle(AskNumber(prompt));
}

// One pass of the four questions in a fresh entry box. A value that cannot be
// read or stored ends the pass at once, after the notice.
bool AskTotals(SeriesTotals& t) {
  DrawBox(6, 4, 14, 50, 15, 9, "");
  SetColours(11, 9);
  try {
    t.e = AskSingle(8, "What is the Total Source Voltage? ");
    t.r = AskSingle(9, "What is the Total Resistance?     ");
    t.i = AskSingle(10, "What is the Total Current?        ");
    t.p = AskSingle(11, "What is the Total Power?          ");
  } catch (const Fault& fault) {
    FaultNotice(fault);
    return false;
  }
  return (t.e != 0) + (t.r != 0) + (t.i != 0) + (t.p != 0) >= 2;
}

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

void SeriesRun() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(1, 1, 10, 80, 7, 12, "[Series Circuits]");
  PrintTexts(kInstructions);
  SeriesTotals t;
  while (!AskTotals(t)) {
  }
  // With all four given nothing is computed: they are shown as entered.
  const int unknowns = (t.e == 0) + (t.r == 0) + (t.i == 0) + (t.p == 0);
  if (unknowns == 1) {
    SolveFromThree(t);
  } else {
    SolveFromTwo(t);
  }
  DrawBox(13, 30, 20, 65, 11, 13, "");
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

// A fault in the solution (a root of a negative number, a result beyond single
// range) is shown and the solver begins again.
void SeriesSolver() {
  for (;;) {
    try {
      SeriesRun();
      return;
    } catch (const Fault& fault) {
      FaultNotice(fault);
    }
  }
}

}  // namespace kelvara
