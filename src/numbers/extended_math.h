// e^x, sine, cosine and arctangent of extended-precision values, computed
// with integers only so that every machine gives the same bits. Each result is
// carried with about 120 bits of precision and rounded once, to nearest, to the
// 64-bit significand: within one unit in the last place, and correctly
// rounded unless the exact value lies within about 2^-120 of a rounding
// boundary.
//
// Special values follow the IEEE rules: a not-a-number comes back quieted,
// e^+inf = +inf, e^-inf = +0, a result beyond the range is +inf, one below it a
// denormal or +0; sine and cosine of an infinity are not numbers; the
// arctangent of +-inf is +-pi/2 rounded; zero keeps its sign where the
// function is odd. Sine and cosine reduce their argument exactly, whatever
// its size, with as many bits of 2/pi as the largest exponent needs.
#pragma once

#include <cstdint>

#include "numbers/extended.h"
#include "numbers/extended_bits.h"

namespace kelvara {

ExtendedBits ExpBits(ExtendedBits x);   // e^x
ExtendedBits SinBits(ExtendedBits x);   // sine, x in radians
ExtendedBits CosBits(ExtendedBits x);   // cosine, x in radians
ExtendedBits AtanBits(ExtendedBits x);  // arctangent, in [-pi/2, pi/2]

// The same on values.
inline Extended Exp(Extended x) {
  return Extended::FromBits(ExpBits(x.Bits()));
}
inline Extended Sin(Extended x) {
  return Extended::FromBits(SinBits(x.Bits()));
}
inline Extended Cos(Extended x) {
  return Extended::FromBits(CosBits(x.Bits()));
}
inline Extended Atan(Extended x) {
  return Extended::FromBits(AtanBits(x.Bits()));
}

// The constants the functions are built on, most significant word first
// (exposed so that a test can derive them again).
namespace extended_math_constants {
// The bits of 2/pi after the binary point: word i holds bits 64i+1 .. 64i+64.
inline constexpr int kTwoOverPiWords = 260;
extern const uint64_t kTwoOverPi[kTwoOverPiWords];
// pi/2 with 127 fraction bits, ln 2 with 192, atan(k/8) for k = 1..8 with 127
// (each rounded to nearest).
extern const uint64_t kHalfPi[2];
extern const uint64_t kLn2[3];
extern const uint64_t kAtanEighths[8][2];
}  // namespace extended_math_constants

}  // namespace kelvara
