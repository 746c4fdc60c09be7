// Fuzzes line entry with arbitrary key presses at arbitrary screen places.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "entry/input_line.h"
#include "numbers/faults.h"

namespace {

using namespace kelvara;

// Serves the fuzzer's bytes as key presses: code, scan code, shift state.
class BytesDevice : public Device {
 public:
  BytesDevice(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::optional<PcKey> LookForKey(double) override {
    // A press needs three whole bytes, so seven bytes give two presses and the odd one is dropped.
    // The throw is what ends the endless loop below.
    if (pos_ + 3 > size_) throw InputEnded{0};
    PcKey key{data_[pos_], data_[pos_ + 1], data_[pos_ + 2]};
    pos_ += 3;
    return key;
  }
  std::optional<PcKey> Sleep(double deadline) override {
    // Time moves only here and never backwards, so a wait costs no real time.
    if (deadline > now_) now_ = deadline;
    return std::nullopt;
  }
  double Now() override { return now_; }
  void Present(const Screen& screen, bool) override {
    if (screen.Row() < 1 || screen.Row() > kRows || screen.Col() < 1 || screen.Col() > kCols) {
      std::abort();
    }
  }
  void Play(const Sound&) override {}

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  double now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  BytesDevice device(data + 2, size - 2);
  // Declared after the device it refers to, so it closes first; closing it lets the next input
  // open its own.
  ConsoleSession session(device);
  try {
    MoveCursor(data[0] % kRows + 1, data[1] % kCols + 1);
    for (;;) {
      // The low bits of the two placing bytes are used again here, so each input keeps one prompt
      // and flag throughout.
      const std::string line = InputLine(data[1] & 1 ? "Enter a value > " : "", data[0] & 1);
      if (line.size() > 255) std::abort();
    }
  } catch (const InputEnded&) {
  } catch (const ProgramExit&) {
  }
  return 0;
}
