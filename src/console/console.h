// The text console every screen is drawn on and read from: cursor, colours,
// keyboard buffer, clock, tone queue and the Ctrl+C trap. One console exists for
// the whole run; it is attached to a device (real terminal or script) by a
// ConsoleSession.
//
// Every operation below begins at a step boundary: a trapped Ctrl+C that is
// pending runs its handler first. There is no step boundary inside line entry,
// Pause, Tone or the command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "console/device.h"
#include "console/screen.h"

namespace kelvara {

enum class Precision { Single, Double };

void MoveCursor(int row, int column);
void SetColours(int foreground, int background);
void ClearScreen();
void WriteText(std::string_view text, bool endLine);
// The number text followed by one blank, as one item. A Single value is written
// from its float value (the double passed is narrowed exactly).
void WriteNumber(double value, Precision precision, bool endLine);
// "" when no key waits; else the key's character, or "\0" + scan code.
std::string ReadKey();
void WaitAnyKey();
void Pause(int seconds);
void Tone(int frequency, float ticks, Sound::Cue cue = Sound::Cue::None);
[[noreturn]] void EndProgram();

using TrapHandler = void (*)();
void ArmCtrlCTrap(TrapHandler handler);
void ServiceTraps();
[[noreturn]] void ReportFatalError(std::string_view message);
// "*Break*" at the cursor, then the closing of the fatal error report.
[[noreturn]] void ReportBreak();

// --- Services for the program shell and the widgets ---

// Switches the trap off, forgets its handler and stops the tone queue.
void DisarmCtrlCTrap();
void StopTones();
// Blocks until a key is in the buffer, running trap handlers meanwhile. Lets a
// loop that only polls ReadKey sleep instead of spinning; observably the same.
void AwaitKey();
// One delay of `passes` empty loop passes, each a step boundary; 65 passes last
// about a tenth of a second.
void DelayLoop(int passes);
// The short beep of line entry.
void ShortBeep();

// Ends the run: thrown by EndProgram, the fatal error report and the break, and
// caught by whoever started the program (main or the headless runner).
struct ProgramExit {
  int status = 0;
};

// Exit status after a fatal error report or a break.
inline constexpr int kFatalExitStatus = 1;

// Direct access to the console state for the console's own parts (line entry,
// the command interpreter) and for tests.
Screen& ConsoleScreen();
Device& ConsoleDevice();
// Takes the next key from the buffer, fetching from the device as ReadKey does;
// no step boundary. Returns false when none is there.
bool TakeKey(PcKey& key);
// Blocks until a key is in the buffer without running trap handlers (inside
// line entry). Returns it, taken from the buffer.
PcKey WaitKeyNoTraps();
void EmptyKeyBuffer();
void SetCursorVisible(bool visible);

// The console attached to a device for the length of one run.
class ConsoleSession {
 public:
  explicit ConsoleSession(Device& device);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;
};

// Clock ticks a second.
inline constexpr double kTicksPerSecond = 18.2;
// Ticks of a Pause: 18 a second plus one for every 5 seconds, to the nearest.
int PauseTicks(int seconds);

}  // namespace kelvara
