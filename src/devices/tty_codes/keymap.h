// The terminal's keys as PC keys. A terminal delivers characters (control
// characters included), byte sequences for the keys without one (the terminal
// type's terminfo entry names them, and some sequences are known without it),
// and Alt as Esc followed at once by a key; this says which key of the PC each
// of them is, with which modifiers, and the PC's table (console/pc_keys.h)
// gives the press (character code, scan code, shift bits). The bytes cannot
// tell everything: Shift with Ctrl, Ctrl with Enter, a lock, a modifier by
// itself. Pure data and functions: no curses header, no terminal needed.
#pragma once

#include <optional>
#include <span>

#include "console/device.h"

namespace kelvara {

// A typed character, as the US layout types it: printable ASCII with Shift
// where it needs it, a control character as Ctrl with its key (1..26 the
// letters, 0 Ctrl+2 (Ctrl+Space sends it too), 28..31 Ctrl with \ ] 6 -),
// but 8 and 127 from Backspace, 9 Tab, 13 Enter and 27 Esc; beyond ASCII the
// character alone. nullopt for a character the PC cannot type.
std::optional<PcKey> PcKeyForChar(char32_t ch);

// Esc followed at once by `ch`, as terminals send Alt with a key: Alt with the
// key of a letter or of an unshifted sign. nullopt when that makes no Alt key
// on the PC, and for the blank and the shifted signs (the Esc then stands
// alone).
std::optional<PcKey> PcKeyForAlt(char32_t ch);

// The PC key of a terminfo key capability ("kcuu1", "kf1", "kLFT5": the key
// whose byte sequence the capability's string is on that terminal type);
// nullopt for a key the PC lacks.
std::optional<PcKey> PcKeyForCapability(const char* capability);

// Byte sequences that terminals send whatever their entry says (xterm's and
// rxvt's Ctrl+Left, Ctrl+Right and Ctrl+End, missing from some entries).
struct KeySequence {
  const char* bytes;
  PcKey key;
};
std::span<const KeySequence> KnownSequences();

}  // namespace kelvara
