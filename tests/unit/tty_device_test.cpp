// The terminal device on a pseudo-terminal: the whole way from the bytes each
// terminal type sends (with its own terminfo entry) to the PC keys, the Esc
// delay, the end of the terminal, signals, deadlines and the bell.
#include "devices/tty/tty_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/pc_keys.h"
#include "console/screen.h"
#include "devices/tty/terminal_quirks.h"

namespace kelvara {
namespace {

using enum Colour;

PcKey Named(const char* name) {
  auto key = KeyByName(name);
  EXPECT_TRUE(key.has_value()) << name;
  return key.value_or(PcKey{});
}

// A pseudo-terminal of 80x25 with the device on its terminal side; the test
// plays the terminal on the other side.
class PtyTerminal {
 public:
  explicit PtyTerminal(const char* term, unsigned short rows = 25, unsigned short cols = 80) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    ioctl(master_, TIOCSWINSZ, &ws);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    device_ = std::make_unique<TtyDevice>(slave_, slave_, term);
    Drain();
  }
  ~PtyTerminal() {
    device_.reset();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  TtyDevice& Device() { return *device_; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the device wrote to the terminal so far.
  std::string Drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // The terminal goes away.
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  int Master() const { return master_; }
  std::optional<PcKey> Key() { return device_->LookForKey(device_->Now() + 2.0); }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::unique_ptr<TtyDevice> device_;
};

class TerminalKeys : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, "C.UTF-8"); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct SentKey {
  const char* bytes;
  const char* name;  // a key name of the replay scripts
};

void ExpectKeys(const char* term, std::initializer_list<SentKey> keys) {
  PtyTerminal t(term);
  for (const SentKey& k : keys) {
    t.Send(k.bytes);
    auto key = t.Key();
    ASSERT_TRUE(key.has_value()) << term << ": " << k.name;
    EXPECT_EQ(*key, Named(k.name)) << term << ": " << k.name << " got " << int(key->code) << "/"
                                   << int(key->scan) << "/" << int(key->shifts);
  }
  EXPECT_FALSE(t.Device().LookForKey(t.Device().Now() + 0.05).has_value()) << term;
}

// Keys every terminal type sends alike.
constexpr SentKey kCommonKeys[] = {
    {"\r", "Enter"},    {"\t", "Tab"},   {"\x7f", "Backspace"}, {"\x03", "Ctrl+C"},
    {"\033x", "Alt+X"}, {"\033", "Esc"}, {"\x15", "Ctrl+U"},    {" ", "Space"},
};

void ExpectCommonKeys(const char* term) {
  PtyTerminal t(term);
  for (const SentKey& k : kCommonKeys) {
    t.Send(k.bytes);
    auto key = t.Key();
    ASSERT_TRUE(key.has_value()) << term << ": " << k.name;
    EXPECT_EQ(*key, Named(k.name)) << term << ": " << k.name;
  }
  // Alt comes as Esc with the key at once; two keys sent apart stay two keys.
  t.Send("\033");
  EXPECT_EQ(t.Key(), Named("Esc"));
  t.Send("x");
  EXPECT_EQ(t.Key(), (PcKey{'x', 45, 0}));
  // A character of two bytes is one key, its code page 437 code.
  t.Send("é");
  EXPECT_EQ(t.Key(), (PcKey{130, 0, 0}));
}

TEST_F(TerminalKeys, TmuxDefaultTerm) {
  ExpectCommonKeys("tmux-256color");
  ExpectKeys("tmux-256color", {{"\033OP", "F1"},
                               {"\033[15~", "F5"},
                               {"\033[21~", "F10"},
                               {"\033[23~", "F11"},
                               {"\033[24~", "F12"},
                               {"\033OA", "Up"},
                               {"\033OB", "Down"},
                               {"\033OD", "Left"},
                               {"\033OC", "Right"},
                               {"\033[1~", "Home"},
                               {"\033[4~", "End"},
                               {"\033[2~", "Insert"},
                               {"\033[3~", "Delete"},
                               {"\033[5~", "PageUp"},
                               {"\033[6~", "PageDown"},
                               {"\033[1;5D", "CtrlLeft"},
                               {"\033[1;5C", "CtrlRight"},
                               {"\033[1;5F", "CtrlEnd"}});
}

TEST_F(TerminalKeys, ScreenLacksCtrlKeysInItsEntry) {
  ExpectCommonKeys("screen");
  ExpectKeys("screen", {{"\033[1~", "Home"},
                        {"\033[4~", "End"},
                        {"\033OP", "F1"},
                        {"\033[1;5D", "CtrlLeft"},
                        {"\033[1;5C", "CtrlRight"},
                        {"\033[1;5F", "CtrlEnd"}});
}

TEST_F(TerminalKeys, Xterm) {
  ExpectKeys("xterm-256color", {{"\033OH", "Home"},
                                {"\033OF", "End"},
                                {"\033OP", "F1"},
                                {"\033[24~", "F12"},
                                {"\033[1;5D", "CtrlLeft"},
                                {"\033[1;5F", "CtrlEnd"}});
}

TEST_F(TerminalKeys, Rxvt) {
  ExpectKeys("rxvt", {{"\033[7~", "Home"},
                      {"\033[8~", "End"},
                      {"\033[11~", "F1"},
                      {"\033[A", "Up"},
                      {"\033Od", "CtrlLeft"},
                      {"\033Oc", "CtrlRight"},
                      {"\033[8^", "CtrlEnd"},
                      {"\033[1;5D", "CtrlLeft"}});
}

TEST_F(TerminalKeys, LinuxConsole) {
  ExpectKeys("linux", {{"\033[[A", "F1"},
                       {"\033[[E", "F5"},
                       {"\033[1~", "Home"},
                       {"\033[4~", "End"},
                       {"\033[A", "Up"},
                       {"\033[3~", "Delete"}});
}

// Bytes that make no key (a character cut in two reads, bytes that begin no
// character, characters outside the locale) are dropped one by one: the run
// goes on and the keys after them, in the same read or the next, still arrive.
struct StrayBytesCase {
  const char* name;
  const char* locale;
  std::vector<std::pair<std::string, int>> sends;  // bytes, then ms before the next
  std::vector<PcKey> want;
};

TEST(TerminalDevice, BytesThatMakeNoKeyDoNotEndTheRun) {
  const PcKey e{130, 0, 0};
  const PcKey one{'1', 2, 0}, two{'2', 3, 0}, three{'3', 4, 0};
  const StrayBytesCase cases[] = {
      {"SplitWithinTheDelay", "C.UTF-8", {{"\xc3", 5}, {"\xa9", 0}}, {e}},
      {"SplitPastTheDelay", "C.UTF-8", {{"\xc3", 100}, {"\xa9", 20}, {"1", 0}}, {one}},
      {"TwoInvalidBytes", "C.UTF-8", {{"\xff", 20}, {"\xff", 20}, {"1", 0}}, {one}},
      {"InvalidByteThenKeys",
       "C.UTF-8",
       {{"\xff"
         "123",
         0}},
       {one, two, three}},
      {"NonAsciiInTheCLocale", "C", {{"é", 20}, {"é", 20}, {"1", 0}}, {one}},
  };
  for (const StrayBytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::setlocale(LC_ALL, c.locale);
    {
      PtyTerminal t("screen");
      std::vector<PcKey> got;
      auto take = [&](double until) {
        while (auto key = t.Device().LookForKey(until)) got.push_back(*key);
      };
      try {
        for (const auto& [bytes, gapMs] : c.sends) {
          t.Send(bytes);
          take(t.Device().Now() + gapMs / 1000.0);
        }
        take(t.Device().Now() + 0.2);
      } catch (const InputEnded& ended) {
        ADD_FAILURE() << "the run ended, status " << ended.status;
      }
      EXPECT_EQ(got, c.want);
      EXPECT_FALSE(t.Device().Interrupted());
    }
    std::setlocale(LC_ALL, "C");
  }
}

// A flood of type-ahead: a bounded number of keys is kept (more than the PC's
// keyboard buffer, far fewer than were sent), the rest dropped, and the device
// still types what comes after it.
TEST(TerminalDevice, TypeAheadIsBounded) {
  PtyTerminal t("screen");
  const size_t sent = 4000;
  t.Send(std::string(sent, 'a'));
  size_t kept = 0;
  while (auto key = t.Device().LookForKey(t.Device().Now() + 0.2)) {
    ASSERT_EQ(*key, (PcKey{'a', 30, 0}));
    ++kept;
  }
  EXPECT_GE(kept, 15u);
  EXPECT_LE(kept, 1000u);
  t.Send("k");
  EXPECT_EQ(t.Key(), (PcKey{'k', 37, 0}));
}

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

// Under a steady stream of keys that never pauses, what each key changes is
// still shown while the stream goes on: reading never starves the output. The
// program's loop in small: each key taken changes the screen (a row of one
// letter, the next letter every 100 keys) and presents it, while the terminal
// side keeps typing and reads what is drawn.
TEST(TerminalDevice, KeepsDrawingUnderASteadyStream) {
  PtyTerminal t("screen");
  constexpr int kPhases = 10;
  constexpr int kKeysAPhase = 100;
  const std::string row0(40, 'A');
  std::atomic<bool> done{false};
  std::atomic<int> phasesSeen{0};
  auto quiet = [] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
  };
  std::thread typist([&] {
    quiet();
    const std::string chunk(64, 'z');
    while (!done) {
      if (write(t.Master(), chunk.data(), chunk.size()) <= 0) {
        pollfd p{t.Master(), POLLOUT, 0};
        poll(&p, 1, 10);
      }
    }
  });
  std::thread watcher([&] {
    quiet();
    std::string seen;
    while (!done) {
      char buf[4096];
      const ssize_t n = read(t.Master(), buf, sizeof buf);
      if (n <= 0) {
        pollfd p{t.Master(), POLLIN, 0};
        poll(&p, 1, 10);
        continue;
      }
      seen.append(buf, static_cast<size_t>(n));
      const int next = phasesSeen + 1;
      if (next <= kPhases &&
          seen.find(std::string(row0.size(), static_cast<char>('A' + next))) != std::string::npos) {
        phasesSeen = next;
        seen.clear();
      }
    }
  });
  int keys = 0;
  try {
    Screen s;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (phasesSeen < kPhases && std::chrono::steady_clock::now() < giveUp) {
      if (!t.Device().LookForKey(t.Device().Now() + 0.1)) continue;
      ++keys;
      const auto letter = static_cast<uint8_t>('A' + (keys / kKeysAPhase) % 26);
      for (int c = 1; c <= static_cast<int>(row0.size()); ++c) s.SetCell(1, c, Cell{letter});
      t.Device().Present(s, false);
    }
  } catch (const InputEnded& e) {
    ADD_FAILURE() << "the run ended, status " << e.status;
  }
  done = true;
  typist.join();
  watcher.join();
  EXPECT_EQ(phasesSeen, kPhases) << "after " << keys << " keys";
  EXPECT_GE(keys, kPhases * kKeysAPhase);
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
  std::atomic<bool> drawn{false};
  std::thread outside([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(t.Master(), "x9", 2), 2);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(t.Master(), TIOCSWINSZ, &ws);
    kill(getpid(), SIGWINCH);
    while (!drawn) {
      char buf[4096];
      if (read(t.Master(), buf, sizeof buf) <= 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
  // A key typed once the screen shows is a key.
  t.Send("k");
  EXPECT_EQ(t.Key(), (PcKey{'k', 37, 0}));
}

TEST(TerminalDevice, UnknownTerminalTypeIsAClearError) {
  PtyTerminal* t = nullptr;
  try {
    t = new PtyTerminal("no-such-terminal-type");
    FAIL() << "a device on an unknown terminal type";
  } catch (const TtyError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-terminal-type"), std::string::npos) << e.what();
  }
  delete t;
}

// The memory the program holds now, in bytes.
size_t ResidentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const int got = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return got == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// A huge terminal, by its size or by LINES and COLUMNS: the screen is shown
// centred and nothing is sized to the terminal, so the memory stays flat.
TEST(TerminalDevice, AHugeTerminalCostsNoMemory) {
  struct Case {
    const char* name;
    unsigned short rows, cols;
    const char* linesAndColumns;  // nullptr: not set
  } const cases[] = {
      {"Pty3000x3000", 3000, 3000, nullptr},
      {"Pty65535x65535", 65535, 65535, nullptr},
      {"Env30000", 25, 80, "30000"},
      {"Env99999", 25, 80, "99999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.linesAndColumns) {
      setenv("LINES", c.linesAndColumns, 1);
      setenv("COLUMNS", c.linesAndColumns, 1);
    }
    const size_t before = ResidentBytes();
    try {
      PtyTerminal t("screen", c.rows, c.cols);
      Screen s;
      s.WriteItem("centred");
      t.Device().Present(s, false);
      const std::string out = t.Drain();
      EXPECT_NE(out.find("centred"), std::string::npos);
      // The first row of the 80x25 screen, centred.
      const std::string home = "\033[" + std::to_string((c.rows - 25) / 2 + 1) + ";" +
                               std::to_string((c.cols - 80) / 2 + 1) + "H";
      EXPECT_NE(out.find(home), std::string::npos) << home;
      EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), size_t{32} << 20);
    } catch (const TtyError& e) {
      ADD_FAILURE() << e.what();
    }
    unsetenv("LINES");
    unsetenv("COLUMNS");
  }
}

// A terminal that stops reading: the frames fill its buffer and the device
// waits for room, but an end signal still ends the run at once.
TEST(TerminalDevice, EndSignalsAreHonouredWhileTheOutputIsBlocked) {
  PtyTerminal t("screen");
  std::atomic<bool> ended{false}, rescued{false};
  std::thread outside([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);  // the signal goes to the device's thread
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(getpid(), SIGTERM);
    for (int i = 0; i < 300 && !ended; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Not obeyed: the terminal reads again, so the test ends rather than hangs.
    while (!ended) {
      rescued = true;
      char buf[4096];
      if (read(t.Master(), buf, sizeof buf) <= 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_FALSE(rescued) << "SIGTERM waited until the terminal read again";
}

TEST(TerminalDevice, HangUpEndsTheWaitAtOnce) {
  PtyTerminal t("screen");
  t.HangUp();
  const double start = t.Device().Now();
  try {
    t.Device().LookForKey(kForever);
    FAIL() << "LookForKey returned after the terminal went away";
  } catch (const InputEnded& e) {
    EXPECT_EQ(e.status, kHangupStatus);
  }
  EXPECT_LT(t.Device().Now() - start, 1.0);
  EXPECT_TRUE(t.Device().Interrupted());
}

TEST(TerminalDevice, SignalsEndTheRunWithTheirStatus) {
  // The signals from outside whose default action would end the program
  // without giving the terminal back. Of the real-time signals the first two:
  // an emulator (qemu-user) keeps the highest ones for itself.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                  SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 1}) {
    // A shell starts background jobs with SIGINT and SIGQUIT ignored, and the
    // device rightly keeps an ignored signal ignored: start from the default.
    struct sigaction inherited {}, dfl {};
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

bool Cooked(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}
bool Raw(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == 0;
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
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &ws);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  ASSERT_TRUE(Cooked(slave));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 3;
    try {
      TtyDevice device(slave, slave, "screen");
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
  std::string out;
  auto readUntil = [&](const std::string& want) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
      if (out.find(want) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  auto waitFor = [&](int options) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(child, &status, options | WNOHANG) == child) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  };
  const bool drawn = readUntil("still here");
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(Raw(slave));
  out.clear();
  kill(child, SIGTSTP);
  const int stopped = waitFor(WUNTRACED);
  EXPECT_TRUE(stopped != -1 && WIFSTOPPED(stopped)) << "the device did not stop";
  if (stopped != -1 && WIFSTOPPED(stopped)) {
    EXPECT_TRUE(Cooked(slave)) << "the modes found are not back while stopped";
    readUntil("\033[?1049l");
    EXPECT_NE(out.find("\033[?1049l"), std::string::npos) << "the normal screen is not back";
    EXPECT_NE(out.find("\033[?1l"), std::string::npos) << "the keypad mode is not back";
    out.clear();
    kill(child, SIGCONT);
    EXPECT_TRUE(readUntil("still here")) << "not drawn again";
    EXPECT_NE(out.find("\033[?1049h"), std::string::npos) << "not in the alternate screen again";
    EXPECT_TRUE(Raw(slave));
  }
  EXPECT_EQ(write(master, "q", 1), 1);
  int status = waitFor(0);
  if (status == -1) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(slave);
  close(master);
}

TEST(TerminalDevice, WaitsUntilTheDeadline) {
  PtyTerminal t("screen");
  const double start = t.Device().Now();
  EXPECT_FALSE(t.Device().Sleep(start + 0.2).has_value());
  EXPECT_GE(t.Device().Now() - start, 0.2);
  EXPECT_FALSE(t.Device().LookForKey(kNoWait).has_value());
  // A key cuts the sleep short.
  t.Send("k");
  EXPECT_EQ(t.Device().Sleep(t.Device().Now() + 5.0), (PcKey{'k', 37, 0}));
}

TEST(TerminalDevice, OneBellPerWarningAndPerLineBeep) {
  PtyTerminal t("screen");
  auto bells = [&] {
    const std::string out = t.Drain();
    return std::count(out.begin(), out.end(), '\a');
  };
  // ErrorBeep: two tones, one bell.
  t.Device().Play(Sound{Sound::Kind::Tone, 1000, 1, Sound::Cue::WarningOpens});
  t.Device().Play(Sound{Sound::Kind::Tone, 750, 1, Sound::Cue::WarningGoesOn});
  EXPECT_EQ(bells(), 1);
  t.Device().Play(Sound{Sound::Kind::Beep, 0, 0, Sound::Cue::None});
  EXPECT_EQ(bells(), 1);
  // The tone says what it is, whatever its pitch.
  t.Device().Play(Sound{Sound::Kind::Tone, 1000, 1, Sound::Cue::None});
  EXPECT_EQ(bells(), 0);
  t.Device().Play(Sound{Sound::Kind::Tone, 440, 2, Sound::Cue::WarningOpens});
  EXPECT_EQ(bells(), 1);
}

// The environment variables of a test, set for its lifetime, then as they were.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The bytes of one cell in PC attribute `attr` on a blank screen, per the
// terminal's colours and the colours asked for.
TEST(TerminalColours, TheBytesOfACellPerColourMode) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* asked;  // KELVARA_COLOURS
    Colour fg, bg;
    const char* bytes;  // the attribute change and the cell
  } cases[] = {
      // Brown on blue: the PC's AA5500 on 0000AA exactly.
      {"xterm-256color", "truecolor", nullptr, Brown, Blue, "\033[38;2;170;85;0;48;2;0;0;170mA"},
      {"xterm-256color", "24bit", "pc", Brown, Blue, "\033[38;2;170;85;0;48;2;0;0;170mA"},
      // The nearest fixed entries: brown is 175,95,0 (130), blue 0,0,175 (19).
      {"xterm-256color", nullptr, nullptr, Brown, Blue, "\033[38;5;130;48;5;19mA"},
      {"xterm-256color", "no", nullptr, Brown, Blue, "\033[38;5;130;48;5;19mA"},
      // Grey and dark grey come from the grey ramp: 168 (248) and 88 (240).
      {"xterm-256color", nullptr, nullptr, LightGrey, Black, "\033[38;5;248mA"},
      {"xterm-256color", nullptr, nullptr, DarkGrey, Black, "\033[38;5;240mA"},
      // The theme's colours asked for: ANSI yellow on blue.
      {"xterm-256color", "truecolor", "terminal", Brown, Blue, "\033[33;44mA"},
      {"xterm-256color", nullptr, "terminal", Yellow, Blue, "\033[93;44mA"},
      // Unknown values are ignored.
      {"xterm-256color", nullptr, "Terminal", Brown, Blue, "\033[38;5;130;48;5;19mA"},
      // Eight colours: bright yellow in bold; 24-bit colour said is of no use.
      {"screen", "truecolor", nullptr, Yellow, Blue, "\033[1;33;44mA"},
      // No colours: bold, the coloured background in reverse video.
      {"vt100", "truecolor", nullptr, Yellow, Blue, "\033[1;7mA"},
  };
  for (const Case& c : cases) {
    const ScopedEnv colorterm("COLORTERM", c.colorterm);
    const ScopedEnv asked("KELVARA_COLOURS", c.asked);
    PtyTerminal t(c.term);
    Screen s;
    s.SetColours(c.fg, c.bg);
    s.Move(5, 10);
    s.Put('A');
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_NE(out.find(c.bytes), std::string::npos)
        << c.term << " COLORTERM=" << (c.colorterm ? c.colorterm : "")
        << " KELVARA_COLOURS=" << (c.asked ? c.asked : "") << ": " << testing::PrintToString(out);
  }
}

TEST(TerminalColours, TheModeFromWhatTheTerminalSays) {
  struct Case {
    int colours;
    bool direct;
    const char* colorterm;
    ColourPreference asked;
    ColourMode mode;
  } cases[] = {
      {256, true, "", ColourPreference::Pc, ColourMode::Exact24Bit},  // RGB or Tc
      {256, false, "truecolor", ColourPreference::Pc, ColourMode::Exact24Bit},
      {8, false, "truecolor", ColourPreference::Pc, ColourMode::Ansi8Bold},  // inherited
      {8, true, "", ColourPreference::Pc, ColourMode::Exact24Bit},
      {256, false, "24bit", ColourPreference::Pc, ColourMode::Exact24Bit},
      {256, false, "yes", ColourPreference::Pc, ColourMode::Nearest256},
      {88, false, "", ColourPreference::Pc, ColourMode::Ansi16},
      {256, true, "truecolor", ColourPreference::Terminal, ColourMode::Ansi16},
      {8, false, "", ColourPreference::Pc, ColourMode::Ansi8Bold},
      {0, true, "truecolor", ColourPreference::Pc, ColourMode::Monochrome},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourMode(TerminalColours{c.colours, c.direct, c.colorterm}, c.asked), c.mode)
        << c.colours << " " << c.direct << " " << c.colorterm;
  }
  EXPECT_EQ(ParseColourPreference(nullptr), ColourPreference::Pc);
  EXPECT_EQ(ParseColourPreference("pc"), ColourPreference::Pc);
  EXPECT_EQ(ParseColourPreference("terminal"), ColourPreference::Terminal);
  EXPECT_EQ(ParseColourPreference("truecolor"), std::nullopt);
}

// A full frame: where erasing fills in the background, the blanks of the
// clear's colour are left alone and runs of others erased; where it does not,
// every blank is written.
TEST(TerminalFrames, BlankRunsAreSkippedOrErased) {
  const ScopedEnv colorterm("COLORTERM", nullptr);
  const ScopedEnv asked("KELVARA_COLOURS", nullptr);
  Screen s;
  s.SetColours(LightGrey, Black);
  s.Clear();
  s.Move(1, 1);
  s.WriteItem("Hi");
  s.SetColours(BrightWhite, Blue);
  for (int c = 1; c <= kCols; ++c) s.SetCell(3, c, Cell{' ', BrightWhite, Blue});
  for (int c = 1; c <= 40; ++c) s.SetCell(4, c, Cell{' ', Yellow, Blue});
  s.SetCell(4, 41, Cell{'Z', Yellow, Blue});
  {
    PtyTerminal t("xterm-256color");  // bce and ech
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_NE(out.find("\033[48;5;16m\033[H\033[2J"), std::string::npos) << "cleared in PC black";
    EXPECT_NE(out.find("48;5;19m\033[K"), std::string::npos) << "row 3 erased to its end";
    EXPECT_NE(out.find("\033[40X"), std::string::npos) << "row 4's blanks erased";
    EXPECT_EQ(out.find("     "), std::string::npos) << "no blanks written";
    EXPECT_LT(out.size(), 120u) << testing::PrintToString(out);
  }
  {
    // A larger terminal keeps its own background round the screen: the
    // clear is in its default colours, the screen's blanks erased row by row.
    PtyTerminal t("xterm-256color", 30, 100);
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_EQ(out.find("48;5;16m\033[H\033[2J"), std::string::npos);
    EXPECT_NE(out.find("\033[4;11H\033[80X"), std::string::npos) << testing::PrintToString(out);
  }
  {
    PtyTerminal t("screen");  // no bce: cleared cells are the terminal's default
    t.Device().Present(s, false);
    const std::string out = t.Drain();
    EXPECT_NE(out.find(std::string(78, ' ')), std::string::npos) << "row 2 written";
  }
}

// A frame after the first sends the cursor move and the changed cells.
TEST(TerminalFrames, AChangeOnOneRowSendsThatChange) {
  const ScopedEnv colorterm("COLORTERM", nullptr);
  PtyTerminal t("tmux-256color");
  Screen s;
  s.Move(25, 1);
  s.WriteItem("Press any key");
  t.Device().Present(s, false);
  t.Drain();
  s.SetCell(25, 30, Cell{'a'});
  s.SetCell(25, 31, Cell{'b'});
  s.SetCell(25, 34, Cell{'c'});
  t.Device().Present(s, false);
  // Along the row from where the last frame left the cursor: 16 columns on.
  EXPECT_EQ(t.Drain(), "\033[16Cab  c");
  // A copy of the screen is another screen: shown as it is, nothing new.
  const Screen copy = s;
  t.Device().Present(copy, false);
  EXPECT_EQ(t.Drain(), "");
}

}  // namespace
}  // namespace kelvara
