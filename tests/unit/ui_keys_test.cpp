// The browser's key table: KeyboardEvent code, key and modifiers to the press
// a PC keyboard reports.
#include "devices/web/ui_keys.h"

#include <gtest/gtest.h>

namespace kelvara {
namespace {

struct Case {
  const char* code;
  const char* key;
  int mods;                      // 1 Shift, 2 Ctrl, 4 Alt, 8 Num Lock
  int pcCode, pcScan, pcShifts;  // pcCode -1: no PC key
  bool alone = false;            // a modifier by itself: a press for no key
};

constexpr Case kCases[] = {
    {"Digit7", "7", 0, '7', 8, 0},
    {"KeyA", "a", 0, 'a', 30, 0},
    {"KeyA", "A", 1, 'A', 30, 0x02},
    {"Period", ".", 0, '.', 52, 0},
    {"Space", " ", 0, ' ', 57, 0},
    {"Enter", "Enter", 0, 13, 28, 0},
    {"NumpadEnter", "Enter", 8, 13, 28, 0x20},
    {"Backspace", "Backspace", 0, 8, 14, 0},
    {"Tab", "Tab", 0, 9, 15, 0},
    {"Tab", "Tab", 1, 0, 15, 0x02},  // back-tab
    {"Escape", "Escape", 0, 27, 1, 0},
    {"ArrowLeft", "ArrowLeft", 0, 0, 75, 0},
    {"ArrowRight", "ArrowRight", 2, 0, 116, 0x04},
    {"ArrowLeft", "ArrowLeft", 2, 0, 115, 0x04},
    {"End", "End", 2, 0, 117, 0x04},
    {"Home", "Home", 0, 0, 71, 0},
    {"PageDown", "PageDown", 0, 0, 81, 0},
    {"Insert", "Insert", 0, 0, 82, 0},
    {"Delete", "Delete", 0, 0, 83, 0},
    {"F1", "F1", 0, 0, 59, 0},
    {"F10", "F10", 0, 0, 68, 0},
    {"F11", "F11", 0, 0, 133, 0},
    {"F12", "F12", 0, 0, 134, 0},
    {"F1", "F1", 1, 0, 84, 0x02},
    {"F2", "F2", 2, 0, 95, 0x04},
    {"F3", "F3", 4, 0, 106, 0x08},
    {"F13", "F13", 0, -1, 0, 0},
    {"KeyC", "c", 2, 3, 46, 0x04},   // Ctrl+C, the trap's key
    {"KeyC", "c", 10, 3, 46, 0x24},  // with Num Lock on, as the PC reports it
    {"KeyZ", "z", 2, 26, 44, 0x04},
    {"KeyX", "x", 4, 0, 45, 0x08},  // Alt+X
    {"Digit1", "1", 4, 0, 120, 0x08},
    {"Digit0", "0", 4, 0, 129, 0x08},
    {"Minus", "-", 4, 0, 130, 0x08},  // the rest of the digit row, as the terminal gives it
    {"Equal", "=", 4, 0, 131, 0x08},
    {"Numpad4", "4", 8, '4', 5, 0x20},      // Num Lock on: the digit
    {"Numpad4", "ArrowLeft", 0, 0, 75, 0},  // off: the arrow
    {"NumpadDecimal", "Delete", 0, 0, 83, 0},
    {"KeyQ", "@", 6, '@', 3, 0x0C},         // AltGr types a character
    {"Digit2", "\xC3\xA9", 0, 0x82, 0, 0},  // é, code page 437 130
    {"KeyA", "\xE4\xB8\xAD", 0, -1, 0, 0},  // a character the PC lacks
    {"ShiftLeft", "Shift", 1, 0, 0, 0x02, true},
    {"ShiftRight", "Shift", 1 | 8, 0, 0, 0x22, true},
    {"ControlLeft", "Control", 2, 0, 0, 0x04, true},
    {"ControlRight", "Control", 2 | 1, 0, 0, 0x06, true},
    {"AltLeft", "Alt", 4, 0, 0, 0x08, true},
    {"AltRight", "AltGraph", 4 | 2, 0, 0, 0x0C, true},
    {"MetaLeft", "Meta", 0, -1, 0, 0},
    {"CapsLock", "CapsLock", 0, -1, 0, 0},
    {"KeyL", "l", 2 | 1, 12, 38, 0x06},
    {"Minus", "-", 2, -1, 0, 0},  // Ctrl with a key the program has no use for
};

TEST(WebKeys, TableOfPresses) {
  for (const Case& c : kCases) {
    UiKeyPress press{c.code, c.key};
    press.shift = (c.mods & 1) != 0;
    press.ctrl = (c.mods & 2) != 0;
    press.alt = (c.mods & 4) != 0;
    press.numLock = (c.mods & 8) != 0;
    const auto key = PcKeyForUiKey(press);
    SCOPED_TRACE(std::string(c.code) + " mods " + std::to_string(c.mods));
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

TEST(WebKeys, ModifiersAlone) {
  for (const char* code :
       {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight"}) {
    EXPECT_TRUE(IsModifierAlone(code)) << code;
  }
  for (const char* code : {"KeyA", "CapsLock", "MetaLeft", "Shift"}) {
    EXPECT_FALSE(IsModifierAlone(code)) << code;
  }
}

}  // namespace
}  // namespace kelvara
