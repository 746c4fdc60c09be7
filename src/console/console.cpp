#include "console/console.h"

#include <cmath>
#include <deque>
#include <string>

#include "numbers/faults.h"
#include "numbers/numtext.h"

namespace kelvara {

namespace {

// The trap key: C (scan code 46) with Ctrl the only modifier held. Scroll Lock
// and the Insert state do not count; Num Lock or Caps Lock spoil the match.
constexpr uint8_t kTrapScan = 46;

bool MatchesTrap(const PcKey& key) {
  const int shifts = key.shifts & ~(kScrollLock | kInsertState);
  return key.scan == kTrapScan && shifts == kCtrl;
}

// A delay of 65 empty passes lasts about a tenth of a second.
constexpr double kSecondsPerDelayPass = 0.1 / 65;

struct ConsoleState {
  explicit ConsoleState(Device& d) : device(d) {}
  Device& device;
  Screen screen;
  std::deque<PcKey> buffer;
  bool trapArmed = false;
  bool trapPending = false;
  bool inHandler = false;
  TrapHandler handler = nullptr;
  double tonesEnd = 0;  // when the last queued tone stops sounding
  bool cursorVisible = false;
};

ConsoleState* state = nullptr;

ConsoleState& S() {
  return *state;
}

// A key press reaching the keyboard layer: swallowed by an armed trap, else buffered.
void Accept(const PcKey& key) {
  if (S().trapArmed && MatchesTrap(key)) {
    S().trapPending = true;
  } else {
    S().buffer.push_back(key);
  }
}

void Present() {
  S().device.Present(S().screen, S().cursorVisible);
}

// The program looks for a key: one press from the device, if there is one by the deadline.
bool Fetch(double deadline) {
  Present();
  if (auto key = S().device.LookForKey(deadline)) {
    Accept(*key);
    return true;
  }
  return false;
}

// Busy until the deadline; key presses meanwhile go to the keyboard layer.
void SleepUntil(double deadline, bool serviceTraps) {
  for (;;) {
    if (serviceTraps) ServiceTraps();
    Present();
    auto key = S().device.Sleep(deadline);
    if (!key) break;
    Accept(*key);
  }
  if (serviceTraps) ServiceTraps();
}

std::string KeyText(const PcKey& key) {
  if (key.code != 0) return std::string(1, static_cast<char>(key.code));
  return std::string{'\0', static_cast<char>(key.scan)};
}

void StepBoundary() {
  ServiceTraps();
}

// Output through the operating system's own console (see Screen::PutPlain).
void PlainText(std::string_view text) {
  for (char c : text) S().screen.PutPlain(static_cast<uint8_t>(c));
}
void PlainLineEnd() {
  PlainText("\r\n");
}

// The place shown in the fatal error report: the program's one code segment and
// an offset that tells the faults apart.
std::string FaultAddress(std::string_view message) {
  unsigned offset = 0x0100;
  for (char c : message) offset = (offset * 31 + static_cast<unsigned char>(c)) & 0xFFFF;
  static const char* hex = "0123456789ABCDEF";
  std::string out = "1D3A:";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(offset >> shift) & 15];
  return out;
}

// The closing of the fatal error report and of the break. The program's trap
// is over: any key press ends the wait, Ctrl+C included.
[[noreturn]] void CloseReportAndEnd() {
  PlainLineEnd();
  PlainText("Hit any key to return to system");
  S().trapArmed = false;
  SleepUntil(S().device.Now() + 0.5, false);
  EmptyKeyBuffer();
  WaitKeyNoTraps();
  PlainLineEnd();
  Present();
  throw ProgramExit{kFatalExitStatus};
}

}  // namespace

ConsoleSession::ConsoleSession(Device& device) {
  state = new ConsoleState(device);
}
ConsoleSession::~ConsoleSession() {
  delete state;
  state = nullptr;
}

Screen& ConsoleScreen() {
  return S().screen;
}
Device& ConsoleDevice() {
  return S().device;
}

int PauseTicks(int seconds) {
  return static_cast<int>(std::lround(seconds * 18 + seconds / 5.0));
}

void MoveCursor(int row, int column) {
  StepBoundary();
  S().screen.Move(row, column);
}

void SetColours(int foreground, int background) {
  StepBoundary();
  S().screen.SetColours(foreground, background);
}

void ClearScreen() {
  StepBoundary();
  S().screen.Clear();
}

void WriteText(std::string_view text, bool endLine) {
  StepBoundary();
  S().screen.WriteItem(text);
  if (endLine) S().screen.LineEnd();
}

void WriteNumber(double value, Precision precision, bool endLine) {
  StepBoundary();
  std::string text = precision == Precision::Single ? FormatSingle(static_cast<float>(value))
                                                    : FormatDouble(value);
  text += ' ';
  S().screen.WriteItem(text);
  if (endLine) S().screen.LineEnd();
}

bool TakeKey(PcKey& key) {
  if (S().buffer.empty() && !Fetch(kNoWait)) return false;
  if (S().buffer.empty()) return false;  // the press was the trap key
  key = S().buffer.front();
  S().buffer.pop_front();
  return true;
}

std::string ReadKey() {
  StepBoundary();
  PcKey key;
  if (!TakeKey(key)) return "";
  return KeyText(key);
}

void AwaitKey() {
  while (S().buffer.empty()) {
    ServiceTraps();
    Fetch(kForever);
  }
}

PcKey WaitKeyNoTraps() {
  while (S().buffer.empty()) Fetch(kForever);
  PcKey key = S().buffer.front();
  S().buffer.pop_front();
  return key;
}

void EmptyKeyBuffer() {
  S().buffer.clear();
}

void SetCursorVisible(bool visible) {
  S().cursorVisible = visible;
}

void WaitAnyKey() {
  for (;;) {
    AwaitKey();
    if (!ReadKey().empty()) return;
  }
}

void Pause(int seconds) {
  StepBoundary();
  const double deadline = S().device.Now() + PauseTicks(seconds) / kTicksPerSecond;
  // Any press ends the wait; a key with a character stays in the buffer.
  if (!S().buffer.empty()) return;
  while (S().device.Now() < deadline) {
    if (Fetch(deadline)) return;
  }
}

void Tone(int frequency, float ticks, Sound::Cue cue) {
  StepBoundary();
  double start = S().device.Now();
  if (start < S().tonesEnd) {
    // Wait for the sounding tone to end, then follow it without a gap.
    SleepUntil(S().tonesEnd, false);
    start = S().tonesEnd;
  }
  S().tonesEnd = start + ticks / kTicksPerSecond;
  S().device.Play(Sound{Sound::Kind::Tone, frequency, ticks, cue});
}

void StopTones() {
  S().tonesEnd = 0;
}

void ShortBeep() {
  S().device.Play(Sound{Sound::Kind::Beep, 0, 0, Sound::Cue::None});
}

void DelayLoop(int passes) {
  SleepUntil(S().device.Now() + passes * kSecondsPerDelayPass, true);
}

void EndProgram() {
  StepBoundary();
  Present();
  throw ProgramExit{0};
}

void ArmCtrlCTrap(TrapHandler handler) {
  StepBoundary();
  S().trapArmed = true;
  S().handler = handler;
}

void DisarmCtrlCTrap() {
  S().trapArmed = false;
  S().trapPending = false;
  S().handler = nullptr;
}

void ServiceTraps() {
  if (!S().trapPending || S().inHandler) return;
  S().trapPending = false;
  if (!S().handler) return;
  struct Guard {
    Guard() { S().inHandler = true; }
    ~Guard() {
      if (state) S().inHandler = false;
    }
  } guard;
  S().handler();
}

void ReportFatalError(std::string_view message) {
  PlainLineEnd();
  PlainText(message);
  PlainText(" in ");
  PlainText("module ");
  PlainText("KVR101  ");
  PlainText(" at address ");
  PlainText(FaultAddress(message));
  PlainLineEnd();
  CloseReportAndEnd();
}

void ReportBreak() {
  PlainText("*Break*");
  CloseReportAndEnd();
}

}  // namespace kelvara
