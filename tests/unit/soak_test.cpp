// A seeded random-key soak: a million keys (KELVARA_SOAK_KEYS to change it)
// drawn from every key the program knows, weighted toward digits, Enter and the
// menu keys. The program must answer every key within a bounded number of
// steps, keep its memory flat, reach every topic, and end only through its exit
// item or the break; it is started again whenever it ends.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/device.h"
#include "console/pc_keys.h"
#include "shell/program.h"

namespace {
std::atomic<long long> liveBytes{0};

// The size of an allocated block, as the C library keeps it.
size_t BlockSize(void* p) {
#ifdef _WIN32
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}
}  // namespace

// Live heap bytes, counted through the global allocation functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  liveBytes += static_cast<long long>(BlockSize(p));
  return p;
}
void operator delete(void* ptr) noexcept {
  if (!ptr) return;
  liveBytes -= static_cast<long long>(BlockSize(ptr));
  std::free(ptr);
}
void operator delete(void* ptr, size_t) noexcept {
  operator delete(ptr);
}
#pragma GCC diagnostic pop

namespace kelvara {
namespace {

// Topic screens, told apart by the title on their first box.
const char* const kTitles[] = {
    "[Ohms Law / DC Circuits]",
    "[Series Circuits]",
    "[Parallel Circuits]",
    "[Capacitive Reactance]",
    "[Inductive Reactance]",
    "[Resonant Frequency]",
    "[R-C Time Constant]",
    "[Formulas]",
    "[Kirchoff's Law]",
    "[Thevenin's Theorom]",
    "[Pythagorean Theory]",
    "[Formulas for Electronics]",
    "[Conversions]",
    "[Cartesian To Polar]",
    "[Polar To Cartesian]",
    "[Base Conversions]",
};

// Steps a single key may take before it counts as a hang: device calls while
// the program has not asked for another key.
constexpr long kMaxStepsPerKey = 200000;

class SoakDevice : public Device {
 public:
  SoakDevice(uint32_t seed, long keys) : rng_(seed), keysLeft_(keys) {
    for (const char* name :
         {"Enter",     "Esc",     "Tab",    "Backspace", "Space",  "Insert", "Delete",   "Home",
          "End",       "Left",    "Right",  "Up",        "Down",   "PageUp", "PageDown", "CtrlLeft",
          "CtrlRight", "CtrlEnd", "F1",     "F5",        "F10",    "F12",    "Ctrl+R",   "Ctrl+U",
          "Ctrl+E",    "Ctrl+K",  "Ctrl+N", "Ctrl+B",    "Ctrl+F", "Ctrl+Z", "Alt+X",    "Alt+C"}) {
      named_.push_back(*KeyByName(name));
    }
  }

  std::optional<PcKey> LookForKey(double) override {
    Step();
    if (keysLeft_ <= 0) throw InputEnded{0};
    --keysLeft_;
    steps_ = 0;
    ++delivered;
    return NextKey();
  }
  std::optional<PcKey> Sleep(double deadline) override {
    Step();
    if (deadline > now_) now_ = deadline;
    return std::nullopt;
  }
  double Now() override { return now_; }
  void Present(const Screen& screen, bool) override {
    Step();
    for (int row = 1; row <= 3; ++row) {
      std::string text;
      for (int c = 1; c <= kCols; ++c) text += static_cast<char>(screen.At(row, c).ch);
      for (const char* title : kTitles) {
        if (text.find(title) != std::string::npos) ++seen[title];
      }
    }
  }
  void Play(const Sound&) override {}

  std::map<std::string, long> seen;
  std::atomic<long> delivered{0};
  long keysLeft() const { return keysLeft_; }

 private:
  void Step() {
    if (++steps_ > kMaxStepsPerKey) {
      ADD_FAILURE() << "a key took more than " << kMaxStepsPerKey << " steps";
      std::abort();
    }
  }

  PcKey NextKey() {
    const int r = static_cast<int>(rng_() % 100);
    if (r < 40) return KeyForChar(static_cast<uint8_t>('0' + rng_() % 10));
    if (r < 58) return *KeyByName("Enter");
    if (r < 66) return KeyForChar(static_cast<uint8_t>("cCdDyYnN"[rng_() % 8]));
    if (r < 72) return KeyForChar(static_cast<uint8_t>(".-+E,&%\"H"[rng_() % 9]));
    if (r < 85) return named_[rng_() % named_.size()];
    if (r < 87) {
      // Ctrl+C: trapped inside the topics, and with Num Lock on it is a break.
      PcKey key = KeyForChar(3);
      if (rng_() % 4 == 0) key.shifts |= kNumLock;
      return key;
    }
    if (r < 95) return KeyForChar(static_cast<uint8_t>(' ' + rng_() % 95));
    return KeyForChar(static_cast<uint8_t>(128 + rng_() % 128));
  }

  std::mt19937 rng_;
  long keysLeft_;
  long steps_ = 0;
  double now_ = 0;
  std::vector<PcKey> named_;
};

std::string ScreenText(const Screen& s) {
  std::string all;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) all += static_cast<char>(s.At(r, c).ch);
    all += '\n';
  }
  return all;
}

// Rows joined end to end, so a text that wrapped is found too.
bool ScreenHas(const Screen& s, const std::string& text) {
  std::string all;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) all += static_cast<char>(s.At(r, c).ch);
  }
  return all.find(text) != std::string::npos;
}

TEST(Soak, MillionRandomKeys) {
  const char* env = std::getenv("KELVARA_SOAK_KEYS");
  const long keys = env ? std::atol(env) : 1000000;
  SoakDevice device(20261222, keys);

  // A key that is never asked for means the program hangs without waiting.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    long last = -1;
    while (!done) {
      for (int i = 0; i < 300 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (done) break;
      const long now = device.delivered;
      if (now == last) {
        std::fprintf(stderr, "soak: no key asked for in 30 s: a hang\n");
        std::abort();
      }
      last = now;
    }
  });

  long runs = 0, exits = 0, breaks = 0;
  long long bytesAfterWarmUp = -1;
  while (device.keysLeft() > 0) {
    Screen final;
    const int status = RunProgram(device, &final);
    ++runs;
    if (device.keysLeft() <= 0) break;  // stopped by the end of the keys
    ASSERT_FALSE(ScreenHas(final, " in module KVR101")) << ScreenText(final);
    if (status == 0) {
      ++exits;
    } else {
      ASSERT_TRUE(ScreenHas(final, "*Break*")) << "status " << status << "\n" << ScreenText(final);
      ++breaks;
    }
    if (bytesAfterWarmUp < 0 && device.delivered > keys / 10) bytesAfterWarmUp = liveBytes;
  }
  done = true;
  watchdog.join();

  if (bytesAfterWarmUp >= 0) {
    EXPECT_LT(liveBytes - bytesAfterWarmUp, 64 * 1024) << "memory grew during the soak";
  }
  EXPECT_GT(exits, 0);
  EXPECT_GT(breaks, 0);
  for (const char* title : kTitles) EXPECT_GT(device.seen[title], 0) << title << " never reached";
  std::printf("soak: %ld keys, %ld runs, %ld exits, %ld breaks\n", keys, runs, exits, breaks);
}

// One key over and over after an opening sequence: a stuck key or a paste that
// never ends, at an entry that asks again and again.
class FloodDevice : public Device {
 public:
  FloodDevice(std::vector<PcKey> opening, std::vector<PcKey> flood, long keys)
      : opening_(std::move(opening)), flood_(flood), keysLeft_(keys) {}

  std::optional<PcKey> LookForKey(double) override {
    if (keysLeft_ <= 0) throw InputEnded{0};
    --keysLeft_;
    ++delivered;
    if (delivered == kWarmUp) bytesAfterWarmUp = liveBytes;
    if (next_ < opening_.size()) return opening_[next_++];
    return flood_[next_++ % flood_.size()];
  }
  std::optional<PcKey> Sleep(double deadline) override {
    if (deadline > now_) now_ = deadline;
    return std::nullopt;
  }
  double Now() override { return now_; }
  void Present(const Screen&, bool) override {}
  void Play(const Sound&) override {}

  static constexpr long kWarmUp = 10000;
  long delivered = 0;
  long long bytesAfterWarmUp = -1;

 private:
  std::vector<PcKey> opening_;
  std::vector<PcKey> flood_;
  size_t next_ = 0;
  long keysLeft_;
  double now_ = 0;
};

// Entries asked again for ever keep no more memory than the first few: the
// solve-for-the-missing pass (Enter alone leaves every value empty), a refuse-zero
// field, and a menu choice above the last item.
TEST(Soak, AFloodAtAnEntryKeepsMemoryFlat) {
  const PcKey enter = *KeyByName("Enter");
  const struct {
    const char* name;
    std::vector<PcKey> opening;
    std::vector<PcKey> flood;
  } cases[] = {
      {"capacitive", {enter, KeyForChar('2')}, {enter}},
      {"rc", {enter, KeyForChar('5'), KeyForChar('c')}, {enter}},
      {"menu", {enter, KeyForChar('1')}, {KeyForChar('9'), enter}},
  };
  for (const auto& c : cases) {
    FloodDevice device(c.opening, c.flood, 200000);
    RunProgram(device);
    ASSERT_GE(device.bytesAfterWarmUp, 0) << c.name;
    EXPECT_LT(liveBytes - device.bytesAfterWarmUp, 64 * 1024) << c.name << ": memory grew";
  }
}

}  // namespace
}  // namespace kelvara
