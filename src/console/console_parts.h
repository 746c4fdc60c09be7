// What the console's own source files share: the current session's state and
// the steps every wait is made of. Nothing outside src/console includes this.
#pragma once

#include <deque>

#include "console/console.h"
#include "console/entry_screen.h"

namespace kelvara {

// The console's state, held by the open ConsoleSession. Only the console's own
// operations touch it.
struct ConsoleState {
  explicit ConsoleState(Device& d) : device(d) {}
  Device& device;
  Screen screen;
  bool cursorVisible = false;
  std::deque<PcKey> buffer;  // keys pressed and not yet read
  bool trapArmed = false;
  bool trapPending = false;  // a trapped Ctrl+C waits for the next step boundary
  bool inHandler = false;
  TrapHandler handler = nullptr;
  double tonesEnd = 0;    // when the last queued tone stops sounding
  EchoTraces echoTraces;  // line entry's, for the entry erasers
};

namespace console_parts {

// The state of the open session; throws std::logic_error when none is open.
ConsoleState& OpenSessionState();

// The step boundary the console operations begin at: a trapped Ctrl+C that is
// pending runs its handler first.
inline void StepBoundary() {
  ServiceTraps();
}
// Shows the screen on the device (before anything that may wait).
void Present();
// A key press reaching the keyboard layer: swallowed by an armed trap, dropped
// when it is a modifier alone, else buffered.
void Accept(const PcKey& key);
// The program looks for a key: one press from the device, if there is one by
// the deadline. Returns whether a press came (it may have been the trap key or
// a modifier alone, which leave the buffer as it was).
bool Fetch(double deadline);
// Busy until the deadline; key presses meanwhile go to the keyboard layer.
void SleepUntil(double deadline, bool serviceTraps);

}  // namespace console_parts
}  // namespace kelvara
