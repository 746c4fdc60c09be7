// The signals that end the run (under a steady stream of keys, with the output
// blocked, pending at the end), stopping and going on again, and the size
// notice that waits for the terminal to grow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "console/pc_keys.h"
#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "support/pty_terminal.h"

namespace kelvara {
namespace {

// An end signal is obeyed at the next look for a key, though keys wait and
// more keep coming.
TEST(TerminalDevice, EndSignalsAreHonouredUnderASteadyStream) {
  PtyTerminal t("screen");
  t.Send(std::string(200, 'a'));
  ASSERT_TRUE(t.Key().has_value());
  kill(getpid(), SIGTERM);
  int keysAfter = 0;
  try {
    for (int i = 0; i < 1000; ++i) {
      t.Send("a");
      if (t.Device().LookForKey(kNoWait)) ++keysAfter;
    }
    ADD_FAILURE() << "SIGTERM not obeyed while keys kept coming";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.status, 128 + SIGTERM);
  }
  EXPECT_EQ(keysAfter, 0);
}

// A terminal that stops reading: the frames fill its buffer and the device
// waits for room, but an end signal still ends the run at once.
TEST(TerminalDevice, EndSignalsAreHonouredWhileTheOutputIsBlocked) {
  PtyTerminal t("screen");
  // The device waits for room once its thread sleeps with output the terminal
  // has not read. (Whether another writer would find room says nothing: the
  // kernel can free room after the device went to sleep on a full buffer, and
  // only the terminal's reading wakes the device then.)
  const pid_t device = gettid();
  std::atomic<bool> ended{false}, waiting{false}, rescued{false};
  std::atomic<int> unread{0};
  std::thread outside([&] {
    LeaveSignalsToTheDevice();
    waiting = WaitUntil(
        [&] {
          int n = 0;
          ioctl(t.Master(), FIONREAD, &n);
          unread = n;
          return n > 0 && ThreadSleeping(device);
        },
        20.0);
    kill(getpid(), SIGTERM);
    WaitUntil([&] { return ended.load(); }, 3.0);
    // Not obeyed: the terminal reads again, so the test ends rather than hangs.
    while (!ended) {
      rescued = true;
      char buf[4096];
      if (read(t.Master(), buf, sizeof buf) <= 0) {
        pollfd p{t.Master(), POLLIN, 0};
        poll(&p, 1, 1);
      }
    }
  });
  int status = 0;
  try {
    Screen a, b;
    a.WriteItem(std::string(79, 'a').c_str());
    b.WriteItem(std::string(79, 'b').c_str());
    for (int i = 0; i < 100000; ++i) {
      Screen& s = i % 2 ? a : b;
      for (int r = 1; r <= 25; ++r) s.SetCell(r, 1, Cell{static_cast<uint8_t>('A' + i % 26)});
      t.Device().Present(s, false);
    }
  } catch (const InputEnded& e) {
    status = e.status;
  }
  ended = true;
  outside.join();
  EXPECT_TRUE(waiting) << "the device never waited for room; the terminal held " << unread
                       << " bytes unread";
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_FALSE(rescued) << "SIGTERM waited until the terminal read again";
}

TEST(TerminalDevice, SignalsEndTheRunWithTheirStatus) {
  // The signals from outside whose default action would end the program
  // without giving the terminal back. Of the real-time signals the first two:
  // an emulator (qemu-user) keeps the highest ones for itself.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                  SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 1}) {
    // A shell starts background jobs with SIGINT and SIGQUIT ignored, and the
    // device rightly keeps an ignored signal ignored: start from the default.
    struct sigaction inherited {
    }, dfl{};
    dfl.sa_handler = SIG_DFL;
    sigaction(sig, &dfl, &inherited);
    {
      PtyTerminal t("screen");
      kill(getpid(), sig);  // held until the device waits
      try {
        t.Device().Sleep(t.Device().Now() + 2.0);
        ADD_FAILURE() << "signal " << sig << " did not end the wait";
      } catch (const InputEnded& e) {
        EXPECT_EQ(e.status, 128 + sig);
      }
    }
    // Given back as found.
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    sigaction(sig, &inherited, nullptr);
  }
}

// A signal that comes after the last wait, while the program ends, is not
// lost: it gives the status, and the final screen is not printed.
TEST(TerminalDevice, ASignalPendingAtTheEndGivesTheStatus) {
  PtyTerminal t("screen");
  EXPECT_EQ(t.Device().SignalStatus(), 0);
  Screen last;
  last.WriteItem("the last words");
  kill(getpid(), SIGTERM);
  t.Device().Close(&last);
  EXPECT_EQ(t.Device().SignalStatus(), 128 + SIGTERM);
  EXPECT_EQ(t.Drain().find("the last words"), std::string::npos);
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// Stopped from outside (SIGSTOP cannot be caught) while something else put
// the terminal back in cooked modes, then continued: at its next wait the
// device has its raw modes again and draws the whole screen anew.
TEST(TerminalDevice, ContinuedAfterAStopItTakesTheTerminalAgain) {
  PtyTerminal t("screen");
  Screen screen;
  screen.WriteItem("still here");
  t.Device().Present(screen, false);
  ASSERT_NE(t.Drain().find("still here"), std::string::npos);
  ASSERT_TRUE(Raw(t.Master()));
  termios cooked{};
  tcgetattr(t.Master(), &cooked);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  tcsetattr(t.Master(), TCSANOW, &cooked);
  kill(getpid(), SIGCONT);  // held until the device waits
  EXPECT_FALSE(t.Device().LookForKey(t.Device().Now() + 0.05).has_value());
  EXPECT_TRUE(Raw(t.Master()));
  EXPECT_NE(t.Drain().find("still here"), std::string::npos) << "not drawn again";
  // A key typed now is a key at once, Ctrl+C among them.
  t.Send("\x03");
  EXPECT_EQ(t.Key(), Named("Ctrl+C"));
}

// SIGTSTP: at its next wait the device gives the terminal back as it found it
// (modes, keypad mode, the normal screen) and stops; continued, it takes the
// terminal again and draws the screen anew. In a child process, which is what
// stops.
TEST(TerminalDevice, AskedToStopItGivesTheTerminalBackAndTakesItAgain) {
  Pty pty;
  ASSERT_GE(pty.Master(), 0);
  ASSERT_GE(pty.Slave(), 0);
  ASSERT_TRUE(Cooked(pty.Slave()));
  DeviceChild child(pty.Slave(), "screen");
  ASSERT_GE(child.Pid(), 0);
  std::string out;
  auto readUntil = [&](const std::string& want) { return pty.ReadUntil(out, want); };
  const bool drawn = readUntil("still here");
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(Raw(pty.Slave()));
  out.clear();
  kill(child.Pid(), SIGTSTP);
  const int stopped = child.WaitFor(WUNTRACED);
  EXPECT_TRUE(stopped != -1 && WIFSTOPPED(stopped)) << "the device did not stop";
  if (stopped != -1 && WIFSTOPPED(stopped)) {
    EXPECT_TRUE(Cooked(pty.Slave())) << "the modes found are not back while stopped";
    readUntil("\033[?1049l");
    EXPECT_NE(out.find("\033[?1049l"), std::string::npos) << "the normal screen is not back";
    EXPECT_NE(out.find("\033[?1l"), std::string::npos) << "the keypad mode is not back";
    out.clear();
    kill(child.Pid(), SIGCONT);
    EXPECT_TRUE(readUntil("still here")) << "not drawn again";
    EXPECT_NE(out.find("\033[?1049h"), std::string::npos) << "not in the alternate screen again";
    EXPECT_TRUE(Raw(pty.Slave()));
  }
  pty.Send("q");
  const int status = child.WaitFor(0);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Keys typed while the size notice shows are dropped, those the device had no
// time to read before the terminal grew among them: here typed while the
// terminal holds the notice's output back, and the resize comes at once after.
TEST(TerminalDevice, KeysTypedAtTheSizeNoticeDoNotActAfterTheResize) {
  PtyTerminal t("screen", 24, 80);
  // The terminal's output buffer filled, so the notice waits to go out.
  const int filler = open(ptsname(t.Master()), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, '.');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  close(filler);
  // When the device waits to write the notice: the device holds its signals
  // but while it waits. A resize signal sent before the frame is taken as the
  // frame begins; once that is done, the device runs on to the wait for room
  // and sleeps there, the one place left where a second one is taken. The
  // size is still 24 rows for both, so the notice stays.
  const pid_t device = gettid();
  kill(getpid(), SIGWINCH);
  std::atomic<bool> drawn{false}, waiting{false};
  std::thread outside([&] {
    LeaveSignalsToTheDevice();
    waiting = WaitUntil([] { return !SignalPending(SIGWINCH); }) &&
              WaitUntil([&] { return ThreadSleeping(device); }) && kill(getpid(), SIGWINCH) == 0 &&
              WaitUntil([] { return !SignalPending(SIGWINCH); });
    EXPECT_EQ(write(t.Master(), "x9", 2), 2);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(t.Master(), TIOCSWINSZ, &ws);
    kill(getpid(), SIGWINCH);
    while (!drawn) {
      char buf[4096];
      if (read(t.Master(), buf, sizeof buf) <= 0) {
        pollfd p{t.Master(), POLLIN, 0};
        poll(&p, 1, 1);
      }
    }
  });
  try {
    Screen s;
    s.WriteItem("the screen");
    t.Device().Present(s, false);
    EXPECT_FALSE(t.Device().LookForKey(t.Device().Now() + 0.2).has_value());
  } catch (const InputEnded& e) {
    ADD_FAILURE() << "the run ended, status " << e.status;
  }
  drawn = true;
  outside.join();
  EXPECT_TRUE(waiting) << "the device was not seen waiting to write the notice";
  // A key typed once the screen shows is a key.
  t.Send("k");
  EXPECT_EQ(t.Key(), (PcKey{'k', 37, 0}));
}

}  // namespace
}  // namespace kelvara
