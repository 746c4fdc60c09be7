#include <string>

#include "console/console.h"
#include "numbers/checked_math.h"
#include "topics/topics.h"
#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own texts, word for word.
// clang-format off
const PlacedText kInstructions[] = {
    {4, 4, Yellow, LightBlue, "This routine will determine the capacitor voltage in a simple R-C circuit"},
    {5, 4, Yellow, LightBlue, "after a specified length of time.  Input is in base units."},
    {7, 4, BrightWhite, LightBlue, "The capacitor is [ ]harging or [ ]ischarging?"},
    {7, 22, LightRed, LightBlue, "C"},
    {7, 36, LightRed, LightBlue, "D"},
};
// clang-format on

// The texts of one mode: the entry box title, the two mode questions and the
// result label.
struct RcMode {
  bool charging;
  const char* title;
  const char* voltagePrompt;
  const char* durationPrompt;
  const char* resultLabel;
};

// The program's own texts, word for word.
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

// One value on its row of the entry box, asked until it is not 0. A refused
// entry is blanked over the prompt's closing "> " and the start of the typed
// text.
float AskNonZero(int row, const char* prompt) {
  // The field has stored the value in single precision already: exact.
  return static_cast<float>(AskField({.row = row,
                                      .column = 12,
                                      .fg = LightCyan,
                                      .bg = LightRed,
                                      .prompt = prompt,
                                      .single = true,
                                      .entry = {47, 10, LightCyan, LightRed}}));
}

// The capacitor voltage after t seconds: x = -t / (C R), then E (1 - e^x)
// while charging and E e^x while discharging.
float CapacitorVoltage(const RcMode& mode, float c, float r, float e, float t) {
  const Extended x = Divide(-Ext(t), Ext(c) * r);
  const Extended ex = Exponential(x);
  return StoreSingle(mode.charging ? (1 - ex) * e : ex * e);
}

}  // namespace

// An exponent too large for the exponential, or a voltage beyond single
// precision, begins the topic again.
void RcTimeConstant() {
  RestartOnFault([] {
    ArmCtrlCTrap(CtrlCHandler);
    SetColours(DarkGrey, DarkGrey);
    ClearScreen();
    DrawBox({.top = 2, .left = 2, .bottom = 10, .right = 78}, BrightWhite, LightBlue,
            "[R-C Time Constant]");
    PrintTexts(kInstructions);
    const RcMode& mode = AskMode();
    DrawBox({.top = 9, .left = 10, .bottom = 19, .right = 60}, Yellow, LightRed, mode.title);
    const float c = AskNonZero(11, "Capacitance           (in farads)  > ");
    const float r = AskNonZero(12, "Resistance            (in ohms)    > ");
    const float e = AskNonZero(13, mode.voltagePrompt);
    const float t = AskNonZero(14, mode.durationPrompt);
    const float v = CapacitorVoltage(mode, c, r, e, t);
    DrawBox({.top = 16, .left = 16, .bottom = 20, .right = 76}, BrightWhite, LightCyan);
    MoveCursor(18, 18);
    SetColours(BrightWhite, LightCyan);
    WriteText(mode.resultLabel, false);
    WriteNumber(v, Precision::Single, false);
    WriteText("volts.", true);
    PressAnyKeyBanner();
  });
}

}  // namespace kelvara
