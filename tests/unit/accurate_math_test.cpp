// The accurate evaluation of e^x, sine, cosine and arctangent, on every
// machine: it rounds as the fast evaluation does wherever that one decides
// (two evaluations that share no series and, for the arctangent, no
// reduction), it gives the same result at every length, its intervals narrow
// as the words double, and the operands the fast evaluation cannot decide
// come out the same from every length as well.
#include "numbers/accurate_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "numbers/extended_math.h"

namespace kelvara {
namespace {

using accurate::Function;
using extended_math_internals::AccurateBits;
using extended_math_internals::FastBits;

constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr int kBias = ExtendedBits::kBias;
constexpr Function kFunctions[] = {Function::Exp, Function::Sin, Function::Cos, Function::Atan};

std::string Show(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(b.signExponent),
                static_cast<unsigned long long>(b.significand));
  return text;
}

ExtendedBits Finite(std::mt19937_64& rng, int lowField, int highField) {
  const int field =
      lowField + static_cast<int>(rng() % static_cast<uint64_t>(highField - lowField));
  return ExtendedBits::Make((rng() & 1) != 0, field, field == 0 ? rng() >> 1 : rng() | kTop);
}

// Operands over each function's range: any size, the sizes of the topics, and
// the ends (denormal results of e^x, huge arguments of sine and cosine).
ExtendedBits Operand(std::mt19937_64& rng, Function f, int i) {
  if (f == Function::Exp) {
    if (i % 4 == 0) return ExtendedBits::Make(true, kBias + 13, 0xB1A0000000000000 + (rng() >> 9));
    return Finite(rng, kBias - 66, kBias + 14);
  }
  return i % 2 == 0 ? Finite(rng, 0, 0x7FFF) : Finite(rng, kBias - 40, kBias + 40);
}

TEST(AccurateMath, RoundsAsTheFastEvaluationWhereThatDecides) {
  std::mt19937_64 rng(41);
  for (const Function f : kFunctions) {
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
      const ExtendedBits x = Operand(rng, f, i);
      const auto fast = FastBits(f, x);
      if (!fast) continue;
      ++compared;
      const ExtendedBits accurate = AccurateBits(f, x, 4);
      ASSERT_EQ(Show(accurate), Show(*fast))
          << "function " << static_cast<int>(f) << " of " << Show(x);
    }
    EXPECT_GT(compared, 3900);
  }
}

// The operands nearest to a rounding boundary that a search found: no length
// disagrees with another (the boundary lies at about 2^-66 units, far above
// the 2^-190 of the shortest).
TEST(AccurateMath, TheSameResultAtEveryLength) {
  const struct {
    Function f;
    ExtendedBits x;
  } cases[] = {
      {Function::Exp, {0x8000000000000001, 0xBFBE}},
      {Function::Sin, {0x9285FF0D8417A7CE, 0x3FE0}},
      {Function::Cos, {0xCC6E509ABFC51771, 0x3FE3}},
      {Function::Atan, {0xC6DCE5BA88F4ED27, 0x3FE0}},
      {Function::Atan, {0xF133EDFEFA09A715, 0x3FE3}},
      {Function::Sin, {0xE89768578D13F79F, 0x3FDF}},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(FastBits(c.f, c.x)) << Show(c.x) << " was thought too near a boundary";
    const ExtendedBits first = AccurateBits(c.f, c.x, 4);
    for (const int words : {5, 8, 16}) {
      EXPECT_EQ(Show(AccurateBits(c.f, c.x, words)), Show(first)) << Show(c.x) << ", " << words;
    }
  }
}

// At 32 words the largest arguments of sine and cosine need bits of 2/pi past
// the table, which the series works out.
TEST(AccurateMath, ArgumentsThatReachPastTheTable) {
  const ExtendedBits largest = {~uint64_t{0}, 0x7FFE};
  const ExtendedBits power = {kTop, 0x7FFE};
  for (const ExtendedBits x : {largest, power}) {
    EXPECT_EQ(Show(AccurateBits(Function::Sin, x, 32)), Show(SinBits(x)));
    EXPECT_EQ(Show(AccurateBits(Function::Cos, x, 32)), Show(CosBits(x)));
  }
}

// The width of an interval relative to its value, as a power of two.
int Log2RelativeWidth(const accurate::Bounds& b) {
  Fixed width = b.high;
  width -= b.low;
  return width.LeadingBit() - b.low.LeadingBit();
}

TEST(AccurateMath, IntervalsNarrowAsTheWordsDouble) {
  std::mt19937_64 rng(42);
  for (const Function f : kFunctions) {
    for (int i = 0; i < 200; ++i) {
      const ExtendedBits x = Operand(rng, f, i);
      if (x.Exponent() == 0) continue;
      const accurate::Operand op{x.Negative(), x.Exponent() - kBias, x.significand};
      int previous = 0;
      for (const int words : {4, 8, 16}) {
        const accurate::Bounds b = accurate::Evaluate(f, op, words);
        ASSERT_TRUE(b.placed) << Show(x);
        // A few thousand units of the last place at most, so close to the
        // precision the words hold.
        const int width = Log2RelativeWidth(b);
        EXPECT_LE(width, -64 * words + 20) << Show(x) << ", " << words;
        if (words > 4) {
          EXPECT_LT(width, previous - 200) << Show(x) << ", " << words;
        }
        previous = width;
      }
    }
  }
}

}  // namespace
}  // namespace kelvara
