#include "devices/tty/keymap.h"

#include <curses.h>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace kelvara {

namespace {

constexpr PcKey kBackspaceKey{8, 14, 0};
constexpr PcKey kTabKey{9, 15, 0};
constexpr PcKey kEnterKey{13, 28, 0};
constexpr PcKey kEscKey{27, 1, 0};

constexpr PcKey Bare(uint8_t scan, uint8_t shifts = 0) {
  return PcKey{0, scan, shifts};
}

// Keys the curses library decodes, by their fixed codes.
struct CursesKey {
  int code;
  PcKey key;
};
const CursesKey kCursesKeys[] = {
    {KEY_F(1), Bare(kScanF1)},
    {KEY_F(2), Bare(kScanF1 + 1)},
    {KEY_F(3), Bare(kScanF1 + 2)},
    {KEY_F(4), Bare(kScanF1 + 3)},
    {KEY_F(5), Bare(kScanF1 + 4)},
    {KEY_F(6), Bare(kScanF1 + 5)},
    {KEY_F(7), Bare(kScanF1 + 6)},
    {KEY_F(8), Bare(kScanF1 + 7)},
    {KEY_F(9), Bare(kScanF1 + 8)},
    {KEY_F(10), Bare(kScanF1 + 9)},
    {KEY_F(11), Bare(kScanF11)},
    {KEY_F(12), Bare(kScanF12)},
    {KEY_UP, Bare(kScanUp)},
    {KEY_DOWN, Bare(kScanDown)},
    {KEY_LEFT, Bare(kScanLeft)},
    {KEY_RIGHT, Bare(kScanRight)},
    {KEY_HOME, Bare(kScanHome)},
    {KEY_END, Bare(kScanEnd)},
    {KEY_IC, Bare(kScanInsert)},
    {KEY_DC, Bare(kScanDelete)},
    {KEY_PPAGE, Bare(kScanPageUp)},
    {KEY_NPAGE, Bare(kScanPageDown)},
    // The keypad's corner keys, and the names some terminals give Home and End.
    {KEY_A1, Bare(kScanHome)},
    {KEY_A3, Bare(kScanPageUp)},
    {KEY_C1, Bare(kScanEnd)},
    {KEY_C3, Bare(kScanPageDown)},
    {KEY_FIND, Bare(kScanHome)},
    {KEY_SELECT, Bare(kScanEnd)},
    // Shifted cursor keys keep their scan codes and add Shift.
    {KEY_SLEFT, Bare(kScanLeft, kLeftShift)},
    {KEY_SRIGHT, Bare(kScanRight, kLeftShift)},
    {KEY_SHOME, Bare(kScanHome, kLeftShift)},
    {KEY_SEND, Bare(kScanEnd, kLeftShift)},
    {KEY_BTAB, Bare(15, kLeftShift)},
    {KEY_BACKSPACE, kBackspaceKey},
    {KEY_ENTER, kEnterKey},
};

// xterm's sequences first, then rxvt's.
constexpr const char* kCtrlLeftSeqs[] = {"\033[1;5D", "\033Od"};
constexpr const char* kCtrlRightSeqs[] = {"\033[1;5C", "\033Oc"};
constexpr const char* kCtrlEndSeqs[] = {"\033[1;5F", "\033[8^"};

const RuntimeKey kRuntimeKeys[] = {
    {"kLFT5", kCtrlLeftSeqs, Bare(kScanCtrlLeft, kCtrl)},
    {"kRIT5", kCtrlRightSeqs, Bare(kScanCtrlRight, kCtrl)},
    {"kEND5", kCtrlEndSeqs, Bare(kScanCtrlEnd, kCtrl)},
};

}  // namespace

std::optional<PcKey> PcKeyForChar(char32_t ch) {
  switch (ch) {
    case 0:  // Ctrl+Space, as Ctrl+2 on the PC
      return PcKey{0, 3, kCtrl};
    case 8:  // a terminal's Backspace key, more often than Ctrl+H
    case 127:
      return kBackspaceKey;
    case 9:
      return kTabKey;
    case 13:
      return kEnterKey;
    case 27:
      return kEscKey;
    case 28:  // Ctrl+Backslash
      return PcKey{28, 43, kCtrl};
    case 29:  // Ctrl+]
      return PcKey{29, 27, kCtrl};
    case 30:  // Ctrl+6
      return PcKey{30, 7, kCtrl};
    case 31:  // Ctrl+-
      return PcKey{31, 12, kCtrl};
    default:
      break;
  }
  if (ch < 127) return KeyForChar(static_cast<uint8_t>(ch));  // Ctrl+letters and ASCII
  const int code = UnicodeToCp437(ch);
  if (code < 0) return std::nullopt;
  // As the PC types it with Alt and the number pad: the code alone, no scan code
  // (so a typed smiley is code 1 but not Ctrl+A).
  return PcKey{static_cast<uint8_t>(code), 0, 0};
}

std::optional<PcKey> PcKeyForAlt(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return Bare(LetterScan(static_cast<char>(ch)), kAlt);
  if (ch >= 'A' && ch <= 'Z') return Bare(LetterScan(static_cast<char>(ch)), kAlt | kLeftShift);
  // Alt with the digit row: 1..9 and 0 are scan codes 120..129, then - and =.
  if (ch >= '1' && ch <= '9') return Bare(static_cast<uint8_t>(120 + (ch - '1')), kAlt);
  if (ch == '0') return Bare(129, kAlt);
  if (ch == '-') return Bare(130, kAlt);
  if (ch == '=') return Bare(131, kAlt);
  return std::nullopt;
}

std::optional<PcKey> PcKeyForCursesKey(int code) {
  for (const CursesKey& k : kCursesKeys) {
    if (k.code == code) return k.key;
  }
  return std::nullopt;
}

std::span<const RuntimeKey> RuntimeKeys() {
  return kRuntimeKeys;
}

}  // namespace kelvara
