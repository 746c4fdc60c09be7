#include <string>

#include "console/console.h"
#include "numbers/faults.h"
#include "topics/topics.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PlacedText kInstructions[] = {
    {4, 4, 14, 9, "This routine will determine the capacitor voltage in a simple R-C circuit"},
    {5, 4, 14, 9, "after a specified length of time.  Input is in base units."},
    {7, 4, 15, 9, "The capacitor is [ ]harging or [ ]ischarging?"},
    {7, 22, 12, 9, "C"},
    {7, 36, 12, 9, "D"},
};

// The texts of one mode: the entry box title, the two mode questions and the
// result label.
struct RcMode {
  bool charging;
  const char* title;
  const char* voltagePrompt;
  const char* durationPrompt;
  const char* resultLabel;
};

const RcMode kCharging = {true, "[CHARGING]", "Total source voltage               > ",
                          "Duration of charging in seconds    > ",
                          "The voltage across the capacitor is"};
const RcMode kDischarging = {false, "[DISCHARGING]", "Voltage into the capacitor         > ",
                             "Duration of discharging in seconds > ",
                             "The voltage remaining in the capacitor is"};

// Polls the keyboard until C or D (either case) is pressed; other keys are
// taken and ignored.
const RcMode& AskMode() {
  for (;;) {
    AwaitKey();
    const std::string key = ReadKey();
    if (key == "C" || key == "c") return kCharging;
    if (key == "D" || key == "d") return kDischarging;
  }
}

// Asks one value on its row of the entry box until it is not 0. A refused entry
// is blanked over the prompt's closing "> " and the start of the typed text. A
// value the console cannot read or store is refused the same way after the
// fault notice, whose warning stands for the beep.
float AskNonZero(int row, const char* prompt) {
  for (;;) {
    MoveCursor(row, 12);
    SetColours(11, 12);
    try {
      const float value = StoreSingle(AskNumber(prompt));
      if (value != 0) return value;
      ErrorBeep();
    } catch (const Fault& fault) {
      FaultNotice(fault);
    }
    PrintAt(row, 47, 11, 12, "          ");
  }
}

// The capacitor voltage after t seconds: x = -t / (C R), then E (1 - e^x)
// while charging and E e^x while discharging.
float CapacitorVoltage(const RcMode& mode, float c, float r, float e, float t) {
  const Extended x = Divide(-Ext(t), Ext(c) * r);
  const Extended ex = Exponential(x);
  return StoreSingle(mode.charging ? (1 - ex) * e : ex * e);
}

}  // namespace

void RcTimeConstant() {
  for (;;) {
    try {
      ArmCtrlCTrap(CtrlCHandler);
      SetColours(8, 8);
      ClearScreen();
      DrawBox(2, 2, 10, 78, 15, 9, "[R-C Time Constant]");
      PrintTexts(kInstructions);
      const RcMode& mode = AskMode();
      DrawBox(9, 10, 19, 60, 14, 12, mode.title);
      const float c = AskNonZero(11, "Capacitance           (in farads)  > ");
      const float r = AskNonZero(12, "Resistance            (in ohms)    > ");
      const float e = AskNonZero(13, mode.voltagePrompt);
      const float t = AskNonZero(14, mode.durationPrompt);
      const float v = CapacitorVoltage(mode, c, r, e, t);
      DrawBox(16, 16, 20, 76, 15, 11, "");
      MoveCursor(18, 18);
      SetColours(15, 11);
      WriteText(mode.resultLabel, false);
      WriteNumber(v, Precision::Single, false);
      WriteText("volts.", true);
      ScrollBanner(25, 40, 15, 8, "Press any key.....");
      return;
    } catch (const Fault& fault) {
      // An exponent too large for the exponential, or a voltage beyond single
      // precision: the topic begins again.
      FaultNotice(fault);
    }
  }
}

}  // namespace kelvara
