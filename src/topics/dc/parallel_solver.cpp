#include <string>

#include "console/console.h"
#include "numbers/faults.h"
#include "topics/dc/dc.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const std::string kBlankEntry(10, ' ');
const std::string kBlankMessage(34, ' ');

// The voltage, asked until it is not 0; each refusal beeps and blanks the entry.
double AskVoltage() {
  for (;;) {
    SetColours(11, 9);
    MoveCursor(5, 5);
    try {
      const double e = AskNumber("What is the Total Source Voltage? ");
      if (e != 0) return e;
      ErrorBeep();
    } catch (const Fault& fault) {
      FaultNotice(fault);
    }
    PrintAt(5, 39, 11, 9, kBlankEntry);
  }
}

// The number of resistors, asked until it lies from 2 to 9. Zero and counts
// above 9 beep and blank the entry; a count outside the range shows why for a
// moment.
double AskCount() {
  for (;;) {
    SetColours(11, 9);
    MoveCursor(6, 5);
    double n;
    try {
      n = AskNumber("How many resistors in parallel?   ");
    } catch (const Fault& fault) {
      FaultNotice(fault);
      PrintAt(6, 39, 11, 9, kBlankEntry);
      continue;
    }
    if (n == 0 || n > 9) {
      ErrorBeep();
      PrintAt(6, 39, 11, 9, kBlankEntry);
    }
    if (n > 9 || n < 2) {
      if (n > 9) {
        PrintAt(7, 5, 12, 9, "Nine (9) is the maximum allowable");
      } else {
        PrintAt(7, 5, 12, 9, "Two (2) is the minimum allowable");
      }
      Pause(2);
      MoveCursor(7, 5);
      WriteText(kBlankMessage, true);
      continue;
    }
    return n;
  }
}

// One resistor on its row, asked again there, silently, while it is 0. An entry
// that cannot be read is blanked after the notice.
double AskResistor(float row, float number) {
  const int r = RoundToInt16(row);
  for (;;) {
    MoveCursor(r, 9);
    WriteText("Value of resistor", false);
    WriteNumber(number, Precision::Single, true);
    MoveCursor(r, 30);
    try {
      const double rk = AskNumber("", true);
      if (rk != 0) return rk;
    } catch (const Fault& fault) {
      FaultNotice(fault);
      PrintAt(r, 32, 7, 9, kBlankEntry);
    }
  }
}

void ParallelRun() {
  SetColours(8, 8);
  ClearScreen();
  DrawBox(1, 1, 11, 80, 7, 12, "[Parallel Circuits]");
  DrawLogo(3, 52, 14, 12);
  DrawBox(3, 3, 17, 49, 15, 9, "");
  ArmCtrlCTrap(CtrlCHandler);
  const double e = AskVoltage();
  const double n = AskCount();
  // The conductances add up in single precision, each sum rounded as it is kept.
  SetColours(7, 9);
  float row = 7;
  float conductance = 0;
  const float lastResistor = StoreSingle(n);
  for (float i = 1; i <= lastResistor; i = StoreSingle(Ext(i) + 1)) {
    const double rk = AskResistor(row, i);
    conductance = StoreSingle(Ext(conductance) + Divide(1, rk));
    row = StoreSingle(Ext(row) + 1);
  }
  const float rt = StoreSingle(Divide(1, conductance));
  const float it = StoreSingle(Divide(e, rt));
  const float pt = StoreSingle(Ext(it) * e);
  DrawBox(RoundToInt16(Ext(n) + 8), 23, RoundToInt16(Ext(n) + 14), 62, 15, 13, "");
  const ResultLine results[] = {
      {RoundToInt16(Ext(n) + 10), "Total Resistance:", rt, "Ohms."},
      {RoundToInt16(Ext(n) + 11), "Total Current:", it, "Amps."},
      {RoundToInt16(Ext(n) + 12), "Total Power:", pt, "Watts."},
  };
  WriteResults(results, 25, 42, 56);
  PressAnyKeyBanner();
}

}  // namespace

// A fault in the totals (conductances that cancel, a result beyond single
// range) is shown and the solver begins again.
void ParallelSolver() {
  for (;;) {
    try {
      ParallelRun();
      return;
    } catch (const Fault& fault) {
      FaultNotice(fault);
    }
  }
}

}  // namespace kelvara
