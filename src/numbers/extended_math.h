// e^x, sine, cosine and arctangent of extended-precision values, computed
// with integers only so that every machine gives the same bits. Every result
// is correctly rounded: the exact value rounded once, to nearest with ties to
// even, to the 64-bit significand (or to a denormal, or to infinity past the
// range), for every operand.
//
// Each function works as Ziv's strategy has it. A fast evaluation carries
// about 120 bits and a bound on its error; when the exact value could lie on
// either side of a rounding boundary within that bound (for one ordinary
// operand in 2^53 or fewer), an accurate evaluation (accurate_math.h) with 256
// bits decides, or with 512, and so on, each with its own bound. The exact
// value is never a boundary itself (e^x, sin x, cos x and atan x are
// irrational for every rational x other than 0), so this always ends.
//
// Special values follow the IEEE rules: a not-a-number comes back quieted,
// e^+inf = +inf, e^-inf = +0, a result beyond the range is +inf, one below it a
// denormal or +0; sine and cosine of an infinity are not numbers; the
// arctangent of +-inf is +-pi/2 rounded; zero keeps its sign where the
// function is odd. Sine and cosine reduce their argument exactly, whatever
// its size, with as many bits of 2/pi as the largest exponent needs.
#pragma once

#include <cstdint>
#include <optional>

#include "numbers/accurate_math.h"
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

// The constants of the fast evaluation, most significant word first (exposed
// so that a test can derive them again): pi/2 with 127 fraction bits, ln 2
// with 192, atan(k/8) for k = 1..8 with 127, each rounded to nearest. The bits
// of 2/pi are in two_over_pi.h.
namespace extended_math_constants {
extern const uint64_t kHalfPi[2];
extern const uint64_t kLn2[3];
extern const uint64_t kAtanEighths[8][2];
}  // namespace extended_math_constants

// The two evaluations one at a time, for the tests and the benchmark.
namespace extended_math_internals {
// The fast evaluation's interval around f(x); nothing when the function
// answers without evaluating (a special value, e^x for |x| < 2^-66 or
// |x| >= 16384) or the fast evaluation cannot bound its result.
std::optional<accurate::Enclosure> FastEnclosure(accurate::Function f, ExtendedBits x);
// The result when the fast evaluation decides it (or no evaluation is needed);
// nothing when the accurate evaluation must.
std::optional<ExtendedBits> FastBits(accurate::Function f, ExtendedBits x);
// The result from the accurate evaluation alone, starting with `words` words.
ExtendedBits AccurateBits(accurate::Function f, ExtendedBits x, int words);
}  // namespace extended_math_internals

}  // namespace kelvara
