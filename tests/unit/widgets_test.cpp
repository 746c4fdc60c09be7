// Boxes and the logo, drawn on the console model; the ways a value is asked,
// refused and asked again; menus as tables.
#include "widgets/widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "console/console.h"
#include "console/cp437.h"
#include "devices/script/script_device.h"
#include "numbers/checked_math.h"
#include "widgets/ask.h"
#include "widgets/menu.h"

namespace kelvara {
namespace {

using enum Colour;

class Widgets : public ::testing::Test {
 protected:
  Widgets() : device_(script_, out_), session_(device_) {
    SetColours(LightGrey, Black);
    ClearScreen();
    for (int r = 1; r <= kRows; ++r) {
      MoveCursor(r, 1);
      WriteText(std::string(kCols, '.'), false);
    }
  }
  const Screen& Shown() { return ConsoleScreen(); }
  std::string Row(int row, int col, int len) {
    std::string t;
    for (int c = col; c < col + len; ++c) t += static_cast<char>(Shown().At(row, c).ch);
    return t;
  }

  std::istringstream script_;
  std::ostringstream out_;
  ScriptDevice device_;
  ConsoleSession session_;
};

TEST_F(Widgets, BoxFramesFillsAndTitles) {
  DrawBox({.top = 3, .left = 2, .bottom = 14, .right = 76}, BrightWhite, LightBlue, "[Title]");
  EXPECT_EQ(Row(3, 1, 13), Cp437(".╔═[Title]═══"));
  EXPECT_EQ(Row(3, 76, 2), Cp437("╗."));
  EXPECT_EQ(Row(14, 2, 3), Cp437("╚══"));
  EXPECT_EQ(Row(14, 76, 1), Cp437("╝"));
  for (int r = 4; r <= 13; ++r) {
    EXPECT_EQ(Row(r, 2, 1), Cp437("║")) << r;
    EXPECT_EQ(Row(r, 3, 73), std::string(73, ' ')) << r;
    EXPECT_EQ(Row(r, 76, 2), Cp437("║.")) << r;
  }
  EXPECT_EQ(Row(15, 2, 3), "...");
  EXPECT_EQ(Shown().At(8, 40).fg, BrightWhite);
  EXPECT_EQ(Shown().At(8, 40).bg, LightBlue);
  EXPECT_EQ(Attribute(Shown().At(3, 2)), 0x1F);
  // The title's line end comes last: the cursor is left at the start of the
  // row below the top edge, in the box's colours.
  EXPECT_EQ(Shown().Row(), 4);
  EXPECT_EQ(Shown().Col(), 1);
  EXPECT_EQ(Shown().Fg(), BrightWhite);
  EXPECT_EQ(Shown().Bg(), LightBlue);
}

TEST_F(Widgets, EmptyTitleLeavesTheWholeEdge) {
  DrawBox({.top = 5, .left = 10, .bottom = 6, .right = 20}, LightGrey, LightRed);
  EXPECT_EQ(Row(5, 10, 11), Cp437("╔═════════╗"));
  EXPECT_EQ(Row(6, 10, 11), Cp437("╚═════════╝")) << "no inside rows";
}

TEST_F(Widgets, FullWidthBoxDoesNotScroll) {
  DrawBox({.top = 1, .left = 1, .bottom = 10, .right = 80}, LightGrey, LightRed,
          "[Series Circuits]");
  EXPECT_EQ(Row(1, 1, 20), Cp437("╔═[Series Circuits]═"));
  for (int r = 2; r <= 9; ++r) EXPECT_EQ(Row(r, 80, 1), Cp437("║")) << r;
  EXPECT_EQ(Row(10, 80, 1), Cp437("╝"));
  EXPECT_EQ(Row(11, 1, 80), std::string(80, '.'));
  EXPECT_EQ(Row(25, 1, 80), std::string(80, '.'));
}

TEST_F(Widgets, BoxOverBoxReplacesOnlyItsFrame) {
  DrawBox({.top = 3, .left = 5, .bottom = 10, .right = 75}, BrightWhite, LightCyan, "[Outer]");
  PrintAt(8, 7, BrightWhite, LightCyan, "You may choose one of the following:");
  DrawBox({.top = 8, .left = 45, .bottom = 16, .right = 72}, LightCyan, LightMagenta);
  EXPECT_EQ(Row(8, 7, 36), "You may choose one of the following:");
  EXPECT_EQ(Row(8, 45, 1), Cp437("╔"));
  EXPECT_EQ(Row(9, 45, 3), Cp437("║  "));
  EXPECT_EQ(Row(9, 72, 4), Cp437("║  ║")) << "the outer box's edge right of the inner one stays";
  EXPECT_EQ(Row(10, 43, 4), Cp437("══║ ")) << "the inner box cuts the outer bottom edge";
  EXPECT_EQ(Shown().At(10, 50).bg, LightMagenta);
  EXPECT_EQ(Shown().At(9, 20).bg, LightCyan);
}

TEST_F(Widgets, LogoRowsAndCaption) {
  DrawLogo(5, 47, Yellow, LightBlue);
  for (int r : {5, 6, 7, 8, 9}) {
    EXPECT_EQ(Row(r, 46, 1), ".");
    EXPECT_EQ(Row(r, 72, 1), ".");
    for (int c = 47; c <= 71; ++c) {
      const uint8_t ch = Shown().At(r, c).ch;
      EXPECT_TRUE(ch == ' ' || ch == 220) << r << "," << c;
    }
  }
  EXPECT_EQ(Row(6, 47, 25), Row(8, 47, 25)) << "the second row is drawn again as the fourth";
  EXPECT_NE(Row(5, 47, 25), Row(7, 47, 25));
  EXPECT_EQ(Row(10, 47, 25), std::string(25, '.'));
  EXPECT_EQ(Row(11, 47, 9), " KELVARA.");
  EXPECT_EQ(Shown().At(11, 48).fg, LightCyan);
  EXPECT_EQ(Shown().At(11, 48).bg, LightBlue);
  EXPECT_EQ(Shown().At(5, 47).fg, Yellow);
}

// The body run against a script; what the script's reports printed and the
// screen the body left.
struct Outcome {
  std::string out;
  Screen screen;
  double clock = 0;
};
Outcome RunScript(const std::string& script, const std::function<void()>& body) {
  std::istringstream in(script);
  std::ostringstream out;
  ScriptDevice device(in, out);
  Outcome run;
  {
    ConsoleSession session(device);
    body();
    run.screen = ConsoleScreen();
    // One more look for a key lets the script's last reports act.
    try {
      ReadKey();
    } catch (const InputEnded&) {
    }
    run.clock = device.Now();
  }
  run.out = out.str();
  return run;
}

std::string Cells(const Screen& s, int row, int col, int len) {
  std::string t;
  for (int c = col; c < col + len; ++c) t += static_cast<char>(s.At(row, c).ch);
  return t;
}

// The warnings of ErrorBeep (the fault notice sounds one too) up to the report.
int Warnings(const std::string& out) {
  int n = 0;
  for (size_t at = out.find("tone 1000 1"); at != std::string::npos;
       at = out.find("tone 1000 1", at + 1)) {
    ++n;
  }
  return n;
}

const FieldRule kTwoToNine[] = {
    {.breaks = [](double v) { return v > 9; },
     .beeps = true,
     .message = {7, 5, LightRed, LightBlue, "at most 9"},
     .cleared = {5, 12, Yellow, LightBlue}},
    {.breaks = [](double v) { return v < 2; },
     .beeps = false,
     .message = {7, 5, LightRed, LightBlue, "at least 2"},
     .cleared = {5, 12, Yellow, LightBlue}},
};

const NumberField kCountField = {.row = 6,
                                 .column = 5,
                                 .fg = LightCyan,
                                 .bg = LightBlue,
                                 .prompt = "Count? ",
                                 .entry = {12, 10, LightCyan, Blue},
                                 .rules = kTwoToNine};

// An entry refused with "Redo from start" low on the screen scrolls it; when
// a fault then restarts the field, that entry goes too, wherever the scroll
// took it.
TEST(AskField, AFaultErasesAnEntryThatScrolledAway) {
  NumberField field = kCountField;
  field.row = 23;
  field.rules = {};
  double value = 0;
  const Outcome run = RunScript("text 7,7\nkey Enter\ntext 1E400\nkey Enter\ntext 4\nkey Enter\n",
                                [&] { value = AskField(field); });
  EXPECT_EQ(value, 4);
  for (int r = 1; r <= kRows; ++r) {
    EXPECT_EQ(Cells(run.screen, r, 1, kCols).find("7,7"), std::string::npos) << "row " << r;
  }
}

TEST(AskField, RefusesZeroAndBrokenRulesUntilAValueIsAccepted) {
  struct Case {
    const char* typed;  // lines before the accepted 4
    int warnings;
    bool reason;  // a rule's message was shown
  };
  const Case cases[] = {
      {"", 0, false},
      {"text 0\nkey Enter\n", 1, true},       // a 0 beeps, then also breaks "at least 2"
      {"text 1\nkey Enter\n", 0, true},       // breaks a rule that does not beep
      {"text 12\nkey Enter\n", 1, true},      // breaks a rule that beeps
      {"text 1E400\nkey Enter\n", 1, false},  // the fault notice's warning
      {"text 0\nkey Enter\ntext 12\nkey Enter\ntext 1\nkey Enter\n", 2, true},
  };
  for (const Case& c : cases) {
    double value = 0;
    const Outcome run = RunScript(std::string(c.typed) + "text 4\nkey Enter\nsounds\n",
                                  [&] { value = AskField(kCountField); });
    EXPECT_EQ(value, 4) << c.typed;
    EXPECT_EQ(Warnings(run.out), c.warnings) << c.typed;
    EXPECT_EQ(Cells(run.screen, 7, 5, 12), std::string(12, ' ')) << "the reason is blanked";
    EXPECT_EQ(run.screen.At(7, 5).fg, c.reason ? Yellow : LightGrey) << c.typed;
  }
}

TEST(AskField, ARefusalBlanksTheEntryUnlessTheFieldIsSilent) {
  NumberField silent = kCountField;
  silent.zeroBeeps = false;
  silent.rules = {};
  for (const bool beeps : {true, false}) {
    NumberField field = beeps ? kCountField : silent;
    field.rules = {};
    // The screen as the field is asked the second time: what the refusal left.
    double value = -1;
    const Outcome run = RunScript("text 00\nkey Enter\ndump\ntext 5\nkey Enter\n",
                                  [&] { value = AskField(field); });
    EXPECT_EQ(value, 5);
    std::istringstream lines(run.out);
    std::string line;
    for (int i = 0; i < 6; ++i) std::getline(lines, line);
    if (beeps) {
      EXPECT_EQ(line.substr(4, 17), "Count? " + std::string(10, ' ')) << line;
    } else {
      EXPECT_EQ(line.substr(4, 9), "Count? 00") << line;
    }
  }
}

TEST(AskField, ASingleFieldJudgesTheStoredValue) {
  NumberField field = kCountField;
  field.rules = {};
  field.single = true;
  double value = 0;
  // 1E-50 becomes 0 in single precision; 1E39 cannot be stored at all.
  const Outcome run =
      RunScript("text 1E-50\nkey Enter\ntext 1E39\nkey Enter\ntext 0.1\nkey Enter\nsounds\n",
                [&] { value = AskField(field); });
  EXPECT_EQ(value, static_cast<double>(0.1f));
  EXPECT_EQ(Warnings(run.out), 2);
}

const char* const kThreePrompts[] = {"A? ", "B? ", "C? "};
const GivenValuesEntry kThree = {.box = {.top = 2, .left = 2, .bottom = 8, .right = 40},
                                 .boxFg = BrightWhite,
                                 .boxBg = LightBlue,
                                 .firstRow = 4,
                                 .column = 4,
                                 .fg = LightCyan,
                                 .bg = LightBlue,
                                 .prompts = kThreePrompts};

TEST(AskGivenValues, AskedAgainWhileFewerThanTwoAreGiven) {
  float values[3] = {9, 9, 9};
  const Outcome run = RunScript(
      "key Enter\ntext 5\nkey Enter\nkey Enter\n"  // one given
      "text 2\nkey Enter\nkey Enter\ntext 3\nkey Enter\nsounds\n",
      [&] { AskGivenValues(kThree, values); });
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(Warnings(run.out), 0);
  EXPECT_EQ(Cells(run.screen, 4, 4, 5), "A? 2 ");
}

TEST(AskGivenValues, AFaultAsksTheWholePassAgainAtOnce) {
  float values[3] = {};
  // Were the remaining questions asked after the fault, 7 would answer B.
  const Outcome run =
      RunScript("text 1E400\nkey Enter\ntext 7\nkey Enter\ntext 8\nkey Enter\nkey Enter\nsounds\n",
                [&] { AskGivenValues(kThree, values); });
  EXPECT_EQ(values[0], 7);
  EXPECT_EQ(values[1], 8);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(Warnings(run.out), 1);
}

TEST(RestartOnFault, RunsThePassAgainAfterEachFault) {
  int runs = 0;
  const Outcome run = RunScript("wait 10\ntext x\n", [&] {
    RestartOnFault([&] {
      if (++runs < 3) Divide(1, 0);
    });
  });
  EXPECT_EQ(runs, 3);
  EXPECT_NEAR(run.clock, 2 * (1 + 36) / 18.2, 1e-9) << "two notices: a tick of warning, the pause";
}

// A pass that faults after its entries were accepted: before it begins again,
// what they echoed is gone, the row an entry wrapped onto included; the
// prompts stay, as the pass writes them again.
TEST(RestartOnFault, APassBeginsAgainWithoutWhatItsEntriesEchoed) {
  const std::string longFive = "5." + std::string(90, '0');  // wraps from row 6 onto row 7
  int runs = 0;
  std::string atSecondRun;
  const Outcome run = RunScript("text " + longFive + "\nkey Enter\ntext 4\nkey Enter\n", [&] {
    for (const int row : {6, 7}) PrintAt(row, 1, LightGrey, Black, std::string(kCols, '.'));
    RestartOnFault([&] {
      if (++runs == 2) {
        atSecondRun = Cells(ConsoleScreen(), 6, 5, 76) + "|" + Cells(ConsoleScreen(), 7, 1, 80);
      }
      AskField(kCountField);
      if (runs == 1) Divide(1, 0);
    });
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(atSecondRun, "Count? " + std::string(69, '.') + "|" + std::string(80, '.'));
  EXPECT_EQ(Cells(run.screen, 6, 5, 10), "Count? 4..");
}

int firstRuns = 0;
void First() {
  ++firstRuns;
}
void Second() {}
const MenuItem kMenuItems[] = {{"1>  First", First}, {"2>  Second", Second}, {"3>  Back", nullptr}};
const MenuList kMenu = {5, 10, BrightWhite, LightMagenta, kMenuItems};

TEST(Menu, OnlyAnItemsExactNumberChoosesIt) {
  EXPECT_EQ(ChosenRoutine(kMenu, 1), First);
  EXPECT_EQ(ChosenRoutine(kMenu, 2), Second);
  for (const double other : {3.0, 0.0, -1.0, 1.5, 4.0}) {
    EXPECT_EQ(ChosenRoutine(kMenu, other), nullptr) << other;
  }
}

int draws = 0;
void DrawNothing() {
  ++draws;
}

TEST(Menu, SubMenuAsksAgainAboveTheLastItemAndLeavesOnAnyOtherValue) {
  firstRuns = draws = 0;
  const Outcome run =
      RunScript("text 4\nkey Enter\ntext 1\nkey Enter\ntext 1.5\nkey Enter\nsounds\n", [] {
        RunSubMenu({.draw = DrawNothing, .list = kMenu, .prompt = {12, 10, Yellow, LightMagenta}});
      });
  EXPECT_EQ(firstRuns, 1);
  EXPECT_EQ(draws, 2) << "drawn, and drawn again after the item";
  EXPECT_EQ(Cells(run.screen, 6, 10, 10), "2>  Second");
  EXPECT_EQ(run.screen.At(6, 10).bg, LightMagenta);
  EXPECT_EQ(Warnings(run.out), 0);
}

}  // namespace
}  // namespace kelvara
