// The one table of terminal keys to PC keys. A terminal delivers characters
// (control characters included), byte sequences for the keys without one (the
// terminal type's terminfo entry names them, and some sequences are known
// without it), and Alt as Esc followed at once by a key; this turns each of them
// into the press a PC keyboard reports (character code, scan code, shift bits).
// Pure data and functions: no curses header, no terminal needed.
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

// A key as a terminfo entry names it: the capability ("kcuu1", "kf1", "kLFT5")
// whose string is the key's byte sequence on that terminal type.
struct NamedKey {
  const char* capability;
  PcKey key;
};
std::span<const NamedKey> NamedKeys();

// The PC key of a terminfo key capability; nullopt for a key the PC lacks.
std::optional<PcKey> PcKeyForCapability(const char* capability);

// Byte sequences that terminals send whatever their entry says (xterm's and
// rxvt's Ctrl+Left, Ctrl+Right and Ctrl+End, missing from some entries).
struct KeySequence {
  const char* bytes;
  PcKey key;
};
std::span<const KeySequence> KnownSequences();

}  // namespace kelvara
