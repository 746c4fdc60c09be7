// The multi-word fixed-point numbers of the accurate evaluation: every
// truncating operation gives the exact result cut toward zero, held against
// plain schoolbook integers here, at several sizes and on operands shaped to
// carry and borrow across every word.
#include "numbers/fixed_point.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kelvara {
namespace {

// Integers of 32-bit limbs, least significant first, as simple as they come.
using Limbs = std::vector<uint32_t>;

Limbs FromFixed(const Fixed& v) {
  Limbs r;
  for (int i = 0; i <= v.FractionWords(); ++i) {
    r.push_back(static_cast<uint32_t>(v.Words()[i]));
    r.push_back(static_cast<uint32_t>(v.Words()[i] >> 32));
  }
  return r;
}

Limbs Times(const Limbs& a, const Limbs& b) {
  Limbs r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const uint64_t t = uint64_t{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    r[i + b.size()] = static_cast<uint32_t>(carry);
  }
  return r;
}

// a 2^(32 n)
Limbs Shifted(const Limbs& a, std::size_t n) {
  Limbs r(n, 0);
  r.insert(r.end(), a.begin(), a.end());
  return r;
}

int Compare(Limbs a, Limbs b) {
  const std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  for (std::size_t i = n; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

Limbs PlusOne(Limbs a) {
  a.push_back(0);
  for (auto& limb : a) {
    if (++limb != 0) break;
  }
  return a;
}

// A value of f fraction words with a whole part below 2^wholeBits, its words
// random, all ones, or zero, so that carries and borrows run far.
Fixed Random(std::mt19937_64& rng, int f, int wholeBits) {
  std::vector<uint64_t> words(static_cast<std::size_t>(f));
  const int kind = static_cast<int>(rng() % 4);
  for (auto& w : words) w = kind == 0 ? ~uint64_t{0} : kind == 1 && rng() % 2 == 0 ? 0 : rng();
  const uint64_t whole = wholeBits == 0 ? 0 : rng() >> (64 - wholeBits);
  return Fixed::FromWords(f, whole, words.data(), f);
}

TEST(FixedPoint, ProductsAreCutTowardZero) {
  std::mt19937_64 rng(31);
  for (int f = 1; f <= 6; ++f) {
    for (int i = 0; i < 2000; ++i) {
      const Fixed a = Random(rng, f, 20), b = Random(rng, f, 20);
      // a b = A B 2^(-128 f): the product's integer is floor(A B / 2^(64 f)),
      // so P 2^(64 f) <= A B < (P + 1) 2^(64 f).
      const Limbs p = FromFixed(a * b);
      const Limbs exact = Times(FromFixed(a), FromFixed(b));
      const auto words = static_cast<std::size_t>(2 * f);
      ASSERT_LE(Compare(Shifted(p, words), exact), 0) << f;
      ASSERT_GT(Compare(Shifted(PlusOne(p), words), exact), 0) << f;
    }
  }
}

TEST(FixedPoint, QuotientsAreCutTowardZero) {
  std::mt19937_64 rng(32);
  for (int f = 1; f <= 6; ++f) {
    for (int i = 0; i < 2000; ++i) {
      const Fixed a = Random(rng, f, 16);
      // Divisors of every size: from a few units to 2^40, and with a single
      // word, so that each path of the long division runs.
      Fixed b = Random(rng, f, static_cast<int>(rng() % 40));
      if (i % 5 == 0) b = Fixed::Bits(f, rng() | 1, -64 * f + static_cast<int>(rng() % 64));
      if (b.IsZero()) continue;
      // q = floor(A 2^(64 f) / B): Q B <= A 2^(64 f) < (Q + 1) B, when the
      // quotient fits.
      const Fixed q = Divide(a, b);
      const Limbs scaled = Shifted(FromFixed(a), static_cast<std::size_t>(2 * f));
      const Limbs qb = Times(FromFixed(q), FromFixed(b));
      const Limbs limit = Shifted(Limbs{1}, static_cast<std::size_t>(2 * f + 2));
      if (Compare(Times(limit, FromFixed(b)), scaled) <= 0) continue;  // the quotient overflows
      ASSERT_LE(Compare(qb, scaled), 0) << f;
      ASSERT_GT(Compare(Times(PlusOne(FromFixed(q)), FromFixed(b)), scaled), 0) << f;
    }
  }
}

TEST(FixedPoint, SmallMultiplesQuotientsAndUnits) {
  std::mt19937_64 rng(33);
  for (int f = 1; f <= 5; ++f) {
    for (int i = 0; i < 1000; ++i) {
      const Fixed a = Random(rng, f, 8);
      const uint64_t m = rng() >> 40;
      Fixed product = a;
      product *= m;
      EXPECT_EQ(Compare(FromFixed(product), Times(FromFixed(a), {static_cast<uint32_t>(m)})), 0);
      const uint64_t d = (rng() >> static_cast<int>(rng() % 64)) | 1;
      Fixed quotient = a;
      quotient /= d;
      const Limbs dl = {static_cast<uint32_t>(d), static_cast<uint32_t>(d >> 32)};
      EXPECT_LE(Compare(Times(FromFixed(quotient), dl), FromFixed(a)), 0);
      EXPECT_GT(Compare(Times(PlusOne(FromFixed(quotient)), dl), FromFixed(a)), 0);
      // Units on and off again, across carries.
      Fixed units = a;
      units.AddUnits(~uint64_t{0}).SubtractUnits(~uint64_t{0});
      EXPECT_EQ(Compare(units, a), 0);
      Fixed sum = a;
      sum += a;
      sum -= a;
      EXPECT_EQ(Compare(sum, a), 0);
    }
  }
}

TEST(FixedPoint, BitsAndShifts) {
  // 1.5 2^-3 with two words of fraction: N = 3 2^124.
  const Fixed v = Fixed::Bits(2, 3, -4);
  EXPECT_EQ(v.LeadingBit(), 125);
  EXPECT_EQ(v.Bits64(124), 3u);
  EXPECT_EQ(v.Bits64(100), uint64_t{3} << 24);
  EXPECT_EQ(v.Bits64(60), 0u);
  EXPECT_FALSE(v.AnyBitBelow(124));
  EXPECT_TRUE(v.AnyBitBelow(125));
  EXPECT_EQ(Fixed(3).LeadingBit(), -1);
  // A value cut by its placement: 2^-130 at two words is below the last place.
  EXPECT_TRUE(Fixed::Bits(2, 1, -130).IsZero());
  EXPECT_EQ(Fixed::Bits(2, 0xFF, -132).Bits64(0), 0xFu);
  // Shifts: right cuts, left and right again give the value back while it fits.
  std::mt19937_64 rng(34);
  for (int i = 0; i < 500; ++i) {
    const Fixed a = Random(rng, 3, 0);
    const int s = static_cast<int>(rng() % 200);
    Fixed b = a;
    b.ShiftRight(s).ShiftLeft(s);
    Fixed c = a;
    c.ShiftRight(s);
    EXPECT_EQ(c.Bits64(0), a.Bits64(s));
    EXPECT_LE(Compare(b, a), 0);
    EXPECT_FALSE(b.AnyBitBelow(s));
    // The same integer read back from its words at any place.
    const Fixed d = Fixed::FromInteger(3, a.Words(), 4, s - 64);
    EXPECT_EQ(d.Bits64(64), a.Bits64(s));
  }
  // Resizing keeps the value, cut at the new last place.
  const Fixed w = Fixed::Bits(4, 0xABCDEF, -200);
  EXPECT_EQ(w.Resized(6).Bits64(128), w.Bits64(0));
  EXPECT_EQ(w.Resized(3).Bits64(0), w.Bits64(64));
}

}  // namespace
}  // namespace kelvara
