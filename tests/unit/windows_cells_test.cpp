// How the Windows console shows the PC screen: the attributes of cells, the
// colour table of the PC palette, the glyphs, the stretches of a row written
// again, and the VT sequences of a console that takes only those.
#include "devices/windows/windows_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "console/palette.h"

namespace kelvara {
namespace {

// A cell in the colours the program passes: fg from 16 up blinks.
Cell C(uint8_t ch, int fg, int bg) {
  Cell cell;
  cell.ch = ch;
  cell.fg = static_cast<Colour>(fg & 15);
  cell.bg = static_cast<Colour>(bg);
  cell.blink = fg >= 16 ? Blink::On : Blink::Off;
  return cell;
}

TEST(ConsoleCells, AttributesAreThePcsWithoutBlinking) {
  EXPECT_EQ(ConsoleAttribute(C('x', 15, 9)), 0x1F);   // background 9 shows as blue
  EXPECT_EQ(ConsoleAttribute(C('x', 14, 13)), 0x5E);  // 13 as magenta
  EXPECT_EQ(ConsoleAttribute(C('x', 8, 8)), 0x08);
  EXPECT_EQ(ConsoleAttribute(C('x', 7, 0)), 0x07);
  EXPECT_EQ(ConsoleAttribute(C('x', 16 + 4, 7)), 0x74);  // a blinking red: red, not blinking
}

TEST(ConsoleCells, TheColourTableIsThePcPaletteInTheConsolesByteOrder) {
  const std::array<uint32_t, 16> table = PcColourTable();
  EXPECT_EQ(table[0], 0x000000u);
  EXPECT_EQ(table[1], 0xAA0000u);  // blue: 0x0000AA as 0x00BBGGRR
  EXPECT_EQ(table[4], 0x0000AAu);  // red
  EXPECT_EQ(table[6], 0x0055AAu);  // brown, not the console's dark yellow
  EXPECT_EQ(table[14], 0x55FFFFu);
  for (size_t i = 0; i < 16; ++i) {
    const uint32_t rgb = kPcPalette[i];
    EXPECT_EQ(table[i] & 0xFF, rgb >> 16) << i;
    EXPECT_EQ((table[i] >> 8) & 0xFF, (rgb >> 8) & 0xFF) << i;
    EXPECT_EQ(table[i] >> 16, rgb & 0xFF) << i;
  }
}

TEST(ConsoleCells, GlyphsAreTheirUnicodeCharacters) {
  EXPECT_EQ(ShownAs(C(205, 15, 1)).glyph, u'\u2550');  // ═
  EXPECT_EQ(ShownAs(C(220, 14, 1)).glyph, u'\u2584');  // ▄
  EXPECT_EQ(ShownAs(C(234, 7, 0)).glyph, u'\u03A9');   // Ω
  EXPECT_EQ(ShownAs(C(0, 7, 0)).glyph, u' ');
  EXPECT_EQ(ShownAs(C('A', 7, 0)).glyph, u'A');
  EXPECT_EQ(ShownAs(C('A', 15, 4)).attribute, 0x4F);
}

TEST(ConsoleCells, OnlyTheStretchesThatChangedAreWritten) {
  ConsoleCell shown[kCols];
  ConsoleCell wanted[kCols];
  EXPECT_TRUE(ChangedRuns(shown, wanted, kCols).empty());
  // Nothing known: the whole row.
  EXPECT_EQ(ChangedRuns(nullptr, wanted, kCols), (std::vector<CellRun>{{0, kCols - 1}}));
  wanted[10].glyph = u'x';
  EXPECT_EQ(ChangedRuns(shown, wanted, kCols), (std::vector<CellRun>{{10, 10}}));
  // A colour alone is a change too.
  wanted[79].attribute = 0x1F;
  EXPECT_EQ(ChangedRuns(shown, wanted, kCols), (std::vector<CellRun>{{10, 10}, {79, 79}}));
  // Changes fewer than kJoinGap cells apart go out as one stretch.
  wanted[10 + kJoinGap].glyph = u'y';
  EXPECT_EQ(ChangedRuns(shown, wanted, kCols),
            (std::vector<CellRun>{{10, 10 + kJoinGap}, {79, 79}}));
  wanted[20 + kJoinGap + 1].glyph = u'z';
  EXPECT_EQ(ChangedRuns(shown, wanted, kCols),
            (std::vector<CellRun>{
                {10, 10 + kJoinGap}, {20 + kJoinGap + 1, 20 + kJoinGap + 1}, {79, 79}}));
}

TEST(ConsoleCells, VtSequencesCarryThePaletteIn24BitColour) {
  EXPECT_EQ(VtMoveTo(25, 30), u"\x1b[25;30H");
  EXPECT_EQ(VtColours(0x1E), u"\x1b[38;2;255;255;85;48;2;0;0;170m");
  EXPECT_EQ(VtColours(0x06), u"\x1b[38;2;170;85;0;48;2;0;0;0m");  // brown on black
  EXPECT_EQ(VtColours(0x70), u"\x1b[38;2;0;0;0;48;2;170;170;170m");
}

TEST(ConsoleCells, AVtFrameMovesOnceARunAndSetsColoursOnlyWhereTheyChange) {
  const ConsoleCell cells[] = {{u'\u2554', 0x1F}, {u'\u2550', 0x1F}, {u'K', 0x1E}};
  std::u16string text;
  uint16_t attribute = kNoAttribute;
  AppendVtRun(text, 3, 11, cells, 3, attribute);
  EXPECT_EQ(text, u"\x1b[3;11H" + VtColours(0x1F) + u"\u2554\u2550" + VtColours(0x1E) + u"K");
  EXPECT_EQ(attribute, 0x1E);
  // The next run in the colours set last: the move and the glyphs alone.
  text.clear();
  AppendVtRun(text, 27, 90, cells + 2, 1, attribute);
  EXPECT_EQ(text, u"\x1b[27;90HK");
}

}  // namespace
}  // namespace kelvara
