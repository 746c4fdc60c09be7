// The comparisons, classification and sign changes of our own extended
// values: worked cases on every machine; where the compiler's long double is
// the x87 format, a million operands against the hardware.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "numbers/extended.h"
#include "support/extended_operands.h"
#include "support/x87_bits.h"

namespace kelvara::extended_testing {
namespace {

// The expected strings fall into four kinds: "=lg" for equal, "!<l" for less, "!>g" for greater,
// and a lone "!" where either side is a NaN or an unnormal, since an unordered pair satisfies
// nothing but !=.
TEST(Extended, ComparesAsIeeeSays) {
  const ExtendedBits nan = X(0x7FFF, 0xC000000000000000);
  const struct {
    const char* what;
    ExtendedBits a;
    ExtendedBits b;
    const char* relations;  // which of == != < <= > >= hold, as "=!<l>g"
  } cases[] = {
      {"NaN against 1", nan, kOne, "!"},
      {"NaN against itself", nan, nan, "!"},
      {"an unnormal against itself", kUnnormal, kUnnormal, "!"},
      {"-0 and +0", kMinusZero, kZero, "=lg"},
      {"a pseudo-denormal and the smallest normal", kPseudoDenormal, kMinNormal, "=lg"},
      {"1 and 1 + 2^-63", kOne, X(0x3FFF, 0x8000000000000001), "!<l"},
      {"-1 and -(1 + 2^-63)", kMinusOne, X(0xBFFF, 0x8000000000000001), "!>g"},
      {"the smallest denormal and 0", kMinDenormal, kZero, "!>g"},
      {"-0 and the smallest negative denormal", kMinusZero, X(0x8000, 1), "!>g"},
      {"-inf and -largest", kMinusInf, X(0xFFFE, ~uint64_t{0}), "!<l"},
      {"inf and inf", kInf, kInf, "=lg"},
      {"-1 and 1", kMinusOne, kOne, "!<l"},
      {"2 and 1", kTwo, kOne, "!>g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Extended a = E(c.a);
    const Extended b = E(c.b);
    // The relations are appended in the same order as in the table's strings, because the whole
    // string is compared. For -0 and +0 the ==, <= and >= lines add to it, which gives "=lg".
    std::string holds;
    if (a == b) holds += '=';
    if (a != b) holds += '!';
    if (a < b) holds += '<';
    if (a <= b) holds += 'l';
    if (a > b) holds += '>';
    if (a >= b) holds += 'g';
    EXPECT_EQ(holds, c.relations);
  }
  // Constants of the other types mix in.
  EXPECT_TRUE(Extended(0.5f) < 1);
  // The plain int stands on the left here, and the two sides are equal, so only a comparison that
  // admits equality passes.
  EXPECT_TRUE(-32768 <= Extended(-32768.0));
  // The doubling overflows a double but not an extended value, where it only raises the exponent
  // field from 0x43FE to 0x43FF.
  EXPECT_TRUE(Extended(DBL_MAX) * 2 > DBL_MAX);
}

TEST(Extended, ClassifiesAndChangesSigns) {
  EXPECT_TRUE(E(X(0x7FFF, 0xC000000000000000)).IsNaN());
  // This significand has a single low fraction bit set, so a test for NaN has to look at the whole
  // fraction and not just at its top bit.
  EXPECT_TRUE(E(X(0x7FFF, 0x8000000000000001)).IsNaN());
  EXPECT_TRUE(E(kUnnormal).IsNaN()) << "an encoding the x87 refuses behaves as a NaN";
  EXPECT_FALSE(E(kInf).IsNaN());
  EXPECT_FALSE(E(kMinDenormal).IsNaN());
  EXPECT_TRUE(E(kMinusInf).IsInf());
  EXPECT_FALSE(E(kMax).IsInf());
  EXPECT_TRUE(E(kMinusZero).IsZero());
  EXPECT_FALSE(E(kMinDenormal).IsZero());
  EXPECT_EQ(Show(E(kMinusInf).Abs().Bits()), Show(kInf));
  EXPECT_EQ(Show(E(X(0xFFFF, 0x8000000000000001)).Abs().Bits()),
            Show(X(0x7FFF, 0x8000000000000001)))
      << "the sign changes and nothing else, even of a NaN";
  // Subtracting from zero would give +0 here, so negation has to flip the sign bit itself.
  EXPECT_EQ(Show((-E(kZero)).Bits()), Show(kMinusZero));
  // The significand keeps its clear top bit: negation must not swap an unnormal for the default
  // NaN, as the conversions to single and double do.
  EXPECT_EQ(Show((-E(kUnnormal)).Bits()), Show(X(0xBFFF, 0x4000000000000000)));
}

#if LDBL_MANT_DIG == 64

// ---------------------------------------------------------------------------
// Against the x87.

TEST(ExtendedAgainstX87, Comparisons) {
  Operands g(6);
  Differences differences("comparisons");
  // Generic, so that the same expressions run on our type and on long double. A relation that
  // fails leaves a dot, which keeps each one at a fixed place in the string.
  const auto relations = [](auto a, auto b) {
    return std::string{a == b ? '=' : '.', a != b ? '!' : '.', a < b ? '<' : '.',
                       a <= b ? 'l' : '.', a > b ? '>' : '.',  a >= b ? 'g' : '.'};
  };
  for (int i = 0; i < kCount; ++i) {
    auto [a, b] = Pair(g, Op::Add);
    // Makes sure that equal operands and exact opposites turn up. A copied NaN must still be
    // unequal to itself, and a zero with its sign flipped must still equal the original.
    switch (g.Uniform(0, 3)) {
      case 0:
        b = a;
        break;
      case 1:
        b = a;
        // The sign is the top bit of this 16-bit field, so the exponent below it stays as it was.
        b.signExponent ^= 0x8000;
        break;
      default:
        break;
    }
    const std::string mine = relations(E(a), E(b));
    const std::string hardware = relations(Hardware(a), Hardware(b));
    if (mine != hardware) differences.Add(Show(a), Show(b), "ours", mine, "x87", hardware);
  }
}

TEST(ExtendedAgainstX87, ClassificationsAndSigns) {
  Operands g(7);
  Differences differences("classification");
  for (int i = 0; i < kCount; ++i) {
    const ExtendedBits v = g.Any();
    const Extended x = E(v);
    const long double h = Hardware(v);
    const std::string mine = {x.IsNaN() ? 'n' : '.', x.IsInf() ? 'i' : '.', x.IsZero() ? 'z' : '.'};
    const std::string hardware = {std::isnan(h) ? 'n' : '.', std::isinf(h) ? 'i' : '.',
                                  h == 0 ? 'z' : '.'};
    if (mine != hardware) differences.Add(Show(v), "ours", mine, "x87", hardware);
    // Compared as bits, not as values: == would take -0 for +0 and would call two identical NaNs
    // different.
    if (!(x.Abs().Bits() == BitsOf(std::fabs(h))) || !((-x).Bits() == BitsOf(-h))) {
      differences.Add(Show(v), "Abs or -");
    }
  }
}

#else

NEEDS_THE_X87_FORMAT(Comparisons)

#endif

}  // namespace
}  // namespace kelvara::extended_testing
