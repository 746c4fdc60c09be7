#include "devices/web/web_device.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "console/console.h"
#include "console/screen.h"

namespace kelvara {

namespace {

// The page's side (web/page/start.js): it draws, sounds and wakes the program.

// Resolves after `ms` milliseconds (never, when negative) or at the next
// press, whichever comes first; the program is suspended meanwhile.
EM_ASYNC_JS(void, kelvara_web_wait, (double ms), { await Module.kelvaraWait(ms); });

// 2000 cells, each the character in the low byte and the PC attribute byte in
// the high one; then the cursor.
EM_JS(void, kelvara_web_present, (const uint16_t* cells, int row, int col, int cursorVisible),
      { Module.kelvaraPresent(cells, row, col, cursorVisible); });

EM_JS(void, kelvara_web_tone, (int frequency, double ticks, double seconds),
      { Module.kelvaraTone(frequency, ticks, seconds); });

// The short beep, with its sound: the page has no tone of its own for it.
EM_JS(void, kelvara_web_beep, (int frequency, double seconds),
      { Module.kelvaraBeep(frequency, seconds); });

// The program looks for a key and none is waiting (tests deliver their next
// key then, as the headless runner does).
EM_JS(void, kelvara_web_looking, (void), { Module.kelvaraLooking(); });

}  // namespace

WebDevice::WebDevice() : start_(emscripten_get_now() / 1000) {}

WebDevice* WebDevice::Current() {
  return dynamic_cast<WebDevice*>(OpenSessionDevice());
}

double WebDevice::Now() {
  return emscripten_get_now() / 1000 - start_;
}

void WebDevice::WaitForPress(double deadline) {
  if (std::isinf(deadline) && deadline > 0) {
    kelvara_web_wait(-1);
    return;
  }
  const double ms = (deadline - Now()) * 1000;
  if (ms > 0) kelvara_web_wait(ms);
}

std::optional<PcKey> WebDevice::LookForKey(double deadline) {
  if (keys_.empty()) kelvara_web_looking();
  return NextPress(deadline);
}

std::optional<PcKey> WebDevice::NextPress(double deadline) {
  while (keys_.empty()) {
    if (deadline <= Now()) return std::nullopt;
    WaitForPress(deadline);
  }
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<PcKey> WebDevice::Sleep(double deadline) {
  return NextPress(deadline);
}

void WebDevice::Present(const Screen& screen, bool cursorVisible) {
  Shown now;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      now.cells[static_cast<size_t>((r - 1) * kCols + (c - 1))] =
          static_cast<uint16_t>(cell.ch | (Attribute(cell) << 8));
    }
  }
  now.row = screen.Row();
  now.col = screen.Col();
  now.cursorVisible = cursorVisible;
  // The console presents before every wait; the page is told only of a screen
  // it does not have yet (a banner's frame is presented once, not again at its
  // delay).
  if (shown_ && *shown_ == now) return;
  shown_ = now;
  kelvara_web_present(shown_->cells.data(), now.row, now.col, cursorVisible ? 1 : 0);
}

void WebDevice::Play(const Sound& sound) {
  if (sound.kind == Sound::Kind::Beep) {
    kelvara_web_beep(kShortBeepHz, kShortBeepSeconds);
  } else {
    kelvara_web_tone(sound.frequency, static_cast<double>(sound.ticks),
                     static_cast<double>(sound.ticks) / kTicksPerSecond);
  }
}

WebDevice::PressKind WebDevice::Press(const UiKeyPress& press) {
  const std::optional<PcKey> key = PcKeyForUiKey(press);
  if (!key) return PressKind::None;
  if (keys_.size() < kTypeAheadLimit) keys_.push_back(*key);
  return key->modifierAlone ? PressKind::ModifierAlone : PressKind::Key;
}

}  // namespace kelvara
