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

// The control characters Ctrl gives with keys other than the letters, as the PC
// reports them: Ctrl+2 (and Ctrl+Space) code 0, Ctrl+[ 27, Ctrl+\\ 28, Ctrl+] 29,
// Ctrl+6 30 and Ctrl+- 31, each with its key's scan code. nullopt for any other code.
std::optional<PcKey> CtrlCharacterPress(uint8_t code);

// The letter key's scan code ('A'..'Z'), for Ctrl and Alt combinations.
uint8_t LetterScan(char letter);

// The scan code Alt gives a key of the digit row ('1'..'9', '0', '-', '='),
// 120..131; 0 for any other character.
uint8_t AltDigitRowScan(char ch);

// The modifiers held with a key, as far as they change the press it makes.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keys a device names rather than types: the cursor block (and the number
// pad without Num Lock) and the editing keys that give a control character.
enum class PcNamedKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Enter,
  Escape,
  Backspace,
  Tab,
};

// The press of a named key with the modifiers held, `shifts` its shift state.
// The cursor keys have scan codes of their own with Alt, else with Ctrl, else
// with Shift; Ctrl makes Enter a line feed (10) and Backspace code 127, Shift
// makes Tab the back-tab (no character), and Ctrl or Alt give Tab codes of its own.
PcKey NamedKeyPress(PcNamedKey key, HeldModifiers held, uint8_t shifts);

// F1..F12 with the modifiers held: 59..68 and 133/134 plain, then the rows of
// Shift, Ctrl and Alt (Alt before Ctrl before Shift).
PcKey FunctionKeyPress(int n, HeldModifiers held, uint8_t shifts);

// A typed character, from a blank up: ASCII with the scan code of its key on the
// PC keyboard, anything beyond it as the PC types it with Alt and the number pad
// (its code page 437 code alone, no scan code). nullopt for a control character
// and for a character code page 437 lacks.
std::optional<PcKey> TypedCharacterPress(char32_t ch, uint8_t shifts);

// Named keys: Enter Esc Tab Backspace Space Insert Delete Home End Left Right Up
// Down PageUp PageDown CtrlLeft CtrlRight CtrlEnd F1..F12 Ctrl+A..Ctrl+Z Alt+A..Alt+Z.
std::optional<PcKey> KeyByName(std::string_view name);

}  // namespace kelvara
