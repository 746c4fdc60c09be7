#include "devices/tty_codes/key_reports.h"

#include <array>
#include <cstdint>
#include <string>

#include "console/utf8.h"
#include "console/ui_keys.h"
#include "devices/tty_codes/keymap.h"

namespace kelvara {

namespace {

// The parameters of a report: key:shifted:base ; modifiers:event ; text, a
// missing number 0. The text (what the key types, when the terminal is asked
// for it) is not needed: the key says it. A number too long for any key
// spoils the report.
struct Fields {
  std::array<std::array<uint32_t, 3>, 2> n{};
  size_t count = 0;  // fields present, the text's included
  bool valid = true;
};

Fields ParseFields(std::string_view params) {
  constexpr uint32_t kLargest = 10'000'000;  // past every key code
  Fields f;
  f.count = 1;
  size_t field = 0, sub = 0;
  for (char c : params) {
    if (c == ';') {
      ++field;
      sub = 0;
      if (field < 3) f.count = field + 1;
    } else if (c == ':') {
      ++sub;
    } else if (c >= '0' && c <= '9') {
      if (field >= f.n.size() || sub >= f.n[0].size()) continue;  // text and the like
      uint32_t& v = f.n[field][sub];
      v = v * 10 + static_cast<uint32_t>(c - '0');
      if (v >= kLargest) f.valid = false;
    } else if (field < f.n.size()) {
      f.valid = false;  // a private marker (< = > ?) or anything else
    }
  }
  return f;
}

// The protocol's modifier bits (the field is 1 + these).
constexpr uint32_t kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kCapsLockBit = 64, kNumLockBit = 128;
constexpr uint32_t kRelease = 3, kRepeat = 2;

// The keys by the protocol's numbers: what the browser calls them, the text a
// keypad key types with Num Lock on.
struct NumberedKey {
  uint32_t number;
  std::string_view code;
  std::string_view text = "";
};
constexpr NumberedKey kNumberedKeys[] = {
    {27, "Escape"},
    {13, "Enter"},
    {9, "Tab"},
    {127, "Backspace"},
    {8, "Backspace"},
    {57399, "Numpad0", "0"},
    {57400, "Numpad1", "1"},
    {57401, "Numpad2", "2"},
    {57402, "Numpad3", "3"},
    {57403, "Numpad4", "4"},
    {57404, "Numpad5", "5"},
    {57405, "Numpad6", "6"},
    {57406, "Numpad7", "7"},
    {57407, "Numpad8", "8"},
    {57408, "Numpad9", "9"},
    {57409, "NumpadDecimal", "."},
    {57410, "NumpadDivide", "/"},
    {57411, "NumpadMultiply", "*"},
    {57412, "NumpadSubtract", "-"},
    {57413, "NumpadAdd", "+"},
    {57414, "NumpadEnter"},
    {57415, "NumpadEqual", "="},
    {57417, "ArrowLeft"},
    {57418, "ArrowRight"},
    {57419, "ArrowUp"},
    {57420, "ArrowDown"},
    {57421, "PageUp"},
    {57422, "PageDown"},
    {57423, "Home"},
    {57424, "End"},
    {57425, "Insert"},
    {57426, "Delete"},
    {57441, "ShiftLeft"},
    {57442, "ControlLeft"},
    {57443, "AltLeft"},
    {57447, "ShiftRight"},
    {57448, "ControlRight"},
    {57449, "AltRight"},
};
// Esc [ number ~
constexpr NumberedKey kTildeKeys[] = {
    {2, "Insert"}, {3, "Delete"}, {5, "PageUp"}, {6, "PageDown"}, {7, "Home"}, {8, "End"},
    {11, "F1"},    {12, "F2"},    {13, "F3"},    {14, "F4"},      {15, "F5"},  {17, "F6"},
    {18, "F7"},    {19, "F8"},    {20, "F9"},    {21, "F10"},     {23, "F11"}, {24, "F12"},
};
// Esc [ 1 ; modifiers final, and Esc O modifiers final (where R is F3: in a
// control sequence it is the cursor position report).
struct LetterKey {
  char final;
  std::string_view code;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', "ArrowUp"}, {'B', "ArrowDown"}, {'C', "ArrowRight"}, {'D', "ArrowLeft"}, {'H', "Home"},
    {'F', "End"},     {'P', "F1"},        {'Q', "F2"},         {'S', "F4"},
};

bool IsModifierKey(std::string_view code) {
  return IsModifierAlone(code);
}

// The browser's name for the key that types `ch` on a PC keyboard's US layout,
// for the keys whose place counts (letters and the digit row with Ctrl and
// Alt); "" for the others, which count by what they type.
std::string PlaceOf(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return std::string("Key") + static_cast<char>(ch - 32);
  if (ch >= 'A' && ch <= 'Z') return std::string("Key") + static_cast<char>(ch);
  if (ch >= '0' && ch <= '9') return std::string("Digit") + static_cast<char>(ch);
  if (ch == '-') return "Minus";
  if (ch == '=') return "Equal";
  if (ch == ' ') return "Space";
  return "";
}

// The PC's shift bits for the protocol's modifiers.
uint8_t ProtocolShifts(uint32_t modifiers) {
  unsigned bits = 0;
  if (modifiers & kShiftBit) bits |= kLeftShift;
  if (modifiers & kCtrlBit) bits |= kCtrl;
  if (modifiers & kAltBit) bits |= kAlt;
  if (modifiers & kNumLockBit) bits |= kNumLock;
  if (modifiers & kCapsLockBit) bits |= kCapsLock;
  return static_cast<uint8_t>(bits);
}

// The press for a key by its browser name and what it types, with the
// protocol's modifiers and event. A release gives none, and so does a repeat
// of a modifier held alone (its press has ended the Pause already); a repeat
// of any other key is a press, as the PC's keys repeat.
std::optional<PcKey> Press(std::string_view code, std::string_view text, uint32_t modifiers,
                           uint32_t event) {
  if (event == kRelease) return std::nullopt;
  if (event == kRepeat && IsModifierKey(code)) return std::nullopt;
  UiKeyPress press;
  press.code = code;
  press.key = text;
  press.shift = (modifiers & kShiftBit) != 0;
  press.alt = (modifiers & kAltBit) != 0;
  press.ctrl = (modifiers & kCtrlBit) != 0;
  press.capsLock = (modifiers & kCapsLockBit) != 0;
  press.numLock = (modifiers & kNumLockBit) != 0;
  return PcKeyForUiKey(press);
}

// A key that types a character: `key` as the layout has it unshifted,
// `shifted` what it types with Shift (0 when not told), `base` the key of the
// same place on the US layout (0 when the same).
std::optional<PcKey> TextPress(char32_t key, char32_t shifted, char32_t base, uint32_t modifiers,
                               uint32_t event) {
  if (key < 0x20 || (key >= 0x7F && key < 0xA0) || key > 0x10FFFF ||
      (key >= 0xD800 && key <= 0xDFFF) || (key >= 0xE000 && key <= 0xF8FF)) {
    return std::nullopt;  // no character: a control, or a key number of the protocol's own
  }
  const bool shift = (modifiers & kShiftBit) != 0;
  const bool ctrl = (modifiers & kCtrlBit) != 0;
  const bool alt = (modifiers & kAltBit) != 0;
  // Ctrl with the keys that give the PC's other control codes, as a terminal
  // types them without the protocol.
  if (ctrl && !alt && event != kRelease) {
    static constexpr struct {
      char32_t key;
      char32_t control;
    } kControls[] = {{'2', 0}, {'@', 0}, {' ', 0}, {'\\', 28}, {']', 29}, {'6', 30}, {'-', 31}};
    for (const auto& c : kControls) {
      if (key == c.key) {
        std::optional<PcKey> k = PcKeyForChar(c.control);
        if (k) k->shifts = ProtocolShifts(modifiers);
        return k;
      }
    }
  }
  char32_t typed = shift && shifted != 0 ? shifted : key;
  // Letters with Caps Lock (the terminal tells the shifted key only with Shift).
  const bool caps = (modifiers & kCapsLockBit) != 0;
  if (typed >= 'a' && typed <= 'z' && (caps != (shift && shifted == 0))) typed -= 32;
  if (typed >= 'A' && typed <= 'Z' && caps && shift && shifted != 0) typed += 32;
  const std::string place = PlaceOf(base != 0 ? base : key);
  std::string text;
  AppendUtf8(text, typed);
  return Press(place, text, modifiers, event);
}

std::optional<PcKey> NamedPress(std::string_view code, const Fields& f,
                                std::string_view text = "") {
  const uint32_t modifiers = f.n[1][0] > 0 ? f.n[1][0] - 1 : 0;
  const uint32_t event = f.n[1][1] > 0 ? f.n[1][1] : 1;
  return Press(code, text, modifiers, event);
}

ReportedKey LetterReport(const Fields& f, char final, bool ss3) {
  if (ss3 && final == 'R') return {true, NamedPress("F3", f)};
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == final) return {true, NamedPress(k.code, f)};
  }
  if (final == 'E') return {true, std::nullopt};  // the keypad's middle key without Num Lock
  return {};
}

}  // namespace

ReportedKey DecodeKeyReport(std::string_view params, char final) {
  const Fields f = ParseFields(params);
  if (final == 'u') {
    if (!f.valid) return {params.empty() || (params[0] >= '0' && params[0] <= '9'), std::nullopt};
    const uint32_t number = f.n[0][0];
    const uint32_t modifiers = f.n[1][0] > 0 ? f.n[1][0] - 1 : 0;
    const uint32_t event = f.n[1][1] > 0 ? f.n[1][1] : 1;
    for (const NumberedKey& k : kNumberedKeys) {
      if (k.number != number) continue;
      if (k.text.empty()) return {true, Press(k.code, k.text, modifiers, event)};
      // The keypad's digits and signs: the terminal has told them from the
      // keys they share (Num Lock is on); the shift state is as it said.
      std::optional<PcKey> key = Press(k.code, k.text, modifiers | kNumLockBit, event);
      if (key) key->shifts = ProtocolShifts(modifiers);
      return {true, key};
    }
    return {true, TextPress(number, f.n[0][1], f.n[0][2], modifiers, event)};
  }
  if (!f.valid) return {};
  if (final == '~') {
    if (f.count > 2) return {};
    for (const NumberedKey& k : kTildeKeys) {
      if (k.number == f.n[0][0]) return {true, NamedPress(k.code, f)};
    }
    return {};
  }
  // Esc [ final or Esc [ 1 ; modifiers final.
  if (f.count > 2 || (f.n[0][0] != 0 && f.n[0][0] != 1) || f.n[0][1] != 0) return {};
  if (final == 'R') return {};  // the cursor position report
  return LetterReport(f, final, false);
}

ReportedKey DecodeSs3Key(std::string_view params, char final) {
  // Esc O m final, or Esc O 1 ; m final as some send it.
  const std::string asReport =
      params.find(';') == std::string_view::npos ? "1;" + std::string(params) : std::string(params);
  const Fields f = ParseFields(asReport);
  if (!f.valid || f.count > 2 || f.n[0][0] != 1 || f.n[0][1] != 0) return {true, std::nullopt};
  const ReportedKey k = LetterReport(f, final, true);
  return k.isReport ? k : ReportedKey{true, std::nullopt};
}

std::optional<int> KeyboardFlagsReply(std::string_view params, char final) {
  if (final != 'u' || params.size() < 2 || params[0] != '?') return std::nullopt;
  int flags = 0;
  for (char c : params.substr(1)) {
    if (c < '0' || c > '9' || flags > 100000) return std::nullopt;
    flags = flags * 10 + (c - '0');
  }
  return flags;
}

bool IsDeviceAttributesReply(std::string_view params, char final) {
  return final == 'c' && !params.empty() && params[0] == '?';
}

}  // namespace kelvara
