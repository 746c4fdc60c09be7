// The constants of e^x, sine, cosine and arctangent derived again from first
// principles: the bits of 2/pi (two_over_pi.cpp), the fast evaluation's
// pi/2, ln 2 and atan(k/8), and the accurate evaluation's longer pi/2 and
// ln 2 with the series it works them out by past those.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numbers/accurate_math.h"
#include "numbers/extended_math.h"
#include "numbers/fixed_point.h"
#include "numbers/two_over_pi.h"

namespace kelvara {
namespace {

namespace c = extended_math_constants;

// ---------------------------------------------------------------------------
// A fixed-point number with many bits, enough to derive the constants: 32-bit
// words, least significant first, the last word the whole part.
struct Big {
  std::vector<uint32_t> w;
  explicit Big(int fractionWords, uint32_t whole = 0)
      : w(static_cast<std::size_t>(fractionWords) + 1, 0) {
    w.back() = whole;
  }
  Big& Divide(uint32_t d) {
    uint64_t rest = 0;
    for (std::size_t i = w.size(); i-- > 0;) {
      const uint64_t cur = (rest << 32) | w[i];
      w[i] = static_cast<uint32_t>(cur / d);
      rest = cur % d;
    }
    return *this;
  }
  Big& Multiply(uint32_t m) {
    uint64_t carry = 0;
    for (auto& word : w) {
      const uint64_t cur = uint64_t{word} * m + carry;
      word = static_cast<uint32_t>(cur);
      carry = cur >> 32;
    }
    return *this;
  }
  Big& Add(const Big& b, bool subtract = false) {
    int64_t carry = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      const int64_t cur = int64_t{w[i]} + (subtract ? -int64_t{b.w[i]} : int64_t{b.w[i]}) + carry;
      w[i] = static_cast<uint32_t>(cur);
      carry = cur >> 32;  // arithmetic shift: -1 on a borrow
    }
    return *this;
  }
  bool IsZero() const {
    for (uint32_t word : w)
      if (word != 0) return false;
    return true;
  }
  // The bit `i` counted from the binary point down (1 = the first fraction bit).
  int FractionBit(int i) const {
    const int fromBottom = 32 * static_cast<int>(w.size() - 1) - i;
    return (w[static_cast<std::size_t>(fromBottom / 32)] >> (fromBottom % 32)) & 1;
  }
};

// atan(p / q) = sum of (-1)^n (p/q)^(2n+1) / (2n+1), for p/q well below 1.
Big ArcTangent(uint32_t p, uint32_t q, int fractionWords) {
  Big sum(fractionWords), power(fractionWords, 1);
  power.Multiply(p).Divide(q);
  for (uint32_t n = 0; !power.IsZero(); ++n) {
    Big term = power;
    sum.Add(term.Divide(2 * n + 1), n % 2 == 1);
    power.Multiply(p * p).Divide(q * q);
  }
  return sum;
}

// pi = 16 atan(1/5) - 4 atan(1/239) (Machin).
Big Pi(int fractionWords) {
  Big pi = ArcTangent(1, 5, fractionWords);
  pi.Multiply(16).Add(ArcTangent(1, 239, fractionWords).Multiply(4), true);
  return pi;
}

// round(v 2^count) for v below 1, as 64-bit words, most significant first.
std::vector<uint64_t> RoundedBits(const Big& v, int count) {
  const auto n = static_cast<std::size_t>((count + 63) / 64);
  std::vector<uint64_t> words(n, 0);
  for (int i = 1; i <= count; ++i) {
    const auto at = static_cast<std::size_t>(count - i);  // from the bottom
    words[n - 1 - at / 64] |= uint64_t(v.FractionBit(i)) << (at % 64);
  }
  if (v.FractionBit(count + 1) != 0) {  // never a tie for these irrational numbers
    for (std::size_t i = n; i-- > 0;)
      if (++words[i] != 0) break;
  }
  return words;
}

Big LnTwo(int fractionWords) {
  // ln 2 = sum of 1 / (k 2^k).
  Big ln2(fractionWords), power(fractionWords, 1);
  for (uint32_t k = 1; !power.Divide(2).IsZero(); ++k) {
    Big term = power;
    ln2.Add(term.Divide(k));
  }
  return ln2;
}

TEST(ExtendedMathConstants, TwoOverPiHasTheBitsOfTwoOverPi) {
  // 2/pi to a few words more than the table; the last bits of the series may be
  // off by a few units, so the table's bits must agree with everything but them.
  constexpr int kBits = 64 * kTwoOverPiWords;
  const int fractionWords = kBits / 32 + 4;
  Big twoOverPi(fractionWords);
  {
    // 2/pi = 2 / (16 atan(1/5) - 4 atan(1/239)): by long division, bit by bit,
    // of 2 by pi, both held as whole numbers of units 2^-(32 fractionWords).
    const Big pi = Pi(fractionWords);
    Big rest(fractionWords, 2);
    for (int i = 1; i <= kBits + 64; ++i) {
      rest.Multiply(2);
      Big trial = rest;
      trial.Add(pi, true);
      if (static_cast<int32_t>(trial.w.back()) >= 0) {
        rest = trial;
        const int fromBottom = 32 * fractionWords - i;
        twoOverPi.w[static_cast<std::size_t>(fromBottom / 32)] |= uint32_t{1} << (fromBottom % 32);
      }
    }
  }
  for (int i = 0; i < kBits; ++i) {
    const int expected = twoOverPi.FractionBit(i + 1);
    const int actual = static_cast<int>((kTwoOverPi[i / 64] >> (63 - i % 64)) & 1);
    ASSERT_EQ(actual, expected) << "bit " << i + 1 << " of 2/pi";
  }
}

TEST(ExtendedMathConstants, PiLnTwoAndTheArcTangentsOfEighths) {
  constexpr int kWords = 10;  // 320 fraction bits
  const Big pi = Pi(kWords);
  Big halfPi = pi;
  halfPi.Divide(2);
  Big halfPiFraction = halfPi;  // pi/2 = 1.57...: the first bit is the whole part
  halfPiFraction.w.back() = 0;
  const auto half = RoundedBits(halfPiFraction, 127);
  EXPECT_EQ(half[0] | (uint64_t{1} << 63), c::kHalfPi[0]);
  EXPECT_EQ(half[1], c::kHalfPi[1]);
  const auto ln2Bits = RoundedBits(LnTwo(kWords), 192);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ln2Bits[static_cast<std::size_t>(i)], c::kLn2[i]) << i;
  // atan(k/8): by its series for k < 8, pi/4 for k = 8.
  for (uint32_t k = 1; k <= 8; ++k) {
    Big a = k < 8 ? ArcTangent(k, 8, kWords) : pi;
    if (k == 8) a.Divide(4);
    const auto bits = RoundedBits(a, 127);
    EXPECT_EQ(bits[0], c::kAtanEighths[k - 1][0]) << "atan(" << k << "/8)";
    EXPECT_EQ(bits[1], c::kAtanEighths[k - 1][1]) << "atan(" << k << "/8)";
  }
}

// The first `count` bits of v below the point, cut, as 64-bit words, most
// significant first.
std::vector<uint64_t> CutBits(const Big& v, int count) {
  std::vector<uint64_t> words(static_cast<std::size_t>(count / 64), 0);
  for (int i = 1; i <= count; ++i) {
    words[static_cast<std::size_t>((i - 1) / 64)] |= uint64_t(v.FractionBit(i))
                                                     << (63 - (i - 1) % 64);
  }
  return words;
}

// The words of a fixed-point number's fraction, most significant first.
std::vector<uint64_t> FractionWords(const Fixed& v) {
  std::vector<uint64_t> words;
  for (int i = v.FractionWords() - 1; i >= 0; --i) words.push_back(v.Words()[i]);
  return words;
}

// a - b in units of the last place, for numbers of the same size within 2^63
// units of each other.
int64_t UnitsApart(const Fixed& a, const Fixed& b) {
  return static_cast<int64_t>(a.Bits64(0) - b.Bits64(0));
}

TEST(ExtendedMathConstants, TheAccurateEvaluationsWordsOfPiOverTwoAndLnTwo) {
  constexpr int kBits = 64 * accurate::kConstantWords;
  constexpr int kWords = kBits / 32 + 4;
  Big halfPi = Pi(kWords);
  halfPi.Divide(2);  // 1.57...: the bits after the point
  const auto half = CutBits(halfPi, kBits);
  const auto ln2 = CutBits(LnTwo(kWords), kBits);
  for (std::size_t i = 0; i < half.size(); ++i) {
    EXPECT_EQ(accurate::kHalfPiFraction[i], half[i]) << "pi/2, word " << i;
    EXPECT_EQ(accurate::kLn2Fraction[i], ln2[i]) << "ln 2, word " << i;
  }
}

// The series the accurate evaluation falls back on agree with the words above
// within the 2 units they claim, and go on past them.
TEST(ExtendedMathConstants, TheSeriesOfPiOverTwoAndLnTwo) {
  for (int words = 4; words <= accurate::kConstantWords; ++words) {
    const Fixed halfPi = Fixed::FromWords(words, 1, accurate::kHalfPiFraction, words);
    const Fixed ln2 = Fixed::FromWords(words, 0, accurate::kLn2Fraction, words);
    const int64_t halfPiApart = UnitsApart(accurate::HalfPiBySeries(words), halfPi);
    const int64_t ln2Apart = UnitsApart(accurate::Ln2BySeries(words), ln2);
    EXPECT_TRUE(halfPiApart >= -2 && halfPiApart <= 2) << words << " words: " << halfPiApart;
    EXPECT_TRUE(ln2Apart >= -2 && ln2Apart <= 2) << words << " words: " << ln2Apart;
  }
  constexpr int kLong = 24;  // past the words above
  Big halfPi = Pi(2 * kLong + 4);
  halfPi.Divide(2);
  const auto exactHalfPi = CutBits(halfPi, 64 * kLong);
  const auto exactLn2 = CutBits(LnTwo(2 * kLong + 4), 64 * kLong);
  const auto seriesHalfPi = FractionWords(accurate::HalfPi(kLong));
  const auto seriesLn2 = FractionWords(accurate::Ln2(kLong));
  // All but the last word agree (a carry past it would show; there is none).
  for (int i = 0; i + 1 < kLong; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(seriesHalfPi[k], exactHalfPi[k]) << "pi/2, word " << i;
    EXPECT_EQ(seriesLn2[k], exactLn2[k]) << "ln 2, word " << i;
  }
}

// Windows of 2/pi worked out by the series, for the reductions that reach past
// the table, are the table's own bits where both reach.
TEST(ExtendedMathConstants, TwoOverPiBySeriesGivesTheTablesBits) {
  const struct { int first, words; } windows[] = {{1, 4}, {1000, 7}, {16319, 19}};
  for (const auto& w : windows) {
    std::vector<uint64_t> table(static_cast<std::size_t>(w.words));
    std::vector<uint64_t> series(table.size());
    ASSERT_TRUE(TwoOverPiWindow(w.first, w.words, table.data()));
    accurate::TwoOverPiBySeries(w.first, w.words, series.data());
    EXPECT_EQ(series, table) << "bits from " << w.first;
  }
  std::vector<uint64_t> past(20);
  EXPECT_FALSE(TwoOverPiWindow(16319, 20, past.data())) << "the table ends before this window";
}

}  // namespace
}  // namespace kelvara
