// The scripted keyboard and virtual clock of the headless runner: keys come
// from a script, time passes only when the program waits, and the script's
// dump, cursor and sounds commands print what the console shows.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"

namespace kelvara {

class ScriptDevice : public Device {
 public:
  // Reads the script; throws std::runtime_error naming the line of a bad
  // command (an unknown command or key name, waits of more than a day in all),
  // std::system_error when the script cannot be read.
  ScriptDevice(std::istream& script, std::ostream& out);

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
  void Report(const Command& command, const Screen& screen);
  // Runs the reports and waits due by `deadline`, moving the clock on. Returns
  // true when the next command is a key due by then, false when the next key
  // comes later or the script is over.
  bool ReportsDue(double deadline);

  std::deque<Command> commands_;
  std::ostream& out_;
  const Screen* screen_ = nullptr;
  double now_ = 0;
  double readyAt_ = 0;  // the next command may act from this time on
  std::vector<std::string> sounds_;
};

}  // namespace kelvara
