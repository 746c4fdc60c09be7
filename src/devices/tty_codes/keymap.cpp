#include "devices/tty_codes/keymap.h"

#include <cstring>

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

constexpr NamedKey kNamedKeys[] = {
    {"kf1", Bare(kScanF1)},
    {"kf2", Bare(kScanF1 + 1)},
    {"kf3", Bare(kScanF1 + 2)},
    {"kf4", Bare(kScanF1 + 3)},
    {"kf5", Bare(kScanF1 + 4)},
    {"kf6", Bare(kScanF1 + 5)},
    {"kf7", Bare(kScanF1 + 6)},
    {"kf8", Bare(kScanF1 + 7)},
    {"kf9", Bare(kScanF1 + 8)},
    {"kf10", Bare(kScanF1 + 9)},
    {"kf11", Bare(kScanF11)},
    {"kf12", Bare(kScanF12)},
    {"kcuu1", Bare(kScanUp)},
    {"kcud1", Bare(kScanDown)},
    {"kcub1", Bare(kScanLeft)},
    {"kcuf1", Bare(kScanRight)},
    {"khome", Bare(kScanHome)},
    {"kend", Bare(kScanEnd)},
    {"kich1", Bare(kScanInsert)},
    {"kdch1", Bare(kScanDelete)},
    {"kpp", Bare(kScanPageUp)},
    {"knp", Bare(kScanPageDown)},
    // The keypad's corner keys, and the names some terminals give Home and End.
    {"ka1", Bare(kScanHome)},
    {"ka3", Bare(kScanPageUp)},
    {"kc1", Bare(kScanEnd)},
    {"kc3", Bare(kScanPageDown)},
    {"kfnd", Bare(kScanHome)},
    {"kslt", Bare(kScanEnd)},
    // Shifted cursor keys keep their scan codes and add Shift.
    {"kLFT", Bare(kScanLeft, kLeftShift)},
    {"kRIT", Bare(kScanRight, kLeftShift)},
    {"kHOM", Bare(kScanHome, kLeftShift)},
    {"kEND", Bare(kScanEnd, kLeftShift)},
    {"kcbt", Bare(15, kLeftShift)},
    {"kbs", kBackspaceKey},
    {"kent", kEnterKey},
    // Ctrl with the cursor keys: extended capabilities, in the entries of
    // xterm's descendants.
    {"kLFT5", Bare(kScanCtrlLeft, kCtrl)},
    {"kRIT5", Bare(kScanCtrlRight, kCtrl)},
    {"kEND5", Bare(kScanCtrlEnd, kCtrl)},
};

constexpr KeySequence kKnownSequences[] = {
    // xterm's
    {"\033[1;5D", Bare(kScanCtrlLeft, kCtrl)},
    {"\033[1;5C", Bare(kScanCtrlRight, kCtrl)},
    {"\033[1;5F", Bare(kScanCtrlEnd, kCtrl)},
    // rxvt's
    {"\033Od", Bare(kScanCtrlLeft, kCtrl)},
    {"\033Oc", Bare(kScanCtrlRight, kCtrl)},
    {"\033[8^", Bare(kScanCtrlEnd, kCtrl)},
};

}  // namespace

std::optional<PcKey> PcKeyForChar(char32_t ch) {
  switch (ch) {
    case 0:   // Ctrl+Space, as Ctrl+2 on the PC
    case 28:  // Ctrl+Backslash
    case 29:  // Ctrl+]
    case 30:  // Ctrl+6
    case 31:  // Ctrl+-
      return CtrlCharacterPress(static_cast<uint8_t>(ch));
    case 8:  // a terminal's Backspace key, more often than Ctrl+H
    case 127:
      return kBackspaceKey;
    case 9:
      return kTabKey;
    case 13:
      return kEnterKey;
    case 27:
      return kEscKey;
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
  if (ch < 128) {
    if (const uint8_t scan = AltDigitRowScan(static_cast<char>(ch))) return Bare(scan, kAlt);
  }
  return std::nullopt;
}

std::span<const NamedKey> NamedKeys() {
  return kNamedKeys;
}

std::optional<PcKey> PcKeyForCapability(const char* capability) {
  for (const NamedKey& k : kNamedKeys) {
    if (std::strcmp(k.capability, capability) == 0) return k.key;
  }
  return std::nullopt;
}

std::span<const KeySequence> KnownSequences() {
  return kKnownSequences;
}

}  // namespace kelvara
