// The terminal device's state and the parts that work on it, each in its file:
//   tty_device.cpp   taking the terminal over and giving it back, the Device calls
//   tty_input.cpp    reading the input and waiting (keys through the KeyDecoder)
//   tty_output.cpp   writing: the frames and the size notice (their bytes from
//                    the FrameEncoder), the bell, the final screen
//   colour_encoding.cpp  what each PC attribute shows as on the terminal
//   tty_signals.cpp  the signals that end the run, and the terminal's size
//   tty_keyboard.cpp the progressive keyboard protocol: asked, pushed, popped
//   terminfo.cpp     the terminal's entry in the terminfo database
//   terminfo_keys.cpp  the key strings of the terminal's entry
//   terminal_quirks.*  colour modes, the bottom-right cell, the bell
// and, without curses (a library of their own): keymap.* (the key table),
// key_decoder.* (bytes to PC keys), ascii_stand_ins.* (glyphs outside UTF-8),
// frame_encoder.* (the frames' bytes from the model and the entry's strings).
//
// Of the curses library only its terminfo part (libtinfo) is used: the device
// sets the terminal's modes itself, reads the keys and writes the frames.
// Only terminfo.cpp and terminfo_keys.cpp include the library's headers.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/screen.h"
#include "devices/tty/terminal_quirks.h"
#include "devices/tty/tty_device.h"
#include "devices/tty_codes/frame_encoder.h"
#include "devices/tty_codes/key_decoder.h"

namespace kelvara {

// What the signal handlers have seen, looked at between waits
// (tty_signals.cpp): the first signal that ended the run, 0 while none has;
// and whether the screen is to be drawn anew at the terminal's size now (a
// new size, or going on after a stop), true once for each time it is asked.
int EndSignal();
bool TakeResize();

// Every key capability of the terminal's entry that has a string: the
// capability's name and the bytes the key sends.
struct TerminfoKey {
  std::string capability;
  std::string bytes;
};
std::vector<TerminfoKey> TerminfoKeys();

// --- the terminal's entry (terminfo.cpp) ---
// How loading the entry of a terminal type went.
enum class EntryLoad { Loaded, Unknown, Unusable };
// Loads the entry of `type` for the terminal on `fd`; the capabilities below
// read it until ReleaseEntry.
EntryLoad LoadEntry(const char* type, int fd);
void ReleaseEntry();
// A terminfo string as written out: its padding ("$<5>") removed, since no
// terminal this runs on needs delays and the output goes in one piece.
std::string WithoutPadding(const char* s);
// The terminfo string capability `name`, without its padding; empty when the
// terminal has none.
std::string Capability(const char* name);
// Whether the terminal has the boolean capability `name`.
bool HasFlag(const char* name);
// The numeric capability `name`; -1 when the terminal has none.
int Number(const char* name);
// The string capability `cap` (as Capability gives it) with its parameters
// filled in, without padding.
std::string WithParameters(const std::string& cap, int p1, int p2 = 0);

// The modes the program runs the terminal in, from those it was found in: no
// echo, no line editing, every key as it is typed (Ctrl+C, Ctrl+Z, Ctrl+S and
// Ctrl+Q included), Enter as 13, the output not translated.
termios ProgramModes(const termios& found);
// Milliseconds the key decoder waits after Esc for the rest of a sequence:
// ESCDELAY when it is a number of milliseconds, else 25.
double EscDelayMs(const char* escdelay);

// The PC colours the user asked for (KELVARA_COLOURS); for an unknown value
// the PC's, and `warning` says so (a line for stderr, the value escaped).
ColourPreference ColourPreferenceFromEnvironment(std::string& warning);

struct TtyDevice::Impl {
  Impl(int inFd, int outFd, const char* term);
  ~Impl() { Close(nullptr); }

  double SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // --- signals and size (tty_signals.cpp) ---
  void InstallSignals();
  void RestoreSignals();
  // Throws InputEnded when a signal has ended the run.
  void CheckSignals();
  // At a wait: stops the program for the shell when asked to (SIGTSTP), and
  // takes the terminal again after going on from a stop.
  void CheckJobControl();
  // Gives the terminal back as it was found, stops, and takes it again when
  // continued in the foreground.
  void StopForShell();
  // The program's modes and keypad mode again (and the alternate screen, with
  // `enterScreen`); the whole screen is drawn at the next pass of the wait.
  void TakeTerminal(bool enterScreen);
  // Into `out`: the alternate screen (with `enterScreen`), the character set,
  // insert mode off, the margins as the entry says, and keypad mode.
  void EmitTakeOver(bool enterScreen);
  // Into `out`: the terminal's default attributes, colours and cursor, the
  // cursor on the last line, keypad mode off and the normal screen.
  void EmitGiveBack();
  // Whether the terminal's foreground process group is the program's.
  bool InForeground() const;
  [[noreturn]] void TerminalGone();
  // The terminal's size now; the next frame clears the terminal and draws it
  // whole.
  void UpdateSize();
  // After TakeResize: the size now, and the screen drawn anew.
  void OnResize();
  // Shows the model, after waiting for a terminal large enough for it.
  void Refresh();
  void WaitForSizeChange();

  // --- input (tty_input.cpp) ---
  void DefineKeys();
  std::optional<PcKey> Wait(double deadline);
  // Blocks in ppoll until the input has something, a signal comes or
  // `timeout` passes (nullptr: no timeout). Returns poll's events for the
  // input, 0 on timeout, nullopt when a signal ended the wait.
  std::optional<short> Block(const timespec* timeout);
  // After Block saw the input ready: reads what is there into the decoder, or
  // ends the run when the terminal has gone.
  void ReadInput(short events);
  // Waits until bytes come or `deadline` passes, and gives what came to the
  // decoder; false at the deadline, at a signal that ends the run, and when
  // the terminal has gone.
  bool ReadBefore(double deadline);

  // --- the keyboard protocol (tty_keyboard.cpp) ---
  // Asks whether the terminal has the progressive keyboard protocol.
  void AskKeyboardProtocol();
  // After input was read: the answers to the query, the protocol pushed when
  // it is there.
  void TakeReplies();
  // At the end: an answer the terminal still owes is read and dropped, up to
  // its deadline, so that none is left for the shell.
  void TakeOwedAnswer();
  // The protocol's flags pushed again, and popped, into `out` (nothing when
  // the protocol is not pushed).
  void PushKeyboard();
  void PopKeyboard();

  // --- output (tty_output.cpp) ---
  // The frames' encoder, from the capabilities of the output, its colours and
  // `glyphs` (the bytes of each code page 437 glyph).
  void SetUpOutput(const char* term, std::array<std::string, 256> glyphs);
  // Takes what `screen` shows (only the rows changed since the last frame
  // when it is the same screen); false when there is nothing new to show.
  bool TakeModel(const Screen& screen, bool cursorVisible);
  void Draw();
  void ShowSizeMessage();
  void Emit(const std::string& cap) { out += cap; }
  void Flush();
  // Writes all of `data`, waiting while the terminal is busy; false when it
  // has gone, or (`closing`) when it takes nothing for a second or a signal
  // comes. Not closing, an end signal during the wait throws InputEnded.
  bool Write(const char* data, size_t size, bool closing);
  void Bell();
  void PrintFinalScreen(const Screen& screen);

  // --- attributes and colours (colour_encoding.cpp) ---
  // The colour mode from what the terminal says of its colours (`caps` has
  // its colour strings), and what each PC attribute shows as in it.
  std::array<TermAttr, 256> AttributesShown(const FrameCapabilities& caps) const;

  void Close(const Screen* finalScreen);
  // The KELVARA_COLOURS warning on stderr, once.
  void ShowColourWarning();

  int inFd;
  int outFd;
  // The frames go out through a descriptor of the terminal's own, opened
  // non-blocking (the flag would otherwise be shared with the shell's).
  int writeFd = -1;
  termios shellModes{};  // the terminal's modes as found
  bool haveShellModes = false;
  termios progModes{};  // the modes the program runs in (raw, no echo)
  bool haveProgModes = false;
  bool haveEntry = false;  // the terminfo entry is loaded
  bool tookOver = false;   // the take-over went out: the give-back is owed
  bool closed = false;
  bool interrupted = false;
  bool utf8 = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  sigset_t endSet{};  // the signals that end the run
  sigset_t blocked{};
  sigset_t waitMask{};  // the mask during a wait: our signals let through
  sigset_t savedMask{};
  std::map<int, struct sigaction> savedActions;

  std::optional<KeyDecoder> keys;
  // The keyboard protocol: asked (no answer yet), not there or not wanted
  // (the legacy keys), or pushed.
  enum class Keyboard { Asked, Legacy, Pushed } keyboard = Keyboard::Legacy;
  double keyboardAskedAt = 0;

  // Terminal capabilities besides the frames' (those are the encoder's).
  std::string sgr0, cnorm, clear, bel, op, smcup, rmcup, smkx, rmkx, enacs, rmir, margins;
  ColourPreference colourPreference = ColourPreference::Pc;
  std::string colourWarning;  // for after the terminal is given back

  // The terminal's size, and the bytes of its frames.
  int rows = 24;
  int cols = 80;
  bool fits = false;
  std::optional<FrameEncoder> frames;
  std::string out;  // written in one piece by Flush

  // The model last presented: its cells, its cursor, and the rows that
  // changed since the last frame.
  ModelCells modelCells{};
  int modelRow = 1;
  int modelCol = 1;
  uint32_t dirtyRows = 0;  // bit r for row r + 1
  bool haveModel = false;
  bool modelCursor = false;
  uint64_t modelVersion = 0;
  const Screen* modelSource = nullptr;
};

}  // namespace kelvara
