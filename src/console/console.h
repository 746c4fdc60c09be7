// The text console every screen is drawn on and read from: cursor, colours,
// keyboard buffer, clock, tone queue and the Ctrl+C trap. The console lives in a
// ConsoleSession, which attaches it to a device (real terminal or script) for
// one run; the operations below act on that session's console.
//
// The program's console operations, the first group below, begin at a step
// boundary (all but the fatal error report and the break): a trapped Ctrl+C
// that is pending runs its handler first. There is no step boundary inside line
// entry, Pause, Tone or the command interpreter.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/device.h"
#include "console/screen.h"

namespace kelvara {

enum class Precision { Single, Double };

void MoveCursor(int row, int column);
void SetColours(Colour foreground, Colour background);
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

// --- Services for the layers above: line entry, the widgets, the command
// interpreter and the program shell ---

// Switches the trap off and forgets its handler and any pending Ctrl+C.
void DisarmCtrlCTrap();
// Forgets the tone queue: the next tone sounds at once.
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

// Output through the operating system's own console (see Screen::PutPlain):
// the fatal error report and the command interpreter write this way. Returns
// how many of the characters took the cursor on to a new row.
int WritePlain(std::string_view text);
// Blocks until a key is in the buffer without running trap handlers (inside
// line entry). Returns it, taken from the buffer.
PcKey WaitKeyNoTraps();
// The first key in the buffer, left there; when the buffer is empty, a key the
// device has at this moment is taken in first. No wait and no step boundary:
// the command interpreter looks for a Ctrl+C this way while it writes (and
// the device may end the run here, as at any look for a key).
std::optional<PcKey> PeekKey();
void EmptyKeyBuffer();
void SetCursorVisible(bool visible);

// Where the cursor stands and the colours set, for a notice that puts them back
// after it (with MoveCursor and SetColours).
struct CursorAndColours {
  int row;
  int column;
  Colour fg;
  Colour bg;
};
CursorAndColours CurrentCursorAndColours();

// Row 25, which the screen's clear and line ends leave alone: taken before
// something is shown there for a while (the fault notice), and put back after.
using BottomRow = std::array<Cell, kCols>;
BottomRow TakeBottomRow();
void PutBackBottomRow(const BottomRow& row);
// The exit's rule for row 25, whose last screen stays in the terminal above the
// shell's prompt: it keeps only what was written there since `before` was
// taken. A character that still stands as it stood then becomes a blank in its
// own colours.
void BlankBottomRowLeftovers(const BottomRow& before);

// The open session's screen, for tests: the layers above draw through the
// operations of this file and EntryScreen, and a device is shown the screen by
// Device::Present.
Screen& ConsoleScreen();
// The open session's device, or null while none is open: for a device's own
// callbacks from outside the program (the web page's key presses).
Device* OpenSessionDevice();

struct ConsoleState;  // the console's own, in console_parts.h

// The console attached to a device for the length of one run. The session owns
// the console and is the current one, the console the operations above act on,
// for exactly its own lifetime. Only one session may be open at a time: opening
// a second one throws std::logic_error, and so does any console operation used
// while no session is open.
class ConsoleSession {
 public:
  explicit ConsoleSession(Device& device);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // The screen as the program has left it so far.
  const Screen& ScreenNow() const;

 private:
  std::unique_ptr<ConsoleState> state_;
};

// Clock ticks a second.
inline constexpr double kTicksPerSecond = 18.2;
// Ticks of a Pause: 18 a second plus one for every 5 seconds, to the nearest.
int PauseTicks(int seconds);

}  // namespace kelvara
