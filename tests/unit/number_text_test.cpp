// The number text (FormatSingle, FormatDouble) and the parse of typed numbers
// (ParseNumber).
//
// Besides tables of known texts, the formatting is checked against a slow
// reference (support/number_text_reference.h): the exact decimal expansion of
// the binary value, then the two roundings and the layout done on the digit
// string. The parse is checked against the C library's correctly rounded strtod
// on texts normalised to at most 18 significant digits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "numbers/faults.h"
#include "numbers/number_format.h"
#include "numbers/number_parse.h"
#include "support/number_text_reference.h"

namespace kelvara {
namespace {

using number_text_reference::DropTrailingZeros;
using number_text_reference::ExpandExactly;
using number_text_reference::Expected;
using number_text_reference::ReferenceDouble;
using number_text_reference::ReferenceParse;
using number_text_reference::ReferenceSingle;

// ---------------------------------------------------------------------------
// Known texts.

struct FormatCase {
  double value;
  const char* single_text;  // nullptr: the value is not a single-precision case
  const char* double_text;
};

const FormatCase kKnownTexts[] = {
    // The worked examples.
    {1.0 / 3, " .3333333", " .3333333333333333"},
    {2.0 / 3, " .6666667", " .6666666666666666"},
    {1.0 / 30, " 3.333334E-02", " 3.333333333333333D-02"},
    {1e7, " 1E+07", " 10000000"},
    {1e6, " 1000000", " 1000000"},
    {12345678, " 1.234568E+07", " 12345678"},
    {123456789, " 1.234568E+08", " 123456789"},
    {1e-4, " .0001", " .0001"},
    {1e-8, " 1E-08", " .00000001"},
    {1e16, " 1E+16", " 1D+16"},
    {-0.5, "-.5", "-.5"},
    {0, " 0", " 0"},
    {12.5, " 12.5", " 12.5"},
    // Widest fixed forms and the first exponent forms.
    {1234567, " 1234567", " 1234567"},
    {0.1, " .1", " .1"},
    {1e15, " 1E+15", " 1000000000000000"},
    {1e-16, " 1E-16", " .0000000000000001"},
    {1e-17, " 1E-17", " 1D-17"},
    {-0.0, " 0", " 0"},
    {-5, "-5", "-5"},
    {5, " 5", " 5"},
    {1e-7, " .0000001", " .0000001"},
    {1.5e-10, " 1.5E-10", " .00000000015"},
    {1200000, " 1200000", " 1200000"},
    {-1234.5, "-1234.5", "-1234.5"},
    {123.456, " 123.456", " 123.456"},
    // Three exponent digits from 100 on.
    {1e100, nullptr, " 1D+100"},
    {-1e-100, nullptr, "-1D-100"},
    // Digits of the exact binary value, not of the shortest text.
    {89.99, " 89.99", " 89.98999999999999"},
    {1e-40, nullptr, " 9.999999999999999D-41"},
    {1234568.5, " 1234569", " 1234568.5"},
    {123456789.00390625, " 1.234568E+08", " 123456789.0039063"},
    {0.1234567, " .1234567", " .1234567"},
    // The nearest single to .01234567 is 0.0123456697...: its seven digits are
    // 1234567 again, in exponent form as the last lies eight places after the point.
    {0.01234567, " 1.234567E-02", " .01234567"},
    // The ends of the ranges.
    {DBL_MAX, nullptr, " 1.797693134862316D+308"},
    {-DBL_MAX, nullptr, "-1.797693134862316D+308"},
    {4.9406564584124654e-324, nullptr, " 4.940656458412465D-324"},
    {DBL_MIN, nullptr, " 2.225073858507201D-308"},
    {FLT_MAX, " 3.402823E+38", " 3.402823466385289D+38"},
    {1.4012984643248171e-45, " 1.401298E-45", " 1.401298464324817D-45"},
    // Carries out of the first digit: 1e-299 is just below ten to the -299.
    {9999999.5, " 1E+07", " 9999999.5"},
    {1e-299, nullptr, " 1D-299"},
    {99999995.0, " 9.999999E+07", " 99999995"},
    {1e23, " 1E+23", " 9.999999999999999D+22"},
};

TEST(NumberText, KnownValues) {
  for (const auto& c : kKnownTexts) {
    EXPECT_EQ(FormatDouble(c.value), c.double_text) << c.double_text;
    if (c.single_text != nullptr) {
      EXPECT_EQ(FormatSingle(static_cast<float>(c.value)), c.single_text) << c.single_text;
    }
  }
}

// The reference itself must give every known text, or the comparisons below
// prove nothing.
TEST(NumberText, ReferenceGivesTheKnownTexts) {
  for (const auto& c : kKnownTexts) {
    EXPECT_EQ(ReferenceDouble(c.value), c.double_text) << c.double_text;
    if (c.single_text != nullptr) {
      EXPECT_EQ(ReferenceSingle(static_cast<float>(c.value)), c.single_text) << c.single_text;
    }
  }
}

// ---------------------------------------------------------------------------
// Formatting against the reference.

double DoubleFromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

float SingleFromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(NumberText, RandomDoublesMatchReference) {
  std::mt19937_64 rng(20240611);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const double v = DoubleFromBits(rng());
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(FormatDouble(v), ReferenceDouble(v)) << std::hexfloat << v;
    ++checked;
  }
  EXPECT_GT(checked, 199000);
}

TEST(NumberText, RandomSinglesMatchReference) {
  std::mt19937 rng(20240612);
  for (int i = 0; i < 200000; ++i) {
    const float f = SingleFromBits(static_cast<std::uint32_t>(rng()));
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(FormatSingle(f), ReferenceSingle(f)) << std::hexfloat << f;
  }
  // Values of ordinary size, where most entries lie.
  std::uniform_real_distribution<double> exponent(-12, 12);
  for (int i = 0; i < 50000; ++i) {
    const float f = static_cast<float>(std::pow(10.0, exponent(rng)));
    ASSERT_EQ(FormatSingle(f), ReferenceSingle(f)) << std::hexfloat << f;
    ASSERT_EQ(FormatSingle(-f), ReferenceSingle(-f)) << std::hexfloat << f;
  }
}

// Checks v and a few neighbours on each side.
void CheckDoubleAndNeighbours(double v, int count) {
  double up = v;
  double down = v;
  ASSERT_EQ(FormatDouble(v), ReferenceDouble(v)) << std::hexfloat << v;
  for (int i = 0; i < count; ++i) {
    up = std::nextafter(up, HUGE_VAL);
    down = std::nextafter(down, 0.0);
    if (std::isfinite(up)) {
      ASSERT_EQ(FormatDouble(up), ReferenceDouble(up)) << std::hexfloat << up;
    }
    ASSERT_EQ(FormatDouble(down), ReferenceDouble(down)) << std::hexfloat << down;
  }
}

void CheckSingleAndNeighbours(float v, int count) {
  float up = v;
  float down = v;
  ASSERT_EQ(FormatSingle(v), ReferenceSingle(v)) << std::hexfloat << v;
  for (int i = 0; i < count; ++i) {
    up = std::nextafter(up, HUGE_VALF);
    down = std::nextafter(down, 0.0f);
    if (std::isfinite(up)) {
      ASSERT_EQ(FormatSingle(up), ReferenceSingle(up)) << std::hexfloat << up;
    }
    ASSERT_EQ(FormatSingle(down), ReferenceSingle(down)) << std::hexfloat << down;
  }
}

// Values c / 2^k with c odd have exactly k digits after the point, the last a
// 5; when c * 5^k has `digits` digits, that 5 is significant digit `digits`, so
// the value lies exactly halfway between two texts of digits - 1 digits.
template <typename Check>
void ForExactHalves(std::mt19937_64& rng, int digits, double max_c, Check check) {
  const double low = std::pow(10.0, digits - 1);
  const double high = std::pow(10.0, digits);
  int made = 0;
  for (int k = 1; k <= 60; ++k) {
    const double five_k = std::pow(5.0, k);
    const double c_low = std::ceil(low / five_k);
    const double c_high = std::min(std::floor((high - 1) / five_k), max_c);
    if (c_low > c_high) continue;
    std::uniform_real_distribution<double> pick(c_low, c_high);
    for (int i = 0; i < 200; ++i) {
      double c = std::floor(pick(rng));
      if (std::fmod(c, 2.0) == 0) c += c + 1 <= c_high ? 1 : -1;
      if (c < c_low) continue;
      check(std::ldexp(c, -k));
      ++made;
    }
  }
  ASSERT_GT(made, 1000);
}

TEST(NumberText, ExactHalvesRoundUp) {
  std::mt19937_64 rng(7);
  // Seventeen significant digits ending in 5: the sixteen-digit rounding's tie.
  ForExactHalves(rng, 17, 9007199254740991.0, [](double v) { CheckDoubleAndNeighbours(v, 2); });
  // Eight significant digits ending in 5 in a single: the seven-digit tie.
  ForExactHalves(rng, 8, 16777215.0, [](double v) { CheckSingleAndNeighbours(float(v), 2); });
  // Seventeen digits in a single: its sixteen-digit text already rounded up.
  ForExactHalves(rng, 17, 16777215.0, [](double v) { CheckSingleAndNeighbours(float(v), 2); });
}

TEST(NumberText, NearHalvesAndPowersOfTenMatchReference) {
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<std::uint64_t> sixteen(1000000000000000ull, 9999999999999999ull);
  std::uniform_int_distribution<int> seven(1000000, 9999999);
  std::uniform_int_distribution<int> exponent(-330, 310);
  std::uniform_int_distribution<int> small_exponent(-46, 39);
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    // The double nearest to a sixteen-digit number followed by a 5.
    std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(sixteen(rng)),
                  exponent(rng));
    const double d = std::strtod(text, nullptr);
    if (std::isfinite(d) && d != 0) CheckDoubleAndNeighbours(d, 1);
    // The single nearest to a seven-digit number followed by a 5.
    std::snprintf(text, sizeof text, "%d5e%d", seven(rng), small_exponent(rng));
    const float f = std::strtof(text, nullptr);
    if (std::isfinite(f) && f != 0) CheckSingleAndNeighbours(f, 1);
  }
  for (int k = -323; k <= 308; ++k) {
    std::snprintf(text, sizeof text, "1e%d", k);
    CheckDoubleAndNeighbours(std::strtod(text, nullptr), 3);
    const float f = std::strtof(text, nullptr);
    if (std::isfinite(f) && f != 0) CheckSingleAndNeighbours(f, 3);
  }
}

// ---------------------------------------------------------------------------
// Parse: known texts.

std::optional<FaultKind> FaultOf(std::string_view text) {
  try {
    ParseNumber(text);
  } catch (const Fault& fault) {
    return fault.kind;
  }
  return std::nullopt;
}

TEST(ParseNumber, KnownTexts) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"  -1.5e3xyz", -1500},
      {".5", 0.5},
      {"12", 12},
      {"&H10", 16},
      {"&h1f", 31},
      {"&10", 8},
      {"&O17", 15},
      {"&o17", 15},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0},
      {"&H", 0},
      {"&", 0},
      {"&9", 0},
      {"&H1G", 1},
      {"&H1 0", 1},
      {"&H 10", 0},
      {" \t\n&H10", 16},
      {"1 000", 1000},
      {"- 5", -5},
      {"+5", 5},
      {"--5", 0},
      {"5E", 5},
      {"5E+", 5},
      {"5e-", 5},
      {"2D3", 2000},
      {"2d-3", 0.002},
      {"1 E 3", 1000},
      {"1\r2", 12},
      {"1.2.3", 1.2},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {".", 0},
      {"-", 0},
      {"\0"s
       "5",
       0},
      {"\0"s, 0},
      {"2.5#", 2.5},
      {"2.5!", 2.5},
      {"32767%", 32767},
      {"-32768%", -32768},
      {"1E3%", 1000},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"1E-400", 0},
      {"0E99999", 0},
      {"0.000000000000000000000000000001", 1e-30},
      {"000123.4500", 123.45},
      {"159.1549", 159.1549},
      {"0.000001", 0.000001},
      {"1E0000000000000000000000005", 1e5},
      // Eighteen significant digits are kept; the rest only place the point.
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 1234567890123456780.0},
      {"1234567890123456789.9", 1234567890123456780.0},
      {"0.1234567890123456789", 0.123456789012345678},
      {"1000000000000000000000", 1e21},
      // Exactly halfway between two doubles: the even one.
      {"4503599627370496.5", 4503599627370496.0},
      {"4503599627370497.5", 4503599627370498.0},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"4503599627370496.50000000001", 4503599627370496.0},  // 18 digits: the tie
      // The ends of the range.
      {"1.7976931348623157e308", DBL_MAX},
      {"1.79769313486231570e308", DBL_MAX},  // just below DBL_MAX
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"2.4703282292062328e-324", 4.9406564584124654e-324},
      {"2.4703282292062327e-324", 0},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseNumber, ZeroHasNoSign) {
  EXPECT_FALSE(std::signbit(ParseNumber("-0")));
  EXPECT_FALSE(std::signbit(ParseNumber("-1E-400")));
  EXPECT_FALSE(std::signbit(ParseNumber("-")));
}

TEST(ParseNumber, OnlyTheFirst255CharactersCount) {
  EXPECT_EQ(ParseNumber(std::string(253, ' ') + "12"), 12);
  EXPECT_EQ(ParseNumber(std::string(254, ' ') + "12"), 1);
  EXPECT_EQ(ParseNumber(std::string(255, ' ') + "12"), 0);
  EXPECT_EQ(ParseNumber("1" + std::string(254, '0') + "%"), 1e254);  // the % is past the end
}

TEST(ParseNumber, Faults) {
  const struct {
    const char* text;
    FaultKind kind;
  } cases[] = {
      {"1E400", FaultKind::Overflow},
      {"-1E400", FaultKind::Overflow},
      {"1D309", FaultKind::Overflow},
      {"1E99999999999999999999", FaultKind::Overflow},
      {"1.79769313486231571e308", FaultKind::Overflow},  // above DBL_MAX, nearest is DBL_MAX
      {"1.7976931348623158e308", FaultKind::Overflow},
      {"1E400%", FaultKind::Overflow},
      {"2.5%", FaultKind::TypeMismatch},
      {"32768%", FaultKind::TypeMismatch},
      {"-32769%", FaultKind::TypeMismatch},
      {"2 . 5 %", FaultKind::TypeMismatch},
      {"2147483648&", FaultKind::TypeMismatch},
      {"-2147483649&", FaultKind::TypeMismatch},
      {"1.5&", FaultKind::TypeMismatch},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf(c.text), c.kind) << c.text;
  }
  EXPECT_EQ(FaultOf("1.2.3%"), std::nullopt);  // the second point ends the number
  EXPECT_EQ(FaultOf("&H10%"), std::nullopt);
}

// ---------------------------------------------------------------------------
// Parse against strtod.

TEST(ParseNumber, RandomTextsMatchStrtod) {
  std::mt19937_64 rng(99);
  auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int compared = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int sign = roll(4);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    const int zeros = roll(3) == 0 ? roll(25) : 0;
    text += std::string(static_cast<size_t>(zeros), '0');
    const int whole = roll(22);
    for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + roll(10));
    if (roll(2) == 0) {
      text += '.';
      const int fraction = roll(22);
      for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + roll(10));
    }
    if (roll(3) != 0) {
      text += "EeDd"[roll(4)];
      const int exp_sign = roll(3);
      if (exp_sign == 1) text += '-';
      if (exp_sign == 2) text += '+';
      const int magnitude = roll(4) == 0 ? 400 : 40;
      if (roll(10) != 0) text += std::to_string(roll(magnitude));
    }
    // Blanks inside the number are passed over.
    for (int blanks = roll(3); blanks > 0; --blanks) {
      text.insert(text.begin() + roll(static_cast<int>(text.size()) + 1), " \t\r\n"[roll(4)]);
    }
    if (roll(2) == 0) text += "x7";
    if (text.find_first_not_of(" \t\n") != std::string::npos &&
        text[text.find_first_not_of(" \t\n")] == '&') {
      continue;
    }
    const std::optional<Expected> expected = ReferenceParse(text);
    if (!expected) continue;
    if (expected->overflow) {
      ASSERT_EQ(FaultOf(text), FaultKind::Overflow) << '"' << text << '"';
    } else {
      ASSERT_EQ(ParseNumber(text), expected->value) << '"' << text << '"';
      ++compared;
    }
  }
  EXPECT_GT(compared, 150000);
}

TEST(ParseNumber, TiesBetweenDoublesGoToTheEvenOne) {
  // (2m + 1) * 2^j lies halfway between two doubles; for -2 <= j <= 3 its
  // decimal text has at most 18 significant digits and is read exactly.
  std::mt19937_64 rng(5);
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t m = (std::uint64_t{1} << 52) | (rng() & ((std::uint64_t{1} << 52) - 1));
    const int j = static_cast<int>(rng() % 6) - 2;
    const long double tie = std::ldexp(static_cast<long double>(2 * m + 1), j);
    std::snprintf(text, sizeof text, "%.2Lf", tie);
    const double even = (m & 1) != 0 ? std::ldexp(static_cast<double>(m + 1), j + 1)
                                     : std::ldexp(static_cast<double>(m), j + 1);
    ASSERT_EQ(ParseNumber(text), even) << text;
    ASSERT_EQ(ParseNumber(text), std::strtod(text, nullptr)) << text;
  }
}

// ---------------------------------------------------------------------------
// Round trips.

std::string WithExponentLetterE(std::string text) {
  for (char& ch : text) {
    if (ch == 'D') ch = 'E';
  }
  return text;
}

TEST(NumberText, ParsedTextIsTheNearestDoubleToIt) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 100000; ++i) {
    const double v = DoubleFromBits(rng());
    if (!std::isfinite(v)) continue;
    const std::string text = FormatDouble(v);
    ASSERT_EQ(ParseNumber(text), std::strtod(WithExponentLetterE(text).c_str(), nullptr)) << text;
    const float f = SingleFromBits(static_cast<std::uint32_t>(rng()));
    if (!std::isfinite(f)) continue;
    const std::string single_text = FormatSingle(f);
    ASSERT_EQ(ParseNumber(single_text), std::strtod(single_text.c_str(), nullptr)) << single_text;
  }
}

TEST(NumberText, ExactTextsReadBackToTheSameValue) {
  // Values whose exact decimal expansion has at most sixteen digits are shown
  // exactly, so reading the text gives the value back.
  std::mt19937_64 rng(13);
  int exact = 0;
  for (int i = 0; i < 100000; ++i) {
    double v;
    switch (i % 3) {
      case 0:  // whole numbers below 2^53
        v = static_cast<double>(rng() >> (11 + rng() % 50));
        break;
      case 1:  // a few binary places
        v = std::ldexp(static_cast<double>(rng() >> (14 + rng() % 45)),
                       -static_cast<int>(rng() % 12));
        break;
      default:  // whole numbers times a power of two
        v = std::ldexp(static_cast<double>(rng() >> 50), static_cast<int>(rng() % 40));
        break;
    }
    if (rng() % 2 != 0) v = -v;
    if (v == 0) continue;
    std::string digits = ExpandExactly(std::fabs(v)).digits;
    DropTrailingZeros(digits);
    if (digits.size() > 16) continue;
    ASSERT_EQ(ParseNumber(FormatDouble(v)), v) << FormatDouble(v);
    ++exact;
  }
  EXPECT_GT(exact, 50000);
}

}  // namespace
}  // namespace kelvara
