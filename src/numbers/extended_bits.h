// The bits of an extended-precision value, laid out as the x87 floating-point
// unit keeps them: a sign, a 15-bit exponent biased by 16383 and a 64-bit
// significand whose top bit is the integer bit (explicit, 1 for every normal
// value). The arithmetic of our own works on this representation on every
// machine, so all of them compute the same digits.
//
//   exponent 0, significand 0          zero (of either sign)
//   exponent 0, significand != 0       denormal: value = significand * 2^(1 - 16383 - 63)
//   exponent 1..32766, top bit set     normal:   value = significand * 2^(exponent - 16383 - 63)
//   exponent 32767, significand 1<<63  infinity
//   exponent 32767, anything else      not a number
//
// A not-a-number is quiet when the bit below the integer bit is set and
// signalling when it is clear; an operation quiets the NaN it passes on, and
// an invalid operation gives the default NaN.
#pragma once

#include <cstdint>

#include "numbers/word_arithmetic.h"

namespace kelvara {

struct ExtendedBits {
  uint64_t significand = 0;
  uint16_t signExponent = 0;  // sign in bit 15, biased exponent in bits 0-14

  static constexpr int kBias = 16383;
  static constexpr uint16_t kMaxExponent = 0x7FFF;
  static constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
  static constexpr uint64_t kQuietBit = uint64_t{1} << 62;  // of a NaN

  constexpr bool Negative() const { return (signExponent & 0x8000) != 0; }
  constexpr int Exponent() const { return signExponent & 0x7FFF; }
  static constexpr ExtendedBits Make(bool negative, int exponent, uint64_t significand) {
    return ExtendedBits{significand,
                        static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF))};
  }
  static constexpr ExtendedBits Infinity(bool negative) {
    return Make(negative, kMaxExponent, kIntegerBit);
  }
  static constexpr ExtendedBits Zero(bool negative) { return Make(negative, 0, 0); }
  // The x87's default NaN ("real indefinite"): what an invalid operation gives.
  static constexpr ExtendedBits DefaultNaN() {
    return Make(true, kMaxExponent, kIntegerBit | kQuietBit);
  }
  // This NaN quieted, its sign and payload kept.
  constexpr ExtendedBits Quieted() const { return {significand | kQuietBit, signExponent}; }
  bool operator==(const ExtendedBits&) const = default;
};

// The value m 2^(exponent - kBias - 127), m with its top bit set and any bits
// lost before kept in its lowest bit, rounded to the 64-bit significand: to
// nearest, ties to even, a denormal below the smallest normal exponent,
// infinity above the largest.
constexpr ExtendedBits RoundToExtended(bool negative, int exponent, words::u128 m) {
  constexpr uint64_t kIntegerBit = ExtendedBits::kIntegerBit;
  if (exponent < 1) {
    m = words::ShiftRightJamming(m, 1 - exponent);
    exponent = 0;
  }
  uint64_t kept = words::Hi(m);
  const uint64_t rest = words::Lo(m);
  if (rest > kIntegerBit || (rest == kIntegerBit && (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // carried out of the significand
      kept = kIntegerBit;
      ++exponent;
    } else if (exponent == 0 && kept == kIntegerBit) {  // a denormal rounded up to a normal
      exponent = 1;
    }
  }
  if (exponent >= ExtendedBits::kMaxExponent) return ExtendedBits::Infinity(negative);
  return ExtendedBits::Make(negative, exponent, kept);
}

}  // namespace kelvara
