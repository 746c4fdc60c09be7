// A decimal entry shown in decimal, hexadecimal and octal.
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "entry/input_line.h"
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
    {3, 3, LightCyan, LightBlue, "This routine will return the equivalent value of any decimal integer from"},
    {4, 3, LightCyan, LightBlue, "1 to 2,000,000,000 in Hexadecimal, Decimal and Octal.  Input is in Base 10."},
};
// clang-format on

constexpr double kLargest = 2000000000;

void DrawBaseScreen() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 10, .right = 80}, LightGrey, LightBlue,
          "[Base Conversions]");
  PrintTexts(kInstructions);
}

// The typed value, refused while it is 0 or above the largest convertible
// number; one above it also says so for a moment, in the program's own words.
const FieldRule kNotTooLarge[] = {
    {.breaks = [](double v) { return v > kLargest; },
     .beeps = true,
     .message = {10, 7, Yellow, LightGreen, "Number is too large"},
     .cleared = {7, 19, LightGreen, LightGreen}},
};

const NumberField kDecimal = {
    .row = 8,
    .column = 7,
    .fg = LightCyan,
    .bg = LightGreen,
    .prompt = "Enter an integer (Base 10) to convert -> ",
    .entry = {47, 12, LightGreen, LightGreen},
    .rules = kNotTooLarge,
};

// The digits of the 32-bit pattern of n (two's complement when negative).
std::string Digits(long n, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(static_cast<std::uint32_t>(n)));
  return text;
}

}  // namespace

// A value below the 32-bit range begins the topic again.
void BaseConversions() {
  RestartOnFault([] {
    DrawBaseScreen();
    for (;;) {
      DrawBox({.top = 6, .left = 5, .bottom = 14, .right = 60}, Yellow, LightGreen);
      const double v = AskField(kDecimal);
      // The hexadecimal and octal texts are of the nearest whole number, a half
      // going to the even neighbour (2.5 gives 2, 3.5 gives 4), while the
      // decimal line shows the value as typed: the program's conversion to a
      // 32-bit number, kept so that 2.5 shows 2 and not 3.
      const long n = RoundToInt32(v);
      const std::string octal = Digits(n, "%o"), hexadecimal = Digits(n, "%X");

      MoveCursor(10, 12);
      SetColours(BrightWhite, LightGreen);
      WriteText("Decimal Number -> ", false);
      WriteNumber(v, Precision::Double, true);
      MoveCursor(11, 12);
      WriteText("Hexadecimal    ->  " + hexadecimal, true);
      MoveCursor(12, 12);
      WriteText("Octal          ->  " + octal, true);

      MoveCursor(16, 7);
      SetColours(LightRed, DarkGrey);
      const std::string answer = InputLine("Another conversion", true);
      MoveCursor(16, 7);
      WriteText("                       ", true);
      if (answer == "N" || answer == "n") return;
    }
  });
}

}  // namespace kelvara
