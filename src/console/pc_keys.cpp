/*
 * Builds PcKey presses, each a character code, a scan code and a shift state, from characters,
 * control codes and key names. Most scan codes come from two constant tables, searched by
 * character or indexed by named key. TypedCharacterPress takes ASCII through KeyForChar and the
 * rest through UnicodeToCp437; KeyForChar and KeyByName both use LetterScan for Ctrl with a
 * letter. Where the character code is 0, the scan code tells the keys apart.
 */
#include "console/pc_keys.h"

#include <cstring>
#include <string>

#include "console/cp437.h"

namespace kelvara {

namespace {

// Scan codes of the main keyboard block, unshifted and shifted characters alike.
struct KeyRow {
  // Both strings list the keys in the same order, so a key's place in either, counted from 0 and
  // added to firstScan, is its scan code: c is at place 3 of the last row, 43 + 3 = 46.
  const char* plain;
  const char* shifted;
  uint8_t firstScan;
};
constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

// The cursor keys' scan codes plain, with Shift, with Ctrl and with Alt, in the
// order of PcNamedKey.
struct CursorScans {
  uint8_t plain, shifted, withCtrl, withAlt;
};
// NamedKeyPress indexes this table by the enum's value, so a row moved here must move in
// PcNamedKey too.
constexpr CursorScans kCursorScans[] = {
    {kScanUp, kScanUp, 141, 152},
    {kScanDown, kScanDown, 145, 160},
    {kScanLeft, kScanLeft, kScanCtrlLeft, 155},
    {kScanRight, kScanRight, kScanCtrlRight, 157},
    {kScanHome, kScanHome, 119, 151},
    {kScanEnd, kScanEnd, kScanCtrlEnd, 159},
    {kScanPageUp, kScanPageUp, 132, 153},
    {kScanPageDown, kScanPageDown, 118, 161},
    {kScanInsert, kScanInsert, 146, 162},
    {kScanDelete, kScanDelete, 147, 163},
};

}  // namespace

// The codes depend on held alone; shifts is copied into the press as it is, and the two are not
// compared.
PcKey NamedKeyPress(PcNamedKey key, HeldModifiers held, uint8_t shifts) {
  switch (key) {
    case PcNamedKey::Enter:
      return {static_cast<uint8_t>(held.ctrl ? 10 : 13), 28, shifts};
    case PcNamedKey::Escape:
      return {27, 1, shifts};
    case PcNamedKey::Backspace:
      return {static_cast<uint8_t>(held.ctrl ? 127 : 8), 14, shifts};
    case PcNamedKey::Tab:
      if (held.alt) return {0, 165, shifts};
      if (held.ctrl) return {0, 148, shifts};
      return held.shift ? PcKey{0, 15, shifts} : PcKey{9, 15, shifts};
    default:
      break;
  }
  // The switch has returned for Enter and the keys after it, so the index is 0 to 9, within the
  // table.
  const CursorScans& scans = kCursorScans[static_cast<size_t>(key)];
  const uint8_t scan = held.alt     ? scans.withAlt
                       : held.ctrl  ? scans.withCtrl
                       : held.shift ? scans.shifted
                                    : scans.plain;
  return {0, scan, shifts};
}

// n must be 1 to 12. Ctrl+F5 gives 94 + 5 - 1 = 98, and Alt+F12 gives 139 + 12 - 11 = 140.
PcKey FunctionKeyPress(int n, HeldModifiers held, uint8_t shifts) {
  // F1..F10 are 59..68 plain, 84..93 with Shift, 94..103 with Ctrl and 104..113
  // with Alt; F11 and F12 are 133/134, 135/136, 137/138 and 139/140.
  int scan = 0;
  if (n <= 10) {
    scan = (held.alt ? 104 : held.ctrl ? 94 : held.shift ? 84 : kScanF1) + n - 1;
  } else {
    scan = (held.alt ? 139 : held.ctrl ? 137 : held.shift ? 135 : kScanF11) + n - 11;
  }
  return {0, static_cast<uint8_t>(scan), shifts};
}

std::optional<PcKey> TypedCharacterPress(char32_t ch, uint8_t shifts) {
  if (ch < ' ' || ch == 127) return std::nullopt;
  if (ch < 127) {
    PcKey key = KeyForChar(static_cast<uint8_t>(ch));
    // The caller's shift state replaces the one KeyForChar derives from the character, so a
    // capital typed with Caps Lock is not marked as Shift.
    key.shifts = shifts;
    return key;
  }
  const int code = UnicodeToCp437(ch);
  if (code < 0) return std::nullopt;
  return PcKey{static_cast<uint8_t>(code), 0, shifts};
}

std::optional<PcKey> CtrlCharacterPress(uint8_t code) {
  switch (code) {
    case 0:
      return PcKey{0, 3, kCtrl};
    // Ctrl+[ shares code 27 with Esc; scan code 26 instead of 1 tells them apart.
    case 27:
      return PcKey{27, 26, kCtrl};
    case 28:
      return PcKey{28, 43, kCtrl};
    case 29:
      return PcKey{29, 27, kCtrl};
    case 30:
      return PcKey{30, 7, kCtrl};
    case 31:
      return PcKey{31, 12, kCtrl};
    default:
      return std::nullopt;
  }
}

uint8_t LetterScan(char letter) {
  // Setting bit 0x20 makes a capital small but also turns '@' into '`', which the third row holds;
  // the range check below refuses it, and the result is 0.
  const char lower = static_cast<char>(letter | 0x20);
  for (const KeyRow& row : kKeyRows) {
    if (const char* p = std::strchr(row.plain, lower); p && lower >= 'a' && lower <= 'z') {
      return static_cast<uint8_t>(row.firstScan + (p - row.plain));
    }
  }
  return 0;
}

uint8_t AltDigitRowScan(char ch) {
  // With Alt the digit row has scan codes of its own: 1..9 and 0 are 120..129,
  // then - and =.
  static constexpr char kRow[] = "1234567890-=";
  // strchr finds the closing zero when asked for code 0, which would give 120 + 12 = 132, so 0 is
  // kept out.
  const char* p = ch != 0 ? std::strchr(kRow, ch) : nullptr;
  return p ? static_cast<uint8_t>(120 + (p - kRow)) : 0;
}

PcKey KeyForChar(uint8_t code) {
  switch (code) {
    case 8:
      return {8, 14, 0};
    case 9:
      return {9, 15, 0};
    case 13:
      return {13, 28, 0};
    case 27:
      return {27, 1, 0};
    case ' ':
      return {' ', 57, 0};
    default:
      break;
  }
  if (code >= 1 && code <= 26) {
    return {code, LetterScan(static_cast<char>('a' + code - 1)), kCtrl};
  }
  if (code > ' ' && code < 127) {
    for (const KeyRow& row : kKeyRows) {
      if (const char* p = std::strchr(row.plain, code)) {
        return {code, static_cast<uint8_t>(row.firstScan + (p - row.plain)), 0};
      }
      // '!' stands first among the shifted digits, so it gets scan code 2, as '1' does, with left
      // Shift marked.
      if (const char* p = std::strchr(row.shifted, code)) {
        return {code, static_cast<uint8_t>(row.firstScan + (p - row.shifted)), kLeftShift};
      }
    }
  }
  // Characters typed with Alt and the number pad carry no scan code.
  return {code, 0, 0};
}

std::optional<PcKey> KeyByName(std::string_view name) {
  struct Named {
    const char* name;
    PcKey key;
  };
  static const Named kNamed[] = {
      {"Enter", {13, 28, 0}},
      {"Esc", {27, 1, 0}},
      {"Tab", {9, 15, 0}},
      {"Backspace", {8, 14, 0}},
      {"Space", {' ', 57, 0}},
      {"Insert", {0, kScanInsert, 0}},
      {"Delete", {0, kScanDelete, 0}},
      {"Home", {0, kScanHome, 0}},
      {"End", {0, kScanEnd, 0}},
      {"Left", {0, kScanLeft, 0}},
      {"Right", {0, kScanRight, 0}},
      {"Up", {0, kScanUp, 0}},
      {"Down", {0, kScanDown, 0}},
      {"PageUp", {0, kScanPageUp, 0}},
      {"PageDown", {0, kScanPageDown, 0}},
      {"CtrlLeft", {0, kScanCtrlLeft, kCtrl}},
      {"CtrlRight", {0, kScanCtrlRight, kCtrl}},
      {"CtrlEnd", {0, kScanCtrlEnd, kCtrl}},
      {"F11", {0, kScanF11, 0}},
      {"F12", {0, kScanF12, 0}},
  };
  for (const Named& n : kNamed) {
    if (name == n.name) return n.key;
  }
  if (name.size() >= 2 && name[0] == 'F') {
    const std::string digits(name.substr(1));
    // F1..F10 here (F11 and F12 are in the table); a longer number is no key.
    if (digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos) {
      // There are one or two digits here, so stoi neither throws nor overflows; F0 and F13 fail
      // the range and end as nullopt.
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 10) return PcKey{0, static_cast<uint8_t>(kScanF1 + n - 1), 0};
    }
  }
  const char letter = name.empty() ? 0 : name.back();
  if (letter >= 'A' && letter <= 'Z') {
    if (name.size() == 6 && name.substr(0, 5) == "Ctrl+") {
      // Ctrl+M gives code 13 as Enter does, but with the M key's scan code 50 and kCtrl.
      return PcKey{static_cast<uint8_t>(letter - 'A' + 1), LetterScan(letter), kCtrl};
    }
    if (name.size() == 5 && name.substr(0, 4) == "Alt+") return PcKey{0, LetterScan(letter), kAlt};
  }
  return std::nullopt;
}

}  // namespace kelvara
