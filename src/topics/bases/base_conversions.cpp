// A decimal entry shown in decimal, hexadecimal and octal.
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "entry/lineentry.h"
#include "numbers/faults.h"
#include "topics/topics.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PlacedText kInstructions[] = {
    {3, 3, 11, 9, "This routine will return the equivalent value of any decimal integer from"},
    {4, 3, 11, 9, "1 to 2,000,000,000 in Hexadecimal, Decimal and Octal.  Input is in Base 10."},
};

constexpr double kLargest = 2000000000;

void DrawBaseScreen() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(1, 1, 10, 80, 7, 9, "[Base Conversions]");
  PrintTexts(kInstructions);
}

// The typed value, asked again while it is 0 or above the largest convertible
// number. A typed value that faults is answered with the fault notice and
// blanked like a 0.
double AskDecimal() {
  for (;;) {
    MoveCursor(8, 7);
    SetColours(11, 10);
    double v = 0;
    try {
      v = AskNumber("Enter an integer (Base 10) to convert -> ");
      if (v != 0 && !(v > kLargest)) return v;
      ErrorBeep();
    } catch (const Fault& fault) {
      FaultNotice(fault);  // its own warning stands for the refusal's beep
    }
    PrintAt(8, 47, 10, 10, "            ");
    if (v > kLargest) {
      PrintAt(10, 7, 14, 10, "Number is too large");
      Pause(2);
      PrintAt(10, 7, 10, 10, "                   ");
    }
  }
}

// The digits of the 32-bit pattern of n (two's complement when negative).
std::string Digits(long n, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(static_cast<std::uint32_t>(n)));
  return text;
}

}  // namespace

void BaseConversions() {
  DrawBaseScreen();
  for (;;) {
    DrawBox(6, 5, 14, 60, 14, 10, "");
    const double v = AskDecimal();
    long n = 0;
    try {
      n = RoundToInt32(v);  // to the nearest, a half to the even neighbour
    } catch (const Fault& fault) {
      FaultNotice(fault);  // below the 32-bit range: start the topic over
      DrawBaseScreen();
      continue;
    }
    const std::string octal = Digits(n, "%o"), hexadecimal = Digits(n, "%X");

    MoveCursor(10, 12);
    SetColours(15, 10);
    WriteText("Decimal Number -> ", false);
    WriteNumber(v, Precision::Double, true);
    MoveCursor(11, 12);
    WriteText("Hexadecimal    ->  " + hexadecimal, true);
    MoveCursor(12, 12);
    WriteText("Octal          ->  " + octal, true);

    MoveCursor(16, 7);
    SetColours(12, 8);
    const std::string answer = InputLine("Another conversion", true);
    MoveCursor(16, 7);
    WriteText("                       ", true);
    if (answer == "N" || answer == "n") return;
  }
}

}  // namespace kelvara
