// The console operations on the screen, the clock and the tone queue, and the
// session that makes a console the current one. The keyboard buffer and the
// Ctrl+C trap are in keyboard.cpp, the fatal error report in fatal_report.cpp.
#include "console/console.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "console/console_parts.h"
#include "numbers/number_format.h"

namespace kelvara {

using console_parts::Fetch;
using console_parts::OpenSessionState;
using console_parts::Present;
using console_parts::SleepUntil;
using console_parts::StepBoundary;

namespace {

// A delay of 65 empty passes lasts about a tenth of a second.
constexpr double kSecondsPerDelayPass = 0.1 / 65;

// The console of the open session; null while none is open.
ConsoleState* current = nullptr;

}  // namespace

ConsoleState& console_parts::OpenSessionState() {
  if (!current) throw std::logic_error("console operation with no console session open");
  return *current;
}

void console_parts::Present() {
  const ConsoleState& state = OpenSessionState();
  state.device.Present(state.screen, state.cursorVisible);
}

void console_parts::SleepUntil(double deadline, bool serviceTraps) {
  for (;;) {
    if (serviceTraps) ServiceTraps();
    Present();
    auto key = OpenSessionState().device.Sleep(deadline);
    if (!key) break;
    console_parts::Accept(*key);
  }
  if (serviceTraps) ServiceTraps();
}

ConsoleSession::ConsoleSession(Device& device) : state_(std::make_unique<ConsoleState>(device)) {
  if (current) throw std::logic_error("a console session is already open");
  current = state_.get();
}

const Screen& ConsoleSession::ScreenNow() const {
  return state_->screen;
}

ConsoleSession::~ConsoleSession() {
  current = nullptr;
}

Screen& ConsoleScreen() {
  return OpenSessionState().screen;
}

Device* OpenSessionDevice() {
  return current ? &current->device : nullptr;
}

EntryScreen::EntryScreen()
    : screen_(OpenSessionState().screen), traces_(OpenSessionState().echoTraces) {}

int PauseTicks(int seconds) {
  return static_cast<int>(std::lround(seconds * 18 + seconds / 5.0));
}

void MoveCursor(int row, int column) {
  StepBoundary();
  OpenSessionState().screen.Move(row, column);
}

void SetColours(Colour foreground, Colour background) {
  StepBoundary();
  OpenSessionState().screen.SetColours(foreground, background);
}

void ClearScreen() {
  StepBoundary();
  OpenSessionState().screen.Clear();
}

void WriteText(std::string_view text, bool endLine) {
  StepBoundary();
  Screen& screen = OpenSessionState().screen;
  screen.WriteItem(text);
  if (endLine) screen.LineEnd();
}

void WriteNumber(double value, Precision precision, bool endLine) {
  StepBoundary();
  std::string text = precision == Precision::Single ? FormatSingle(static_cast<float>(value))
                                                    : FormatDouble(value);
  text += ' ';
  Screen& screen = OpenSessionState().screen;
  screen.WriteItem(text);
  if (endLine) screen.LineEnd();
}

int WritePlain(std::string_view text) {
  Screen& screen = OpenSessionState().screen;
  int newRows = 0;
  for (char c : text) newRows += screen.PutPlain(static_cast<uint8_t>(c)) ? 1 : 0;
  return newRows;
}

void SetCursorVisible(bool visible) {
  OpenSessionState().cursorVisible = visible;
}

CursorAndColours CurrentCursorAndColours() {
  const Screen& screen = OpenSessionState().screen;
  return {screen.Row(), screen.Col(), screen.Fg(), screen.Bg()};
}

BottomRow TakeBottomRow() {
  const Screen& screen = OpenSessionState().screen;
  BottomRow row;
  for (int c = 1; c <= kCols; ++c) row[static_cast<size_t>(c - 1)] = screen.At(kRows, c);
  return row;
}

void PutBackBottomRow(const BottomRow& row) {
  Screen& screen = OpenSessionState().screen;
  for (int c = 1; c <= kCols; ++c) screen.SetCell(kRows, c, row[static_cast<size_t>(c - 1)]);
}

void BlankBottomRowLeftovers(const BottomRow& before) {
  Screen& screen = OpenSessionState().screen;
  for (int c = 1; c <= kCols; ++c) {
    Cell now = screen.At(kRows, c);
    if (now == before[static_cast<size_t>(c - 1)] && now.ch != ' ') {
      now.ch = ' ';
      screen.SetCell(kRows, c, now);
    }
  }
}

void Pause(int seconds) {
  StepBoundary();
  ConsoleState& state = OpenSessionState();
  const double deadline = state.device.Now() + PauseTicks(seconds) / kTicksPerSecond;
  // Any press ends the wait, a modifier alone too; a key with a character stays
  // in the buffer.
  if (!state.buffer.empty()) return;
  while (state.device.Now() < deadline) {
    if (Fetch(deadline)) return;
  }
}

void Tone(int frequency, float ticks, Sound::Cue cue) {
  StepBoundary();
  ConsoleState& state = OpenSessionState();
  double start = state.device.Now();
  if (start < state.tonesEnd) {
    // Wait for the sounding tone to end, then follow it without a gap.
    SleepUntil(state.tonesEnd, false);
    start = state.tonesEnd;
  }
  state.tonesEnd = start + ticks / kTicksPerSecond;
  state.device.Play(Sound{Sound::Kind::Tone, frequency, ticks, cue});
}

void StopTones() {
  OpenSessionState().tonesEnd = 0;
}

void ShortBeep() {
  OpenSessionState().device.Play(Sound{Sound::Kind::Beep, 0, 0, Sound::Cue::None});
}

void DelayLoop(int passes) {
  SleepUntil(OpenSessionState().device.Now() + passes * kSecondsPerDelayPass, true);
}

void EndProgram() {
  StepBoundary();
  Present();
  throw ProgramExit{0};
}

}  // namespace kelvara
