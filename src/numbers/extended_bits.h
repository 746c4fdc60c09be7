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
#pragma once

#include <cstdint>

namespace kelvara {

struct ExtendedBits {
  uint64_t significand = 0;
  uint16_t signExponent = 0;  // sign in bit 15, biased exponent in bits 0-14

  static constexpr int kBias = 16383;
  static constexpr uint16_t kMaxExponent = 0x7FFF;

  constexpr bool Negative() const { return (signExponent & 0x8000) != 0; }
  constexpr int Exponent() const { return signExponent & 0x7FFF; }
  static constexpr ExtendedBits Make(bool negative, int exponent, uint64_t significand) {
    return ExtendedBits{significand,
                        static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF))};
  }
  bool operator==(const ExtendedBits&) const = default;
};

}  // namespace kelvara
