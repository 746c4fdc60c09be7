#include "devices/web/web_keys.h"

namespace kelvara {

UiKeyPress BrowserKeyFromPage(std::string_view code, std::string_view key, int modifiers) {
  UiKeyPress press{code, key};
  press.shift = (modifiers & kPageShift) != 0;
  press.ctrl = (modifiers & kPageCtrl) != 0;
  press.alt = (modifiers & kPageAlt) != 0;
  press.numLock = (modifiers & kPageNumLock) != 0;
  press.capsLock = (modifiers & kPageCapsLock) != 0;
  return press;
}

}  // namespace kelvara
