// The keys of the PC keyboard and what each gives with Shift, Ctrl, Alt and
// AltGr: character code, scan code and shift bits. Every device names the key
// it saw pressed in its own vocabulary (a terminal's bytes, a browser's key
// names, a Windows console's key events) and maps it onto a KeyPress; PcKeyFor
// is the one place that decides what the PC makes of it. Also key presses by
// character and by name, for the scripts.
#pragma once

#include <cstdint>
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

// The modifiers held with a key. AltGr is Ctrl and Alt together: that is how
// every device reports it, and how the PC takes it.
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The keys a device names rather than types: the cursor block, the editing
// keys that give a control character, and the function keys.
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
  F1,  // ..F12, in order
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// F1..F12 by number; nullopt for any other number.
std::optional<PcNamedKey> FunctionKey(int n);

// A key pressed, as a device tells it.
struct KeyPress {
  enum class Kind : uint8_t {
    // A key of the main block (letters, digits, signs, the blank), by `place`
    // and what it `typed`.
    Main,
    // `named`.
    Named,
    // A key of the number pad with a cursor key of its own: `place` is its
    // digit ('0'..'9') or '.'. With Num Lock on (`padDigits`) and no Shift it
    // types its digit (`typed`), else it is its cursor key; the middle key (5),
    // which has none, then counts by what it typed.
    Pad,
    // A character that came from no key of its own (composed with Alt and the
    // number pad, sent by an input method): `typed`, whatever is held.
    Character,
    // Shift, Ctrl or Alt pressed by itself.
    Modifier,
  };
  Kind kind = Kind::Main;
  // Main: the key's place on the keyboard, named by the character it types
  // unshifted on the US layout ('a', '1', '[', ' '); 0 when the device cannot
  // tell (a key another layout has and the US one lacks, the number pad's
  // signs): the key then counts only by what it typed. Pad: see above.
  char place = 0;
  PcNamedKey named = PcNamedKey::Enter;  // Named
  // What the key typed under the keyboard's layout, Shift, Caps Lock, AltGr
  // and dead keys applied; 0 for nothing (or not known).
  char32_t typed = 0;
  bool padDigits = false;  // Pad
  HeldModifiers held{};
  uint8_t locks = 0;  // the shift bits of the locks that are on: kScrollLock, kNumLock, kCapsLock
};

// The press a PC keyboard reports for `press`, its shift bits those of the
// modifiers held (Shift counts as the left one) and of the locks; nullopt for a
// combination that gives nothing on the PC. The keys of the main block:
//   AltGr (Ctrl and Alt) gives the character the layout typed with it;
//   the blank is a blank whatever is held;
//   Alt gives a letter's scan code, or one of the digit row's own (1..9, 0,
//   - and = are 120..131), and no character;
//   Ctrl gives a letter's control code (1..26 for A..Z), or Ctrl+2 code 0,
//   Ctrl+[ 27, Ctrl+\ 28, Ctrl+] 29, Ctrl+6 30, Ctrl+- 31, with the key's scan;
//   else the character typed, with the scan code of the key that types it on
//   the US layout (a character beyond ASCII: its code page 437 code and no scan
//   code, as the PC types it with Alt and the number pad).
// The named keys have a press plain, with Shift, with Ctrl and with Alt (Alt
// before Ctrl before Shift): Ctrl makes Enter a line feed (10) and Backspace
// code 127, Shift makes Tab the back-tab; the cursor keys and the function keys
// have scan codes of their own with each.
std::optional<PcKey> PcKeyFor(const KeyPress& press);

// The place of the key that types `ch` on the US layout (printable ASCII),
// as KeyPress names places, and whether it takes Shift; place 0 for any other
// character.
struct KeyPlace {
  char place = 0;
  bool shift = false;
};
KeyPlace PlaceOfCharacter(char32_t ch);

// The place of the key that Ctrl makes give control code `code` (the letters
// for 1..26, 2 for 0, [ \ ] 6 - for 27..31); 0 for any other code.
char CtrlPlaceOf(uint8_t code);

// The press that gives `ch` on the US layout with nothing else held:
// printable ASCII by its key, with Shift where the layout needs it; a control
// character as Ctrl with the key it comes from (1..26 the letters, 0 the 2,
// 28..31 \ ] 6 -), but 8, 9, 13 and 27 as Backspace, Tab, Enter and Esc, the
// keys that type them; anything else (127 and beyond ASCII) as a Character.
KeyPress PressTyping(char32_t ch);

// The press that types a character (code page 437), with the scan code of its key
// and Shift for the shifted characters. Codes 1-26 are Ctrl with a letter, but
// 8, 9 and 13 come from Backspace, Tab and Enter, and 27 from Esc; the other
// codes (0, 28..31, 127 and beyond ASCII) are typed with Alt and the number
// pad: the code alone.
PcKey KeyForChar(uint8_t code);

// Named keys: Enter Esc Tab Backspace Space Insert Delete Home End Left Right Up
// Down PageUp PageDown CtrlLeft CtrlRight CtrlEnd F1..F12 Ctrl+A..Ctrl+Z Alt+A..Alt+Z.
std::optional<PcKey> KeyByName(std::string_view name);

}  // namespace kelvara
