#include "devices/windows/windows_key_events.h"

#include "console/pc_keys.h"

namespace kelvara {

namespace {

using namespace console_input;
using Kind = KeyPress::Kind;

// The modifiers an event reports held. The state does not tell the left Shift
// from the right one (the press counts it as the left one); AltGr is reported
// as Ctrl and Alt together.
HeldModifiers Held(uint32_t state) {
  return {(state & kShiftPressed) != 0, (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0,
          (state & (kLeftAltPressed | kRightAltPressed)) != 0};
}

uint8_t Locks(uint32_t state) {
  int bits = 0;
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
      break;
  }
  if (vk >= kVkF1 && vk <= kVkF12) return FunctionKey(vk - kVkF1 + 1);
  return std::nullopt;
}

// The place of a key of the main block, as the layout names it: the letter of
// a letter key (whatever its place), the digit row and the blank by their
// virtual keys; a control character the layout gives with Ctrl (Ctrl+[ and the
// like) names the key it comes from. 0 for the other keys, which count by what
// they type.
char PlaceOf(uint16_t vk, char16_t ch, bool ctrl) {
  if (vk >= kVkA && vk <= kVkZ) return static_cast<char>(vk - kVkA + 'a');
  if (ctrl && ch >= 27 && ch <= 31) return CtrlPlaceOf(static_cast<uint8_t>(ch));
  if (vk >= kVk0 && vk <= kVk0 + 9) return static_cast<char>(vk);
  if (vk == kVkOemMinus) return '-';
  if (vk == kVkOemPlus) return '=';
  if (vk == kVkSpace) return ' ';
  return 0;
}

// A character UTF-16 gives whole (not half of a surrogate pair).
bool WholeCharacter(char16_t ch) {
  return ch < 0xD800 || ch > 0xDFFF;
}

}  // namespace

std::optional<PcKey> PcKeyForConsole(const ConsoleKeyEvent& event) {
  const uint16_t vk = event.virtualKey;
  const char16_t ch = event.unicodeChar;
  KeyPress press{.typed = WholeCharacter(ch) ? ch : char32_t{0},
                 .held = Held(event.controlKeyState),
                 .locks = Locks(event.controlKeyState)};
  if (!event.keyDown) {
    // Alt held while digits are typed on the number pad: the character comes
    // with the release of Alt.
    if (vk != kVkMenu || press.typed == 0) return std::nullopt;
    press.kind = Kind::Character;
  } else if (IsModifierKey(vk)) {
    press.kind = Kind::Modifier;
  } else if (const std::optional<PcNamedKey> named = NamedKeyFor(vk)) {
    press.kind = Kind::Named;
    press.named = *named;
  } else {
    press.kind = Kind::Main;
    press.place = PlaceOf(vk, ch, press.held.ctrl && !press.held.alt);
  }
  return PcKeyFor(press);
}

int PressCount(const ConsoleKeyEvent& event) {
  return event.repeatCount > 0 ? event.repeatCount : 1;
}

}  // namespace kelvara
