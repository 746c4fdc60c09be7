// The progressive keyboard protocol on a pseudo-terminal, the test playing the
// terminal: the device asks at the start, pushes its flags when the terminal
// has the protocol, then takes the terminal's key reports (a modifier alone
// among them), and pops the flags on every way out: at the end, at each end
// signal, at the size notice's quit, at a stop (pushed again on continuing).
// A terminal without the protocol, or one that answers nothing, keeps the
// keys as they were; KELVARA_KEYBOARD=legacy asks nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/screen.h"
#include "devices/tty/tty_device.h"

namespace kelvara {
namespace {

constexpr const char* kAsk = "\033[?u\033[c";
constexpr const char* kPush = "\033[>15u";
constexpr const char* kPop = "\033[<u";
constexpr const char* kEnterScreen = "\033[?1049h";
constexpr const char* kLeaveScreen = "\033[?1049l";
// What kitty answers: its flags (none pushed yet), then the attributes.
constexpr const char* kHasProtocol = "\033[?0u\033[?62;22c";
constexpr const char* kLacksProtocol = "\033[?62;22c";

bool Has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// Where `part` is in `s` after `from`; npos when not there.
size_t After(const std::string& s, const std::string& part, size_t from) {
  return from == std::string::npos ? std::string::npos : s.find(part, from);
}

// A pseudo-terminal with its two ends; the device goes on the terminal's end.
class Pty {
 public:
  explicit Pty(unsigned short rows = 25, unsigned short cols = 80) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    Resize(rows, cols);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    close(slave_);
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  void Resize(unsigned short rows, unsigned short cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  int Slave() const { return slave_; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the device wrote since the last call.
  std::string Drain() {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out_.append(buf, static_cast<size_t>(n));
    }
    std::string all;
    all.swap(out_);
    return all;
  }
  // Reads until `want` has come (5 s at most); everything read so far.
  std::string ReadUntil(const std::string& want) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string got;
    while (std::chrono::steady_clock::now() < end) {
      got += Drain();
      if (Has(got, want)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string out_;
};

// The device on `pty`, its start read, the terminal's `answer` given and taken.
std::unique_ptr<TtyDevice> Started(Pty& pty, const char* answer, std::string* start = nullptr) {
  auto device = std::make_unique<TtyDevice>(pty.Slave(), pty.Slave(), "xterm-256color");
  const std::string begun = pty.Drain();
  if (start) *start = begun;
  if (answer) pty.Send(answer);
  EXPECT_FALSE(device->LookForKey(device->Now() + 0.05).has_value());
  return device;
}

std::optional<PcKey> KeyFrom(TtyDevice& device) {
  return device.LookForKey(device.Now() + 2.0);
}

TEST(KeyboardProtocol, AskedAtTheStartOnTheAlternateScreen) {
  Pty pty;
  std::string start;
  auto device = Started(pty, nullptr, &start);
  const size_t screen = start.find(kEnterScreen);
  ASSERT_NE(screen, std::string::npos) << "no alternate screen";
  EXPECT_NE(After(start, kAsk, screen), std::string::npos) << "not asked on the alternate screen";
  device->Close(nullptr);
}

TEST(KeyboardProtocol, PushedWhenThereKeysReportedAndPoppedAtTheEnd) {
  Pty pty;
  auto device = Started(pty, kHasProtocol);
  EXPECT_TRUE(Has(pty.Drain(), kPush)) << "not pushed";
  pty.Send("\033[97u");
  EXPECT_EQ(KeyFrom(*device), (PcKey{'a', 30, 0}));
  // Shift alone is a press for a Pause; its release nothing; then Shift+A.
  pty.Send("\033[57441;2u\033[57441;1:3u\033[97:65;2u");
  EXPECT_EQ(KeyFrom(*device), (PcKey{0, 0, kLeftShift, true}));
  EXPECT_EQ(KeyFrom(*device), (PcKey{'A', 30, kLeftShift}));
  // Keys sent before the push took effect still count.
  pty.Send("\033OP");
  EXPECT_EQ(KeyFrom(*device), (PcKey{0, 59, 0}));
  device->Close(nullptr);
  const std::string end = pty.Drain();
  const size_t pop = end.find(kPop);
  ASSERT_NE(pop, std::string::npos) << "not popped";
  EXPECT_NE(After(end, kLeaveScreen, pop), std::string::npos) << "popped after the screen was left";
}

TEST(KeyboardProtocol, WithoutItTheKeysAreAsBefore) {
  Pty pty;
  auto device = Started(pty, kLacksProtocol);
  pty.Send("\033[97ua");
  EXPECT_EQ(KeyFrom(*device), (PcKey{'a', 30, 0}));
  EXPECT_FALSE(device->LookForKey(device->Now() + 0.05).has_value());
  device->Close(nullptr);
  const std::string all = pty.Drain();
  EXPECT_FALSE(Has(all, "\033[>")) << "pushed";
  EXPECT_FALSE(Has(all, kPop)) << "popped";
}

// Nothing waits for the answers: the first frame goes out at once. An answer
// after the deadline is not taken.
TEST(KeyboardProtocol, ATerminalThatAnswersNothing) {
  Pty pty;
  const auto before = std::chrono::steady_clock::now();
  TtyDevice device(pty.Slave(), pty.Slave(), "xterm-256color");
  Screen screen;
  screen.WriteItem("the title");
  device.Present(screen, false);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  EXPECT_TRUE(Has(pty.Drain(), "the title"));
  EXPECT_LT(took, 0.4) << "the first frame waited for an answer";
  EXPECT_FALSE(device.LookForKey(device.Now() + 0.6).has_value());
  pty.Send(kHasProtocol);
  pty.Send("a");
  EXPECT_EQ(KeyFrom(device), (PcKey{'a', 30, 0}));
  device.Close(nullptr);
  EXPECT_FALSE(Has(pty.Drain(), "\033[>")) << "pushed after the deadline";
}

TEST(KeyboardProtocol, LegacyAsksNothing) {
  ::setenv("KELVARA_KEYBOARD", "legacy", 1);
  Pty pty;
  std::string start;
  auto device = Started(pty, kHasProtocol, &start);
  ::unsetenv("KELVARA_KEYBOARD");
  EXPECT_FALSE(Has(start, "\033[?u")) << "asked";
  pty.Send("\033[97ub");
  EXPECT_EQ(KeyFrom(*device), (PcKey{'b', 48, 0}));
  device->Close(nullptr);
  EXPECT_FALSE(Has(pty.Drain(), "\033[>")) << "pushed";
}

TEST(KeyboardProtocol, PoppedAtEachEndSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(sig);
    struct sigaction inherited {
    }, dfl{};
    dfl.sa_handler = SIG_DFL;
    sigaction(sig, &dfl, &inherited);
    {
      Pty pty;
      auto device = Started(pty, kHasProtocol);
      pty.Drain();
      kill(getpid(), sig);  // held until the device waits
      try {
        device->LookForKey(device->Now() + 2.0);
        ADD_FAILURE() << "the signal did not end the wait";
      } catch (const InputEnded& e) {
        EXPECT_EQ(e.status, 128 + sig);
      }
      device->Close(nullptr);
      EXPECT_TRUE(Has(pty.Drain(), kPop)) << "not popped";
    }
    sigaction(sig, &inherited, nullptr);
  }
}

TEST(KeyboardProtocol, PoppedAtTheSizeNoticesQuit) {
  Pty pty;
  auto device = Started(pty, kHasProtocol);
  Screen screen;
  device->Present(screen, false);
  pty.Drain();
  pty.Resize(24, 80);
  kill(getpid(), SIGWINCH);
  pty.Send("\033[113u");  // q, as the protocol reports it
  // Should q not end the notice, the size comes back after a while, so the
  // test fails instead of waiting for ever.
  std::mutex m;
  std::condition_variable cv;
  bool over = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return over; })) {
      pty.Resize(25, 80);
      kill(getpid(), SIGWINCH);
    }
  });
  try {
    device->Present(screen, false);
    device->LookForKey(device->Now() + 2.0);
    ADD_FAILURE() << "q at the size notice did not end the run";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  {
    std::lock_guard<std::mutex> lock(m);
    over = true;
  }
  cv.notify_one();
  watchdog.join();
  device->Close(nullptr);
  const std::string all = pty.Drain();
  EXPECT_TRUE(Has(all, "Kelvara needs a terminal of at least 80x25"));
  EXPECT_TRUE(Has(all, kPop)) << "not popped";
}

// At a stop asked for (SIGTSTP) the flags are popped before the normal screen
// is back, and pushed again on the alternate screen on continuing; stopped
// from outside (SIGSTOP, which cannot be caught) and continued, they are
// popped and pushed, so they are pushed once. In a child, which is what stops.
TEST(KeyboardProtocol, PoppedAtAStopPushedOnContinuing) {
  Pty pty;
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 3;
    try {
      TtyDevice device(pty.Slave(), pty.Slave(), "xterm-256color");
      Screen screen;
      screen.WriteItem("still here");
      device.Present(screen, false);
      for (;;) {
        const auto key = device.LookForKey(kForever);
        if (key && key->code == 'q') {
          status = 0;
          break;
        }
      }
      device.Close(nullptr);
    } catch (...) {
      status = 4;
    }
    _exit(status);
  }
  // The child goes at the end, whatever failed.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
    }
  } reaper{child};
  auto waitFor = [&](int options) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(child, &status, options | WNOHANG) == child) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  };
  EXPECT_TRUE(Has(pty.ReadUntil(kAsk), kAsk));
  pty.Send(kHasProtocol);
  EXPECT_TRUE(Has(pty.ReadUntil(kPush), kPush)) << "not pushed";
  kill(child, SIGTSTP);
  int stopped = waitFor(WUNTRACED);
  ASSERT_TRUE(stopped != -1 && WIFSTOPPED(stopped)) << "the device did not stop";
  std::string out = pty.ReadUntil(kLeaveScreen);
  const size_t pop = out.find(kPop);
  EXPECT_NE(pop, std::string::npos) << "not popped at the stop";
  EXPECT_NE(After(out, kLeaveScreen, pop), std::string::npos) << "popped after leaving the screen";
  kill(child, SIGCONT);
  out = pty.ReadUntil("still here");
  EXPECT_NE(After(out, kPush, out.find(kEnterScreen)), std::string::npos)
      << "not pushed again on the alternate screen";
  kill(child, SIGSTOP);
  stopped = waitFor(WUNTRACED);
  ASSERT_TRUE(stopped != -1 && WIFSTOPPED(stopped));
  pty.Drain();
  kill(child, SIGCONT);
  out = pty.ReadUntil("still here");
  EXPECT_TRUE(Has(out, std::string(kPop) + kPush)) << "not popped and pushed on continuing";
  pty.Send("\033[113u");
  const int status = waitFor(0);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Has(pty.ReadUntil(kPop), kPop)) << "not popped at the end";
}

}  // namespace
}  // namespace kelvara
