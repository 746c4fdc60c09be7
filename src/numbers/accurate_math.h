// The accurate evaluation of e^x, sine, cosine and arctangent, for the rare
// operands whose fast evaluation (extended_math.cpp) cannot decide the
// rounding: the same reductions and series on multi-word fixed-point numbers
// (fixed_point.h) with any number of words, each result given as an interval
// that holds the exact value. Internal to the numbers layer.
#pragma once

#include <cstdint>

#include "numbers/fixed_point.h"
#include "numbers/word_arithmetic.h"

namespace kelvara::accurate {

using words::u128;

// A positive value m 2^(e - 127), m's top bit set. A bound worked out from
// more bits than m holds keeps the rest in m's last bit (set when any of them
// is), so that it rounds to 64 bits as the exact bound does.
struct Wide {
  int e = 0;
  u128 m = 0;
};

// |f(x)| lies in [low, high], and f(x) has the sign `negative`. When `placed` is
// false the evaluation could not bound |f(x)| away from zero (x lies closer to
// a zero of f than its error) and the interval means nothing.
struct Enclosure {
  bool negative = false;
  Wide low, high;
  bool placed = true;
};

enum class Function { Exp, Sin, Cos, Atan };

// A finite, non-zero operand: |x| = sig 2^(e - 63), sig's top bit set.
struct Operand {
  bool negative;
  int e;
  uint64_t sig;
};

// The sign of sin x and of cos x for x = +-(n pi/2 + r), from the quadrant n
// mod 4 and the signs of r and of x: sin r, cos r, -sin r, -cos r for the
// sine; cos r, -sin r, -cos r, sin r for the cosine.
inline bool SineNegative(int quadrant, bool rNegative, bool xNegative) {
  const bool odd = (quadrant & 1) != 0;
  return ((odd ? false : rNegative) != (quadrant >= 2)) != xNegative;
}
inline bool CosineNegative(int quadrant, bool rNegative) {
  const bool odd = (quadrant & 1) != 0;
  return odd ? (quadrant == 1) != rNegative : quadrant == 2;
}

// The whole number k nearest to |x| / ln 2, or one beside it when |x| / ln 2
// lies within 2^-50 of a half, so that |x| = k ln 2 + r with |r| < 0.35; for
// an exponent of x from -66 to 13 (0 below -1).
int64_t MultipleOfLn2(const Operand& x);

// |f(x)| lies in [low, high] 2^scale and f(x) has the sign `negative`;
// `placed` as for an enclosure.
struct Bounds {
  bool negative = false;
  Fixed low{0}, high{0};
  int scale = 0;
  bool placed = true;
};

// f(x) with `words` words of fraction (4 or more) in every step, for any
// finite non-zero x (for e^x with an exponent from -66 to 13). The bounds lie
// a few thousand units of 2^(-64 words) apart, relative to |f(x)|.
Bounds Evaluate(Function f, const Operand& x, int words);

// The bounds as wide values, for their rounding.
Enclosure ToEnclosure(const Bounds& b);

// The constants, within 2 units of the last place of `words` words of
// fraction: pi/2 and ln 2 from the leading words below while they reach, else
// by their series (pi = 16 atan(1/5) - 4 atan(1/239), ln 2 = 2 atanh(1/3)).
Fixed HalfPi(int words);
Fixed Ln2(int words);
Fixed HalfPiBySeries(int words);
Fixed Ln2BySeries(int words);
inline constexpr int kConstantWords = 10;
extern const uint64_t kHalfPiFraction[kConstantWords];  // cut, most significant first
extern const uint64_t kLn2Fraction[kConstantWords];
// Bits first .. first + 64 n - 1 of 2/pi as TwoOverPiWindow gives them, from
// 2/pi = 1 / (pi/2) worked out to 128 bits past them: for windows past the
// table. Within a unit of the last place of the exact bits, and so good for a
// reduction (the bits before the window count only modulo 4 either way).
void TwoOverPiBySeries(int first, int n, uint64_t* out);

}  // namespace kelvara::accurate
