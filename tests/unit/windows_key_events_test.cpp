// The Windows console's key table: key events (virtual key, scan code,
// character, modifier and lock states) to the press a PC keyboard reports.
#include "devices/windows/windows_key_events.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvara {
namespace {

using namespace console_input;

// Control states, short.
constexpr uint32_t S = kShiftPressed, C = kLeftCtrlPressed, A = kLeftAltPressed, N = kNumLockOn,
                   E = kEnhancedKey, AltGr = kLeftCtrlPressed | kRightAltPressed;

struct Case {
  const char* what;
  uint16_t vk, scan;
  char16_t ch;
  uint32_t state;
  int pcCode, pcScan, pcShifts;  // pcCode -1: no PC key
  bool down = true;
  bool alone = false;
};

constexpr Case kCases[] = {
    {"a", 'A', 0x1E, u'a', 0, 'a', 30, 0},
    {"Shift+A", 'A', 0x1E, u'A', S, 'A', 30, 0x02},
    {"Caps Lock on: A", 'A', 0x1E, u'A', kCapsLockOn, 'A', 30, 0x40},
    {"7", '7', 0x08, u'7', 0, '7', 8, 0},
    {"space", kVkSpace, 0x39, u' ', 0, ' ', 57, 0},
    {"Ctrl+Space", kVkSpace, 0x39, u' ', C, ' ', 57, 0x04},
    {"Enter", kVkReturn, 0x1C, u'\r', 0, 13, 28, 0},
    {"Enter of the number pad", kVkReturn, 0x1C, u'\r', E | N, 13, 28, 0x20},
    {"Ctrl+Enter", kVkReturn, 0x1C, u'\n', C, 10, 28, 0x04},
    {"Esc", kVkEscape, 0x01, 27, 0, 27, 1, 0},
    {"Backspace", kVkBack, 0x0E, 8, 0, 8, 14, 0},
    {"Ctrl+Backspace", kVkBack, 0x0E, 127, C, 127, 14, 0x04},
    {"Tab", kVkTab, 0x0F, u'\t', 0, 9, 15, 0},
    {"Shift+Tab: the back-tab", kVkTab, 0x0F, u'\t', S, 0, 15, 0x02},
    {"F1", kVkF1, 0x3B, 0, 0, 0, 59, 0},
    {"F10", kVkF1 + 9, 0x44, 0, 0, 0, 68, 0},
    {"F11", kVkF1 + 10, 0x57, 0, 0, 0, 133, 0},
    {"F12", kVkF12, 0x58, 0, 0, 0, 134, 0},
    {"Shift+F1", kVkF1, 0x3B, 0, S, 0, 84, 0x02},
    {"Ctrl+F2", kVkF1 + 1, 0x3C, 0, C, 0, 95, 0x04},
    {"Alt+F3", kVkF1 + 2, 0x3D, 0, A, 0, 106, 0x08},
    {"Up", kVkUp, 0x48, 0, E, 0, 72, 0},
    {"Left", kVkLeft, 0x4B, 0, E, 0, 75, 0},
    {"Ctrl+Left", kVkLeft, 0x4B, 0, E | C, 0, 115, 0x04},
    {"Ctrl+Right", kVkRight, 0x4D, 0, E | C, 0, 116, 0x04},
    {"Ctrl+End", kVkEnd, 0x4F, 0, E | C, 0, 117, 0x04},
    {"Home", kVkHome, 0x47, 0, E, 0, 71, 0},
    {"End", kVkEnd, 0x4F, 0, E, 0, 79, 0},
    {"Page Up", kVkPrior, 0x49, 0, E, 0, 73, 0},
    {"Page Down", kVkNext, 0x51, 0, E, 0, 81, 0},
    {"Insert", kVkInsert, 0x52, 0, E, 0, 82, 0},
    {"Delete", kVkDelete, 0x53, 0, E, 0, 83, 0},
    {"number pad 4, Num Lock off: Left", kVkLeft, 0x4B, 0, 0, 0, 75, 0},
    {"number pad 4, Num Lock on: the digit", 0x64, 0x4B, u'4', N, '4', 5, 0x20},
    {"Ctrl+C: the trap's key", 'C', 0x2E, 3, C, 3, 46, 0x04},
    {"Ctrl+C with Num Lock on", 'C', 0x2E, 3, C | N, 3, 46, 0x24},
    {"right Ctrl+Z", 'Z', 0x2C, 26, kRightCtrlPressed, 26, 44, 0x04},
    {"Ctrl+Shift+L", 'L', 0x26, 12, C | S, 12, 38, 0x06},
    {"Ctrl+2: code 0", '2', 0x03, 0, C, 0, 3, 0x04},
    {"Ctrl+\\", 0xDC, 0x2B, 28, C, 28, 43, 0x04},
    {"Ctrl+]", 0xDD, 0x1B, 29, C, 29, 27, 0x04},
    {"Ctrl+[", 0xDB, 0x1A, 27, C, 27, 26, 0x04},
    {"Ctrl+6", '6', 0x07, 30, C, 30, 7, 0x04},
    {"Ctrl+-", kVkOemMinus, 0x0C, 31, C, 31, 12, 0x04},
    {"Ctrl+7: nothing on the PC", '7', 0x08, 0, C, -1, 0, 0},
    {"Alt+X", 'X', 0x2D, u'x', A, 0, 45, 0x08},
    {"Alt+Shift+X", 'X', 0x2D, u'X', A | S, 0, 45, 0x0A},
    {"Alt+1", '1', 0x02, u'1', A, 0, 120, 0x08},
    {"Alt+0", '0', 0x0B, u'0', A, 0, 129, 0x08},
    {"Alt+-", kVkOemMinus, 0x0C, u'-', A, 0, 130, 0x08},
    {"Alt+=", kVkOemPlus, 0x0D, u'=', A, 0, 131, 0x08},
    {"Alt+;: nothing", 0xBA, 0x27, u';', A, -1, 0, 0},
    {"AltGr+Q types @ (German layout)", 'Q', 0x10, u'@', AltGr, '@', 3, 0x0C},
    {"AltGr+E types the euro sign, which the PC lacks", 'E', 0x12, u'\u20AC', AltGr, -1, 0, 0},
    {"a dead key waits for the next one", 0xDE, 0x28, 0, 0, -1, 0, 0},
    {"é, the dead key's letter", 'E', 0x12, u'\u00E9', 0, 130, 0, 0},
    {"ü of a German layout", 0xBA, 0x1A, u'\u00FC', 0, 129, 0, 0},
    {"Ω, typed by an input method", 0, 0, u'\u03A9', 0, 234, 0, 0},
    {"a pasted a", 0xE7, 0, u'a', 0, 'a', 30, 0},
    {"half of a surrogate pair", 0xE7, 0, 0xD83D, 0, -1, 0, 0},
    {"the Windows key", 0x5B, 0x5B, 0, E, -1, 0, 0},
    {"Caps Lock itself", 0x14, 0x3A, 0, kCapsLockOn, -1, 0, 0},
    {"a release", 'A', 0x1E, u'a', 0, -1, 0, 0, false},
    {"Shift alone", kVkShift, 0x2A, 0, S, 0, 0, 0x02, true, true},
    {"right Shift alone, Num Lock on", kVkShift, 0x36, 0, S | N, 0, 0, 0x22, true, true},
    {"Ctrl alone", kVkControl, 0x1D, 0, C, 0, 0, 0x04, true, true},
    {"Alt alone", kVkMenu, 0x38, 0, A, 0, 0, 0x08, true, true},
    {"AltGr's Alt alone", kVkMenu, 0x38, 0, AltGr | E, 0, 0, 0x0C, true, true},
    {"a left Shift as its own key", kVkLeftShift, 0x2A, 0, S, 0, 0, 0x02, true, true},
    {"Shift released", kVkShift, 0x2A, 0, 0, -1, 0, 0, false},
    {"Alt released after Alt and 1 3 0 on the number pad: é", kVkMenu, 0x38, u'\u00E9', N, 130, 0,
     0x20, false},
    {"Alt released with nothing typed", kVkMenu, 0x38, 0, 0, -1, 0, 0, false},
};

TEST(ConsoleKeys, TableOfEvents) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ConsoleKeyEvent event;
    event.keyDown = c.down;
    event.virtualKey = c.vk;
    event.scanCode = c.scan;
    event.unicodeChar = c.ch;
    event.controlKeyState = c.state;
    const std::optional<PcKey> key = PcKeyForConsole(event);
    if (c.pcCode < 0) {
      EXPECT_FALSE(key.has_value());
      continue;
    }
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->code, c.pcCode);
    EXPECT_EQ(key->scan, c.pcScan);
    EXPECT_EQ(key->shifts, c.pcShifts);
    EXPECT_EQ(key->modifierAlone, c.alone);
  }
}

TEST(ConsoleKeys, AHeldKeyRepeatsAsOftenAsTheEventSays) {
  ConsoleKeyEvent event;
  event.keyDown = true;
  event.virtualKey = 'A';
  event.unicodeChar = u'a';
  for (const auto& [count, presses] : {std::pair{1, 1}, {3, 3}, {0, 1}}) {
    event.repeatCount = static_cast<uint16_t>(count);
    EXPECT_EQ(PressCount(event), presses) << "repeat count " << count;
  }
}

}  // namespace
}  // namespace kelvara
