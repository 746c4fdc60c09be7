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
using console_parts::Present;
using console_parts::S;
using console_parts::SleepUntil;
using console_parts::StepBoundary;

namespace {

// A delay of 65 empty passes lasts about a tenth of a second.
constexpr double kSecondsPerDelayPass = 0.1 / 65;

// The console of the open session; null while none is open.
ConsoleState* current = nullptr;

}  // namespace

ConsoleState& console_parts::S() {
  if (!current) throw std::logic_error("console operation with no console session open");
  return *current;
}

void console_parts::Present() {
  S().device.Present(S().screen, S().cursorVisible);
}

void console_parts::SleepUntil(double deadline, bool serviceTraps) {
  for (;;) {
    if (serviceTraps) ServiceTraps();
    Present();
    auto key = S().device.Sleep(deadline);
    if (!key) break;
    console_parts::Accept(*key);
  }
  if (serviceTraps) ServiceTraps();
}

ConsoleSession::ConsoleSession(Device& device) : state_(device) {
  if (current) throw std::logic_error("a console session is already open");
  current = &state_;
}
ConsoleSession::~ConsoleSession() {
  current = nullptr;
}

Screen& ConsoleScreen() {
  return S().screen;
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

void WritePlain(std::string_view text) {
  Screen& screen = S().screen;
  for (char c : text) screen.PutPlain(static_cast<uint8_t>(c));
}

void SetCursorVisible(bool visible) {
  S().cursorVisible = visible;
}

void Pause(int seconds) {
  StepBoundary();
  const double deadline = S().device.Now() + PauseTicks(seconds) / kTicksPerSecond;
  // Any press ends the wait, a modifier alone too; a key with a character stays
  // in the buffer.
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

}  // namespace kelvara
