// PC key presses by character and by name: the scan codes of the PC keyboard.
#pragma once

#include <optional>
#include <string_view>

#include "console/device.h"

namespace kelvara {

// PC scan codes of the keys that have no character.
enum PcScan : uint8_t {
  kScanF1 = 59,  // F1..F10 are 59..68
  kScanF11 = 133,
  kScanF12 = 134,
  kScanHome = 71,
  kScanUp = 72,
  kScanPageUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPageDown = 81,
  kScanInsert = 82,
  kScanDelete = 83,
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanCtrlEnd = 117,
};

// The press that types a character (code page 437), with the scan code of its key
// and Shift for the shifted characters. Codes 1-26 are Ctrl with a letter, but
// 8, 9 and 13 come from Backspace, Tab and Enter.
PcKey KeyForChar(uint8_t code);

// The letter key's scan code ('A'..'Z'), for Ctrl and Alt combinations.
uint8_t LetterScan(char letter);

// The scan code Alt gives a key of the digit row ('1'..'9', '0', '-', '='),
// 120..131; 0 for any other character.
uint8_t AltDigitRowScan(char ch);

// Named keys: Enter Esc Tab Backspace Space Insert Delete Home End Left Right Up
// Down PageUp PageDown CtrlLeft CtrlRight CtrlEnd F1..F12 Ctrl+A..Ctrl+Z Alt+A..Alt+Z.
std::optional<PcKey> KeyByName(std::string_view name);

}  // namespace kelvara
