// The browser's key presses as the page hands them over. The page reports each
// press as its KeyboardEvent's `code` and `key` and the modifiers held, as bits;
// ui_keys.h names the key, and the console's key table gives its PC press.
#pragma once

#include <string_view>

#include "devices/web/ui_keys.h"

namespace kelvara {

// The modifiers as the page reports them with a press (web/page/keys.js calls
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
UiKeyPress BrowserKeyFromPage(std::string_view code, std::string_view key, int modifiers);

}  // namespace kelvara
