// The notice the terminal and the Windows console devices show in a window too
// small for the screen, and the keys that leave it.
#include "console/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvara {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(SizeNotice, SaysTheSizeAndTheWaysOutInLinesOfTheWindowsWidth) {
  const std::string whole =
      "Kelvara needs a console window of at least 80x25; this one is 120x24. Enlarge it, or "
      "press q or Ctrl+C to quit.";
  EXPECT_EQ(SizeNoticeLines(120, 24, "console window"), (std::vector<std::string>{whole}));
  EXPECT_EQ(SizeNoticeLines(40, 24, "terminal"),
            (std::vector<std::string>{"Kelvara needs a terminal of at least",
                                      "80x25; this one is 40x24. Enlarge it, or",
                                      "press q or Ctrl+C to quit."}));
  for (int width : {79, 33, 20, 11}) {
    const std::vector<std::string> lines = SizeNoticeLines(width, 25, "terminal");
    for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<size_t>(width));
    // Broken between words, nothing lost.
    EXPECT_EQ(Joined(lines), "Kelvara needs a terminal of at least 80x25; this one is " +
                                 std::to_string(width) +
                                 "x25. Enlarge it, or press q or Ctrl+C to quit.");
  }
}

TEST(SizeNotice, CutsAWordLongerThanALineAndStopsAtTheLastRow) {
  const std::vector<std::string> lines = SizeNoticeLines(5, 3, "terminal");
  EXPECT_EQ(lines, (std::vector<std::string>{"Kelva", "ra", "needs"}));
  EXPECT_TRUE(SizeNoticeLines(10, 0, "terminal").empty());
}

TEST(SizeNotice, QOrCtrlCLeavesIt) {
  EXPECT_TRUE(QuitsSizeNotice(PcKey{'q', 16, 0}));
  EXPECT_TRUE(QuitsSizeNotice(PcKey{'Q', 16, kLeftShift}));
  EXPECT_TRUE(QuitsSizeNotice(PcKey{3, 46, kCtrl}));
  EXPECT_FALSE(QuitsSizeNotice(PcKey{'x', 45, 0}));
  EXPECT_FALSE(QuitsSizeNotice(PcKey{27, 1, 0}));
  EXPECT_FALSE(QuitsSizeNotice(PcKey{0, 0, kLeftShift, true}));
}

}  // namespace
}  // namespace kelvara
