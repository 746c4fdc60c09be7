// Extended precision of our own: the x87 format (sign, 15-bit exponent, 64-bit
// significand with its integer bit) and its arithmetic, computed with integers
// only, so every machine gives the digits the x87 gives for long double on
// x86-64 at its default 64-bit precision.
//
// Every operation is rounded once, to nearest with ties to even, at 64 bits;
// results too small for a normal value become denormals (gradual underflow),
// too large ones become infinity. An invalid operation (infinity - infinity,
// 0 * infinity, 0 / 0, infinity / infinity, the square root of a negative
// number, or an operand in one of the encodings the x87 no longer accepts)
// gives the x87's default NaN (negative, significand 0xC000000000000000). A NaN
// operand comes back quieted; of two NaNs the quiet one wins over a signalling
// one, then the larger significand, then the positive sign.
//
// The constructors widen a stored value exactly and are implicit on purpose:
// Extended(a) * b multiplies at extended precision even when a and b are floats.
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/bit_cast.h"
#include "numbers/extended_bits.h"

namespace kelvara {

class Extended {
 public:
  constexpr Extended() = default;  // +0
  constexpr Extended(float v) : bits_(FromFloatBits(BitCast<uint32_t>(v))) {}
  constexpr Extended(double v) : bits_(FromDoubleBits(BitCast<uint64_t>(v))) {}
  constexpr Extended(int v) : bits_(FromInteger(v)) {}
  constexpr Extended(long v) : bits_(FromInteger(v)) {}
  constexpr Extended(long long v) : bits_(FromInteger(v)) {}

  static constexpr Extended FromBits(ExtendedBits bits) { return Extended(bits); }
  constexpr ExtendedBits Bits() const { return bits_; }

  // The store to single and to double: to nearest, ties to even; too large a
  // value gives infinity, too small a denormal or zero; a NaN stays a NaN.
  float ToFloat() const;
  double ToDouble() const;
  // Truncated toward zero, as a cast to an integer does; false (and out
  // untouched) for a NaN, an infinity or a value outside the int64_t range.
  bool ToInt64(int64_t& out) const;

  // A NaN, or an encoding the x87 refuses (which behaves as one everywhere).
  constexpr bool IsNaN() const {
    const int e = bits_.Exponent();
    const bool integerBit = (bits_.significand >> 63) != 0;
    if (e == ExtendedBits::kMaxExponent) return bits_.significand != kIntegerBit;
    return e != 0 && !integerBit;
  }
  constexpr bool IsInf() const {
    return bits_.Exponent() == ExtendedBits::kMaxExponent && bits_.significand == kIntegerBit;
  }
  constexpr bool IsZero() const { return bits_.Exponent() == 0 && bits_.significand == 0; }

  // The sign changed or cleared, and nothing else (a NaN keeps its payload).
  constexpr Extended Abs() const {
    return FromBits({bits_.significand, static_cast<uint16_t>(bits_.signExponent & 0x7FFF)});
  }
  constexpr Extended operator-() const {
    return FromBits({bits_.significand, static_cast<uint16_t>(bits_.signExponent ^ 0x8000)});
  }

  // The nearest whole number, a half to the even neighbour; the sign of a zero
  // result is the operand's (nearbyint(-0.25) is -0).
  Extended Nearbyint() const;

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  Extended& operator+=(Extended o) { return *this = *this + o; }
  Extended& operator-=(Extended o) { return *this = *this - o; }
  Extended& operator*=(Extended o) { return *this = *this * o; }
  Extended& operator/=(Extended o) { return *this = *this / o; }

  // IEEE comparisons: a NaN is unordered (every comparison false but !=), and
  // -0 == +0.
  friend bool operator==(Extended a, Extended b);
  friend bool operator!=(Extended a, Extended b) { return !(a == b); }
  friend bool operator<(Extended a, Extended b);
  friend bool operator<=(Extended a, Extended b);
  friend bool operator>(Extended a, Extended b) { return b < a; }
  friend bool operator>=(Extended a, Extended b) { return b <= a; }

 private:
  static constexpr uint64_t kIntegerBit = ExtendedBits::kIntegerBit;
  static constexpr uint64_t kQuietBit = ExtendedBits::kQuietBit;

  constexpr explicit Extended(ExtendedBits bits) : bits_(bits) {}

  static constexpr ExtendedBits FromFloatBits(uint32_t u) {
    const bool negative = (u >> 31) != 0;
    const int e = static_cast<int>((u >> 23) & 0xFF);
    const uint64_t m = u & 0x7FFFFF;
    if (e == 0xFF) {
      // Infinity; a NaN keeps its payload and is quieted, as the load does.
      return ExtendedBits::Make(negative, ExtendedBits::kMaxExponent,
                                m == 0 ? kIntegerBit : kIntegerBit | kQuietBit | (m << 40));
    }
    if (e == 0) {
      if (m == 0) return ExtendedBits::Make(negative, 0, 0);
      // A denormal single, m * 2^-149, is a normal extended value.
      const int shift = std::countl_zero(m);
      return ExtendedBits::Make(negative, 16297 - shift, m << shift);
    }
    return ExtendedBits::Make(negative, e - 127 + ExtendedBits::kBias, kIntegerBit | (m << 40));
  }

  static constexpr ExtendedBits FromDoubleBits(uint64_t u) {
    const bool negative = (u >> 63) != 0;
    const int e = static_cast<int>((u >> 52) & 0x7FF);
    const uint64_t m = u & ((uint64_t{1} << 52) - 1);
    if (e == 0x7FF) {
      return ExtendedBits::Make(negative, ExtendedBits::kMaxExponent,
                                m == 0 ? kIntegerBit : kIntegerBit | kQuietBit | (m << 11));
    }
    if (e == 0) {
      if (m == 0) return ExtendedBits::Make(negative, 0, 0);
      // m * 2^-1074
      const int shift = std::countl_zero(m);
      return ExtendedBits::Make(negative, 15372 - shift, m << shift);
    }
    return ExtendedBits::Make(negative, e - 1023 + ExtendedBits::kBias, kIntegerBit | (m << 11));
  }

  static constexpr ExtendedBits FromInteger(long long v) {
    const bool negative = v < 0;
    const uint64_t magnitude =
        negative ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    if (magnitude == 0) return ExtendedBits{};
    const int shift = std::countl_zero(magnitude);
    return ExtendedBits::Make(negative, ExtendedBits::kBias + 63 - shift, magnitude << shift);
  }

  ExtendedBits bits_{};
};

// The square root, correctly rounded; -0 gives -0, a negative operand the
// default NaN.
Extended Sqrt(Extended v);

}  // namespace kelvara
