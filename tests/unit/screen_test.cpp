// The screen rules: writing, pending wrap, the three line-end cases, the item fit
// rule, clearing, the plain console output and the final screen's text.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using enum Colour;

std::string RowText(const Screen& s, int row) {
  std::string t;
  for (int c = 1; c <= kCols; ++c) t += static_cast<char>(s.At(row, c).ch);
  return t;
}

// Ends with the cursor held at column 80 in pending wrap, so even row 25 can be filled without a
// scroll; the Move of the next call drops that wrap.
void Fill(Screen& s, int row, char ch) {
  s.Move(row, 1);
  for (int c = 1; c <= kCols; ++c) s.Put(static_cast<uint8_t>(ch));
}

// The byte is the blink bit 0x80, the low three bits of the background shifted left by four, and
// the full four-bit foreground. LightBlue (9) as a background becomes 1, so BrightWhite (15) on it
// gives 0x1F; blinking BrightWhite on Red (4) gives 0x80 + 0x40 + 0x0F = 0xCF.
TEST(Screen, ColourRuleMasksBackgroundAndBlinksHighForegrounds) {
  EXPECT_EQ(Attribute(BrightWhite, LightBlue, Blink::Off), 0x1F);
  EXPECT_EQ(Attribute(DarkGrey, DarkGrey, Blink::Off), 0x08);
  EXPECT_EQ(Attribute(Yellow, LightMagenta, Blink::Off), 0x5E);
  EXPECT_EQ(Attribute(BrightWhite, Red, Blink::On), 0xCF);
  EXPECT_EQ(Attribute(Black, Black, Blink::On), 0x80);
}

TEST(Screen, CellsKeepTheColoursAndBlinkTheyWereWrittenIn) {
  Screen s;
  s.Move(3, 80);
  s.SetColours(Yellow, LightBlue, Blink::On);
  s.Put('a');
  s.SetColours(BrightWhite, Red);
  s.Put('b');  // through the pending wrap
  EXPECT_EQ(Attribute(s.At(3, 80)), 0x9E);
  EXPECT_EQ(Attribute(s.At(4, 1)), 0x4F) << "colours set without Blink do not blink";
  EXPECT_EQ(Attribute(s.At(4, 2)), 0x07) << "a cell never written is grey on black";
}

TEST(Screen, WritingColumn80LeavesPendingWrapAndOneLineEnd) {
  Screen s;
  s.Move(10, 80);
  s.WriteItem("x");
  EXPECT_TRUE(s.PendingWrap());
  EXPECT_EQ(s.Row(), 10);
  EXPECT_EQ(s.Col(), 80);
  // The line end uses up the pending wrap instead of adding to it: row 10 goes to 11, not 12, so a
  // line of exactly 80 columns leaves no empty row below it.
  s.LineEnd();
  EXPECT_EQ(s.Row(), 11);
  EXPECT_EQ(s.Col(), 1);
}

TEST(Screen, CharacterAfterPendingWrapGoesToNextRow) {
  Screen s;
  s.Move(3, 80);
  s.Put('a');
  s.Put('b');
  EXPECT_EQ(s.At(3, 80).ch, 'a');
  EXPECT_EQ(s.At(4, 1).ch, 'b');
  EXPECT_EQ(s.Row(), 4);
  EXPECT_EQ(s.Col(), 2);
}

TEST(Screen, MoveCancelsPendingWrap) {
  Screen s;
  s.Move(5, 80);
  s.Put('a');
  // A move to the very cell the cursor is on still has to drop the wrap, or 'b' would land on row
  // 6.
  s.Move(5, 80);
  s.Put('b');
  EXPECT_EQ(s.At(5, 80).ch, 'b');
  EXPECT_EQ(s.At(6, 1).ch, ' ');
}

struct LineEndCase {
  int row;
  int rowAfter;
  bool scrolls;
};

// The case's name in test listings.
void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << "FromRow" << c.row;
}

class LineEnd : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnd, MovesAndScrollsOnlyTheScrollArea) {
  const LineEndCase c = GetParam();
  Screen s;
  // Each row gets its own letter, row 1 'A' to row 25 'Y', so a shift shows in the first column:
  // after a scroll row 1 holds 'B' and row 23 holds row 24's 'X'.
  for (int r = 1; r <= kRows; ++r) Fill(s, r, static_cast<char>('A' + r - 1));
  s.SetColours(Yellow, Blue);
  s.Move(c.row, 17);
  s.LineEnd();
  EXPECT_EQ(s.Row(), c.rowAfter);
  EXPECT_EQ(s.Col(), 1);
  EXPECT_EQ(RowText(s, 1)[0], c.scrolls ? 'B' : 'A');
  EXPECT_EQ(RowText(s, 23)[0], c.scrolls ? 'X' : 'W');
  EXPECT_EQ(RowText(s, 25), std::string(kCols, 'Y')) << "row 25 never moves";
  if (c.scrolls) {
    EXPECT_EQ(RowText(s, 24), std::string(kCols, ' '));
    // The row that scrolls in takes the colours set at the time of the line end, not those of the
    // text it replaces.
    EXPECT_EQ(s.At(24, 1).fg, Yellow);
    EXPECT_EQ(s.At(24, 1).bg, Blue);
  } else {
    EXPECT_EQ(RowText(s, 24)[0], 'X');
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, LineEnd,
                         ::testing::Values(LineEndCase{10, 11, false}, LineEndCase{23, 24, false},
                                           LineEndCase{24, 24, true}, LineEndCase{25, 24, true}));

TEST(Screen, ItemThatDoesNotFitStartsOnNextRow) {
  const std::string item(20, 'i');
  Screen s;
  // Twenty characters from column 70 would end at column 89, so the whole item moves down; from
  // column 61 they end exactly at 80 and stay.
  s.Move(4, 70);
  s.WriteItem(item);
  EXPECT_EQ(s.At(4, 70).ch, ' ');
  EXPECT_EQ(RowText(s, 5).substr(0, 20), item);

  Screen t;
  t.Move(4, 61);
  t.WriteItem(item);
  EXPECT_EQ(RowText(t, 4).substr(60), item);
  EXPECT_TRUE(t.PendingWrap());
}

TEST(Screen, LongItemFromColumnOneWrapsWhole) {
  Screen s;
  s.Move(2, 1);
  // No row can hold 85 characters, so from column 1 the item is split: 80 on row 2 and 5 on row 3.
  s.WriteItem(std::string(85, 'z'));
  EXPECT_EQ(RowText(s, 2), std::string(kCols, 'z'));
  EXPECT_EQ(RowText(s, 3).substr(0, 6), "zzzzz ");
}

TEST(Screen, ItemInPendingWrapStateStartsOnNextRow) {
  Screen s;
  s.Move(7, 80);
  s.Put('a');
  s.WriteItem("bc");
  EXPECT_EQ(RowText(s, 8).substr(0, 3), "bc ");
}

TEST(Screen, ClearLeavesRow25) {
  Screen s;
  Fill(s, 25, '*');
  Fill(s, 24, '-');
  s.SetColours(DarkGrey, DarkGrey);
  s.Clear();
  EXPECT_EQ(RowText(s, 25), std::string(kCols, '*'));
  EXPECT_EQ(RowText(s, 24), std::string(kCols, ' '));
  // The cell keeps the background as it was set; the cut to three bits happens only in Attribute.
  EXPECT_EQ(s.At(12, 40).bg, DarkGrey);
  EXPECT_EQ(s.Row(), 1);
  EXPECT_EQ(s.Col(), 1);
}

TEST(Screen, PlainOutputKeepsAttributesAndScrollsWholeScreen) {
  Screen s;
  s.SetColours(BrightWhite, Red);
  for (int r = 1; r <= kRows; ++r) Fill(s, r, static_cast<char>('A' + r - 1));
  s.SetColours(Green, Black);
  s.Move(25, 1);
  // The line feed on row 25 scrolls all 25 rows, unlike LineEnd, which leaves row 25 alone.
  for (char c : std::string("hi\r\n")) s.PutPlain(static_cast<uint8_t>(c));
  EXPECT_EQ(RowText(s, 24).substr(0, 3), "hiY") << "row 25 scrolled up with the rest";
  EXPECT_EQ(RowText(s, 1)[0], 'B');
  EXPECT_EQ(s.At(24, 1).fg, BrightWhite) << "plain output keeps the cell's colours";
  EXPECT_EQ(RowText(s, 25), std::string(kCols, ' '));
  EXPECT_EQ(s.Row(), 25);
}

TEST(Screen, PlainOutputWrapsAtOnceAfterColumn80) {
  Screen s;
  s.Move(1, 1);
  int newRows = 0;
  // PutPlain returns the rows it started, here 1 from the 80th character, since plain output holds
  // no pending wrap.
  for (int i = 0; i < kCols; ++i) newRows += s.PutPlain('x');
  EXPECT_EQ(newRows, 1);
  EXPECT_EQ(s.Row(), 2);
  EXPECT_EQ(s.Col(), 1);
  newRows += s.PutPlain('\r') + s.PutPlain('\n');
  EXPECT_EQ(s.Row(), 3) << "a full row then a line end shows an empty row";
  // Tab stops are eight columns apart, so column 1 goes to 9.
  s.PutPlain('\t');
  EXPECT_EQ(s.Col(), 9);
}

TEST(FinalScreen, RowsUpToTheLastGlyphWithoutTheirTrailingBlanks) {
  Screen screen;
  EXPECT_TRUE(FinalScreenRows(screen).empty());
  screen.Move(1, 3);
  screen.WriteItem("KVR  ");
  screen.Move(3, 80);
  screen.WriteItem("x");
  screen.SetCell(5, 1, Cell{255});  // a no-break space shows nothing
  screen.SetCell(6, 2, Cell{0});
  EXPECT_EQ(FinalScreenRows(screen),
            (std::vector<std::string>{"  KVR", "", std::string(79, ' ') + "x"}));
}

}  // namespace
}  // namespace kelvara
