// Runs a piece of the program on the console: against the script device (what
// the script's reports printed, the exit status, the screen and the clock at
// the end), or against a keyboard that also reports Shift, Ctrl or Alt pressed
// by itself; a screen row as text; a Ctrl+C handler that counts its runs.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/device.h"
#include "console/pc_keys.h"
#include "console/screen.h"
#include "devices/script/script_device.h"

namespace kelvara {

struct Outcome {
  std::string out;  // what the script's reports printed
  int status = -1;  // ProgramExit status; -2 when the script ran out
  Screen screen;
  double clock = 0;
};

inline Outcome RunWith(const std::string& script, const std::function<void()>& body) {
  std::istringstream in(script);
  std::ostringstream out;
  ScriptDevice device(in, out);
  Outcome run;
  {
    ConsoleSession session(device);
    try {
      body();
      run.status = 0;
    } catch (const ProgramExit& e) {
      run.status = e.status;
    } catch (const InputEnded&) {
      run.status = -2;
    }
    run.screen = ConsoleScreen();
    run.clock = device.Now();
  }
  run.out = out.str();
  return run;
}

inline std::string RowText(const Screen& s, int row, int col = 1, int len = kCols) {
  std::string t;
  for (int c = col; c < col + len; ++c) t += static_cast<char>(s.At(row, c).ch);
  return t;
}

inline int handlerRuns = 0;
inline void CountingHandler() {
  ++handlerRuns;
}

// A keyboard that also reports Shift, Ctrl or Alt pressed by itself, as a
// browser does: each press comes at its time on the device's clock.
class ModifierKeyboard : public Device {
 public:
  struct Press {
    double at;
    PcKey key;
  };
  explicit ModifierKeyboard(std::vector<Press> presses) : presses_(std::move(presses)) {}

  std::optional<PcKey> LookForKey(double deadline) override { return Next(deadline); }
  std::optional<PcKey> Sleep(double deadline) override { return Next(deadline); }
  double Now() override { return now_; }
  void Present(const Screen&, bool) override {}
  void Play(const Sound&) override {}

 private:
  std::optional<PcKey> Next(double deadline) {
    if (next_ < presses_.size() && presses_[next_].at <= std::max(deadline, now_)) {
      now_ = std::max(now_, presses_[next_].at);
      return presses_[next_++].key;
    }
    if (next_ == presses_.size() && deadline == kForever) throw InputEnded{-2};
    now_ = std::max(now_, deadline);
    return std::nullopt;
  }

  std::vector<Press> presses_;
  size_t next_ = 0;
  double now_ = 0;
};

inline PcKey Alone(uint8_t shifts) {
  PcKey key;
  key.shifts = shifts;
  key.modifierAlone = true;
  return key;
}

// Runs `body` on the keyboard; the clock when it ended, or -1 when the
// presses ran out first.
inline double RunOnKeyboard(std::vector<ModifierKeyboard::Press> presses,
                            const std::function<void()>& body) {
  ModifierKeyboard keyboard(std::move(presses));
  ConsoleSession session(keyboard);
  try {
    body();
  } catch (const InputEnded&) {
    return -1;
  }
  return keyboard.Now();
}

}  // namespace kelvara
