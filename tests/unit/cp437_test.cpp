// The 256 glyphs of code page 437, both ways. Codes 128-255 are checked against
// the C library's own IBM437 converter; the graphic glyphs the PC shows for the
// control codes are written out below as they look.
#include "console/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "devices/tty_codes/ascii_stand_ins.h"

namespace kelvara {
namespace {

// One code through iconv, IBM437 to UTF-8.
std::string IconvGlyph(uint8_t code) {
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return "";
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp437, UpperHalfAgreesWithTheSystemConverter) {
  if (IconvGlyph(0xB0).empty()) GTEST_SKIP() << "no IBM437 converter on this system";
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(GlyphUtf8(static_cast<uint8_t>(code)), IconvGlyph(static_cast<uint8_t>(code)))
        << "code " << code;
  }
}

TEST(Cp437, ControlCodesShowTheirGraphics) {
  // Codes 1 to 31, then 127, as the PC's character generator draws them.
  const std::string graphics = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  std::string shown;
  for (int code = 1; code < 32; ++code) shown += GlyphUtf8(static_cast<uint8_t>(code));
  EXPECT_EQ(shown, graphics);
  EXPECT_EQ(GlyphUtf8(127), "⌂");
  EXPECT_EQ(GlyphUtf8(0), " ");
}

TEST(Cp437, AsciiIsItself) {
  for (int code = 32; code < 127; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<char32_t>(code));
  }
}

TEST(Cp437, EveryGlyphLeadsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
  }
  // Code 0 shows as a blank; a blank is code 32.
  EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(0)), 32);
}

TEST(Cp437, TextBothWays) {
  std::string all;
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  EXPECT_EQ(Cp437(Utf8FromCp437(all)), all);
  EXPECT_EQ(Cp437("Ω ≈ 2πfL, 45°, √2, ½"),
            "\xEA \xF7 2\xE3"
            "fL, 45\xF8, \xFB"
            "2, \xAB");
}

TEST(Cp437, CharactersWithoutAGlyph) {
  for (char32_t ch : {U'€', U'À', U'ŝ', U'\u2603', U'\U0001F600'}) {
    EXPECT_EQ(UnicodeToCp437(ch), -1) << static_cast<int>(ch);
  }
  EXPECT_EQ(Cp437("5 €"), "5 ?");
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    const char c = AsciiStandIn(static_cast<uint8_t>(code));
    EXPECT_TRUE(c >= 32 && c < 127) << code;
    if (code >= 32 && code < 127) {
      EXPECT_EQ(c, code);
    }
  }
  // The frames stay frames and the block letters stay solid.
  const auto code = [](const char* glyph) { return static_cast<uint8_t>(Cp437(glyph)[0]); };
  EXPECT_EQ(std::string(1, AsciiStandIn(code("═"))) + AsciiStandIn(code("║")) +
                AsciiStandIn(code("╔")) + AsciiStandIn(code("▄")),
            "=|+#");
}

}  // namespace
}  // namespace kelvara
