// The console session and the console operations run against the script device:
// keys, pauses, tones, the Ctrl+C trap, line entry on the screen, the banner and
// the fatal report.
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/pc_keys.h"
#include "devices/script/script_device.h"
#include "entry/entry_eraser.h"
#include "entry/input_line.h"
#include "widgets/widgets.h"

namespace kelvara {
namespace {

using enum Colour;

// What is left of a run once its session has closed. The screen and the clock are copies, so tests
// can look at them when ConsoleScreen would already throw.
struct Outcome {
  std::string out;  // what the script's reports printed
  // 0 when the body returned normally.
  int status = -1;  // ProgramExit status; -2 when the script ran out
  Screen screen;
  // Seconds on the device's clock at the moment the body ended, however it ended.
  double clock = 0;
};

// Runs the body in a session on a device that plays the script, and turns the ways a program ends
// into a status. Any other exception passes through to the test, so no Outcome comes back from it.
Outcome RunWith(const std::string& script, const std::function<void()>& body) {
  std::istringstream in(script);
  std::ostringstream out;
  ScriptDevice device(in, out);
  Outcome run;
  {
    // The session has a block of its own so that it ends before the output is read and before
    // another run opens one. The device is declared outside it and therefore outlives it.
    ConsoleSession session(device);
    try {
      body();
      run.status = 0;
    } catch (const ProgramExit& e) {
      run.status = e.status;
    } catch (const InputEnded&) {
      run.status = -2;
    }
    // Copied while the session is still open, because ConsoleScreen throws without one. This also
    // runs after a caught exception, so a test can look at the screen of an entry that was cut
    // short.
    run.screen = ConsoleScreen();
    run.clock = device.Now();
  }
  run.out = out.str();
  return run;
}

// Rows and columns count from 1, and the text is the raw PC character codes without colours. The
// stretch has to stay within the row: column 7 with length 15 reads columns 7 to 21, and the
// default length fits only column 1.
std::string RowText(const Screen& s, int row, int col = 1, int len = kCols) {
  std::string t;
  for (int c = col; c < col + len; ++c) t += static_cast<char>(s.At(row, c).ch);
  return t;
}

// The handler has no state of its own, so its count is kept here and outlasts a test. A test that
// reads the count sets it to 0 first.
int handlerRuns = 0;
void CountingHandler() {
  ++handlerRuns;
}

TEST(Session, OperationsNeedAnOpenSession) {
  EXPECT_THROW(MoveCursor(1, 1), std::logic_error);
  EXPECT_THROW(ReadKey(), std::logic_error);
  EXPECT_THROW(ConsoleScreen(), std::logic_error);
  EXPECT_THROW(TakeBottomRow(), std::logic_error);
  EXPECT_THROW(EntryScreen(), std::logic_error);
  EXPECT_THROW(EntryEraser(), std::logic_error);
  EXPECT_THROW(InputLine("", false), std::logic_error);
  EXPECT_EQ(OpenSessionDevice(), nullptr) << "asked from outside the program, so no throw";
  // A session that has ended leaves none open.
  Outcome run = RunWith("", [] { WriteText("x", false); });
  // This reads the copy in the Outcome, so it works although the session is over; the write on the
  // next line needs a live session and throws.
  EXPECT_EQ(run.screen.At(1, 1).ch, 'x');
  EXPECT_THROW(WriteText("y", false), std::logic_error);
}

// The refusal must leave the first session as it was and must not hinder a later one.
TEST(Session, OnlyOneAtATime) {
  std::istringstream in;
  std::ostringstream out;
  ScriptDevice device(in, out);
  Outcome run = RunWith("", [&] {
    // The cursor is placed before the refused attempt. Text that then lands at row 5, column 7
    // shows that both the session and its cursor were left alone.
    MoveCursor(5, 7);
    EXPECT_THROW(ConsoleSession second(device), std::logic_error);
    WriteText("still the first", false);
  });
  EXPECT_EQ(RowText(run.screen, 5, 7, 15), "still the first")
      << "the refused session took nothing over";
  EXPECT_EQ(run.status, 0);
  Outcome next = RunWith("", [] { WriteText("a new one", false); });
  EXPECT_EQ(RowText(next.screen, 1, 1, 9), "a new one");
}

TEST(Session, HoldsItsDeviceAndScreen) {
  std::istringstream in;
  std::ostringstream out;
  ScriptDevice device(in, out);
  {
    ConsoleSession session(device);
    EXPECT_EQ(OpenSessionDevice(), &device);
    WriteText("shown", false);
    EXPECT_EQ(RowText(session.ScreenNow(), 1, 1, 5), "shown");
    // The addresses are compared, not the contents: both calls must give the same screen object,
    // not a copy.
    EXPECT_EQ(&session.ScreenNow(), &ConsoleScreen());
  }
  EXPECT_EQ(OpenSessionDevice(), nullptr);
}

// The script is read in the constructor, so a bad line throws before any session exists. A wait
// has to be a finite number that is not negative, with nothing after it: "wait 2s" is refused for
// its trailing letter.
TEST(Script, RefusesLinesOutsideTheFormat) {
  for (const char* bad : {"key Foo\n", "key\n", "wait -1\n", "wait nan\n", "wait inf\n",
                          "wait 2s\n", "dump colours\n", "press A\n", "cursor 1\n"}) {
    std::istringstream in(bad);
    std::ostringstream out;
    EXPECT_THROW(ScriptDevice(in, out), std::runtime_error) << bad;
  }
  // Comments, empty lines and a text line without any characters are accepted, and one key line
  // may name several keys.
  std::istringstream in(
      "# a comment\n\ntext\nkey F12 Alt+Z Ctrl+Z\nwait 0.5\ndump attrs\nsounds\n");
  std::ostringstream out;
  EXPECT_NO_THROW(ScriptDevice(in, out));
}

// The expected values are 18.2 ticks a second rounded to the nearest whole tick: 3 seconds are
// 54.6 and give 55, while 2 seconds are 36.4 and give 36.
TEST(Pause, TicksAreEighteenASecondPlusOnePerFive) {
  EXPECT_EQ(PauseTicks(1), 18);
  EXPECT_EQ(PauseTicks(2), 36);
  EXPECT_EQ(PauseTicks(3), 55);
  EXPECT_EQ(PauseTicks(5), 91);
  EXPECT_EQ(PauseTicks(10), 182);
}

// The key is due at 5 seconds, well after the pause. ReadKey does not wait for it and returns an
// empty string, so the clock stays where the pause left it: 36 ticks, about 1.978 seconds rather
// than 2.
TEST(Pause, RunsItsTicksWhenNoKeyComes) {
  std::string key = "unset";
  Outcome run = RunWith("wait 5\ntext A\n", [&] {
    Pause(2);
    key = ReadKey();
  });
  EXPECT_EQ(key, "");
  EXPECT_NEAR(run.clock, 36 / 18.2, 1e-9);
}

// The pause notices the key without taking it. It therefore stops at 1.0 instead of 1.978 seconds,
// and the first ReadKey still finds the A.
TEST(Pause, KeyEndsItAndStaysInTheBuffer) {
  std::string first, second;
  Outcome run = RunWith("wait 1\ntext A\n", [&] {
    Pause(2);
    first = ReadKey();
    second = ReadKey();
  });
  EXPECT_NEAR(run.clock, 1.0, 1e-9);
  EXPECT_EQ(first, "A");
  EXPECT_EQ(run.status, -2) << "the second ReadKey found the script at its end";
}

// A keyboard that also reports Shift, Ctrl or Alt pressed by itself, as a
// browser does: each press comes at its time on the device's clock.
class ModifierKeyboard : public Device {
 public:
  // Presses must be listed in order of time, because only the next one in the list is ever looked
  // at.
  struct Press {
    double at;
    PcKey key;
  };
  explicit ModifierKeyboard(std::vector<Press> presses) : presses_(std::move(presses)) {}

  // LookForKey and Sleep behave alike here: both give back the next press if it is due by the
  // deadline, and otherwise let the time pass.
  std::optional<PcKey> LookForKey(double deadline) override { return Next(deadline); }
  std::optional<PcKey> Sleep(double deadline) override { return Next(deadline); }
  double Now() override { return now_; }
  void Present(const Screen&, bool) override {}
  void Play(const Sound&) override {}

 private:
  // Moves the clock to the next press or to the deadline, whichever comes first. With the clock at
  // 0 and a press at 0.5, a deadline of 0.25 moves the clock to 0.25 and returns nothing; a
  // deadline of 2 moves it to 0.5 and returns the press.
  std::optional<PcKey> Next(double deadline) {
    // A deadline already past counts as now, so a mere poll still collects a press that has become
    // due.
    if (next_ < presses_.size() && presses_[next_].at <= std::max(deadline, now_)) {
      // An overdue press must not turn the clock back, hence the maximum.
      now_ = std::max(now_, presses_[next_].at);
      return presses_[next_++].key;
    }
    // Only an endless wait with no presses left ends the run. Without this the clock would jump to
    // kForever; a wait with a real deadline simply runs out and returns nothing.
    if (next_ == presses_.size() && deadline == kForever) throw InputEnded{-2};
    now_ = std::max(now_, deadline);
    return std::nullopt;
  }

  std::vector<Press> presses_;
  size_t next_ = 0;
  // Time passes only inside Next, so the clock depends on what the program asks for and not on how
  // fast the test runs.
  double now_ = 0;
};

// A press of modifiers only. The character and scan code keep the defaults of PcKey, and
// modifierAlone is what sets it apart from a real key.
PcKey Alone(uint8_t shifts) {
  PcKey key;
  key.shifts = shifts;
  key.modifierAlone = true;
  return key;
}

// Runs `body` on the keyboard; the clock when it ended, or -1 when the
// presses ran out first.
double RunOnKeyboard(std::vector<ModifierKeyboard::Press> presses,
                     const std::function<void()>& body) {
  // Declared before the session, which uses it, and so destroyed after it.
  ModifierKeyboard keyboard(std::move(presses));
  ConsoleSession session(keyboard);
  try {
    body();
  } catch (const InputEnded&) {
    // The clock starts at 0 and never goes back, so -1 cannot be mistaken for a time.
    return -1;
  }
  return keyboard.Now();
}

// Keys that stream in while the program is busy are kept up to the buffer's
// size, the first of them; the rest are dropped.
TEST(KeyBuffer, AStreamDuringADelayKeepsOnlyWhatTheBufferHolds) {
  std::vector<ModifierKeyboard::Press> presses;
  // One press every microsecond: the whole stream lies within the first tenth of a second.
  for (int i = 0; i < 100000; ++i) {
    presses.push_back({i * 1e-6, KeyForChar(static_cast<uint8_t>('a' + i % 26))});
  }
  std::vector<std::string> keys;
  RunOnKeyboard(presses, [&] {
    DelayLoop(65);
    // ReadKey returns an empty string once nothing is left. The limit of 300 lies above the
    // expected 256, so a buffer that holds too much shows up in the size without reading the whole
    // stream.
    for (std::string k = ReadKey(); !k.empty() && keys.size() < 300; k = ReadKey()) {
      keys.push_back(k);
    }
  });
  // The buffer holds 256 keys: the first 256 pressed, in their order.
  ASSERT_EQ(keys.size(), 256u);
  // The letters repeat every 26 keys, so the key at index 255 must be 'v' (255 % 26 is 21).
  // Neighbours always differ, which makes a skipped or swapped key visible.
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i], std::string(1, static_cast<char>('a' + i % 26))) << i;
  }
}

TEST(Pause, ModifierAloneEndsItAndLeavesTheBufferEmpty) {
  for (uint8_t shifts : {uint8_t{kLeftShift}, uint8_t{kRightShift}, uint8_t{kCtrl}, uint8_t{kAlt},
                         uint8_t{kCtrl | kNumLock}}) {
    SCOPED_TRACE(static_cast<int>(shifts));
    handlerRuns = 0;
    std::string key = "unset";
    // The x comes at 3 seconds, after the pause would have ended by itself at about 1.978, so only
    // the modifier can account for an end at 0.5. It also shows that ReadKey does not reach ahead
    // for a later key.
    const double end = RunOnKeyboard({{0.5, Alone(shifts)}, {3.0, PcKey{'x', 45, 0}}}, [&] {
      // The trap is armed so that taking Ctrl alone for Ctrl+C would show in the handler's count.
      ArmCtrlCTrap(CountingHandler);
      Pause(2);
      key = ReadKey();
    });
    EXPECT_DOUBLE_EQ(end, 0.5) << "the press ended the pause at once";
    EXPECT_EQ(key, "") << "the press left no key";
    EXPECT_EQ(handlerRuns, 0) << "Ctrl alone is not the trap key";
  }
}

TEST(Pause, AfterAModifierAloneTheNextKeyIsTheFirstRead) {
  std::string first, second;
  const double end =
      RunOnKeyboard({{0.25, Alone(kLeftShift)}, {0.5, PcKey{'A', 30, kLeftShift}}}, [&] {
        Pause(2);
        Pause(2);
        first = ReadKey();
        // This keyboard has no presses left, yet ReadKey returns an empty string: InputEnded is
        // thrown only for an endless wait. With a ScriptDevice the same call would end the run.
        second = ReadKey();
      });
  EXPECT_DOUBLE_EQ(end, 0.5) << "Shift ended the first pause, A the second";
  EXPECT_EQ(first, "A");
  EXPECT_EQ(second, "");
}

TEST(Keyboard, ModifierAloneIsNoKeyForReadKeyOrWaitAnyKey) {
  std::string polled = "unset", after = "unset";
  const double end =
      RunOnKeyboard({{0, Alone(kAlt)}, {1, Alone(kLeftShift)}, {2, PcKey{'q', 16, 0}}}, [&] {
        // Alt is due at time 0, so this poll does meet the press and drops it.
        polled = ReadKey();
        WaitAnyKey();
        after = ReadKey();
      });
  EXPECT_EQ(polled, "") << "Alt alone gave ReadKey nothing";
  EXPECT_DOUBLE_EQ(end, 2) << "WaitAnyKey went on past Shift alone to the q";
  EXPECT_EQ(after, "") << "WaitAnyKey consumed the q";
  // Modifiers alone and nothing else: WaitAnyKey is still waiting when they run out.
  EXPECT_EQ(RunOnKeyboard({{0, Alone(kCtrl)}, {1, Alone(kRightShift)}}, [] { WaitAnyKey(); }), -1);
}

// A modifier comes before each real key, so one that typed a character or ended the entry early
// would change the line.
TEST(InputLine, ModifiersAloneTypeNothing) {
  std::string line = "unset";
  std::string row;
  RunOnKeyboard({{0, Alone(kLeftShift)},
                 {0.1, PcKey{'1', 2, 0}},
                 {0.2, Alone(kCtrl)},
                 {0.3, PcKey{'2', 3, 0}},
                 {0.4, Alone(kAlt)},
                 {0.5, PcKey{13, 28, 0}}},
                [&] {
                  MoveCursor(3, 1);
                  line = InputLine("? ", false);
                  // The row is read inside the body because RunOnKeyboard hands back only the
                  // clock, not the screen.
                  row = RowText(ConsoleScreen(), 3, 1, 6);
                });
  EXPECT_EQ(line, "12");
  EXPECT_EQ(row, "? 12  ");
}

// Each number goes out as a whole. The first three on row 2 take 3, 3 and 10 columns, which puts
// the last trailing blank in column 16 and leaves column 17 untouched.
TEST(WriteNumber, SignOrBlankThenTheNumberThenOneBlankAsOneItem) {
  Outcome run = RunWith("", [] {
    // These differ from the colours of an untouched cell, so the checks of columns 16 and 17 can
    // tell a written blank from an empty cell.
    SetColours(Yellow, Blue);
    MoveCursor(2, 1);
    WriteNumber(5, Precision::Single, false);
    WriteNumber(-5, Precision::Single, false);
    WriteNumber(1.0 / 3, Precision::Single, true);
    WriteNumber(1.0 / 3, Precision::Double, false);
    MoveCursor(4, 78);
    WriteNumber(5, Precision::Single, false);  // three characters fit in 78-80
    WriteNumber(5, Precision::Single, false);  // none left: the next row
    MoveCursor(6, 78);
    // The item "-25 " needs four columns and three are left, so all of it moves to row 7 and
    // columns 78 to 80 stay blank.
    WriteNumber(-25, Precision::Double, false);  // four do not fit in 78-80
  });
  EXPECT_EQ(RowText(run.screen, 2, 1, 17), " 5 -5  .3333333  ");
  EXPECT_EQ(run.screen.At(2, 16).fg, Yellow) << "the trailing blank before the line end is written";
  EXPECT_EQ(run.screen.At(2, 17).fg, LightGrey);
  EXPECT_EQ(RowText(run.screen, 3, 1, 20), " .3333333333333333  ");
  EXPECT_EQ(RowText(run.screen, 4, 78, 3), " 5 ");
  EXPECT_EQ(RowText(run.screen, 5, 1, 4), " 5  ");
  EXPECT_EQ(RowText(run.screen, 6, 78, 3), "   ");
  EXPECT_EQ(RowText(run.screen, 7, 1, 5), "-25  ");
}

TEST(ReadKey, FunctionKeyIsZeroThenScanCode) {
  std::string key;
  RunWith("key F1\n", [&] { key = ReadKey(); });
  // The size is asserted first because the next two lines index into the string. The leading zero
  // is a character of the string, not its end.
  ASSERT_EQ(key.size(), 2u);
  EXPECT_EQ(key[0], '\0');
  EXPECT_EQ(key[1], 59);
}

TEST(Tone, SecondToneQueuesBehindTheFirst) {
  Outcome run = RunWith("sounds\n", [] {
    ErrorBeep();
    // Asking for a key lets the script go on to its sounds line, which prints what was played. The
    // script then ends, which is why this test does not check the status.
    ReadKey();
  });
  EXPECT_EQ(run.out, "tone 1000 1\ntone 750 1\n");
  // ErrorBeep waits out the first tone, one tick of 1/18.2 second, and leaves the second one
  // queued.
  EXPECT_NEAR(run.clock, 1 / 18.2, 1e-9) << "returns while the second tone sounds";
}

// Each trapped press is dealt with as it comes during the wait, so two presses run the handler
// twice. During line entry they would count as one.
TEST(Trap, SwallowsCtrlCAndRunsHandlerWhileWaiting) {
  handlerRuns = 0;
  std::string after;
  RunWith("key Ctrl+C Ctrl+C\ntext A\ntext B\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    WaitAnyKey();
    after = ReadKey();
  });
  EXPECT_EQ(handlerRuns, 2);
  EXPECT_EQ(after, "B") << "WaitAnyKey took A, not the trapped presses";
}

// Once disarmed, Ctrl+C is an ordinary key and reaches the program as the character with code 3.
TEST(Trap, OffLetsCtrlCThroughAsCode3) {
  std::string key;
  RunWith("key Ctrl+C\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    DisarmCtrlCTrap();
    key = ReadKey();
  });
  EXPECT_EQ(key, "\x03");
}

// The Ctrl+C is what ends the wait here, which leaves the A for ReadKey.
TEST(Trap, OffCtrlCEndsWaitAnyKeyLikeAnyKey) {
  handlerRuns = 0;
  std::string after;
  RunWith("key Ctrl+C\ntext A\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    DisarmCtrlCTrap();
    WaitAnyKey();
    after = ReadKey();
  });
  EXPECT_EQ(handlerRuns, 0);
  EXPECT_EQ(after, "A");
}

TEST(Trap, NotServicedInsideInputLineOnlyAfterEnter) {
  handlerRuns = 0;
  std::string line;
  int runsAfterInput = -1;
  RunWith("text 1\nkey Ctrl+C Ctrl+C\ntext 2\nkey Enter\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    line = InputLine("? ", false);
    // The count is taken before the next console call. It is still 0 although Enter has ended the
    // entry; the handler gets its turn only afterwards, and MoveCursor is the one call left in the
    // body.
    runsAfterInput = handlerRuns;
    MoveCursor(1, 1);
  });
  EXPECT_EQ(line, "12");
  EXPECT_EQ(runsAfterInput, 0);
  EXPECT_EQ(handlerRuns, 1) << "several presses set the flag once";
}

// The script types a blank, abc and two blanks. All six characters are echoed, but the returned
// line has lost the blanks at both ends. The second argument, true, adds "? " to the prompt, so
// typing starts at column 30.
TEST(InputLine, PromptEchoAndLineEnd) {
  std::string line;
  Outcome run = RunWith("text  abc  \nkey Enter\n", [&] {
    MoveCursor(5, 10);
    SetColours(Yellow, Blue);
    line = InputLine("Another conversion", true);
  });
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(RowText(run.screen, 5, 10, 26), "Another conversion?  abc  ");
  EXPECT_EQ(run.screen.At(5, 30).fg, Yellow);
  EXPECT_EQ(run.screen.Row(), 6);
  EXPECT_EQ(run.screen.Col(), 1);
}

// The comma makes the first entry unacceptable. Enter takes the cursor from row 3 to row 4, the
// message goes on row 5, and the prompt is written again at column 1 of row 6, not at its first
// place in column 5.
TEST(InputLine, RefusedEntryAsksAgainWhereTheCursorIs) {
  std::string line;
  Outcome run = RunWith("text a,b\nkey Enter\ntext 7\nkey Enter\n", [&] {
    MoveCursor(3, 5);
    line = InputLine("Value > ", false);
  });
  EXPECT_EQ(line, "7");
  EXPECT_EQ(RowText(run.screen, 3, 5, 11), "Value > a,b");
  EXPECT_EQ(RowText(run.screen, 4, 1, 1), " ");
  EXPECT_EQ(RowText(run.screen, 5, 1, 15), "Redo from start");
  EXPECT_EQ(RowText(run.screen, 6, 1, 9), "Value > 7");
}

TEST(InputLine, LongLineWrapsScrollsAndEditsAcrossRows) {
  std::string line;
  // The prompt sits at row 24, column 71; the typed line runs past column 80,
  // which scrolls the screen, and is then edited back across the row boundary.
  Outcome run = RunWith(
      "text 0123456789ABCDEFGHIJ\nkey Left Left Left Left Left Left Left Left Left "
      "Left Left Left\nkey Backspace\ntext #\nkey End Enter\n",
      [&] {
        MoveCursor(3, 1);
        WriteText("marker", false);
        MoveCursor(24, 71);
        line = InputLine("> ", false);
      });
  // Eight characters fit in columns 73 to 80 and twelve go on the next row. Twelve steps left put
  // the cursor on the 8, the first character of that second row, so Backspace has to reach back
  // over the row boundary and pull the rest along.
  EXPECT_EQ(line, "0123456#9ABCDEFGHIJ") << "Backspace took the 7, then # overwrote the 8";
  EXPECT_EQ(RowText(run.screen, 1, 1, 6), "marker") << "scrolled up twice";
  // The wrap past column 80 scrolls once and the line end after Enter scrolls again, so the marker
  // goes from row 3 to row 1 and the prompt from row 24 to row 22.
  EXPECT_EQ(RowText(run.screen, 22, 71, 10), "> 0123456#");
  EXPECT_EQ(RowText(run.screen, 23, 1, 12), "9ABCDEFGHIJ ");
  EXPECT_EQ(run.screen.Row(), 24);
  EXPECT_EQ(run.screen.Col(), 1);
}

// The ten characters fill columns 71 to 80 exactly, so the cursor is waiting to wrap when Enter
// comes.
TEST(InputLine, PromptEndingInColumn80LeavesOneLineEndForAnEmptyEntry) {
  Outcome run = RunWith("key Enter\n", [] {
    MoveCursor(5, 71);
    InputLine("0123456789", false);
  });
  EXPECT_EQ(RowText(run.screen, 5, 71, 10), "0123456789");
  EXPECT_EQ(run.screen.Row(), 6) << "the pending wrap and the line end are one";
  EXPECT_EQ(run.screen.Col(), 1);
}

// The first key makes the pending wrap happen, so the tab counts from column 1 of row 6. Its eight
// blanks are echoed but dropped from the returned line.
TEST(InputLine, TypingAfterAPromptEndingInColumn80StartsOnTheNextRow) {
  std::string line;
  Outcome run = RunWith("key Tab\ntext ab\nkey Enter\n", [&] {
    MoveCursor(5, 71);
    line = InputLine("0123456789", false);
  });
  EXPECT_EQ(line, "ab") << "a tab from column 1 is eight blanks";
  EXPECT_EQ(RowText(run.screen, 6, 1, 11), "        ab ");
  EXPECT_EQ(run.screen.Row(), 7);
  EXPECT_EQ(run.screen.Col(), 1);
}

TEST(InputLine, EchoInColumn80OfRow24ScrollsOnlyWithTheNextCharacter) {
  // The script has no Enter, so it runs out in the middle of the entry. RunWith still copies the
  // screen, which shows the echo before any line end.
  const auto typing = [](const std::string& keys) {
    return RunWith("text " + keys + "\n", [] {
      MoveCursor(1, 1);
      WriteText("top", false);
      MoveCursor(24, 71);
      InputLine("> ", false);
    });
  };
  Outcome full = typing("abcdefgh");
  EXPECT_EQ(RowText(full.screen, 1, 1, 3), "top") << "nothing scrolled yet";
  EXPECT_EQ(RowText(full.screen, 24, 71, 10), "> abcdefgh");
  // The eighth character stands in column 80 and the cursor stays there with the wrap pending. The
  // ninth, in the next run, carries it out and scrolls the screen.
  EXPECT_TRUE(full.screen.PendingWrap());
  EXPECT_EQ(full.screen.Row(), 24);
  EXPECT_EQ(full.screen.Col(), 80);

  Outcome more = typing("abcdefghi");
  EXPECT_EQ(RowText(more.screen, 23, 71, 10), "> abcdefgh");
  EXPECT_EQ(RowText(more.screen, 24, 1, 2), "i ");
  EXPECT_EQ(more.screen.Row(), 24);
  EXPECT_EQ(more.screen.Col(), 2);
}

// EntryEraser: what refused entries echoed is taken off the screen again, the
// rows they wrapped onto included, and the cells under them come back as they
// were, characters and colours.
TEST(EntryEraser, PutsBackWhatAWrappedEntryCovered) {
  Outcome run = RunWith("text " + std::string(30, '7') + "\nkey Enter\n", [] {
    SetColours(Yellow, Blue);
    MoveCursor(6, 75);
    WriteText("#####", false);  // row 6 columns 75-79
    MoveCursor(7, 1);
    WriteText("frame", false);  // row 7 columns 1-5
    SetColours(BrightWhite, Red);
    MoveCursor(6, 60);
    // The eraser has to exist before the entry starts, since it puts back only what is typed
    // during its lifetime.
    EntryEraser typed;
    InputLine("> ", false);
    typed.Erase();
  });
  // The typed text starts at column 62: 19 characters fill row 6 and 11 go on to row 7. Erasing
  // leaves 13 blanks up to column 74, then the marks in columns 75 to 79 and the blank in column
  // 80.
  EXPECT_EQ(RowText(run.screen, 6, 60, 21), "> " + std::string(13, ' ') + "##### ")
      << "the prompt stays";
  EXPECT_EQ(run.screen.At(6, 76).fg, Yellow);
  EXPECT_EQ(run.screen.At(6, 76).bg, Blue);
  EXPECT_EQ(RowText(run.screen, 7, 1, 12), "frame       ");
  EXPECT_EQ(run.screen.At(7, 2).fg, Yellow);
  EXPECT_EQ(run.screen.At(7, 9).bg, Black) << "a cell that was blank is blank in its own colours";
}

// Ten characters are echoed and four are taken back before Enter, yet all ten cells must get their
// dots again.
TEST(EntryEraser, ErasesTheLongestTheEchoWasAndLeavesCellsDrawnOverSince) {
  Outcome run =
      RunWith("text abcdefghij\nkey Backspace Backspace Backspace Backspace\nkey Enter\n", [] {
        MoveCursor(2, 1);
        WriteText("..........", false);
        MoveCursor(2, 1);
        EntryEraser typed;
        InputLine("", false);
        // Column 3 held the echoed c. Its cell no longer shows the echo when Erase runs, so the X
        // is kept while its neighbours are restored.
        MoveCursor(2, 3);
        WriteText("X", false);  // drawn over the echo before it is erased
        typed.Erase();
      });
  EXPECT_EQ(RowText(run.screen, 2, 1, 10), "..X.......");
}

TEST(EntryEraser, NestedErasersAndEntriesTypedWithoutOne) {
  Outcome run = RunWith("text aaa\nkey Enter\ntext bbb\nkey Enter\ntext ccc\nkey Enter\n", [] {
    MoveCursor(1, 1);
    InputLine("", false);  // no eraser: not kept
    EntryEraser outer;
    MoveCursor(2, 1);
    InputLine("", false);
    {
      EntryEraser inner;
      MoveCursor(3, 1);
      InputLine("", false);
    }  // ends without erasing: its entry is left to the outer eraser
    EntryEraser fresh;
    fresh.Erase();  // nothing typed since it began
    EXPECT_EQ(RowText(ConsoleScreen(), 3, 1, 3), "ccc");
    // The outer eraser covers rows 2 and 3, the second of these taken over from the inner one. The
    // entry on row 1 was typed before it began and stays.
    outer.Erase();
  });
  EXPECT_EQ(RowText(run.screen, 1, 1, 3), "aaa");
  EXPECT_EQ(RowText(run.screen, 2, 1, 3), "   ");
  EXPECT_EQ(RowText(run.screen, 3, 1, 3), "   ");
}

TEST(EntryEraser, AnEntryThatScrolledTheScreenIsErasedWhereItWentTo) {
  Outcome run = RunWith("text " + std::string(15, 'z') + "\nkey Enter\n", [] {
    MoveCursor(23, 70);
    WriteText("keep", false);
    MoveCursor(24, 75);
    EntryEraser typed;
    // Columns 75-80, then the screen scrolls for the rest; the line end after
    // Enter scrolls it once more.
    InputLine("", false);
    typed.Erase();
  });
  // The screen scrolls twice, so text written on row 23 ends up on row 21 and the echo that began
  // on row 24 ends on row 22. The erasing has to follow the echo there; its other nine characters
  // stand on row 23.
  EXPECT_EQ(RowText(run.screen, 21, 70, 4), "keep") << "scrolled up with the screen";
  EXPECT_EQ(RowText(run.screen, 22, 75, 6), "      ");
  EXPECT_EQ(RowText(run.screen, 23, 1, 10), std::string(10, ' '));
}

// An entry asked again and again keeps only its latest echoes: an eraser puts
// back what lay under the oldest of those, not what lay under the first of all.
TEST(EntryEraser, KeepsTheLatestEntriesOnly) {
  std::string script;
  for (int i = 0; i < 70; ++i)
    script += std::string("text ") + static_cast<char>('A' + i % 26) + "\nkey Enter\n";
  // Entries count from 1 and the letters repeat after 26: entry 1 typed A and entry 6 typed F.
  const auto letterOfEntry = [](int n) { return static_cast<char>('A' + (n - 1) % 26); };
  // Types the given number of entries over the same cell, erases them, and returns the character
  // that comes back. That character tells which entry was the oldest one still kept.
  const auto erasedAfter = [&](int entries) {
    char left = 0;
    RunWith(script, [&] {
      MoveCursor(5, 1);
      WriteText(".", false);
      EntryEraser typed;
      for (int i = 0; i < entries; ++i) {
        MoveCursor(5, 1);
        InputLine("", false);
      }
      typed.Erase();
      left = static_cast<char>(ConsoleScreen().At(5, 1).ch);
    });
    return left;
  };
  // Up to 64 entries are kept. With 64, the first is still there and gives back the dot. With 65
  // the oldest kept is the second, which covered the A; with 70 it is the seventh, which covered
  // the F.
  EXPECT_EQ(erasedAfter(64), '.');
  EXPECT_EQ(erasedAfter(65), letterOfEntry(1)) << "the first entry let go";
  EXPECT_EQ(erasedAfter(70), letterOfEntry(6));
}

// Row 25 kept aside and put back, and the end of the run's rule: a character
// that still stands there as it stood when the row was taken becomes a blank in
// its own colours; what was written since stays.
TEST(BottomRow, PutBackAndItsLeftoversBlanked) {
  Outcome run = RunWith("", [] {
    SetColours(BrightWhite, DarkGrey);
    MoveCursor(25, 30);
    WriteText("Press any key", false);
    // The saved row serves twice: to restore the row, and later as the pattern that leftovers are
    // compared with.
    const BottomRow banner = TakeBottomRow();
    SetColours(BrightWhite, Red);
    MoveCursor(25, 1);
    WriteText(std::string(kCols, '!'), false);
    PutBackBottomRow(banner);
    EXPECT_EQ(RowText(ConsoleScreen(), 25, 30, 13), "Press any key");
    EXPECT_EQ(ConsoleScreen().At(25, 1).bg, Black) << "cells and colours as they were";

    SetColours(LightGrey, Black);
    MoveCursor(25, 28);
    WriteText("a listing", false);  // columns 28-36, over "Press a"
    MoveCursor(25, 40);
    SetColours(BrightWhite, DarkGrey);
    WriteText("k", false);  // the same character in the same colours: a leftover
    // Both the character and its colours have to match the saved cell. The listing differs from it
    // and stays, while the rest of the old text, up to column 42, turns blank.
    BlankBottomRowLeftovers(banner);
  });
  EXPECT_EQ(RowText(run.screen, 25, 28, 15), "a listing      ");
  EXPECT_EQ(run.screen.At(25, 40).bg, DarkGrey) << "blanked in its own colours";
  EXPECT_EQ(run.screen.At(25, 28).fg, LightGrey);
  EXPECT_EQ(RowText(run.screen, 25, 1, 27), std::string(27, ' '));
}

// Plain output tells how many of its characters took the cursor to a new row.
TEST(WritePlain, CountsTheRowsBegun) {
  struct Case {
    int row, column;
    std::string text;
    // A row counts as soon as the cursor moves to it: "abc" from column 78 ends in column 80 and
    // already gives 1. A carriage return adds nothing, so "a\r\nb\n" gives 2.
    int newRows;
  } cases[] = {
      {1, 1, "abc", 0},    {1, 1, "a\r\nb\n", 2},
      {1, 78, "abc", 1},    // on to the next row after column 80
      {1, 77, "\t", 1},     // blanks to column 80 and on
      {25, 1, "x\n", 1},    // the whole screen scrolls
      {3, 5, "\r\b\a", 0},  // no line feed
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that never came back cannot pass for 0.
    int newRows = -1;
    RunWith("", [&] {
      MoveCursor(c.row, c.column);
      newRows = WritePlain(c.text);
    });
    EXPECT_EQ(newRows, c.newRows) << testing::PrintToString(c.text);
  }
}

TEST(InputLine, ShortBeepForRefusedKeys) {
  Outcome run = RunWith("key F1\ntext x\nkey Enter\nsounds\n", [] {
    InputLine("", false);
    // Lets the script reach its sounds line, as ReadKey does in the tone test. The refused F1 is
    // reported as a beep, not as a pair of tones.
    ReadKey();
  });
  EXPECT_EQ(run.out, "beep\n");
}

// Home puts the cursor on the 1 before the break, but *Break* is written after the end of the
// typed text and so does not cover it. The A is the key that then ends the program.
TEST(InputLine, UntrappedCtrlCBreaks) {
  Outcome run = RunWith("text 12\nkey Home Ctrl+C\ntext A\n", [] {
    MoveCursor(10, 1);
    InputLine("N? ", false);
  });
  EXPECT_EQ(RowText(run.screen, 10, 1, 12), "N? 12*Break*");
  EXPECT_EQ(RowText(run.screen, 11, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(run.status, kFatalExitStatus);
  EXPECT_EQ(run.screen.Row(), 12);
}

TEST(FatalError, ReportNamesFaultModuleAndAddress) {
  Outcome run = RunWith("text A\n", [] {
    MoveCursor(20, 1);
    SetColours(BrightWhite, Blue);
    WriteText("x", false);
    ReportFatalError("Division by zero");
  });
  const std::string report = RowText(run.screen, 21, 1, 68);
  // The fixed part is 52 characters long. Four upper-case hexadecimal digits follow, of which only
  // the form is checked, and then blanks.
  EXPECT_EQ(report.substr(0, 52), "Division by zero in module KVR101   at address 1D3A:");
  EXPECT_EQ(report.substr(52, 4).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(report.substr(56), std::string(12, ' '));
  EXPECT_EQ(RowText(run.screen, 23, 1, 31), "Hit any key to return to system");
  // The body had set bright white on blue, and the report takes no notice of it.
  EXPECT_EQ(run.screen.At(21, 1).fg, LightGrey) << "written in the colours the cells had";
  EXPECT_EQ(run.status, kFatalExitStatus);
}

TEST(FatalError, AnyKeyEndsItEvenATrappedCtrlC) {
  handlerRuns = 0;
  Outcome run = RunWith("key Ctrl+C\nsounds\n", [] {
    ArmCtrlCTrap(CountingHandler);
    ReportFatalError("Overflow");
  });
  EXPECT_EQ(run.status, kFatalExitStatus) << "the Ctrl+C was the key; the script did not run out";
  EXPECT_EQ(handlerRuns, 0);
  // The line stands three rows below the one the cursor was on, as it does from row 20 to row 23
  // in the test above.
  EXPECT_EQ(RowText(run.screen, 4, 1, 31), "Hit any key to return to system");
}

struct BannerCase {
  std::string text;
  int centre;
  // The column of the banner's first cell, counting the blank that is put before the text.
  int column;
};

// The case's name in test listings.
void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.text.size() << "CharsCentredOn" << c.centre;
}

class BannerColumn : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerColumn, CentredWithHalvesToEven) {
  const BannerCase c = GetParam();
  Outcome run =
      RunWith("text A\n", [&] { ScrollBanner(25, c.centre, BrightWhite, DarkGrey, c.text); });
  const std::string padded = " " + c.text + " ";
  // The key is there from the start, so the banner stops after its first frame, which is already
  // rotated by one: the leading blank has gone to the end.
  const std::string rotated = padded.substr(1) + padded[0];
  EXPECT_EQ(RowText(run.screen, 25, c.column, static_cast<int>(padded.size())), rotated);
  EXPECT_EQ(run.screen.At(25, c.column - 1).ch, ' ');
  EXPECT_EQ(run.screen.At(25, c.column).fg, BrightWhite);
}

// With its two blanks the first text is 20 wide: 40 - 10 is 30. The second is 21 wide: 29.5 goes
// to the even 30. The third is 25 wide: 46.5 goes to the even 46, where rounding up would give 47.
INSTANTIATE_TEST_SUITE_P(Widths, BannerColumn,
                         ::testing::Values(BannerCase{"Press any key.....", 40, 30},
                                           BannerCase{"Press any key......", 40, 30},
                                           BannerCase{"Calculated Results.....", 59, 46}));

// The padded text is 20 characters long, so the twentieth rotation brings it back to the start.
// The key comes at 1.85 seconds, between the nineteenth frame at 1.8 and the twentieth at 1.9, and
// the banner still finishes that frame's tenth of a second.
TEST(Banner, TwentiethFrameIsUnrotatedAndKeyIsConsumed) {
  std::string after = "unset";
  Outcome run = RunWith("wait 1.85\ntext A\ntext B\n", [&] {
    ScrollBanner(25, 40, BrightWhite, DarkGrey, "Press any key.....");
    after = ReadKey();
  });
  EXPECT_EQ(RowText(run.screen, 25, 30, 20), " Press any key..... ");
  EXPECT_EQ(after, "B");
  EXPECT_NEAR(run.clock, 2.0, 1e-6) << "twenty frames of a tenth of a second";
}

TEST(Banner, EachFrameIsThePreviousRotatedByOne) {
  const std::string padded = " Press any key..... ";
  for (int frames = 1; frames <= 3; ++frames) {
    // The key comes at the frame's poll; that frame stays on the screen.
    const std::string wait =
        frames == 1 ? "" : "wait " + std::to_string(0.1 * (frames - 1) - 0.05) + "\n";
    Outcome run = RunWith(wait + "text A\n", [] {
      ScrollBanner(25, 40, BrightWhite, DarkGrey, "Press any key.....");
    });
    // After n frames the first n characters have moved to the end. For n = 3 the wait is 0.15
    // seconds, so the key falls between the second frame at 0.1 and the third at 0.2.
    EXPECT_EQ(RowText(run.screen, 25, 30, 20), padded.substr(static_cast<size_t>(frames)) +
                                                   padded.substr(0, static_cast<size_t>(frames)))
        << frames;
  }
}

// The trapped press runs the handler, whose two tones appear in the output, and does not count as
// the key that ends the banner. The clock passes 0.5 because the banner goes on until the A.
TEST(Banner, TrappedCtrlCBeepsAndTheBannerGoesOn) {
  Outcome run = RunWith("key Ctrl+C\nwait 0.5\ntext A\nsounds\n", [] {
    ArmCtrlCTrap(CtrlCHandler);
    ScrollBanner(17, 59, BrightWhite, LightMagenta, "Calculated Results.....");
    ReadKey();
  });
  EXPECT_EQ(run.out, "tone 1000 1\ntone 750 1\n");
  EXPECT_GT(run.clock, 0.5);
}

}  // namespace
}  // namespace kelvara
