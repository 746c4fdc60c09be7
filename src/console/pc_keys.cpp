#include "console/pc_keys.h"

#include <array>
#include <cstddef>
#include <string>

#include "console/cp437.h"

namespace kelvara {

namespace {

constexpr int kNothing = -1;

// The main block of the PC keyboard: each key by the character it types
// unshifted and with Shift on the US layout, its scan code, the control code
// Ctrl gives with it (with the key's scan code) and the scan code Alt gives
// with it (with no character); kNothing where the PC gives nothing. The blank
// stays a blank with every modifier (PcKeyFor).
struct MainKey {
  char plain;
  char shifted;
  uint8_t scan;
  int withCtrl;
  int withAlt;
};
constexpr MainKey kMainKeys[] = {
    // key Shift scan Ctrl      Alt
    {'1', '!', 2, kNothing, 120},
    {'2', '@', 3, 0, 121},
    {'3', '#', 4, kNothing, 122},
    {'4', '$', 5, kNothing, 123},
    {'5', '%', 6, kNothing, 124},
    {'6', '^', 7, 30, 125},
    {'7', '&', 8, kNothing, 126},
    {'8', '*', 9, kNothing, 127},
    {'9', '(', 10, kNothing, 128},
    {'0', ')', 11, kNothing, 129},
    {'-', '_', 12, 31, 130},
    {'=', '+', 13, kNothing, 131},
    {'q', 'Q', 16, 17, 16},
    {'w', 'W', 17, 23, 17},
    {'e', 'E', 18, 5, 18},
    {'r', 'R', 19, 18, 19},
    {'t', 'T', 20, 20, 20},
    {'y', 'Y', 21, 25, 21},
    {'u', 'U', 22, 21, 22},
    {'i', 'I', 23, 9, 23},
    {'o', 'O', 24, 15, 24},
    {'p', 'P', 25, 16, 25},
    {'[', '{', 26, 27, kNothing},
    {']', '}', 27, 29, kNothing},
    {'a', 'A', 30, 1, 30},
    {'s', 'S', 31, 19, 31},
    {'d', 'D', 32, 4, 32},
    {'f', 'F', 33, 6, 33},
    {'g', 'G', 34, 7, 34},
    {'h', 'H', 35, 8, 35},
    {'j', 'J', 36, 10, 36},
    {'k', 'K', 37, 11, 37},
    {'l', 'L', 38, 12, 38},
    {';', ':', 39, kNothing, kNothing},
    {'\'', '"', 40, kNothing, kNothing},
    {'`', '~', 41, kNothing, kNothing},
    {'\\', '|', 43, 28, kNothing},
    {'z', 'Z', 44, 26, 44},
    {'x', 'X', 45, 24, 45},
    {'c', 'C', 46, 3, 46},
    {'v', 'V', 47, 22, 47},
    {'b', 'B', 48, 2, 48},
    {'n', 'N', 49, 14, 49},
    {'m', 'M', 50, 13, 50},
    {',', '<', 51, kNothing, kNothing},
    {'.', '>', 52, kNothing, kNothing},
    {'/', '?', 53, kNothing, kNothing},
    {' ', ' ', 57, kNothing, kNothing},
};

// The keys without a character, in the order of PcNamedKey: the character code
// and scan code of each plain, with Shift, with Ctrl and with Alt.
struct Press {
  uint8_t code;
  uint8_t scan;
};
struct NamedRow {
  Press plain, shifted, withCtrl, withAlt;
};
constexpr NamedRow kNamedKeys[] = {
    {{0, kScanUp}, {0, kScanUp}, {0, 141}, {0, 152}},                   // Up
    {{0, kScanDown}, {0, kScanDown}, {0, 145}, {0, 160}},               // Down
    {{0, kScanLeft}, {0, kScanLeft}, {0, kScanCtrlLeft}, {0, 155}},     // Left
    {{0, kScanRight}, {0, kScanRight}, {0, kScanCtrlRight}, {0, 157}},  // Right
    {{0, kScanHome}, {0, kScanHome}, {0, 119}, {0, 151}},               // Home
    {{0, kScanEnd}, {0, kScanEnd}, {0, kScanCtrlEnd}, {0, 159}},        // End
    {{0, kScanPageUp}, {0, kScanPageUp}, {0, 132}, {0, 153}},           // Page Up
    {{0, kScanPageDown}, {0, kScanPageDown}, {0, 118}, {0, 161}},       // Page Down
    {{0, kScanInsert}, {0, kScanInsert}, {0, 146}, {0, 162}},           // Insert
    {{0, kScanDelete}, {0, kScanDelete}, {0, 147}, {0, 163}},           // Delete
    {{13, 28}, {13, 28}, {10, 28}, {13, 28}},                           // Enter
    {{27, 1}, {27, 1}, {27, 1}, {27, 1}},                               // Esc
    {{8, 14}, {8, 14}, {127, 14}, {8, 14}},                             // Backspace
    {{9, 15}, {0, 15}, {0, 148}, {0, 165}},  // Tab; with Shift the back-tab
    // F1..F10: 59..68 plain, 84..93 with Shift, 94..103 with Ctrl, 104..113
    // with Alt; F11 and F12 after them.
    {{0, 59}, {0, 84}, {0, 94}, {0, 104}},
    {{0, 60}, {0, 85}, {0, 95}, {0, 105}},
    {{0, 61}, {0, 86}, {0, 96}, {0, 106}},
    {{0, 62}, {0, 87}, {0, 97}, {0, 107}},
    {{0, 63}, {0, 88}, {0, 98}, {0, 108}},
    {{0, 64}, {0, 89}, {0, 99}, {0, 109}},
    {{0, 65}, {0, 90}, {0, 100}, {0, 110}},
    {{0, 66}, {0, 91}, {0, 101}, {0, 111}},
    {{0, 67}, {0, 92}, {0, 102}, {0, 112}},
    {{0, 68}, {0, 93}, {0, 103}, {0, 113}},
    {{0, kScanF11}, {0, 135}, {0, 137}, {0, 139}},
    {{0, kScanF12}, {0, 136}, {0, 138}, {0, 140}},
};
static_assert(std::size(kNamedKeys) == static_cast<size_t>(PcNamedKey::F12) + 1);

// The number pad's cursor keys by the digit they share a key with; the middle
// key (5) has none.
struct PadKey {
  char digit;
  PcNamedKey cursor;
};
constexpr PadKey kPadKeys[] = {
    {'0', PcNamedKey::Insert},   {'1', PcNamedKey::End},  {'2', PcNamedKey::Down},
    {'3', PcNamedKey::PageDown}, {'4', PcNamedKey::Left}, {'6', PcNamedKey::Right},
    {'7', PcNamedKey::Home},     {'8', PcNamedKey::Up},   {'9', PcNamedKey::PageUp},
    {'.', PcNamedKey::Delete},
};

const MainKey* KeyAt(char place) {
  if (place == 0) return nullptr;
  for (const MainKey& key : kMainKeys) {
    if (key.plain == place) return &key;
  }
  return nullptr;
}

uint8_t ShiftState(HeldModifiers held, uint8_t locks) {
  int bits = locks & (kScrollLock | kNumLock | kCapsLock);
  if (held.shift) bits |= kLeftShift;
  if (held.ctrl) bits |= kCtrl;
  if (held.alt) bits |= kAlt;
  return static_cast<uint8_t>(bits);
}

// A typed character: ASCII with the scan code of its key on the US layout,
// anything beyond it as the PC types it with Alt and the number pad (its code
// page 437 code alone). nullopt for a control character and for a character
// code page 437 lacks.
std::optional<PcKey> TypedCharacter(char32_t ch, uint8_t shifts) {
  if (ch < ' ' || ch == 127) return std::nullopt;
  if (ch < 127) {
    const MainKey* key = KeyAt(PlaceOfCharacter(ch).place);
    return PcKey{static_cast<uint8_t>(ch), key ? key->scan : uint8_t{0}, shifts};
  }
  const int code = UnicodeToCp437(ch);
  if (code < 0) return std::nullopt;
  return PcKey{static_cast<uint8_t>(code), 0, shifts};
}

std::optional<PcKey> MainKeyPress(char place, char32_t typed, HeldModifiers held, uint8_t shifts) {
  const bool altGr = held.ctrl && held.alt;
  if (altGr && typed >= ' ' && typed != 127) return TypedCharacter(typed, shifts);
  const MainKey* key = KeyAt(place);
  if (place == ' ') return PcKey{' ', key->scan, shifts};
  if (altGr) return std::nullopt;
  if (held.alt) {
    if (!key || key->withAlt == kNothing) return std::nullopt;
    return PcKey{0, static_cast<uint8_t>(key->withAlt), shifts};
  }
  if (held.ctrl) {
    if (!key || key->withCtrl == kNothing) return std::nullopt;
    return PcKey{static_cast<uint8_t>(key->withCtrl), key->scan, shifts};
  }
  return TypedCharacter(typed, shifts);
}

PcKey NamedKeyPress(PcNamedKey named, HeldModifiers held, uint8_t shifts) {
  const NamedRow& row = kNamedKeys[static_cast<size_t>(named)];
  const Press press = held.alt     ? row.withAlt
                      : held.ctrl  ? row.withCtrl
                      : held.shift ? row.shifted
                                   : row.plain;
  return PcKey{press.code, press.scan, shifts};
}

}  // namespace

std::optional<PcNamedKey> FunctionKey(int n) {
  if (n < 1 || n > 12) return std::nullopt;
  return static_cast<PcNamedKey>(static_cast<int>(PcNamedKey::F1) + n - 1);
}

std::optional<PcKey> PcKeyFor(const KeyPress& press) {
  const uint8_t shifts = ShiftState(press.held, press.locks);
  switch (press.kind) {
    case KeyPress::Kind::Main:
      return MainKeyPress(press.place, press.typed, press.held, shifts);
    case KeyPress::Kind::Named:
      return NamedKeyPress(press.named, press.held, shifts);
    case KeyPress::Kind::Pad:
      // Shift with Num Lock on gives the cursor keys, as Num Lock off does.
      if (!press.padDigits || press.held.shift) {
        for (const PadKey& pad : kPadKeys) {
          if (pad.digit == press.place) return NamedKeyPress(pad.cursor, press.held, shifts);
        }
      }
      return MainKeyPress(0, press.typed, press.held, shifts);
    case KeyPress::Kind::Character:
      return TypedCharacter(press.typed, shifts);
    case KeyPress::Kind::Modifier:
      return PcKey{0, 0, shifts, true};
  }
  return std::nullopt;
}

KeyPlace PlaceOfCharacter(char32_t ch) {
  if (ch < ' ' || ch >= 127) return {};
  for (const MainKey& key : kMainKeys) {
    if (static_cast<char32_t>(key.plain) == ch) return {key.plain, false};
    if (static_cast<char32_t>(key.shifted) == ch) return {key.plain, true};
  }
  return {};
}

char CtrlPlaceOf(uint8_t code) {
  for (const MainKey& key : kMainKeys) {
    if (key.withCtrl == static_cast<int>(code)) return key.plain;
  }
  return 0;
}

KeyPress PressTyping(char32_t ch) {
  using Kind = KeyPress::Kind;
  switch (ch) {
    case 8:
      return {.kind = Kind::Named, .named = PcNamedKey::Backspace};
    case 9:
      return {.kind = Kind::Named, .named = PcNamedKey::Tab};
    case 13:
      return {.kind = Kind::Named, .named = PcNamedKey::Enter};
    case 27:
      return {.kind = Kind::Named, .named = PcNamedKey::Escape};
    default:
      break;
  }
  if (ch < ' ')
    return {
        .kind = Kind::Main, .place = CtrlPlaceOf(static_cast<uint8_t>(ch)), .held = {.ctrl = true}};
  if (const KeyPlace at = PlaceOfCharacter(ch); at.place != 0) {
    return {.kind = Kind::Main, .place = at.place, .typed = ch, .held = {.shift = at.shift}};
  }
  return {.kind = Kind::Character, .typed = ch};
}

PcKey KeyForChar(uint8_t code) {
  const PcKey alone{code, 0, 0};
  if (code == 0 || (code >= 28 && code <= 31) || code >= 127) return alone;
  return PcKeyFor(PressTyping(code)).value_or(alone);
}

std::optional<PcKey> KeyByName(std::string_view name) {
  struct Named {
    const char* name;
    PcNamedKey key;
    HeldModifiers held;
  };
  static constexpr Named kNamed[] = {
      {"Enter", PcNamedKey::Enter, {}},
      {"Esc", PcNamedKey::Escape, {}},
      {"Tab", PcNamedKey::Tab, {}},
      {"Backspace", PcNamedKey::Backspace, {}},
      {"Insert", PcNamedKey::Insert, {}},
      {"Delete", PcNamedKey::Delete, {}},
      {"Home", PcNamedKey::Home, {}},
      {"End", PcNamedKey::End, {}},
      {"Left", PcNamedKey::Left, {}},
      {"Right", PcNamedKey::Right, {}},
      {"Up", PcNamedKey::Up, {}},
      {"Down", PcNamedKey::Down, {}},
      {"PageUp", PcNamedKey::PageUp, {}},
      {"PageDown", PcNamedKey::PageDown, {}},
      {"CtrlLeft", PcNamedKey::Left, {.ctrl = true}},
      {"CtrlRight", PcNamedKey::Right, {.ctrl = true}},
      {"CtrlEnd", PcNamedKey::End, {.ctrl = true}},
  };
  for (const Named& n : kNamed) {
    if (name == n.name)
      return PcKeyFor({.kind = KeyPress::Kind::Named, .named = n.key, .held = n.held});
  }
  if (name == "Space") return PcKeyFor(PressTyping(' '));
  if (name.size() >= 2 && name[0] == 'F') {
    const std::string digits(name.substr(1));
    // F1..F12; a longer number is no key.
    if (digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos) {
      if (const std::optional<PcNamedKey> key = FunctionKey(std::stoi(digits))) {
        return PcKeyFor({.kind = KeyPress::Kind::Named, .named = *key});
      }
    }
  }
  const char letter = name.empty() ? 0 : name.back();
  if (letter >= 'A' && letter <= 'Z') {
    const char place = static_cast<char>(letter - 'A' + 'a');
    if (name.size() == 6 && name.substr(0, 5) == "Ctrl+") {
      return PcKeyFor({.kind = KeyPress::Kind::Main, .place = place, .held = {.ctrl = true}});
    }
    if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
      return PcKeyFor({.kind = KeyPress::Kind::Main, .place = place, .held = {.alt = true}});
    }
  }
  return std::nullopt;
}

}  // namespace kelvara
