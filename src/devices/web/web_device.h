// The browser behind the console: the page's canvas shows the screen, its key
// events are the keyboard, performance.now() is the clock and WebAudio the
// speaker. The program blocks as everywhere else; while it waits, ASYNCIFY
// hands control back to the browser's event loop until a key arrives or the
// deadline passes, so a waiting page uses no processor time.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "console/device.h"
#include "devices/web/web_keys.h"

namespace kelvara {

class WebDevice : public Device {
 public:
  WebDevice();

  std::optional<PcKey> LookForKey(double deadline) override;
  std::optional<PcKey> Sleep(double deadline) override;
  double Now() override;
  void Present(const Screen& screen, bool cursorVisible) override;
  void Play(const Sound& sound) override;

  // What a press from the page is to the program.
  enum class PressKind {
    None,           // nothing: the browser keeps the key for itself
    Key,            // a PC key; the page keeps the browser from acting on it too
    ModifierAlone,  // Shift, Ctrl or Alt by itself: ends a Pause, and the browser keeps it
  };
  PressKind Press(const UiKeyPress& press);

  // The device the page's key events go to: that of the open console session,
  // while one is open on a WebDevice; else null, and a press goes nowhere.
  static WebDevice* Current();

 private:
  // The next press, waiting for it until `deadline` at most.
  std::optional<PcKey> NextPress(double deadline);
  // Waits until `deadline` or the next press, whichever comes first.
  void WaitForPress(double deadline);

  // What the page was last given to show.
  struct Shown {
    std::array<uint16_t, kRows * kCols> cells{};
    int row = 0;
    int col = 0;
    bool cursorVisible = false;
    bool operator==(const Shown&) const = default;
  };

  std::deque<PcKey> keys_;
  double start_ = 0;
  std::optional<Shown> shown_;
};

}  // namespace kelvara
