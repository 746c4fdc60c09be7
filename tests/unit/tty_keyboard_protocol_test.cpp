// The progressive keyboard protocol on a pseudo-terminal, the test playing the
// terminal: the device asks at the start, pushes its flags when the terminal
// has the protocol, then takes the terminal's key reports (a modifier alone
// among them), and pops the flags on every way out: at the end, at each end
// signal, at the size notice's quit, at a stop (pushed again on continuing).
// A terminal without the protocol, or one that answers nothing, keeps the
// keys as they were; KELVARA_KEYBOARD=legacy asks nothing.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "support/pty_terminal.h"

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

constexpr const char* kTerm = "xterm-256color";

// The device's start read, the terminal's `answer` (if any) given and taken.
std::string Answered(PtyTerminal& t, const char* answer) {
  const std::string start = t.Drain();
  if (answer) t.Send(answer);
  EXPECT_FALSE(t.Device().LookForKey(t.Device().Now() + 0.05).has_value());
  return start;
}

void Resize(PtyTerminal& t, unsigned short rows, unsigned short cols) {
  winsize ws{};
  ws.ws_row = rows;
  ws.ws_col = cols;
  ioctl(t.Master(), TIOCSWINSZ, &ws);
}

TEST(KeyboardProtocol, AskedAtTheStartOnTheAlternateScreen) {
  PtyTerminal t(kTerm, 25, 80, false);
  const std::string start = Answered(t, nullptr);
  const size_t screen = start.find(kEnterScreen);
  ASSERT_NE(screen, std::string::npos) << "no alternate screen";
  EXPECT_NE(After(start, kAsk, screen), std::string::npos) << "not asked on the alternate screen";
}

TEST(KeyboardProtocol, PushedWhenThereKeysReportedAndPoppedAtTheEnd) {
  PtyTerminal t(kTerm, 25, 80, false);
  Answered(t, kHasProtocol);
  EXPECT_TRUE(Has(t.Drain(), kPush)) << "not pushed";
  t.Send("\033[97u");
  EXPECT_EQ(t.Key(), (PcKey{'a', 30, 0}));
  // Shift alone is a press for a Pause; its release nothing; then Shift+A.
  t.Send("\033[57441;2u\033[57441;1:3u\033[97:65;2u");
  EXPECT_EQ(t.Key(), (PcKey{0, 0, kLeftShift, true}));
  EXPECT_EQ(t.Key(), (PcKey{'A', 30, kLeftShift}));
  // Keys sent before the push took effect still count.
  t.Send("\033OP");
  EXPECT_EQ(t.Key(), (PcKey{0, 59, 0}));
  t.Device().Close(nullptr);
  const std::string end = t.Drain();
  const size_t pop = end.find(kPop);
  ASSERT_NE(pop, std::string::npos) << "not popped";
  EXPECT_NE(After(end, kLeaveScreen, pop), std::string::npos) << "popped after the screen was left";
}

TEST(KeyboardProtocol, WithoutItTheKeysAreAsBefore) {
  PtyTerminal t(kTerm, 25, 80, false);
  Answered(t, kLacksProtocol);
  t.Send("\033[97ua");
  EXPECT_EQ(t.Key(), (PcKey{'a', 30, 0}));
  EXPECT_FALSE(t.Device().LookForKey(t.Device().Now() + 0.05).has_value());
  t.Device().Close(nullptr);
  const std::string all = t.Drain();
  EXPECT_FALSE(Has(all, "\033[>")) << "pushed";
  EXPECT_FALSE(Has(all, kPop)) << "popped";
}

// Nothing waits for the answers: the first frame goes out at once. An answer
// after the deadline is not taken.
TEST(KeyboardProtocol, ATerminalThatAnswersNothing) {
  const auto before = std::chrono::steady_clock::now();
  PtyTerminal t(kTerm, 25, 80, false);
  Screen screen;
  screen.WriteItem("the title");
  t.Device().Present(screen, false);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  EXPECT_TRUE(Has(t.Drain(), "the title"));
  EXPECT_LT(took, 0.4) << "the first frame waited for an answer";
  EXPECT_FALSE(t.Device().LookForKey(t.Device().Now() + 0.6).has_value());
  t.Send(kHasProtocol);
  t.Send("a");
  EXPECT_EQ(t.Key(), (PcKey{'a', 30, 0}));
  t.Device().Close(nullptr);
  EXPECT_FALSE(Has(t.Drain(), "\033[>")) << "pushed after the deadline";
}

TEST(KeyboardProtocol, LegacyAsksNothing) {
  const ScopedEnv legacy("KELVARA_KEYBOARD", "legacy");
  PtyTerminal t(kTerm, 25, 80, false);
  const std::string start = Answered(t, kHasProtocol);
  EXPECT_FALSE(Has(start, "\033[?u")) << "asked";
  t.Send("\033[97ub");
  EXPECT_EQ(t.Key(), (PcKey{'b', 48, 0}));
  t.Device().Close(nullptr);
  EXPECT_FALSE(Has(t.Drain(), "\033[>")) << "pushed";
}

TEST(KeyboardProtocol, PoppedAtEachEndSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(sig);
    struct sigaction inherited {
    }, dfl{};
    dfl.sa_handler = SIG_DFL;
    sigaction(sig, &dfl, &inherited);
    {
      PtyTerminal t(kTerm, 25, 80, false);
      Answered(t, kHasProtocol);
      t.Drain();
      kill(getpid(), sig);  // held until the device waits
      try {
        t.Key();
        ADD_FAILURE() << "the signal did not end the wait";
      } catch (const InputEnded& e) {
        EXPECT_EQ(e.status, 128 + sig);
      }
      t.Device().Close(nullptr);
      EXPECT_TRUE(Has(t.Drain(), kPop)) << "not popped";
    }
    sigaction(sig, &inherited, nullptr);
  }
}

TEST(KeyboardProtocol, PoppedAtTheSizeNoticesQuit) {
  PtyTerminal t(kTerm, 25, 80, false);
  Answered(t, kHasProtocol);
  Screen screen;
  t.Device().Present(screen, false);
  t.Drain();
  Resize(t, 24, 80);
  kill(getpid(), SIGWINCH);
  t.Send("\033[113u");  // q, as the protocol reports it
  // Should q not end the notice, the size comes back after a while, so the
  // test fails instead of waiting for ever.
  std::mutex m;
  std::condition_variable cv;
  bool over = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(5), [&] { return over; })) {
      Resize(t, 25, 80);
      kill(getpid(), SIGWINCH);
    }
  });
  try {
    t.Device().Present(screen, false);
    t.Key();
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
  t.Device().Close(nullptr);
  const std::string all = t.Drain();
  EXPECT_TRUE(Has(all, "Kelvara needs a terminal of at least 80x25"));
  EXPECT_TRUE(Has(all, kPop)) << "not popped";
}

// A terminal on a slow line answers a byte every 60 ms, past the Esc delay
// each time: the answer is never keys (the title screen stays, its 1 opens no
// topic), the flags that came within the deadline push the protocol, and the
// rest of the answer, cut off at the deadline, is dropped as it comes.
TEST(KeyboardProtocol, ASlowAnswerIsNeverTyped) {
  PtyTerminal t(kTerm, 25, 80, false);
  t.Drain();
  const std::string answer = "\033[?1u\033[?62;22c";
  std::atomic<bool> sent{false};
  std::thread terminal([&] {
    LeaveSignalsToTheDevice();
    for (char b : answer) {
      EXPECT_EQ(write(t.Master(), &b, 1), 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    sent = true;
  });
  std::vector<PcKey> typed;
  std::string out;
  try {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sent && std::chrono::steady_clock::now() < giveUp) {
      if (auto key = t.Device().LookForKey(t.Device().Now() + 0.01)) typed.push_back(*key);
      out += t.Drain();
    }
    while (auto key = t.Device().LookForKey(t.Device().Now() + 0.2)) typed.push_back(*key);
  } catch (const InputEnded& e) {
    ADD_FAILURE() << "the run ended, status " << e.status;
  }
  terminal.join();
  EXPECT_TRUE(typed.empty()) << testing::PrintToString(typed);
  out += t.Drain();
  EXPECT_TRUE(Has(out, kPush)) << "not pushed: " << testing::PrintToString(out);
  t.Send("\033[97u");
  EXPECT_EQ(t.Key(), (PcKey{'a', 30, 0}));
}

// The user quits at the size notice while the terminal's answer is still on
// its way: the device reads it before it gives the terminal back, and the
// shell is left nothing of it.
TEST(KeyboardProtocol, NoAnswerIsLeftForTheShell) {
  PtyTerminal t(kTerm, 24, 80, false);
  t.Drain();
  t.Send("q");
  std::thread terminal([&] {
    LeaveSignalsToTheDevice();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    t.Send(kHasProtocol);
  });
  try {
    Screen screen;
    t.Device().Present(screen, false);
    ADD_FAILURE() << "q at the size notice did not end the run";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  t.Device().Close(nullptr);
  terminal.join();
  // What the shell reads now: the terminal's input as it stands.
  termios modes = t.Modes();
  cfmakeraw(&modes);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  tcsetattr(t.Slave(), TCSANOW, &modes);
  std::string left;
  WaitUntil(
      [&] {
        char buf[256];
        const ssize_t n = read(t.Slave(), buf, sizeof buf);
        if (n > 0) left.append(buf, static_cast<size_t>(n));
        return !left.empty();
      },
      0.3);
  EXPECT_EQ(left, "") << "left for the shell";
  EXPECT_FALSE(Has(t.Drain(), kPush)) << "pushed while leaving";
}

// At a stop asked for (SIGTSTP) the flags are popped before the normal screen
// is back, and pushed again on the alternate screen on continuing; stopped
// from outside (SIGSTOP, which cannot be caught) and continued, they are
// popped and pushed, so they are pushed once. In a child, which is what stops.
TEST(KeyboardProtocol, PoppedAtAStopPushedOnContinuing) {
  Pty pty;
  ASSERT_GE(pty.Master(), 0);
  ASSERT_GE(pty.Slave(), 0);
  DeviceChild child(pty.Slave(), kTerm);
  ASSERT_GE(child.Pid(), 0);
  // What the child writes from now until `want` has come (5 s at most).
  auto readUntil = [&](const std::string& want) {
    std::string got;
    pty.ReadUntil(got, want);
    return got;
  };
  EXPECT_TRUE(Has(readUntil(kAsk), kAsk));
  pty.Send(kHasProtocol);
  EXPECT_TRUE(Has(readUntil(kPush), kPush)) << "not pushed";
  kill(child.Pid(), SIGTSTP);
  int stopped = child.WaitFor(WUNTRACED);
  ASSERT_TRUE(stopped != -1 && WIFSTOPPED(stopped)) << "the device did not stop";
  std::string out = readUntil(kLeaveScreen);
  const size_t pop = out.find(kPop);
  EXPECT_NE(pop, std::string::npos) << "not popped at the stop";
  EXPECT_NE(After(out, kLeaveScreen, pop), std::string::npos) << "popped after leaving the screen";
  kill(child.Pid(), SIGCONT);
  out = readUntil("still here");
  EXPECT_NE(After(out, kPush, out.find(kEnterScreen)), std::string::npos)
      << "not pushed again on the alternate screen";
  kill(child.Pid(), SIGSTOP);
  stopped = child.WaitFor(WUNTRACED);
  ASSERT_TRUE(stopped != -1 && WIFSTOPPED(stopped));
  kill(child.Pid(), SIGCONT);
  out = readUntil("still here");
  EXPECT_TRUE(Has(out, std::string(kPop) + kPush)) << "not popped and pushed on continuing";
  pty.Send("\033[113u");
  const int status = child.WaitFor(0);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Has(readUntil(kPop), kPop)) << "not popped at the end";
}

}  // namespace
}  // namespace kelvara
