// What the console's own source files share: the current session's state and
// the steps every wait is made of. Nothing outside src/console includes this.
#pragma once

#include "console/console.h"

namespace kelvara::console_parts {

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

}  // namespace kelvara::console_parts
