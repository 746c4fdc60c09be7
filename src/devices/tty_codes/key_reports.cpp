#include "devices/tty_codes/key_reports.h"

#include <array>
#include <cstdint>
#include <string>

#include "console/pc_keys.h"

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

using Kind = KeyPress::Kind;

constexpr KeyPress Named(PcNamedKey key) {
  return {.kind = Kind::Named, .named = key};
}
// A key of the number pad that types its digit: the terminal reports the
// cursor keys it shares a key with by numbers of their own, so Num Lock is on.
constexpr KeyPress PadDigit(char digit) {
  return {
      .kind = Kind::Pad, .place = digit, .typed = static_cast<char32_t>(digit), .padDigits = true};
}
// A sign of the number pad: no place of the main block, only what it types.
constexpr KeyPress PadSign(char sign) {
  return {.kind = Kind::Main, .typed = static_cast<char32_t>(sign)};
}
constexpr KeyPress kModifier{.kind = Kind::Modifier};

// The keys by the protocol's numbers, those that are no character.
struct NumberedKey {
  uint32_t number;
  KeyPress key;
};
constexpr NumberedKey kNumberedKeys[] = {
    {27, Named(PcNamedKey::Escape)},
    {13, Named(PcNamedKey::Enter)},
    {9, Named(PcNamedKey::Tab)},
    {127, Named(PcNamedKey::Backspace)},
    {8, Named(PcNamedKey::Backspace)},
    {57399, PadDigit('0')},
    {57400, PadDigit('1')},
    {57401, PadDigit('2')},
    {57402, PadDigit('3')},
    {57403, PadDigit('4')},
    {57404, PadDigit('5')},
    {57405, PadDigit('6')},
    {57406, PadDigit('7')},
    {57407, PadDigit('8')},
    {57408, PadDigit('9')},
    {57409, PadDigit('.')},
    {57410, PadSign('/')},
    {57411, PadSign('*')},
    {57412, PadSign('-')},
    {57413, PadSign('+')},
    {57414, Named(PcNamedKey::Enter)},
    {57415, PadSign('=')},
    {57417, Named(PcNamedKey::Left)},
    {57418, Named(PcNamedKey::Right)},
    {57419, Named(PcNamedKey::Up)},
    {57420, Named(PcNamedKey::Down)},
    {57421, Named(PcNamedKey::PageUp)},
    {57422, Named(PcNamedKey::PageDown)},
    {57423, Named(PcNamedKey::Home)},
    {57424, Named(PcNamedKey::End)},
    {57425, Named(PcNamedKey::Insert)},
    {57426, Named(PcNamedKey::Delete)},
    {57441, kModifier},  // left Shift, Ctrl, Alt
    {57442, kModifier},
    {57443, kModifier},
    {57447, kModifier},  // right Shift, Ctrl, Alt
    {57448, kModifier},
    {57449, kModifier},
};
// Esc [ number ~
struct TildeKey {
  uint32_t number;
  PcNamedKey key;
};
constexpr TildeKey kTildeKeys[] = {
    {2, PcNamedKey::Insert},   {3, PcNamedKey::Delete}, {5, PcNamedKey::PageUp},
    {6, PcNamedKey::PageDown}, {7, PcNamedKey::Home},   {8, PcNamedKey::End},
    {11, PcNamedKey::F1},      {12, PcNamedKey::F2},    {13, PcNamedKey::F3},
    {14, PcNamedKey::F4},      {15, PcNamedKey::F5},    {17, PcNamedKey::F6},
    {18, PcNamedKey::F7},      {19, PcNamedKey::F8},    {20, PcNamedKey::F9},
    {21, PcNamedKey::F10},     {23, PcNamedKey::F11},   {24, PcNamedKey::F12},
};
// Esc [ 1 ; modifiers final, and Esc O modifiers final (where R is F3: in a
// control sequence it is the cursor position report).
struct LetterKey {
  char final;
  PcNamedKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', PcNamedKey::Up},   {'B', PcNamedKey::Down}, {'C', PcNamedKey::Right},
    {'D', PcNamedKey::Left}, {'H', PcNamedKey::Home}, {'F', PcNamedKey::End},
    {'P', PcNamedKey::F1},   {'Q', PcNamedKey::F2},   {'S', PcNamedKey::F4},
};

// The press for a key with the protocol's modifiers and event. A release
// gives none, and so does a repeat of a modifier held alone (its press has
// ended the Pause already); a repeat of any other key is a press, as the PC's
// keys repeat.
std::optional<PcKey> Press(KeyPress key, uint32_t modifiers, uint32_t event) {
  if (event == kRelease) return std::nullopt;
  if (event == kRepeat && key.kind == Kind::Modifier) return std::nullopt;
  key.held.shift = (modifiers & kShiftBit) != 0;
  key.held.alt = (modifiers & kAltBit) != 0;
  key.held.ctrl = (modifiers & kCtrlBit) != 0;
  key.locks = static_cast<uint8_t>(((modifiers & kCapsLockBit) ? kCapsLock : 0) |
                                   ((modifiers & kNumLockBit) ? kNumLock : 0));
  return PcKeyFor(key);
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
  // What it typed: the shifted key with Shift, letters with Caps Lock (the
  // terminal tells the shifted key only with Shift).
  const bool shift = (modifiers & kShiftBit) != 0;
  const bool caps = (modifiers & kCapsLockBit) != 0;
  char32_t typed = shift && shifted != 0 ? shifted : key;
  if (typed >= 'a' && typed <= 'z' && (caps != (shift && shifted == 0))) typed -= 32;
  if (typed >= 'A' && typed <= 'Z' && caps && shift && shifted != 0) typed += 32;
  const KeyPress press{
      .kind = Kind::Main, .place = PlaceOfCharacter(base != 0 ? base : key).place, .typed = typed};
  return Press(press, modifiers, event);
}

uint32_t Modifiers(const Fields& f) {
  return f.n[1][0] > 0 ? f.n[1][0] - 1 : 0;
}
uint32_t Event(const Fields& f) {
  return f.n[1][1] > 0 ? f.n[1][1] : 1;
}

std::optional<PcKey> NamedPress(PcNamedKey key, const Fields& f) {
  return Press(Named(key), Modifiers(f), Event(f));
}

ReportedKey LetterReport(const Fields& f, char final, bool ss3) {
  if (ss3 && final == 'R') return {true, NamedPress(PcNamedKey::F3, f)};
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == final) return {true, NamedPress(k.key, f)};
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
    for (const NumberedKey& k : kNumberedKeys) {
      if (k.number == number) return {true, Press(k.key, Modifiers(f), Event(f))};
    }
    return {true, TextPress(number, f.n[0][1], f.n[0][2], Modifiers(f), Event(f))};
  }
  if (!f.valid) return {};
  if (final == '~') {
    if (f.count > 2) return {};
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == f.n[0][0]) return {true, NamedPress(k.key, f)};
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
