#include "devices/web/web_keys.h"

#include "console/cp437.h"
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

// Keys without a character, by KeyboardEvent.code, and the scan codes the PC
// gives them plain, with Shift, with Ctrl and with Alt (0: the PC has no such
// press). The number pad's keys count here only with Num Lock off; with it on
// they type their digits.
struct NamedKey {
  std::string_view code;
  uint8_t plain, shifted, withCtrl, withAlt;
};
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", kScanUp, kScanUp, 141, 152},
    {"ArrowDown", kScanDown, kScanDown, 145, 160},
    {"ArrowLeft", kScanLeft, kScanLeft, kScanCtrlLeft, 155},
    {"ArrowRight", kScanRight, kScanRight, kScanCtrlRight, 157},
    {"Home", kScanHome, kScanHome, 119, 151},
    {"End", kScanEnd, kScanEnd, kScanCtrlEnd, 159},
    {"PageUp", kScanPageUp, kScanPageUp, 132, 153},
    {"PageDown", kScanPageDown, kScanPageDown, 118, 161},
    {"Insert", kScanInsert, kScanInsert, 146, 162},
    {"Delete", kScanDelete, kScanDelete, 147, 163},
};
// The number pad without Num Lock: its keys by position.
constexpr std::string_view kPadKeys[][2] = {
    {"Numpad8", "ArrowUp"},      {"Numpad2", "ArrowDown"}, {"Numpad4", "ArrowLeft"},
    {"Numpad6", "ArrowRight"},   {"Numpad7", "Home"},      {"Numpad1", "End"},
    {"Numpad9", "PageUp"},       {"Numpad3", "PageDown"},  {"Numpad0", "Insert"},
    {"NumpadDecimal", "Delete"},
};

// F1..F10 are scan codes 59..68 plain, 84..93 with Shift, 94..103 with Ctrl and
// 104..113 with Alt; F11 and F12 are 133/134, 135/136, 137/138 and 139/140.
std::optional<PcKey> FunctionKey(int n, const BrowserKey& press, uint8_t shifts) {
  int scan = 0;
  if (n <= 10) {
    scan = press.alt ? 104 : press.ctrl ? 94 : press.shift ? 84 : kScanF1;
    scan += n - 1;
  } else {
    scan = press.alt ? 139 : press.ctrl ? 137 : press.shift ? 135 : kScanF11;
    scan += n - 11;
  }
  return PcKey{0, static_cast<uint8_t>(scan), shifts};
}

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
  std::string_view code = press.code;
  if (IsModifierAlone(code)) return PcKey{0, 0, shifts, true};
  if (code == "Enter" || code == "NumpadEnter") {
    return PcKey{static_cast<uint8_t>(press.ctrl ? 10 : 13), 28, shifts};
  }
  if (code == "Escape") return PcKey{27, 1, shifts};
  if (code == "Backspace") return PcKey{static_cast<uint8_t>(press.ctrl ? 127 : 8), 14, shifts};
  if (code == "Tab") {
    if (press.ctrl || press.alt) return std::nullopt;  // the browser's own
    return press.shift ? PcKey{0, 15, shifts} : PcKey{9, 15, shifts};
  }
  if (code.size() >= 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const std::string_view digits = code.substr(1);
    int n = 0;
    for (char d : digits) {
      if (d < '0' || d > '9') return std::nullopt;
      n = n * 10 + (d - '0');
    }
    if (digits.size() <= 2 && n >= 1 && n <= 12) return FunctionKey(n, press, shifts);
    return std::nullopt;
  }
  if (!press.numLock || press.shift) {
    for (const auto& pad : kPadKeys) {
      if (code == pad[0]) code = pad[1];
    }
  }
  for (const NamedKey& named : kNamedKeys) {
    if (code != named.code) continue;
    const uint8_t scan = press.alt     ? named.withAlt
                         : press.ctrl  ? named.withCtrl
                         : press.shift ? named.shifted
                                       : named.plain;
    return PcKey{0, scan, shifts};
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
  const char32_t ch = SingleCharacter(press.key);
  if (ch < ' ' || ch == 127) return std::nullopt;
  if (ch < 127) {
    PcKey key = KeyForChar(static_cast<uint8_t>(ch));
    key.shifts = shifts;
    return key;
  }
  const int cp437 = UnicodeToCp437(ch);
  if (cp437 < 0) return std::nullopt;
  // A character beyond ASCII, as the PC types it with Alt and the number pad:
  // the code alone, no scan code.
  return PcKey{static_cast<uint8_t>(cp437), 0, shifts};
}

}  // namespace kelvara
