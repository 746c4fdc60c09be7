#include "devices/web/ui_keys.h"

#include <cstddef>
#include <cstdint>

#include "console/pc_keys.h"
#include "console/utf8.h"

namespace kelvara {

namespace {

// The keys without a character, by KeyboardEvent.code.
struct NamedCode {
  std::string_view code;
  PcNamedKey key;
};
constexpr NamedCode kNamedCodes[] = {
    {"ArrowUp", PcNamedKey::Up},     {"ArrowDown", PcNamedKey::Down},
    {"ArrowLeft", PcNamedKey::Left}, {"ArrowRight", PcNamedKey::Right},
    {"Home", PcNamedKey::Home},      {"End", PcNamedKey::End},
    {"PageUp", PcNamedKey::PageUp},  {"PageDown", PcNamedKey::PageDown},
    {"Insert", PcNamedKey::Insert},  {"Delete", PcNamedKey::Delete},
    {"Enter", PcNamedKey::Enter},    {"NumpadEnter", PcNamedKey::Enter},
    {"Escape", PcNamedKey::Escape},  {"Backspace", PcNamedKey::Backspace},
    {"Tab", PcNamedKey::Tab},        {"F1", PcNamedKey::F1},
    {"F2", PcNamedKey::F2},          {"F3", PcNamedKey::F3},
    {"F4", PcNamedKey::F4},          {"F5", PcNamedKey::F5},
    {"F6", PcNamedKey::F6},          {"F7", PcNamedKey::F7},
    {"F8", PcNamedKey::F8},          {"F9", PcNamedKey::F9},
    {"F10", PcNamedKey::F10},        {"F11", PcNamedKey::F11},
    {"F12", PcNamedKey::F12},
};

// The keys of the main block other than the letters and digits, by
// KeyboardEvent.code: the place each names is that of the US layout.
struct PlaceCode {
  std::string_view code;
  char place;
};
constexpr PlaceCode kSignCodes[] = {
    {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},      {"Backquote", '`'},
    {"Comma", ','},      {"Period", '.'},    {"Slash", '/'},       {"Space", ' '},
};

// The number pad's keys that are cursor keys too, by their digit.
constexpr std::string_view kPadDigits[][2] = {
    {"Numpad0", "0"}, {"Numpad1", "1"}, {"Numpad2", "2"},       {"Numpad3", "3"},
    {"Numpad4", "4"}, {"Numpad5", "5"}, {"Numpad6", "6"},       {"Numpad7", "7"},
    {"Numpad8", "8"}, {"Numpad9", "9"}, {"NumpadDecimal", "."},
};

// The one character a `key` value stands for, or 0 when it is a key's name
// (or anything but one whole character).
char32_t SingleCharacter(std::string_view utf8) {
  const Utf8Front front = DecodeUtf8(utf8);
  if (front.kind != Utf8Front::Kind::Character || front.length != utf8.size()) return 0;
  return front.ch;
}

// The key a press names: its code, what it typed, the modifiers and locks.
KeyPress PressOf(const UiKeyPress& press) {
  KeyPress key;
  key.typed = SingleCharacter(press.key);
  key.held = {press.shift, press.ctrl, press.alt};
  key.locks =
      static_cast<uint8_t>((press.numLock ? kNumLock : 0) | (press.capsLock ? kCapsLock : 0));
  const std::string_view code = press.code;
  if (IsModifierAlone(code)) {
    key.kind = KeyPress::Kind::Modifier;
    return key;
  }
  for (const NamedCode& named : kNamedCodes) {
    if (code == named.code) {
      key.kind = KeyPress::Kind::Named;
      key.named = named.key;
      return key;
    }
  }
  for (const auto& pad : kPadDigits) {
    if (code == pad[0]) {
      key.kind = KeyPress::Kind::Pad;
      key.place = pad[1][0];
      key.padDigits = press.numLock;
      return key;
    }
  }
  // KeyA..KeyZ and Digit0..Digit9 by the key's place, whatever the layout types.
  key.kind = KeyPress::Kind::Main;
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    key.place = static_cast<char>(code[3] - 'A' + 'a');
  } else if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    key.place = code[5];
  } else {
    for (const PlaceCode& sign : kSignCodes) {
      if (code == sign.code) key.place = sign.place;
    }
  }
  return key;
}

// The presses the browser keeps for itself: Tab with Ctrl or Alt (its tabs and
// windows), Ctrl with any key of the main block but a letter (Ctrl+1..9 choose
// a tab, Ctrl+- and Ctrl+= zoom, Ctrl+] leaves the screen), and Alt with the
// blank (the window's menu). AltGr (Ctrl and Alt) types as the layout says.
bool BrowsersOwn(const KeyPress& key) {
  const HeldModifiers& held = key.held;
  if (held.ctrl == held.alt) return false;
  if (key.kind == KeyPress::Kind::Named) return key.named == PcNamedKey::Tab;
  if (key.kind != KeyPress::Kind::Main) return false;
  const bool letter = key.place >= 'a' && key.place <= 'z';
  return held.ctrl ? !letter : key.place == ' ';
}

}  // namespace

bool IsModifierAlone(std::string_view code) {
  return code == "ShiftLeft" || code == "ShiftRight" || code == "ControlLeft" ||
         code == "ControlRight" || code == "AltLeft" || code == "AltRight";
}

std::optional<PcKey> PcKeyForUiKey(const UiKeyPress& press) {
  const KeyPress key = PressOf(press);
  if (BrowsersOwn(key)) return std::nullopt;
  return PcKeyFor(key);
}

}  // namespace kelvara
