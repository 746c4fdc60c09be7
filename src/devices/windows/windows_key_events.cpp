#include "devices/windows/windows_key_events.h"

#include "console/pc_keys.h"

namespace kelvara {

namespace {

using namespace console_input;

// The shift bits of the modifiers and locks an event reports. The state does
// not tell the left Shift from the right one: Shift counts as the left one.
uint8_t ShiftsHeld(uint32_t state) {
  int bits = 0;
  if (state & kShiftPressed) bits |= kLeftShift;
  if (state & (kLeftCtrlPressed | kRightCtrlPressed)) bits |= kCtrl;
  if (state & (kLeftAltPressed | kRightAltPressed)) bits |= kAlt;
  if (state & kScrollLockOn) bits |= kScrollLock;
  if (state & kNumLockOn) bits |= kNumLock;
  if (state & kCapsLockOn) bits |= kCapsLock;
  return static_cast<uint8_t>(bits);
}

bool IsModifierKey(uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu ||
         (vk >= kVkLeftShift && vk <= kVkRightMenu);
}

// The keys without a character, by virtual key. The number pad's keys come as
// these too when Num Lock is off (with it on they type their digits).
std::optional<PcNamedKey> NamedKeyFor(uint16_t vk) {
  switch (vk) {
    case kVkUp:
      return PcNamedKey::Up;
    case kVkDown:
      return PcNamedKey::Down;
    case kVkLeft:
      return PcNamedKey::Left;
    case kVkRight:
      return PcNamedKey::Right;
    case kVkHome:
      return PcNamedKey::Home;
    case kVkEnd:
      return PcNamedKey::End;
    case kVkPrior:
      return PcNamedKey::PageUp;
    case kVkNext:
      return PcNamedKey::PageDown;
    case kVkInsert:
      return PcNamedKey::Insert;
    case kVkDelete:
      return PcNamedKey::Delete;
    case kVkReturn:
      return PcNamedKey::Enter;
    case kVkEscape:
      return PcNamedKey::Escape;
    case kVkBack:
      return PcNamedKey::Backspace;
    case kVkTab:
      return PcNamedKey::Tab;
    default:
      return std::nullopt;
  }
}

// The key of the PC's digit row a virtual key is, for Alt: '1'..'0', '-', '='.
char DigitRowKey(uint16_t vk) {
  if (vk >= kVk0 && vk <= kVk0 + 9) return static_cast<char>(vk);
  if (vk == kVkOemMinus) return '-';
  if (vk == kVkOemPlus) return '=';
  return 0;
}

// A character UTF-16 gives whole (not half of a surrogate pair).
bool WholeCharacter(char16_t ch) {
  return ch < 0xD800 || ch > 0xDFFF;
}

}  // namespace

std::optional<PcKey> PcKeyForConsole(const ConsoleKeyEvent& event) {
  const uint8_t shifts = ShiftsHeld(event.controlKeyState);
  const uint16_t vk = event.virtualKey;
  const char16_t ch = event.unicodeChar;
  if (!event.keyDown) {
    // Alt held while digits are typed on the number pad: the character comes
    // with the release of Alt.
    if (vk == kVkMenu && ch != 0 && WholeCharacter(ch)) return TypedCharacterPress(ch, shifts);
    return std::nullopt;
  }
  if (IsModifierKey(vk)) return PcKey{0, 0, shifts, true};
  const bool ctrl = (event.controlKeyState & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  const bool alt = (event.controlKeyState & (kLeftAltPressed | kRightAltPressed)) != 0;
  const HeldModifiers held{(event.controlKeyState & kShiftPressed) != 0, ctrl, alt};
  // AltGr (Ctrl and Alt together) typing a character: the character counts.
  if (ctrl && alt && ch >= ' ' && ch != 127 && WholeCharacter(ch)) {
    return TypedCharacterPress(ch, shifts);
  }
  if (vk >= kVkF1 && vk <= kVkF12) return FunctionKeyPress(vk - kVkF1 + 1, held, shifts);
  if (const std::optional<PcNamedKey> named = NamedKeyFor(vk)) {
    return NamedKeyPress(*named, held, shifts);
  }
  if (vk == kVkSpace) return PcKey{' ', 57, shifts};
  const bool letter = vk >= kVkA && vk <= kVkZ;
  if (alt && !ctrl) {
    // Alt with a letter or the digit row: no character, the key's scan code.
    if (letter) return PcKey{0, LetterScan(static_cast<char>(vk)), shifts};
    if (const uint8_t scan = AltDigitRowScan(DigitRowKey(vk))) return PcKey{0, scan, shifts};
    return std::nullopt;
  }
  if (ctrl && !alt) {
    // Ctrl with a letter: codes 1-26; Ctrl+2 is the PC's code 0.
    if (letter) {
      return PcKey{static_cast<uint8_t>(vk - kVkA + 1), LetterScan(static_cast<char>(vk)), shifts};
    }
    // The other control characters the layout gives with Ctrl (Ctrl+[, Ctrl+\,
    // Ctrl+], Ctrl+6, Ctrl+-), and Ctrl+2, which gives none.
    const uint8_t code = vk == kVk2 ? 0 : ch >= 27 && ch <= 31 ? static_cast<uint8_t>(ch) : 0xFF;
    std::optional<PcKey> key = CtrlCharacterPress(code);
    if (key) key->shifts = shifts;
    return key;
  }
  if (!WholeCharacter(ch)) return std::nullopt;
  return TypedCharacterPress(ch, shifts);
}

int PressCount(const ConsoleKeyEvent& event) {
  return event.repeatCount > 0 ? event.repeatCount : 1;
}

}  // namespace kelvara
