// Windows console key events as PC keys. ReadConsoleInputW reports every press
// and release of every key as a key event: the virtual key (which key it
// means), the scan code (where it is), the character it types under the
// keyboard layout (AltGr and dead keys already applied) and the modifier and
// lock states. This says which key of the PC one event is, with what held, and
// the PC's table (console/pc_keys.h) gives what a PC keyboard reports for it
// (character code, scan code, shift bits), a lone Shift, Ctrl or Alt included.
// Pure data and functions: no Windows header, so it is tested on any system.
#pragma once

#include <cstdint>
#include <optional>

#include "console/device.h"

namespace kelvara {

// The values of Windows' own constants (wincon.h, winuser.h) the table uses.
namespace console_input {
// dwControlKeyState bits.
inline constexpr uint32_t kRightAltPressed = 0x0001;
inline constexpr uint32_t kLeftAltPressed = 0x0002;
inline constexpr uint32_t kRightCtrlPressed = 0x0004;
inline constexpr uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr uint32_t kShiftPressed = 0x0010;
inline constexpr uint32_t kNumLockOn = 0x0020;
inline constexpr uint32_t kScrollLockOn = 0x0040;
inline constexpr uint32_t kCapsLockOn = 0x0080;
inline constexpr uint32_t kEnhancedKey = 0x0100;

// Virtual keys.
enum VirtualKey : uint16_t {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,  // Page Up
  kVkNext = 0x22,   // Page Down
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVk0 = 0x30,  // '0'..'9', then 'A'..'Z' at 0x41..0x5A
  kVk2 = 0x32,
  kVkA = 0x41,
  kVkZ = 0x5A,
  kVkF1 = 0x70,  // ..F12 at 0x7B
  kVkF12 = 0x7B,
  kVkLeftShift = 0xA0,  // ..right Alt at 0xA5
  kVkRightMenu = 0xA5,
  kVkOemPlus = 0xBB,  // the = and + key
  kVkOemMinus = 0xBD,
};
}  // namespace console_input

// One KEY_EVENT_RECORD, its fields as plain values.
struct ConsoleKeyEvent {
  bool keyDown = false;
  uint16_t repeatCount = 1;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  char16_t unicodeChar = 0;
  uint32_t controlKeyState = 0;
};

// The PC press one key event makes, or nullopt when it makes none: a release
// (but the release of Alt that ends an Alt+number-pad code, which types its
// character), a key the PC keyboard lacks, a dead key waiting for the next one,
// half of a character beyond the 16-bit range (none is in code page 437).
// A Shift, Ctrl or Alt pressed by itself (AltGr's Ctrl and Alt too) is a press
// flagged modifierAlone, with the shift state it leaves held.
std::optional<PcKey> PcKeyForConsole(const ConsoleKeyEvent& event);

// How many presses an event that makes one stands for: a key held down repeats,
// and a console that is read late folds the repeats into one event.
int PressCount(const ConsoleKeyEvent& event);

}  // namespace kelvara
