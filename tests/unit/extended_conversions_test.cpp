// The conversions of our own extended values: in from single, double and
// whole numbers (exact), out to single and double (rounded), to whole numbers
// (Nearbyint, ToInt64). Worked cases on every machine; where the compiler's
// long double is the x87 format, a million operands each against the hardware.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "numbers/extended.h"
#include "support/extended_operands.h"
#include "support/x87_bits.h"

namespace kelvara::extended_testing {
namespace {

// Widening moves the significand to the top and changes the exponent's bias. 0.1f has the field
// 123 and the significand 0xCCCCCD, so the new field is 123 - 127 + 16383 = 0x3FFB. Denormals
// become normal numbers: 2^-149 gets 16383 - 149 = 0x3F6A with only the top bit set.
TEST(Extended, ConversionsInAreExact) {
  const struct {
    const char* what;
    Extended value;
    ExtendedBits expected;
  } cases[] = {
      {"0.1f", Extended(std::bit_cast<float>(0x3DCCCCCDu)), X(0x3FFB, 0xCCCCCD0000000000)},
      {"smallest denormal single 2^-149", Extended(std::bit_cast<float>(1u)), X(0x3F6A, kTop)},
      {"-0.0f", Extended(-0.0f), kMinusZero},
      {"infinite single", Extended(std::bit_cast<float>(0xFF800000u)), kMinusInf},
      {"signalling single NaN, quieted", Extended(std::bit_cast<float>(0x7F800001u)),
       X(0x7FFF, 0xC000010000000000)},
      {"0.1", Extended(0.1), X(0x3FFB, 0xCCCCCCCCCCCCD000)},
      {"smallest denormal double 2^-1074", Extended(std::bit_cast<double>(uint64_t{1})),
       X(0x3BCD, kTop)},
      {"largest double", Extended(DBL_MAX), X(0x43FE, 0xFFFFFFFFFFFFF800)},
      {"signalling double NaN, quieted", Extended(std::bit_cast<double>(0xFFF0000000000001)),
       X(0xFFFF, 0xC000000000000800)},
      {"0", Extended(0), kZero},
      {"-1", Extended(-1), kMinusOne},
      {"INT_MIN", Extended(INT_MIN), X(0xC01E, kTop)},
      {"INT_MAX", Extended(INT_MAX), X(0x401D, 0xFFFFFFFE00000000)},
      {"2^53 + 1 as a long long", Extended(9007199254740993LL), X(0x4034, 0x8000000000000400)},
      {"LLONG_MIN", Extended(LLONG_MIN), X(0xC03E, kTop)},
      {"LLONG_MAX", Extended(LLONG_MAX), X(0x403D, 0xFFFFFFFFFFFFFFFE)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The bits are compared through their text, so a wrong zero sign or NaN payload fails too, and
    // the message shows both encodings.
    EXPECT_EQ(Show(c.value.Bits()), Show(c.expected));
  }
  // A constant can be made at compile time.
  constexpr Extended kLimit = 9223372036854775808.0;  // 2^63
  // Fails the build, not the run, if the constructor or Bits() stops being constexpr. The exponent
  // field is 63 + 16383 = 0x403E.
  static_assert(kLimit.Bits() == X(0x403E, kTop));
}

// Both results must be rounded once, to nearest with ties to even, straight from the 64-bit
// significand. Going to single through double would go wrong: 1 + 2^-24 + 2^-63 becomes 1 + 2^-24
// as a double, which is a tie for single and would fall to 1 instead of rising to 0x3F800001.
TEST(Extended, StoresToSingleAndDouble) {
  const struct {
    const char* what;
    ExtendedBits value;
    uint32_t single;
    uint64_t dbl;
  } cases[] = {
      {"1/3", X(0x3FFD, 0xAAAAAAAAAAAAAAAB), 0x3EAAAAAB, 0x3FD5555555555555},
      {"1 + 2^-24: a tie for single, down to even", X(0x3FFF, 0x8000008000000000), 0x3F800000,
       0x3FF0000010000000},
      {"1 + 2^-24 + 2^-63: above the tie", X(0x3FFF, 0x8000008000000001), 0x3F800001,
       0x3FF0000010000000},
      {"1 + 2^-53 + 2^-52: a tie for double from odd, up", X(0x3FFF, 0x8000000000000C00),
       0x3F800000, 0x3FF0000000000002},
      {"2^-150 is a tie between 0 and the smallest single", X(0x3F69, kTop), 0x00000000,
       0x3690000000000000},
      {"1.5 * 2^-150 rounds to the smallest single", X(0x3F69, 0xC000000000000000), 0x00000001,
       0x3698000000000000},
      {"-2^-150 keeps its sign", X(0xBF69, kTop), 0x80000000, 0xB690000000000000},
      {"2^-126 (1 - 2^-25) rounds up into the normal singles", X(0x3F80, 0xFFFFFF8000000000),
       0x00800000, 0x380FFFFFF0000000},
      {"FLT_MAX + half its last place: to infinity", X(0x407E, 0xFFFFFF8000000000), 0x7F800000,
       0x47EFFFFFF0000000},
      {"just below that: FLT_MAX", X(0x407E, 0xFFFFFF7FFFFFFFFF), 0x7F7FFFFF, 0x47EFFFFFF0000000},
      {"2^-1075 is a tie between 0 and the smallest double", X(0x3BCC, kTop), 0, 0},
      {"1.5 * 2^-1075", X(0x3BCC, 0xC000000000000000), 0, 1},
      {"2^1024", X(0x43FF, kTop), 0x7F800000, 0x7FF0000000000000},
      {"the largest extended, negative", X(0xFFFE, ~uint64_t{0}), 0xFF800000, 0xFFF0000000000000},
      {"the smallest extended denormal", kMinDenormal, 0, 0},
      {"-0", kMinusZero, 0x80000000, 0x8000000000000000},
      {"-inf", kMinusInf, 0xFF800000, 0xFFF0000000000000},
      {"a NaN keeps the top of its payload", X(0x7FFF, 0xC000030000000801), 0x7FC00003,
       0x7FF8000060000001},
      {"a signalling NaN is quieted", X(0xFFFF, 0x8000000000000001), 0xFFC00000,
       0xFFF8000000000000},
      {"an unnormal gives the default NaN", kUnnormal, 0xFFC00000, 0xFFF8000000000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The results are compared as bit patterns because the table holds NaNs, which equal nothing,
    // and -0, which equals +0.
    EXPECT_EQ(std::bit_cast<uint32_t>(E(c.value).ToFloat()), c.single);
    EXPECT_EQ(std::bit_cast<uint64_t>(E(c.value).ToDouble()), c.dbl);
  }
}

// Ties go to the even neighbour and the sign survives a result of zero. A carry out of the
// significand must move the exponent: 2^63 - 0.5 has all 64 bits set, and rounding it up gives the
// top bit alone with the field raised from 0x403D to 0x403E. From 2^63 up there are no fraction
// bits left to round.
TEST(Extended, RoundsToWholeNumbers) {
  const struct {
    const char* what;
    ExtendedBits value;
    ExtendedBits expected;
  } cases[] = {
      {"2.5 to 2", X(0x4000, 0xA000000000000000), kTwo},
      {"3.5 to 4", X(0x4000, 0xE000000000000000), X(0x4001, kTop)},
      {"-1.5 to -2", X(0xBFFF, 0xC000000000000000), X(0xC000, kTop)},
      {"0.5 to +0", kHalf, kZero},
      {"-0.5 to -0", X(0xBFFE, kTop), kMinusZero},
      {"-0.25 to -0", X(0xBFFD, kTop), kMinusZero},
      {"0.5 + 2^-64 to 1", X(0x3FFE, 0x8000000000000001), kOne},
      {"0.75 to 1", X(0x3FFE, 0xC000000000000000), kOne},
      {"2^62 + 0.5 to 2^62", X(0x403D, 0x8000000000000001), X(0x403D, kTop)},
      {"2^62 + 1.5 to 2^62 + 2", X(0x403D, 0x8000000000000003), X(0x403D, 0x8000000000000004)},
      {"2^63 - 0.5 to 2^63", X(0x403D, ~uint64_t{0}), X(0x403E, kTop)},
      {"2^63 + 1 is whole already", X(0x403E, 0x8000000000000001), X(0x403E, 0x8000000000000001)},
      {"the smallest denormal to +0", kMinDenormal, kZero},
      {"-inf stays", kMinusInf, kMinusInf},
      {"a signalling NaN comes back quiet", X(0x7FFF, 0x8000000000000001),
       X(0x7FFF, 0xC000000000000001)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(E(c.value).Nearbyint().Bits()), Show(c.expected));
  }
}

// The cut is towards zero, and the range is lopsided: -2^63 fits while 2^63 does not. The row for
// -2^63 - 1 relies on the 64-bit significand holding that number exactly; as a double it would
// round back to -2^63 and fit.
TEST(Extended, TruncatesToInt64) {
  const struct {
    const char* what;
    Extended value;
    bool fits;
    int64_t expected;
  } cases[] = {
      {"-2.75", Extended(-2.75), true, -2},
      {"0.9", Extended(0.9), true, 0},
      {"-0", Extended(-0.0), true, 0},
      {"2^63 - 1", Extended(LLONG_MAX), true, LLONG_MAX},
      {"-2^63", Extended(LLONG_MIN), true, LLONG_MIN},
      {"2^63", Extended(9223372036854775808.0), false, 0},
      {"-2^63 - 1", Extended(LLONG_MIN) - 1, false, 0},
      {"1e300", Extended(1e300), false, 0},
      {"inf", E(kInf), false, 0},
      {"NaN", E(kDefaultNaN), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker that no row expects, to show that a conversion which fails leaves the caller's
    // variable untouched.
    int64_t out = 12345;
    EXPECT_EQ(c.value.ToInt64(out), c.fits);
    EXPECT_EQ(out, c.fits ? c.expected : 12345);
  }
}

#if LDBL_MANT_DIG == 64

// ---------------------------------------------------------------------------
// Against the x87.

TEST(ExtendedAgainstX87, WholeNumbers) {
  Operands g(8);
  Differences differences("nearbyint");
  for (int i = 0; i < kCount; ++i) {
    // Most exponents run from -3 to 66, which covers values that round to zero, values with a
    // fraction, both sides of the int64_t limit, and values that are whole already.
    ExtendedBits v =
        g.Uniform(0, 7) == 0 ? g.Any() : g.Finite(g.Coin(), g.Uniform(16383 - 3, 16383 + 66));
    // The exponent is held between 0 and 62 so that fraction lies between 1 and 63, which keeps
    // both shifts below within the width of the word.
    if (g.Coin() && v.Exponent() >= 16383 && v.Exponent() < 16383 + 63) {
      // An exact half, or one unit beside it.
      const int fraction = 16383 + 63 - v.Exponent();
      // Clears the bits below the binary point; the next line sets the highest of them, which is
      // worth one half. For a value from 2 up to 4, fraction is 62 and the half is bit 61.
      v.significand &= ~uint64_t{0} << fraction;
      v.significand |= uint64_t{1} << (fraction - 1);
      // Converted to unsigned, -1 is all ones, so the addition wraps and takes one unit away.
      v.significand += static_cast<uint64_t>(g.Uniform(-1, 1));
      // With fraction equal to 1, adding a unit to an all-ones significand wraps it to 0. Setting
      // the top bit again keeps the encoding a normal number.
      v.significand |= kTop;
    }
    const Extended x = E(v);
    const long double h = Hardware(v);
    const ExtendedBits mine = x.Nearbyint().Bits();
    // std::nearbyint follows the current rounding mode, which is to nearest even unless a program
    // changes it.
    const ExtendedBits hardware = BitsOf(std::nearbyint(h));
    if (!(mine == hardware)) differences.Add(Show(v), "ours", Show(mine), "x87", Show(hardware));
    int64_t whole = 0;
    const bool fits = x.ToInt64(whole);
    // Both limits are exact in a 64-bit significand. The lower one is -2^63 - 1 and is itself
    // excluded, so -2^63 is in range. A NaN fails both comparisons and counts as out of range.
    const bool inRange = h > -9223372036854775809.0L && h < 9223372036854775808.0L;
    // The order matters: the cast to int64_t is reached only when h is in range, as casting a
    // value outside it is undefined.
    if (fits != inRange || (fits && whole != static_cast<int64_t>(h))) {
      differences.Add(Show(v), "ToInt64", std::to_string(whole));
    }
  }
}

TEST(ExtendedAgainstX87, ConversionsIn) {
  Operands g(9);
  Differences differences("conversion in");
  for (int i = 0; i < kCount; ++i) {
    uint32_t single = static_cast<uint32_t>(g.Bits());
    uint64_t dbl = g.Bits();
    if (g.Uniform(0, 7) == 0) {  // denormals and zeros
      single &= 0x807FFFFF >> g.Uniform(0, 23);
      dbl &= 0x800FFFFFFFFFFFFF >> g.Uniform(0, 52);
    }
    const float f = std::bit_cast<float>(single);
    const double d = std::bit_cast<double>(dbl);
    if (!(Extended(f).Bits() == BitsOf(f))) differences.Add("float", std::to_string(single));
    if (!(Extended(d).Bits() == BitsOf(d))) differences.Add("double", std::to_string(dbl));
    // The random shift spreads the numbers over all bit lengths; without it nearly all of them
    // would be huge, and small ones would hardly be tried.
    const auto n = static_cast<long long>(g.Bits() >> g.Uniform(0, 63)) * (g.Coin() ? 1 : -1);
    // Narrowing keeps the low bits, so small is often a different number from n, with its own
    // sign, and goes in as an int.
    const int small = static_cast<int>(n);
    const long asLong = static_cast<long>(n);  // 32 bits on Windows
    if (!(Extended(n).Bits() == BitsOf(static_cast<long double>(n))) ||
        !(Extended(asLong).Bits() == BitsOf(static_cast<long double>(asLong))) ||
        !(Extended(small).Bits() == BitsOf(static_cast<long double>(small)))) {
      differences.Add("integer", std::to_string(n));
    }
  }
  // The ends of the range are too rare to leave to chance. The magnitude of LLONG_MIN is 2^63,
  // which no long long can hold, so a conversion that simply negated it would overflow.
  for (const long long n : {LLONG_MIN, LLONG_MAX, LLONG_MIN + 1, 0LL, -1LL}) {
    if (!(Extended(n).Bits() == BitsOf(static_cast<long double>(n)))) {
      differences.Add("integer", std::to_string(n));
    }
  }
}

// Values about the range of a format (bias and precision given), with
// significands often cut exactly at, or one unit beside, the bit where that
// format rounds.
ExtendedBits AboutTheRangeOf(Operands& g, int bias, int maxField, int precision) {
  if (g.Uniform(0, 7) == 0) return g.Any();
  // The exponent field as the target format would count it: 0 and below stand for its denormals
  // and what lies under them, maxField and above for what is too large. For single the draw runs
  // from -26 to 256, and -23 means 2^-150, half the smallest denormal.
  const int field = g.Uniform(-precision - 2, maxField + 1);
  ExtendedBits v = g.Finite(g.Coin(), field - bias + 16383);
  // All ones makes rounding up carry through the whole significand into the exponent, and at the
  // top of the range on to infinity.
  if (g.Uniform(0, 3) == 0 && v.Exponent() != 0) v.significand = ~uint64_t{0};
  if (g.Coin()) {
    // The number of low bits the target can't keep: 40 for a normal single, 11 for a normal
    // double, and one more for each step of field below 1. For single, field -23 gives 40 + 24 =
    // 64, the entire significand, and the cap holds it there for anything smaller.
    const int drop = std::min(64 - precision + std::max(0, 1 - field), 64);
    // Shifting a 64-bit word by 64 is undefined, so that case gets its mask directly.
    const uint64_t below = drop == 64 ? ~uint64_t{0} : (uint64_t{1} << drop) - 1;
    // Clears what would be dropped and sets its highest bit, which makes an exact tie. The bits
    // that are kept stay random, so ties arise from both even and odd neighbours.
    v.significand = (v.significand & ~below) | (uint64_t{1} << (drop - 1));
    v.significand += static_cast<uint64_t>(g.Uniform(-1, 1));
    // When drop is 64 the half is the top bit itself, and taking one unit away clears it; without
    // this the value would turn into an unnormal.
    if (v.Exponent() != 0) v.significand |= kTop;
  }
  return v;
}

TEST(ExtendedAgainstX87, StoresToSingle) {
  Operands g(10);
  Differences differences("to single");
  for (int i = 0; i < kCount; ++i) {
    // The precision of 24 counts the leading bit that a single doesn't store, as does the 53 for
    // double further down.
    const ExtendedBits v = AboutTheRangeOf(g, 127, 0xFF, 24);
    const auto mine = std::bit_cast<uint32_t>(E(v).ToFloat());
    // The cast goes straight from long double to float, so the hardware rounds once, as ToFloat
    // must.
    const auto hardware = std::bit_cast<uint32_t>(static_cast<float>(Hardware(v)));
    if (mine != hardware) {
      differences.Add(Show(v), "ours", std::to_string(mine), "x87", std::to_string(hardware));
    }
  }
}

TEST(ExtendedAgainstX87, StoresToDouble) {
  Operands g(11);
  Differences differences("to double");
  for (int i = 0; i < kCount; ++i) {
    const ExtendedBits v = AboutTheRangeOf(g, 1023, 0x7FF, 53);
    // Comparing integers lets NaN payloads and the signs of zeros count; a difference is therefore
    // reported as the decimal value of the bit patterns.
    const auto mine = std::bit_cast<uint64_t>(E(v).ToDouble());
    const auto hardware = std::bit_cast<uint64_t>(static_cast<double>(Hardware(v)));
    if (mine != hardware) {
      differences.Add(Show(v), "ours", std::to_string(mine), "x87", std::to_string(hardware));
    }
  }
}

#else

// One line takes the place of all four hardware tests above when long double doesn't have a 64-bit
// significand.
NEEDS_THE_X87_FORMAT(Conversions)

#endif

}  // namespace
}  // namespace kelvara::extended_testing
