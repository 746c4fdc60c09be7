// The scripted keyboard and virtual clock of the headless runner: keys come
// from a script, time passes only when the program waits, and the script's
// dump, cursor and sounds commands print what the console shows.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
    int frequency = 0;
    float ticks = 0;
    // The same line in the report (the ticks' bits, so 0 and -0 differ).
    bool operator==(const Heard& other) const;
  };
  // The sounds so far, as runs: a block of up to kBlock sounds heard `count`
  // times in a row, then (the last run, while it may still go on) the first
  // `partial` sounds of the block once more. A key that beeps, a warning's
  // tones, any pattern of up to kBlock sounds over and over costs one run
  // however long the script: memory grows with the changes from one pattern
  // to another, not with the sounds.
  static constexpr size_t kBlock = 4;
  struct Run {
    std::array<Heard, kBlock> block{};
    size_t length = 0;
    size_t partial = 0;
    uint64_t count = 0;
  };
  // Reads the next line, its line end taken off; nullopt at the end of the
  // script. The view holds until the next read.
  std::optional<std::string_view> ReadLine();
  // Checks one line and, with `queue`, adds its commands.
  void ParseLine(std::string_view line, bool queue);
  // Adds a sound to the runs.
  void AddSound(const Heard& heard);
  // Moves the oldest sound of the tail to the runs.
  void KeepOldest();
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
  // The line read last: room for the longest line, its \r and the null that
  // getline ends it with.
  std::string line_;
  bool checked_ = false;  // the script was checked whole before it ran
  // The sounds so far, kept only while a sounds command may still come.
  int lastSoundsLine_ = 0;  // of a script checked whole: its last sounds command
  std::vector<Run> sounds_;
  bool open_ = false;  // the last run may go on
  // The sounds after the runs, fewer than two blocks, until a block repeats.
  std::array<Heard, 2 * kBlock> tail_{};
  size_t tailLength_ = 0;
};

}  // namespace kelvara
