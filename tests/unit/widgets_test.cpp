// Boxes and the logo, drawn on the console model.
#include "widgets/widgets.h"

#include <gtest/gtest.h>

#include <sstream>

#include "console/console.h"
#include "console/cp437.h"
#include "devices/script/script_device.h"

namespace kelvara {
namespace {

class Widgets : public ::testing::Test {
 protected:
  Widgets() : device_(script_, out_), session_(device_) {
    SetColours(7, 0);
    ClearScreen();
    for (int r = 1; r <= kRows; ++r) {
      MoveCursor(r, 1);
      WriteText(std::string(kCols, '.'), false);
    }
  }
  const Screen& S() { return ConsoleScreen(); }
  std::string Row(int row, int col, int len) {
    std::string t;
    for (int c = col; c < col + len; ++c) t += static_cast<char>(S().At(row, c).ch);
    return t;
  }

  std::istringstream script_;
  std::ostringstream out_;
  ScriptDevice device_;
  ConsoleSession session_;
};

TEST_F(Widgets, BoxFramesFillsAndTitles) {
  DrawBox({.top = 3, .left = 2, .bottom = 14, .right = 76}, BrightWhite, LightBlue, "[Title]");
  EXPECT_EQ(Row(3, 1, 13), "." + Cp437("╔═[Title]═══"));
  EXPECT_EQ(Row(3, 76, 2), Cp437("╗."));
  EXPECT_EQ(Row(14, 2, 3), Cp437("╚══"));
  EXPECT_EQ(Row(14, 76, 1), Cp437("╝"));
  for (int r = 4; r <= 13; ++r) {
    EXPECT_EQ(Row(r, 2, 1), Cp437("║")) << r;
    EXPECT_EQ(Row(r, 3, 73), std::string(73, ' ')) << r;
    EXPECT_EQ(Row(r, 76, 2), Cp437("║.")) << r;
  }
  EXPECT_EQ(Row(15, 2, 3), "...");
  EXPECT_EQ(S().At(8, 40).fg, 15);
  EXPECT_EQ(S().At(8, 40).bg, 9);
  EXPECT_EQ(Attribute(S().At(3, 2).fg, S().At(3, 2).bg), 0x1F);
  // The title's line end comes last: the cursor is left at the start of the
  // row below the top edge, in the box's colours.
  EXPECT_EQ(S().Row(), 4);
  EXPECT_EQ(S().Col(), 1);
  EXPECT_EQ(S().Fg(), 15);
  EXPECT_EQ(S().Bg(), 9);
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
  EXPECT_EQ(S().At(10, 50).bg, 13);
  EXPECT_EQ(S().At(9, 20).bg, 11);
}

TEST_F(Widgets, LogoRowsAndCaption) {
  DrawLogo(5, 47, Yellow, LightBlue);
  for (int r : {5, 6, 7, 8, 9}) {
    EXPECT_EQ(Row(r, 46, 1), ".");
    EXPECT_EQ(Row(r, 72, 1), ".");
    for (int c = 47; c <= 71; ++c) {
      const uint8_t ch = S().At(r, c).ch;
      EXPECT_TRUE(ch == ' ' || ch == 220) << r << "," << c;
    }
  }
  EXPECT_EQ(Row(6, 47, 25), Row(8, 47, 25)) << "the second row is drawn again as the fourth";
  EXPECT_NE(Row(5, 47, 25), Row(7, 47, 25));
  EXPECT_EQ(Row(10, 47, 25), std::string(25, '.'));
  EXPECT_EQ(Row(11, 47, 9), " KELVARA.");
  EXPECT_EQ(S().At(11, 48).fg, 11);
  EXPECT_EQ(S().At(11, 48).bg, 9);
  EXPECT_EQ(S().At(5, 47).fg, 14);
}

}  // namespace
}  // namespace kelvara
