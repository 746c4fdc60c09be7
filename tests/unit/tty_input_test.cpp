// Reading the terminal: the whole way from the bytes each terminal type sends
// (with its own terminfo entry) to the PC keys, the Esc delay, bytes that make
// no key, type-ahead, deadlines, the terminal going away, and the frames still
// shown under a steady stream of keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/pc_keys.h"
#include "console/screen.h"
#include "devices/tty/tty_device.h"
#include "support/pty_terminal.h"

namespace kelvara {
namespace {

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

// ESCDELAY, when it is a number of milliseconds, is how long the rest of a
// sequence may come after its Esc: the cursor key's sequence sent in two parts
// 0.1 s apart is one key within a delay of 1000 ms, and an Esc and two letters
// within the default 25 ms (anything else in ESCDELAY keeps the default).
TEST(TerminalDevice, TheEscDelayFromEscdelay) {
  struct Case {
    const char* escdelay;  // nullptr: unset
    bool oneKey;
  } const cases[] = {
      {nullptr, false},
      {"1000", true},
      {"", false},
      {"abc", false},
      {"-1000", false},
      {"1000ms", false},
      {"99999999999999999999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escdelay ? c.escdelay : "(unset)");
    const ScopedEnv escdelay("ESCDELAY", c.escdelay);
    PtyTerminal t("screen");
    t.Send("\033");
    std::vector<PcKey> got;
    if (auto key = t.Device().LookForKey(t.Device().Now() + 0.1)) got.push_back(*key);
    t.Send("OA");
    while (auto key = t.Device().LookForKey(t.Device().Now() + 0.1)) got.push_back(*key);
    if (c.oneKey) {
      EXPECT_EQ(got, std::vector<PcKey>{Named("Up")});
    } else {
      EXPECT_EQ(got, (std::vector<PcKey>{Named("Esc"), KeyForChar('O'), KeyForChar('A')}));
    }
  }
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

}  // namespace
}  // namespace kelvara
