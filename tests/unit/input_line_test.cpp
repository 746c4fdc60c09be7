// Line entry on the console's screen, run against the script device: the
// prompt, the echo and its wrapping and scrolling, refused entries asked again,
// the Ctrl+C trap left for after Enter, and the eraser that takes refused
// entries off the screen again. The console's operations, these among them,
// need an open session.
#include "entry/input_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/entry_screen.h"
#include "console/pc_keys.h"
#include "entry/entry_eraser.h"
#include "support/console_run.h"

namespace kelvara {
namespace {

using enum Colour;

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
  EXPECT_EQ(run.screen.At(1, 1).ch, 'x');
  EXPECT_THROW(WriteText("y", false), std::logic_error);
}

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
                  row = RowText(ConsoleScreen(), 3, 1, 6);
                });
  EXPECT_EQ(line, "12");
  EXPECT_EQ(row, "? 12  ");
}

TEST(Trap, NotServicedInsideInputLineOnlyAfterEnter) {
  handlerRuns = 0;
  std::string line;
  int runsAfterInput = -1;
  RunWith("text 1\nkey Ctrl+C Ctrl+C\ntext 2\nkey Enter\n", [&] {
    ArmCtrlCTrap(CountingHandler);
    line = InputLine("? ", false);
    runsAfterInput = handlerRuns;
    MoveCursor(1, 1);
  });
  EXPECT_EQ(line, "12");
  EXPECT_EQ(runsAfterInput, 0);
  EXPECT_EQ(handlerRuns, 1) << "several presses set the flag once";
}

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
  EXPECT_EQ(line, "0123456#9ABCDEFGHIJ") << "Backspace took the 7, then # overwrote the 8";
  EXPECT_EQ(RowText(run.screen, 1, 1, 6), "marker") << "scrolled up twice";
  EXPECT_EQ(RowText(run.screen, 22, 71, 10), "> 0123456#");
  EXPECT_EQ(RowText(run.screen, 23, 1, 12), "9ABCDEFGHIJ ");
  EXPECT_EQ(run.screen.Row(), 24);
  EXPECT_EQ(run.screen.Col(), 1);
}

TEST(InputLine, PromptEndingInColumn80LeavesOneLineEndForAnEmptyEntry) {
  Outcome run = RunWith("key Enter\n", [] {
    MoveCursor(5, 71);
    InputLine("0123456789", false);
  });
  EXPECT_EQ(RowText(run.screen, 5, 71, 10), "0123456789");
  EXPECT_EQ(run.screen.Row(), 6) << "the pending wrap and the line end are one";
  EXPECT_EQ(run.screen.Col(), 1);
}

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
    EntryEraser typed;
    InputLine("> ", false);
    typed.Erase();
  });
  EXPECT_EQ(RowText(run.screen, 6, 60, 21), "> " + std::string(13, ' ') + "##### ")
      << "the prompt stays";
  EXPECT_EQ(run.screen.At(6, 76).fg, Yellow);
  EXPECT_EQ(run.screen.At(6, 76).bg, Blue);
  EXPECT_EQ(RowText(run.screen, 7, 1, 12), "frame       ");
  EXPECT_EQ(run.screen.At(7, 2).fg, Yellow);
  EXPECT_EQ(run.screen.At(7, 9).bg, Black) << "a cell that was blank is blank in its own colours";
}

TEST(EntryEraser, ErasesTheLongestTheEchoWasAndLeavesCellsDrawnOverSince) {
  Outcome run =
      RunWith("text abcdefghij\nkey Backspace Backspace Backspace Backspace\nkey Enter\n", [] {
        MoveCursor(2, 1);
        WriteText("..........", false);
        MoveCursor(2, 1);
        EntryEraser typed;
        InputLine("", false);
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
  const auto letterOfEntry = [](int n) { return static_cast<char>('A' + (n - 1) % 26); };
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
  EXPECT_EQ(erasedAfter(64), '.');
  EXPECT_EQ(erasedAfter(65), letterOfEntry(1)) << "the first entry let go";
  EXPECT_EQ(erasedAfter(70), letterOfEntry(6));
}

TEST(InputLine, ShortBeepForRefusedKeys) {
  Outcome run = RunWith("key F1\ntext x\nkey Enter\nsounds\n", [] {
    InputLine("", false);
    ReadKey();
  });
  EXPECT_EQ(run.out, "beep\n");
}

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

}  // namespace
}  // namespace kelvara
