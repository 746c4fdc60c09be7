// The keyboard buffer and the Ctrl+C trap. Every key press the device reports
// reaches Accept: a press of the trap key while the trap is armed only marks the
// trap pending, and its handler runs at the next step boundary; a modifier
// pressed alone leaves nothing; any other press waits in the buffer for the
// program to read it.
#include <string>

#include "console/console.h"
#include "console/console_parts.h"

namespace kelvara {

using console_parts::OpenSessionState;
using console_parts::Present;
using console_parts::StepBoundary;

namespace {

// The trap key: C (scan code 46) with Ctrl the only modifier held. Scroll Lock
// and the Insert state do not count; Num Lock or Caps Lock spoil the match.
constexpr uint8_t kTrapScan = 46;

bool MatchesTrap(const PcKey& key) {
  const int shifts = key.shifts & ~(kScrollLock | kInsertState);
  return key.scan == kTrapScan && shifts == kCtrl;
}

// Takes the next key from the buffer, fetching one from the device when it is
// empty; no step boundary. Returns false when none is there.
bool TakeKey(PcKey& key) {
  const std::optional<PcKey> next = PeekKey();
  if (!next) return false;  // none, or the press was the trap key or a modifier
  key = *next;
  OpenSessionState().buffer.pop_front();
  return true;
}

std::string KeyText(const PcKey& key) {
  if (key.code != 0) return std::string(1, static_cast<char>(key.code));
  return std::string{'\0', static_cast<char>(key.scan)};
}

}  // namespace

void console_parts::Accept(const PcKey& key) {
  if (key.modifierAlone) return;  // no key for the buffer; a Pause has seen the press
  ConsoleState& state = OpenSessionState();
  if (state.trapArmed && MatchesTrap(key)) {
    state.trapPending = true;
  } else if (state.buffer.size() < kTypeAheadLimit) {
    state.buffer.push_back(key);
  }  // a full buffer drops the key, as the PC's does
}

bool console_parts::Fetch(double deadline) {
  Present();
  if (auto key = OpenSessionState().device.LookForKey(deadline)) {
    Accept(*key);
    return true;
  }
  return false;
}

std::string ReadKey() {
  StepBoundary();
  PcKey key;
  if (!TakeKey(key)) return "";
  return KeyText(key);
}

void AwaitKey() {
  while (OpenSessionState().buffer.empty()) {
    ServiceTraps();
    console_parts::Fetch(kForever);
  }
}

PcKey WaitKeyNoTraps() {
  std::deque<PcKey>& buffer = OpenSessionState().buffer;
  while (buffer.empty()) console_parts::Fetch(kForever);
  PcKey key = buffer.front();
  buffer.pop_front();
  return key;
}

std::optional<PcKey> PeekKey() {
  const std::deque<PcKey>& buffer = OpenSessionState().buffer;
  if (buffer.empty()) console_parts::Fetch(kNoWait);
  if (buffer.empty()) return std::nullopt;
  return buffer.front();
}

void EmptyKeyBuffer() {
  OpenSessionState().buffer.clear();
}

void WaitAnyKey() {
  for (;;) {
    AwaitKey();
    if (!ReadKey().empty()) return;
  }
}

void ArmCtrlCTrap(TrapHandler handler) {
  StepBoundary();
  ConsoleState& state = OpenSessionState();
  state.trapArmed = true;
  state.handler = handler;
}

void DisarmCtrlCTrap() {
  ConsoleState& state = OpenSessionState();
  state.trapArmed = false;
  state.trapPending = false;
  state.handler = nullptr;
}

void ServiceTraps() {
  ConsoleState& state = OpenSessionState();
  if (!state.trapPending || state.inHandler) return;
  state.trapPending = false;
  if (!state.handler) return;
  // A press during the handler waits for the step boundary after it.
  struct Guard {
    explicit Guard(ConsoleState& s) : state(s) { state.inHandler = true; }
    ~Guard() { state.inHandler = false; }
    ConsoleState& state;
  } guard(state);
  state.handler();
}

}  // namespace kelvara
