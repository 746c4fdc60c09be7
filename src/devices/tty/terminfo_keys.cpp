// The key strings of the terminal's terminfo entry: every standard key
// capability, and the extended ones that xterm's descendants give the cursor
// and editing keys with Shift, Alt and Ctrl (kLFT5 is Ctrl+Left).
#include <string>
#include <vector>

#include "devices/tty/tty_impl.h"

// After the rest: the terminfo header defines macros with common names.
#include <curses.h>
#include <term.h>

namespace kelvara {

namespace {

void Add(std::vector<TerminfoKey>& keys, const char* capability) {
  const char* s = tigetstr(capability);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1) || *s == '\0') return;
  keys.push_back(TerminfoKey{capability, s});
}

}  // namespace

std::vector<TerminfoKey> TerminfoKeys() {
  std::vector<TerminfoKey> keys;
  for (size_t i = 0; strnames[i] != nullptr; ++i) {
    if (strnames[i][0] == 'k') Add(keys, strnames[i]);
  }
  constexpr const char* kExtendedKeys[] = {"kUP",  "kDN", "kLFT", "kRIT", "kHOM",
                                           "kEND", "kIC", "kDC",  "kPRV", "kNXT"};
  constexpr const char* kModifiers[] = {"", "3", "4", "5", "6", "7"};
  for (const char* key : kExtendedKeys) {
    for (const char* modifier : kModifiers) {
      const std::string name = std::string(key) + modifier;
      bool standard = false;
      for (const TerminfoKey& k : keys) standard = standard || k.capability == name;
      if (!standard) Add(keys, name.c_str());
    }
  }
  return keys;
}

}  // namespace kelvara
