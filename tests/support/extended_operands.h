// Values and operands for the tests of the extended arithmetic: a value
// written from its bits, named values, random operands of every kind, and a
// tally of differences from the hardware.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "numbers/extended.h"

namespace kelvara::extended_testing {

inline constexpr uint64_t kTop = uint64_t{1} << 63;

constexpr ExtendedBits X(uint16_t signExponent, uint64_t significand) {
  return ExtendedBits{significand, signExponent};
}

inline std::string Show(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(b.signExponent),
                static_cast<unsigned long long>(b.significand));
  return text;
}

inline Extended E(ExtendedBits b) {
  return Extended::FromBits(b);
}

// Values the cases below use, in the x87's bits.
inline constexpr ExtendedBits kOne = X(0x3FFF, kTop);
inline constexpr ExtendedBits kHalf = X(0x3FFE, kTop);
inline constexpr ExtendedBits kTwo = X(0x4000, kTop);
inline constexpr ExtendedBits kMinusOne = X(0xBFFF, kTop);
inline constexpr ExtendedBits kZero = X(0x0000, 0);
inline constexpr ExtendedBits kMinusZero = X(0x8000, 0);
inline constexpr ExtendedBits kInf = X(0x7FFF, kTop);
inline constexpr ExtendedBits kMinusInf = X(0xFFFF, kTop);
inline constexpr ExtendedBits kDefaultNaN = X(0xFFFF, 0xC000000000000000);
inline constexpr ExtendedBits kMinDenormal = X(0x0000, 1);
inline constexpr ExtendedBits kMaxDenormal = X(0x0000, kTop - 1);
inline constexpr ExtendedBits kMinNormal = X(0x0001, kTop);
inline constexpr ExtendedBits kMax = X(0x7FFE, ~uint64_t{0});
inline constexpr ExtendedBits kPseudoDenormal = X(0x0000, kTop);
inline constexpr ExtendedBits kUnnormal = X(0x3FFF, 0x4000000000000000);

// Where long double is not the x87's format, a test program's comparisons
// with the hardware give way to this one test, skipped with the reason.
#define NEEDS_THE_X87_FORMAT(subject)                                                    \
  TEST(ExtendedAgainstX87, subject##NeedTheX87Format) {                                  \
    GTEST_SKIP() << "long double here is not the x87's 64-bit format (LDBL_MANT_DIG "    \
                 << LDBL_MANT_DIG << "): the comparisons with the hardware need an x86 " \
                 << "machine";                                                           \
  }

// How many operands each comparison with the hardware draws.
inline constexpr int kCount = 1000000;

// Random operands: bit patterns of every kind, finite values over the whole
// exponent range with significands shaped to make ties and exact results,
// and the special values.
class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}

  uint64_t Bits() { return rng_(); }
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return (rng_() & 1) != 0; }

  // A significand with its top bit set.
  uint64_t Significand() {
    switch (Uniform(0, 9)) {
      case 0:  // a few bits: products and quotients come out exact or as ties
        return kTop | (uint64_t{1} << Uniform(0, 62)) | (uint64_t{1} << Uniform(0, 62));
      case 1:  // ones from the top down to some bit
        return ~uint64_t{0} << Uniform(0, 63);
      case 2:  // all ones but a few
        return ~((uint64_t{1} << Uniform(0, 62)) | (uint64_t{1} << Uniform(0, 62)));
      case 3: {  // random high bits, then one bit and zeros: a tie where that bit is cut off
        const int p = Uniform(0, 62);
        return kTop | (Bits() & (~uint64_t{0} << p)) | (uint64_t{1} << p);
      }
      case 4:  // a power of two: a product or quotient is the other operand, scaled
        return kTop;
      case 5:  // the top bit and a few bits at the bottom: a sum whose tie such bits break
        return kTop | (Bits() >> Uniform(40, 63));
      default:
        return kTop | Bits();
    }
  }

  // A finite value of about 2^(exponent - bias); at or below 0 the exponent
  // makes a denormal (or a zero, far enough down).
  ExtendedBits Finite(bool negative, int exponent) {
    const uint64_t sig = Significand();
    if (exponent >= 1) return ExtendedBits::Make(negative, std::min(exponent, 32766), sig);
    const int shift = 1 - exponent;
    return ExtendedBits::Make(negative, 0, shift >= 64 ? (Coin() ? 1 : 0) : sig >> shift);
  }

  ExtendedBits Special() {
    const bool negative = Coin();
    switch (Uniform(0, 13)) {
      case 0:
        return ExtendedBits::Make(negative, 0, 0);
      case 1:
        return ExtendedBits::Make(negative, 0x7FFF, kTop);
      case 2:  // quiet NaN
        return ExtendedBits::Make(negative, 0x7FFF,
                                  0xC000000000000000 | (Bits() >> Uniform(2, 63)));
      case 3:  // signalling NaN
        return ExtendedBits::Make(negative, 0x7FFF, kTop | (Bits() >> Uniform(2, 63)) | 1);
      case 4:  // NaNs with the same payloads, to see which one wins
        return ExtendedBits::Make(negative, 0x7FFF,
                                  Coin() ? 0xC000000000000001 : 0x8000000000000001);
      case 5:
        return ExtendedBits::Make(negative, 0, Coin() ? 1 : kTop - 1);
      case 6:
        return ExtendedBits::Make(negative, 1, kTop);
      case 7:
        return ExtendedBits::Make(negative, 0x7FFE, ~uint64_t{0});
      case 8:
        return ExtendedBits::Make(negative, 0x3FFF, kTop);
      case 9:  // pseudo-denormal
        return ExtendedBits::Make(negative, 0, kTop | Bits());
      case 10:  // unnormal or pseudo-zero
        return ExtendedBits::Make(negative, Uniform(1, 0x7FFE), Coin() ? 0 : Bits() >> 1);
      case 11:  // pseudo-infinity, pseudo-NaN
        return ExtendedBits::Make(negative, 0x7FFF, Coin() ? 0 : Bits() >> 1);
      default:
        return Finite(negative, Uniform(-70, 32766));
    }
  }

  // Any operand at all.
  ExtendedBits Any() {
    switch (Uniform(0, 15)) {
      case 0:
        return ExtendedBits{Bits(), static_cast<uint16_t>(Bits())};
      case 1:
        return Special();
      default:
        return Finite(Coin(), Uniform(-64, 32766));
    }
  }

 private:
  std::mt19937_64 rng_;
};

enum class Op { Add, Subtract, Multiply, Divide };

// Pairs for an operation: independent, close to each other (cancellation and
// far shifts in sums), and with results near the edges of the exponent range
// (underflow to denormals and zero, overflow).
inline std::pair<ExtendedBits, ExtendedBits> Pair(Operands& g, Op op) {
  const int kind = g.Uniform(0, 7);
  if (kind <= 1) return {g.Any(), g.Any()};
  if (kind == 2) return {g.Special(), g.Any()};
  if (kind <= 4) {
    const ExtendedBits a = g.Finite(g.Coin(), g.Uniform(-64, 32766));
    int eb = std::max(a.Exponent(), 1) + g.Uniform(-70, 70);
    if (op == Op::Multiply || op == Op::Divide) eb = g.Uniform(16383 - 70, 16383 + 70);
    ExtendedBits b = g.Finite(g.Coin(), eb);
    if (g.Coin() && b.Exponent() != 0 && a.Exponent() != 0) {
      // The same significand but for the low bits: deep cancellation.
      b.significand = a.significand ^ (g.Bits() >> g.Uniform(1, 63));
      b.significand |= kTop;
    }
    return {a, b};
  }
  // Results near the smallest and the largest exponents.
  const bool low = g.Coin();
  const int target = low ? g.Uniform(-70, 3) : g.Uniform(32762, 32770);
  if (op == Op::Add || op == Op::Subtract) {
    const int e = low ? g.Uniform(-64, 70) : g.Uniform(32700, 32766);
    return {g.Finite(g.Coin(), e),
            g.Finite(g.Coin(), low ? g.Uniform(-64, 70) : e - g.Uniform(0, 3))};
  }
  // Products: ea + eb - bias is about the target; quotients: ea - eb + bias.
  if (g.Uniform(0, 3) == 0) {
    // Just below the smallest normal: a denormal result that rounds up into
    // the normals, or stays one step below them.
    const int ea = g.Uniform(1, 32766);
    const ExtendedBits a =
        ExtendedBits::Make(g.Coin(), ea, ~uint64_t{0} - static_cast<uint64_t>(g.Uniform(0, 3)));
    const int eb =
        op == Op::Multiply ? 16383 - ea + g.Uniform(-1, 1) : ea - 16383 + g.Uniform(-1, 1);
    return {a, ExtendedBits::Make(g.Coin(), std::clamp(eb, 1, 32766), kTop)};
  }
  const int ea =
      op == Op::Multiply
          ? g.Uniform(std::max(1, target + 16383 - 32766), std::min(32766, target + 16382))
          : g.Uniform(std::max(1, target - 16382), std::min(32766, target + 16383));
  const int eb = op == Op::Multiply ? target + 16383 - ea : ea + 16383 - target;
  return {g.Finite(g.Coin(), ea), g.Finite(g.Coin(), eb)};
}

// Counts the differences and shows the first few.
class Differences {
 public:
  explicit Differences(const char* name) : name_(name) {}
  ~Differences() { EXPECT_EQ(count_, 0) << name_ << ": differences in " << kCount; }
  template <typename... Texts>
  void Add(const Texts&... texts) {
    if (++count_ > 10) return;
    std::string line = name_;
    ((line += " ", line += texts), ...);
    ADD_FAILURE() << line;
  }

 private:
  const char* name_;
  int count_ = 0;
};

}  // namespace kelvara::extended_testing
