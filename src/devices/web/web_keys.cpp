#include "devices/web/web_keys.h"

#include "console/pc_keys.h"

namespace kelvara {

namespace {

// The shift bits of the modifiers a browser reports. It does not tell the left
// Shift from the right one with the other key: Shift counts as the left one.
uint8_t ShiftsHeld(const BrowserKey& press) {
  int bits = 0;
  if (press.shift) bits |= kLeftShift;
  if (press.ctrl) bits |= kCtrl;
  if (press.alt) bits |= kAlt;
  if (press.numLock) bits |= kNumLock;
  if (press.capsLock) bits |= kCapsLock;
  return static_cast<uint8_t>(bits);
}

// Keys without a character, by KeyboardEvent.code. The number pad's keys
// count here only with Num Lock off; with it on they type their digits.
struct NamedKey {
  std::string_view code;
  PcNamedKey key;
};
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", PcNamedKey::Up},     {"ArrowDown", PcNamedKey::Down},
    {"ArrowLeft", PcNamedKey::Left}, {"ArrowRight", PcNamedKey::Right},
    {"Home", PcNamedKey::Home},      {"End", PcNamedKey::End},
    {"PageUp", PcNamedKey::PageUp},  {"PageDown", PcNamedKey::PageDown},
    {"Insert", PcNamedKey::Insert},  {"Delete", PcNamedKey::Delete},
};
// The number pad without Num Lock: its keys by position.
constexpr std::string_view kPadKeys[][2] = {
    {"Numpad8", "ArrowUp"},      {"Numpad2", "ArrowDown"}, {"Numpad4", "ArrowLeft"},
    {"Numpad6", "ArrowRight"},   {"Numpad7", "Home"},      {"Numpad1", "End"},
    {"Numpad9", "PageUp"},       {"Numpad3", "PageDown"},  {"Numpad0", "Insert"},
    {"NumpadDecimal", "Delete"},
};

// The one character a `key` value stands for, or 0 when it is a key's name.
char32_t SingleCharacter(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto lead = static_cast<uint8_t>(utf8[0]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || utf8.size() != length) return 0;
  char32_t ch = static_cast<char32_t>(length == 1 ? lead : lead & (0x7F >> length));
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(utf8[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (byte & 0x3F);
  }
  return ch;
}

}  // namespace

BrowserKey BrowserKeyFromPage(std::string_view code, std::string_view key, int modifiers) {
  BrowserKey press{code, key};
  press.shift = (modifiers & kPageShift) != 0;
  press.ctrl = (modifiers & kPageCtrl) != 0;
  press.alt = (modifiers & kPageAlt) != 0;
  press.numLock = (modifiers & kPageNumLock) != 0;
  press.capsLock = (modifiers & kPageCapsLock) != 0;
  return press;
}

bool IsModifierAlone(std::string_view code) {
  return code == "ShiftLeft" || code == "ShiftRight" || code == "ControlLeft" ||
         code == "ControlRight" || code == "AltLeft" || code == "AltRight";
}

std::optional<PcKey> PcKeyForBrowser(const BrowserKey& press) {
  const uint8_t shifts = ShiftsHeld(press);
  const HeldModifiers held{press.shift, press.ctrl, press.alt};
  std::string_view code = press.code;
  if (IsModifierAlone(code)) return PcKey{0, 0, shifts, true};
  if (code == "Enter" || code == "NumpadEnter")
    return NamedKeyPress(PcNamedKey::Enter, held, shifts);
  if (code == "Escape") return NamedKeyPress(PcNamedKey::Escape, held, shifts);
  if (code == "Backspace") return NamedKeyPress(PcNamedKey::Backspace, held, shifts);
  if (code == "Tab") {
    if (press.ctrl || press.alt) return std::nullopt;  // the browser's own
    return NamedKeyPress(PcNamedKey::Tab, held, shifts);
  }
  if (code.size() >= 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const std::string_view digits = code.substr(1);
    int n = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') return std::nullopt;
      n = n * 10 + (d - '0');
    }
    if (digits.size() <= 2 && n >= 1 && n <= 12) return FunctionKeyPress(n, held, shifts);
    return std::nullopt;
  }
  if (!press.numLock || press.shift) {
    for (const auto& pad : kPadKeys) {
      if (code == pad[0]) code = pad[1];
    }
  }
  for (const NamedKey& named : kNamedKeys) {
    if (code == named.code) return NamedKeyPress(named.key, held, shifts);
  }
  // Letters with Ctrl or Alt, by the key's place (whatever the layout types).
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    const char letter = code[3];
    if (press.alt && !press.ctrl) return PcKey{0, LetterScan(letter), shifts};
    if (press.ctrl && !press.alt) {
      return PcKey{static_cast<uint8_t>(letter - 'A' + 1), LetterScan(letter), shifts};
    }
  }
  if (press.ctrl || press.alt) {
    // Alt with the digit row, - and = included.
    if (press.alt && !press.ctrl) {
      char key = 0;
      if (code.size() == 6 && code.substr(0, 5) == "Digit") key = code[5];
      if (code == "Minus") key = '-';
      if (code == "Equal") key = '=';
      if (const uint8_t scan = AltDigitRowScan(key)) return PcKey{0, scan, shifts};
    }
    // AltGr reports Ctrl and Alt together and types a character: that one counts.
    if (!(press.ctrl && press.alt)) return std::nullopt;
  }
  if (code == "Space") return PcKey{' ', 57, shifts};
  return TypedCharacterPress(SingleCharacter(press.key), shifts);
}

}  // namespace kelvara
