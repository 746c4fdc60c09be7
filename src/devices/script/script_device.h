// The scripted keyboard and virtual clock of the headless runner: keys come
// from a script, time passes only when the program waits, and the script's
// dump, cursor and sounds commands print what the console shows.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/device.h"

namespace kelvara {

// The output could not be written (a full disk, a closed pipe); the text says why.
struct OutputFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptDevice : public Device {
 public:
  // The longest script line taken, in bytes (its line end not counted).
  static constexpr size_t kLongestLine = 65536;

  // The script is read as the program goes, a line at a time, so memory is
  // bounded by its longest line, not by its length. With `checkFirst` (a
  // script from a file, which can be read again from its start) it is
  // checked whole first, so a bad line is refused before anything runs;
  // otherwise (a pipe) each line is checked as it is read. A bad line (an unknown command or key
  // name, waits of more than a day in all, a line longer than kLongestLine) throws
  // std::runtime_error naming it, from here or from the call that reads it; a script that cannot be
  // read throws std::system_error; output that cannot be written throws OutputFailed.
  ScriptDevice(std::istream& script, std::ostream& out, bool checkFirst = true);

  std::optional<PcKey> LookForKey(double deadline) override;
  std::optional<PcKey> Sleep(double deadline) override;
  double Now() override { return now_; }
  void Present(const Screen& screen, bool cursorVisible) override;
  void Play(const Sound& sound) override;

  // After the program has ended: the remaining reports, on the final screen.
  void Finish(const Screen& finalScreen);

 private:
  struct Command {
    enum class Kind { Key, Wait, Dump, DumpAttrs, Cursor, Sounds } kind;
    PcKey key{};
    double seconds = 0;
  };
  // A sound as the sounds command prints it: a tone, or a beep (frequency -1).
  struct Heard {
    int frequency;
    float ticks;
  };
  // Reads the next line into `line`; false at the end of the script.
  bool ReadLine(std::string& line);
  // Checks one line and, with `queue`, adds its commands.
  void ParseLine(const std::string& line, bool queue);
  // Reads lines until a command waits or the script is over; true when one waits.
  bool Fill();
  void Report(const Command& command, const Screen& screen);
  // Flushes the output; throws OutputFailed when it could not be written.
  void Flush();
  // Runs the reports and waits due by `deadline`, moving the clock on. Returns
  // true when the next command is a key due by then, false when the next key
  // comes later or the script is over.
  bool ReportsDue(double deadline);

  std::istream& script_;
  std::ostream& out_;
  int lineNo_ = 0;
  double waited_ = 0;  // the script's waits so far, in seconds
  // The commands of the line read last, not yet done.
  std::deque<Command> commands_;
  const Screen* screen_ = nullptr;
  double now_ = 0;
  double readyAt_ = 0;  // the next command may act from this time on
  std::string line_;
  bool checked_ = false;  // the script was checked whole before it ran
  // The sounds so far, kept only while a sounds command may still come.
  int lastSoundsLine_ = 0;  // of a script checked whole: its last sounds command
  std::vector<Heard> sounds_;
};

}  // namespace kelvara
