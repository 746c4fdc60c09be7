// The PC press for a key named as the UI Events standard names keys: `code` the
// physical key ("KeyA", "ArrowLeft", "F5", "ShiftLeft"), `key` what it types
// ("a", "A", "é") or its name ("Enter"), and the modifiers held. Browsers report
// their keys so (the web device hands them over). This only names the key in
// the terms of console/pc_keys.h, whose table decides the press, and keeps the
// browser's own keys for it. Pure data and functions.
#pragma once

#include <optional>
#include <string_view>

#include "console/device.h"

namespace kelvara {

struct UiKeyPress {
  std::string_view code;  // KeyboardEvent.code
  std::string_view key;   // KeyboardEvent.key, UTF-8
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;   // getModifierState("NumLock"), where the device knows it
  bool capsLock = false;  // getModifierState("CapsLock")
};

// The PC press for a key press; nullopt for a key the PC keyboard lacks or
// one the program has no use for (a browser then keeps its own meaning of it):
// Tab with Ctrl or Alt, Ctrl with a key of the main block other than a letter,
// Alt with the blank.
// Shift, Ctrl or Alt by itself gives a press flagged modifierAlone, with the
// shift state it leaves held.
std::optional<PcKey> PcKeyForUiKey(const UiKeyPress& press);

// Shift, Ctrl or Alt pressed by itself: no key for the buffer, but on the PC it
// ends a Pause.
bool IsModifierAlone(std::string_view code);

}  // namespace kelvara
