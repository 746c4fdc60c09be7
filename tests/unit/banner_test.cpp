// The scrolling banner of the widgets, run against the script device: where it
// is centred, how each frame turns and the key that ends it; and the error
// beep, two tones, which a trapped Ctrl+C sounds while the banner scrolls.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/console.h"
#include "support/console_run.h"
#include "widgets/widgets.h"

namespace kelvara {
namespace {

using enum Colour;

TEST(Tone, SecondToneQueuesBehindTheFirst) {
  Outcome run = RunWith("sounds\n", [] {
    ErrorBeep();
    ReadKey();
  });
  EXPECT_EQ(run.out, "tone 1000 1\ntone 750 1\n");
  EXPECT_NEAR(run.clock, 1 / 18.2, 1e-9) << "returns while the second tone sounds";
}

struct BannerCase {
  std::string text;
  int centre;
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
  const std::string rotated = padded.substr(1) + padded[0];
  EXPECT_EQ(RowText(run.screen, 25, c.column, static_cast<int>(padded.size())), rotated);
  EXPECT_EQ(run.screen.At(25, c.column - 1).ch, ' ');
  EXPECT_EQ(run.screen.At(25, c.column).fg, BrightWhite);
}

INSTANTIATE_TEST_SUITE_P(Widths, BannerColumn,
                         ::testing::Values(BannerCase{"Press any key.....", 40, 30},
                                           BannerCase{"Press any key......", 40, 30},
                                           BannerCase{"Calculated Results.....", 59, 46}));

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
    EXPECT_EQ(RowText(run.screen, 25, 30, 20), padded.substr(static_cast<size_t>(frames)) +
                                                   padded.substr(0, static_cast<size_t>(frames)))
        << frames;
  }
}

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
