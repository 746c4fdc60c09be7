// The one table of browser keys to PC keys. A browser reports each press as a
// KeyboardEvent: `code` names the physical key ("KeyA", "ArrowLeft", "F5",
// "ShiftLeft"), `key` what it types ("a", "A", "é") or its name ("Enter"), and
// the modifiers held. This turns a press into what a PC keyboard reports
// (character code, scan code, shift bits). Pure data and functions: no browser
// needed, so it is tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/device.h"

namespace kelvara {

struct BrowserKey {
  std::string_view code;  // KeyboardEvent.code
  std::string_view key;   // KeyboardEvent.key, UTF-8
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;   // getModifierState("NumLock"), where the browser knows it
  bool capsLock = false;  // getModifierState("CapsLock")
};

// The modifiers as the page reports them with a press (web/page.js calls
// kelvara_web_press): one bit each. They are named here only; the page reads
// them from the program at its start (kelvara_web_key_contract).
enum PageModifier : int {
  kPageShift = 1 << 0,
  kPageCtrl = 1 << 1,
  kPageAlt = 1 << 2,
  kPageNumLock = 1 << 3,
  kPageCapsLock = 1 << 4,
};

// A press as the page reports it: its code, its key and its PageModifier bits.
BrowserKey BrowserKeyFromPage(std::string_view code, std::string_view key, int modifiers);

// The PC press for a browser press; nullopt for a key the PC keyboard lacks or
// one the program has no use for (the browser then keeps its own meaning of it).
// Shift, Ctrl or Alt by itself gives a press flagged modifierAlone, with the
// shift state it leaves held.
std::optional<PcKey> PcKeyForBrowser(const BrowserKey& press);

// Shift, Ctrl or Alt pressed by itself: no key for the buffer, but on the PC it
// ends a Pause.
bool IsModifierAlone(std::string_view code);

}  // namespace kelvara
