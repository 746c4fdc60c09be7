#include "console/pc_keys.h"

#include <cstring>
#include <string>

namespace kelvara {

namespace {

// Scan codes of the main keyboard block, unshifted and shifted characters alike.
struct KeyRow {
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

}  // namespace

uint8_t LetterScan(char letter) {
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
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 10) return PcKey{0, static_cast<uint8_t>(kScanF1 + n - 1), 0};
    }
  }
  const char letter = name.empty() ? 0 : name.back();
  if (letter >= 'A' && letter <= 'Z') {
    if (name.size() == 6 && name.substr(0, 5) == "Ctrl+") {
      return PcKey{static_cast<uint8_t>(letter - 'A' + 1), LetterScan(letter), kCtrl};
    }
    if (name.size() == 5 && name.substr(0, 4) == "Alt+") return PcKey{0, LetterScan(letter), kAlt};
  }
  return std::nullopt;
}

}  // namespace kelvara
