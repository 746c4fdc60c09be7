// What the console needs from the platform: keys, a clock, a place to show the
// screen and a speaker. The real terminal and the scripted keyboard of the
// headless runner both implement it; the program never sees a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/screen.h"

namespace kelvara {

// Keyboard shift-state bits, as the PC BIOS keeps them.
enum ShiftBits : uint8_t {
  kRightShift = 0x01,
  kLeftShift = 0x02,
  kCtrl = 0x04,
  kAlt = 0x08,
  kScrollLock = 0x10,
  kNumLock = 0x20,
  kCapsLock = 0x40,
  kInsertState = 0x80,
};

// A key press as the PC keyboard reports it: the character code (0 for keys
// without one), the scan code and the shift state at the moment of the press.
// A Shift, Ctrl or Alt pressed by itself is a press too (modifierAlone, with
// code and scan 0): it ends a Pause but gives no key to the buffer. Only a
// device that sees such presses reports them; a terminal cannot.
struct PcKey {
  uint8_t code = 0;
  uint8_t scan = 0;
  uint8_t shifts = 0;
  bool modifierAlone = false;
  bool operator==(const PcKey&) const = default;
};

// Keys typed ahead and not yet read, at the most, wherever they wait (the
// console's buffer, a device's own queue): a stream of keys while the program
// is busy (a tone, a banner's delay) must not fill the memory. Type-ahead
// beyond them is dropped, as the PC's keyboard buffer drops it (it holds 15).
inline constexpr size_t kTypeAheadLimit = 256;

struct Sound {
  enum class Kind { Tone, Beep } kind = Kind::Tone;
  int frequency = 0;  // Tone only
  float ticks = 0;    // Tone only; 18.2 ticks a second
  // What a tone is for: a tone of its own, or one of the warning's tones (the
  // tune of ErrorBeep), the first of which opens the warning. A device without
  // tones signals each warning once by it.
  enum class Cue { None, WarningOpens, WarningGoesOn } cue = Cue::None;
};

// The short beep (Sound::Kind::Beep), a line entry's answer to a key it cannot
// use, wherever a device sounds tones: 800 Hz for a quarter of a second, the
// sound of PC BASIC's BEEP statement.
inline constexpr int kShortBeepHz = 800;
inline constexpr double kShortBeepSeconds = 0.25;

inline constexpr double kForever = std::numeric_limits<double>::infinity();
// A deadline that only polls.
inline constexpr double kNoWait = -kForever;

class Device {
 public:
  virtual ~Device() = default;

  // The program looks for a key and its buffer is empty. Returns a key that is
  // there by `deadline` (program clock, seconds), sleeping until then at most:
  // a deadline not after Now() only polls, kForever waits for a key.
  virtual std::optional<PcKey> LookForKey(double deadline) = 0;

  // The program is busy until `deadline` (a delay loop, a tone) and not looking
  // for keys. Returns early with a key that arrives meanwhile, or nullopt at the
  // deadline; the console buffers the key and sleeps again.
  virtual std::optional<PcKey> Sleep(double deadline) = 0;

  // Program clock in seconds.
  virtual double Now() = 0;

  // Show the screen (the console calls this before anything that may wait).
  virtual void Present(const Screen& screen, bool cursorVisible) = 0;

  virtual void Play(const Sound& sound) = 0;
};

// Thrown by a device whose input has ended for good (a script run out, a
// terminal gone): the program stops at the wait where it found no more input.
struct InputEnded {
  int status = 0;
};

}  // namespace kelvara
