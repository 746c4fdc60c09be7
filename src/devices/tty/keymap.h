// The one table of terminal keys to PC keys. A terminal delivers characters
// (control characters included), the curses library's codes for the keys it
// decodes from escape sequences, and Alt as Esc followed at once by a key; this
// turns each of them into the press a PC keyboard reports (character code, scan
// code, shift bits). Free of curses headers: curses key codes are plain ints here.
#pragma once

#include <optional>
#include <span>

#include "console/device.h"

namespace kelvara {

// A typed character: printable ASCII, a control character (Ctrl with a letter is
// code 1..26 with the letter's scan code and Ctrl; Enter, Tab, Esc and Backspace
// are their own keys), or a non-ASCII character, which becomes its code page 437
// code. nullopt for a character the PC cannot type.
std::optional<PcKey> PcKeyForChar(char32_t ch);

// Esc followed at once by `ch`, as terminals send Alt with a key: Alt with a
// letter or digit. nullopt when `ch` makes no Alt key (the Esc then stands alone).
std::optional<PcKey> PcKeyForAlt(char32_t ch);

// A key code of the curses library (function keys, cursor keys and the editing
// block, whose codes are fixed by the library). nullopt for keys the PC lacks.
std::optional<PcKey> PcKeyForCursesKey(int code);

// Keys whose curses codes are assigned at run time and differ between terminal
// types: the terminfo capability to look up, and the byte sequences that
// terminals send for the key, to be defined where the terminal's entry lacks it.
struct RuntimeKey {
  const char* capability;
  std::span<const char* const> sequences;
  PcKey key;
};
std::span<const RuntimeKey> RuntimeKeys();

}  // namespace kelvara
