// e^x, sine, cosine and arctangent: the fast evaluation in fixed point on
// 128-bit integers, and the rounding test that sends the rare operand it
// cannot decide to the accurate one (accurate_math.h).
//
// A value in flight is either fixed point with 127 fraction bits ("Q1.127",
// 1 = 2^127, below 2) or a wide value m * 2^(e - 127) with a 128-bit m whose top
// bit is set; the one rounding to the 64-bit significand comes last (Round).
//
//   e^x       x = k ln 2 + r, |r| <= ln 2 / 2, with ln 2 to 192 bits: r is
//             exact but for k's share of ln 2's error; e^r by its series,
//             e^x = e^r 2^k.
//   sin, cos  x 2/pi = n + f with |f| <= 1/2 from a 320-bit window of the
//             bits of 2/pi starting where the bits of x make whole turns
//             (Payne and Hanek): exact for any exponent but for the bits of
//             2/pi past the window, f within 2^-254. r = f pi/2; the quadrant
//             n mod 4 picks sin r or cos r and the sign.
//   atan      |x| > 1 by pi/2 - atan(1/x); then atan(a) = atan(k/8) + atan(t),
//             t = (a - k/8) / (1 + a k/8), |t| <= 1/16, by its series.
//
// Each evaluation ends with a bound on its error in units of m's last place,
// worked out below step by step and taken with room to spare (tests hold
// every bound against an independent reference). When the interval of m
// within that bound holds a rounding boundary, the accurate evaluation
// settles the rounding.
#include "numbers/extended_math.h"

#include <array>
#include <bit>
#include <optional>

#include "numbers/two_over_pi.h"
#include "numbers/word_arithmetic.h"

namespace kelvara {

namespace extended_math_constants {

const uint64_t kHalfPi[2] = {0xC90FDAA22168C234, 0xC4C6628B80DC1CD1};
const uint64_t kLn2[3] = {0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62E};
const uint64_t kAtanEighths[8][2] = {
    {0x0FEADD4D5617B6E3, 0x2C897989F3E888EF}, {0x1F5B75F92C80DD62, 0xADB8F3DEBEF442FD},
    {0x2DEC3283C9BDE11C, 0xE2A8C848B73F9121}, {0x3B58CE0AC3769ED1, 0x5BF9117B2F0EA341},
    {0x47802EAF7BFACFCD, 0xAE41AF0B32E21BA4}, {0x525E3E8C9A7B8492, 0x0CD43F9522BED64F},
    {0x5C029F15E118CF39, 0xE596D2A90852221F}, {0x6487ED5110B4611A, 0x62633145C06E0E69},
};

}  // namespace extended_math_constants

namespace {

namespace c = extended_math_constants;

using accurate::Enclosure;
using accurate::Function;
using accurate::Operand;
using accurate::u128;
using accurate::Wide;
using words::Bits128;
using words::Bits64;
using words::CompareWords;
using words::CountLeadingZeros;
using words::Hi;
using words::Join;
using words::Lo;
using words::MulWord;
using words::SubtractWords;

constexpr uint64_t kTopBit = uint64_t{1} << 63;
constexpr u128 kOne = u128{1} << 127;  // 1 in Q1.127
// The words of fraction the accurate evaluation starts with; it doubles them
// until the rounding is decided.
constexpr int kFirstAccurateWords = 4;

struct U256 {
  u128 hi, lo;
};

U256 Mul(u128 a, u128 b) {
  const u128 p00 = u128{Lo(a)} * Lo(b);
  const u128 p01 = u128{Lo(a)} * Hi(b);
  const u128 p10 = u128{Hi(a)} * Lo(b);
  const u128 p11 = u128{Hi(a)} * Hi(b);
  const u128 mid = (p00 >> 64) + Lo(p01) + Lo(p10);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (mid << 64) | Lo(p00)};
}

// a * b in Q1.127, truncated; the product must be below 2.
u128 MulQ(u128 a, u128 b) {
  const U256 p = Mul(a, b);
  return (p.hi << 1) | (p.lo >> 127);
}

// A Q1.127 value (not 0) as a wide value.
Wide FromFixed(u128 v) {
  const int lz = CountLeadingZeros(v);
  return {-lz, v << lz};
}

// p * 2^(shift - 254), p != 0, as a wide value; bits below m's last place, if
// any, leave it odd (within one unit of the product either way).
Wide FromProduct(U256 p, int shift) {
  if (p.hi == 0) return {};  // not reached: the operands are at least 1/2
  const int lz = CountLeadingZeros(p.hi);
  const u128 m = lz == 0 ? p.hi : (p.hi << lz) | (p.lo >> (128 - lz));
  const bool rest = (p.lo << lz) != 0;
  return {shift + 1 - lz, m | (rest ? 1 : 0)};
}

// A wide value as Q1.127 (truncated); it must be below 2.
u128 ToFixed(Wide w) {
  return w.e >= 0 ? w.m : -w.e >= 128 ? 0 : w.m >> -w.e;
}

// ---------------------------------------------------------------------------
// The operand and the result.

enum class Kind { Zero, Finite, Infinite, NaN, Invalid };

Kind Classify(ExtendedBits x, Operand& op) {
  const int field = x.Exponent();
  op = {x.Negative(), 0, x.significand};
  if (field == ExtendedBits::kMaxExponent)
    return x.significand == kTopBit ? Kind::Infinite : Kind::NaN;
  if (field == 0) {
    if (x.significand == 0) return Kind::Zero;
    const int lz = std::countl_zero(x.significand);  // a denormal
    op.sig <<= lz;
    op.e = 1 - ExtendedBits::kBias - lz;
    return Kind::Finite;
  }
  if ((x.significand & kTopBit) == 0) return Kind::Invalid;  // an unnormal
  op.e = field - ExtendedBits::kBias;
  return Kind::Finite;
}

constexpr ExtendedBits kOneBits = ExtendedBits::Make(false, ExtendedBits::kBias, kTopBit);

// The value m * 2^(e - 127) rounded to nearest, ties to even, to a normal or
// denormal extended value, or to infinity.
constexpr ExtendedBits Round(bool negative, Wide w) {
  return RoundToExtended(negative, w.e + ExtendedBits::kBias, w.m);
}

// ---------------------------------------------------------------------------
// The rounding test.

// A fast evaluation: f(x) lies within `error` units of m's last place of
// +-m 2^(e - 127).
struct Approximation {
  bool negative;
  Wide w;
  uint64_t error;
};

// An error too large to bound anything: the accurate evaluation must answer.
constexpr uint64_t kUnbounded = ~uint64_t{0};

Enclosure Around(const Approximation& a) {
  Enclosure r;
  r.negative = a.negative;
  const u128 low = a.w.m - a.error;  // m >= 2^127 > error
  r.low = (low >> 127) != 0 ? Wide{a.w.e, low} : Wide{a.w.e - 1, low << 1};
  const u128 high = a.w.m + a.error;
  r.high = high >= a.w.m ? Wide{a.w.e, high}
                         : Wide{a.w.e + 1, (u128{1} << 127) | (high >> 1) | (high & 1)};
  return r;
}

// The correctly rounded result when every value of the enclosure rounds to it.
std::optional<ExtendedBits> Decided(const Enclosure& e) {
  if (!e.placed) return std::nullopt;
  const ExtendedBits low = Round(e.negative, e.low);
  if (!(Round(e.negative, e.high) == low)) return std::nullopt;
  return low;
}

std::optional<ExtendedBits> Decided(const Approximation& a) {
  if (a.error == kUnbounded) return std::nullopt;
  const int field = a.w.e + ExtendedBits::kBias;
  if (field >= 1 && field < ExtendedBits::kMaxExponent) {
    // A normal result: the bits below the last place must stay on one side of
    // the half (a carry or borrow past them moves both ends alike).
    const uint64_t rest = Lo(a.w.m);
    const uint64_t fromHalf = rest >= kTopBit ? rest - kTopBit : kTopBit - rest;
    if (fromHalf > a.error) return Round(a.negative, a.w);
    if (fromHalf < a.error) return std::nullopt;
  }
  return Decided(Around(a));
}

ExtendedBits Accurately(Function f, const Operand& op, int words) {
  for (;; words *= 2) {
    if (auto r = Decided(accurate::ToEnclosure(accurate::Evaluate(f, op, words)))) return *r;
  }
}

// Series coefficients: 2^127 / d for the divisors of each series.

template <std::size_t N, typename F>
constexpr std::array<u128, N> Reciprocals(F divisor) {
  std::array<u128, N> a{};
  for (std::size_t n = 1; n < N; ++n) a[n] = kOne / divisor(u128{n});
  return a;
}

constexpr int kExpTerms = 28;   // |r|^29 / 29! < 2^-140 for |r| < 0.35
constexpr int kTrigTerms = 17;  // (pi/4)^35 / 35! < 2^-150
constexpr int kAtanTerms = 17;  // (1/16)^34 / 35 < 2^-130

constexpr auto kInverse = Reciprocals<kExpTerms + 1>([](u128 n) { return n; });
constexpr auto kSinSteps = Reciprocals<kTrigTerms + 1>([](u128 n) { return 2 * n * (2 * n + 1); });
constexpr auto kCosSteps =
    Reciprocals<kTrigTerms + 1>([](u128 n) { return (2 * n - 1) * (2 * n); });
constexpr auto kOdd = Reciprocals<kAtanTerms + 1>([](u128 n) { return 2 * n + 1; });

std::size_t At(int n) {
  return static_cast<std::size_t>(n);
}

// e^r for |r| <= 0.35: 1 + r (1 + r/2 (1 + r/3 (...))), the brackets in Q1.127
// and the last step exact, 2^254 times the value (so that e^r for a tiny r
// keeps the r^2/2 that decides the rounding of 1 + r).
U256 ExpSeries(bool negative, u128 r) {
  u128 t = kOne;
  for (int n = kExpTerms; n >= 2; --n) {
    const u128 step = MulQ(MulQ(r, t), kInverse[At(n)]);
    t = negative ? kOne - step : kOne + step;
  }
  const U256 rt = Mul(r, t);
  constexpr u128 kOneHi = u128{1} << 126;  // 2^254 in the upper half
  if (!negative) {
    const u128 lo = rt.lo;
    return {kOneHi + rt.hi, lo};
  }
  return {kOneHi - rt.hi - (rt.lo != 0 ? 1 : 0), u128{0} - rt.lo};
}

// r^2 in Q1.127 for a wide r below 1.
u128 Square(Wide r) {
  const int shift = -1 - 2 * r.e;  // of the upper half of the product
  return shift >= 128 ? 0 : Mul(r.m, r.m).hi >> shift;
}

// sin r and cos r for |r| <= pi/4 (r >= 0 here; the caller carries the sign).
Wide SinKernel(Wide r) {
  const u128 z = Square(r);
  u128 s = kOne;
  for (int n = kTrigTerms; n >= 1; --n) s = kOne - MulQ(MulQ(z, s), kSinSteps[At(n)]);
  return FromProduct(Mul(r.m, s), r.e);
}

Wide CosKernel(Wide r) {
  const u128 z = Square(r);
  u128 s = kOne;
  for (int n = kTrigTerms; n >= 1; --n) s = kOne - MulQ(MulQ(z, s), kCosSteps[At(n)]);
  return FromFixed(s);
}

// atan(t) / t for t^2 = z <= 2^-8: 1 - z (1/3 - z (1/5 - ...)), every
// bracket positive.
u128 AtanSeries(u128 z) {
  u128 s = kOdd[At(kAtanTerms)];
  for (int n = kAtanTerms - 1; n >= 1; --n) s = kOdd[At(n)] - MulQ(z, s);
  return kOne - MulQ(z, s);
}

// floor(n 2^shift / d) for a quotient below 2^128 and d below 2^127.
u128 DivideShifted(u128 n, int shift, u128 d) {
  u128 q = n / d;
  u128 r = n % d;
  for (int i = 0; i < shift; ++i) {
    r <<= 1;
    q <<= 1;
    if (r >= d) {
      r -= d;
      q |= 1;
    }
  }
  return q;
}

// The reduced argument of sine and cosine: |x| = (n + f) pi/2, |f| <= 1/2,
// with quadrant = n mod 4 and r = |f| pi/2 (negative when f is), within
// `error` units of r.m's last place (kUnbounded when f vanished or is too
// small for the window to give it).
struct Reduced {
  int quadrant;
  bool negative;
  Wide r;
  uint64_t error;
};

Reduced Reduce(const Operand& x) {
  if (x.e < -1) return {0, false, {x.e, u128{x.sig} << 64}, 0};  // |x| < 1/2 < pi/4: exact
  // 2/pi = sum of b_j 2^-j. Bits j with sig 2^(e - 63 - j) a multiple of 4 only
  // add whole turns: the window starts at j = e - 64 (or 1) and spans 320 bits.
  constexpr int kWindow = 5;
  const int start = x.e - 64 > 1 ? x.e - 64 : 1;
  uint64_t window[kWindow];
  TwoOverPiWindow(start, kWindow, window);  // the table reaches past every window
  constexpr int kWords = kWindow + 1;
  uint64_t product[kWords];
  MulWord(window, kWindow, x.sig, product);
  // |x| 2/pi = product 2^-point, modulo 4. The bits of 2/pi past the window
  // add less than 2^-254 (x below 2^(e + 1) times less than 2^(1 - start - 320)).
  const int point = 382 + start - x.e;
  int quadrant = static_cast<int>(Bits64(product, kWords, point) & 3);
  // The fraction, moved up to the top of the words (point <= 384: exact).
  uint64_t f[kWords];
  for (int i = 0; i < kWords; ++i) f[i] = Bits64(product, kWords, 64 * i - (64 * kWords - point));
  bool negative = false;
  if ((f[kWords - 1] & kTopBit) != 0) {  // f >= 1/2: the next quadrant, f - 1
    quadrant = (quadrant + 1) & 3;
    negative = true;
    uint64_t carry = 1;
    for (auto& word : f) {
      word = ~word + carry;
      carry = (word == 0 && carry != 0) ? 1 : 0;
    }
  }
  int top = kWords - 1;
  while (top >= 0 && f[top] == 0) --top;
  if (top < 0) return {quadrant, false, {}, kUnbounded};
  const int lead = 64 * top + 63 - std::countl_zero(f[top]);  // f's top bit
  const Wide frac = {lead - 64 * kWords, Bits128(f, kWords, lead - 127)};
  // frac.m is within 1 unit of f's bits (cut) plus 2^-254 from the window's
  // end, 2^(-127 - frac.e) units; too close to a multiple of pi/2, unbounded.
  const int loss = -127 - frac.e;
  if (loss > 40) return {quadrant, false, {}, kUnbounded};
  const uint64_t fError = 1 + (loss > 0 ? uint64_t{1} << loss : 1);
  // r = f pi/2, with pi/2 within 2^-128 (a third of a unit, relative) and one
  // unit for the product's cut: within 2 fError + 2 units of r.m.
  const u128 halfPi = Join(c::kHalfPi[0], c::kHalfPi[1]);
  return {quadrant, negative, FromProduct(Mul(frac.m, halfPi), frac.e), 2 * fError + 2};
}

// The error of a sine or cosine kernel's result in units of its m's last place,
// for an argument r within `error` units of r.m's: each step of the series
// within 2 2^-127 of its own cuts and a tenth (sine) or a third (cosine) of
// the last step's error carried on, the series within 5 2^-127 all told; r^2
// within 2 2^-127; the product's cut one unit; r's relative error passed on
// at most once, which may be twice as many units of the result. 2 error + 16
// units at most, taken four times over.
uint64_t KernelError(uint64_t argumentError) {
  return argumentError == kUnbounded ? kUnbounded : 8 * argumentError + 64;
}

// ---------------------------------------------------------------------------
// The fast evaluations of the finite, non-zero operands each function
// evaluates.

Approximation ExpFast(const Operand& op) {
  const int64_t k = accurate::MultipleOfLn2(op);  // of |x|
  // r = |x| - k ln 2 with 192 fraction bits: |x| exactly (its last bit is
  // 2^(e - 63) >= 2^-129), k ln 2 within k 2^-193 < 2^-178.
  uint64_t xs[4] = {};
  const int at = op.e + 129;  // |x| 2^192 = sig 2^at
  xs[at / 64] = op.sig << (at % 64);
  if (at % 64 != 0) xs[at / 64 + 1] = op.sig >> (64 - at % 64);
  const uint64_t ln2[3] = {c::kLn2[2], c::kLn2[1], c::kLn2[0]};
  uint64_t kln2[4];
  MulWord(ln2, 3, static_cast<uint64_t>(k), kln2);
  bool below = CompareWords(xs, kln2, 4) < 0;
  if (below) {
    SubtractWords(kln2, xs, 4);
    for (int i = 0; i < 4; ++i) xs[i] = kln2[i];
  } else {
    SubtractWords(xs, kln2, 4);
  }
  // |r| = rHigh + rLow: its top 127 fraction bits (Q1.127) and the 65 below.
  const u128 rHigh = Bits128(xs, 4, 65);
  const u128 rLow = Bits128(xs, 4, 0) & ((u128{1} << 65) - 1);  // units of 2^-192
  // x = +-(k ln 2 + r) or +-(k ln 2 - r)
  const bool rNegative = below != op.negative;
  // e^(rHigh + rLow) = e^rHigh + rLow within rLow (e^rHigh - 1) + rLow^2 <
  // 2^-127 / 2: the series of e^rHigh within 0.9 2^-127, and rLow added in
  // the series' units of 2^-254.
  U256 e = ExpSeries(rNegative, rHigh);
  const u128 low = rLow << 62;
  if (!rNegative) {
    const u128 sum = e.lo + low;
    e = {e.hi + (sum < low ? 1 : 0), sum};
  } else {
    e = {e.hi - (e.lo < low ? 1 : 0), e.lo - low};
  }
  // e^r >= 0.7 within 1.4 2^-127 and the cut of one unit of its 2^-128 or
  // 2^-127: 4 units at most, taken eight times over.
  const Wide er = FromProduct(e, 0);
  return {false, {er.e + static_cast<int>(op.negative ? -k : k), er.m}, 32};
}

Approximation SinFast(const Operand& op) {
  const Reduced red = Reduce(op);
  const bool odd = (red.quadrant & 1) != 0;
  if (red.error == kUnbounded) return {false, {}, kUnbounded};
  const Wide v = odd ? CosKernel(red.r) : SinKernel(red.r);
  return {accurate::SineNegative(red.quadrant, red.negative, op.negative), v,
          KernelError(red.error)};
}

Approximation CosFast(const Operand& op) {
  const Reduced red = Reduce(op);
  const bool odd = (red.quadrant & 1) != 0;
  if (red.error == kUnbounded) return {false, {}, kUnbounded};
  const Wide v = odd ? SinKernel(red.r) : CosKernel(red.r);
  return {accurate::CosineNegative(red.quadrant, red.negative), v, KernelError(red.error)};
}

Approximation AtanFast(const Operand& op) {
  const u128 halfPi = Join(c::kHalfPi[0], c::kHalfPi[1]);
  // a = |x|, or 1 / |x| when |x| > 1 (within one unit of a.m).
  const bool invert = op.e > 0 || (op.e == 0 && op.sig != kTopBit);
  Wide a = {op.e, u128{op.sig} << 64};
  if (invert && op.sig == kTopBit) {
    a = {-op.e, kOne};
  } else if (invert) {
    const u128 q1 = kOne / op.sig;  // 2^191 / sig, a quotient in (2^127, 2^128)
    const u128 r1 = kOne % op.sig;
    a = {-1 - op.e, (q1 << 64) | ((r1 << 64) / op.sig)};
  }
  // a < 1/16: atan(a) = a (1 - a^2/3 + ...), relative error within 4 2^-127
  // (a, a^2, the series, the product's cut): 8 units, and pi/2 - atan(a)
  // within 2 units of pi/2 > 1; taken eight times over.
  if (a.e < -4) {
    const Wide small = FromProduct(Mul(a.m, AtanSeries(Square(a))), a.e);
    if (!invert) return {op.negative, small, 64};
    return {op.negative, FromFixed(halfPi - ToFixed(small)), 64};
  }
  // Otherwise within 4.4 2^-127 all told (a, 1 + a k/8, t's quotient, the
  // series of atan(t), the constants), on a result from 0.06 to pi/2: 4.4
  // 2^-e units for a result in [2^e, 2^(e + 1)), taken eight times over.
  const u128 av = a.m >> -a.e;
  const uint64_t k = static_cast<uint64_t>((av + (u128{1} << 123)) >> 124);  // 1..8
  const u128 ck = u128{k} << 124;
  const bool below = av < ck;
  const u128 num = below ? ck - av : av - ck;
  const u128 den = (u128{1} << 126) + (((av >> 3) * k) >> 1);  // 1 + a k/8, Q2.126
  const u128 t = DivideShifted(num, 126, den);                 // |t|, Q1.127
  const u128 at = MulQ(t, AtanSeries(MulQ(t, t)));
  const u128 base = Join(c::kAtanEighths[k - 1][0], c::kAtanEighths[k - 1][1]);
  u128 result = below ? base - at : base + at;
  if (invert) result = halfPi - result;
  const Wide v = FromFixed(result);
  return {op.negative, v, uint64_t{36} << (v.e < 0 ? -v.e : 0)};
}

// What a function gives without evaluating: the result for a special value
// or an operand outside the range it evaluates; nothing for an operand to
// evaluate, which `op` then holds.
std::optional<ExtendedBits> WithoutEvaluating(Function f, ExtendedBits x, Operand& op) {
  const Kind kind = Classify(x, op);
  if (kind == Kind::NaN) return x.Quieted();
  if (kind == Kind::Invalid) return ExtendedBits::DefaultNaN();
  switch (f) {
    case Function::Exp:
      if (kind == Kind::Infinite) return op.negative ? ExtendedBits{} : x;
      if (kind == Kind::Zero) return kOneBits;
      if (op.e < -66) return kOneBits;  // |x| < 2^-66: e^x rounds to 1
      if (op.e >= 14)
        return op.negative ? ExtendedBits{} : ExtendedBits::Infinity(false);  // |x| >= 16384
      return std::nullopt;
    case Function::Sin:
    case Function::Cos:
      if (kind == Kind::Infinite) return ExtendedBits::DefaultNaN();
      if (kind == Kind::Zero) return f == Function::Sin ? x : kOneBits;
      return std::nullopt;
    case Function::Atan:
      if (kind == Kind::Infinite) {
        return Round(op.negative, FromFixed(Join(c::kHalfPi[0], c::kHalfPi[1])));
      }
      if (kind == Kind::Zero) return x;
      return std::nullopt;
  }
  return std::nullopt;
}

Approximation Fast(Function f, const Operand& op) {
  switch (f) {
    case Function::Exp:
      return ExpFast(op);
    case Function::Sin:
      return SinFast(op);
    case Function::Cos:
      return CosFast(op);
    case Function::Atan:
      break;
  }
  return AtanFast(op);
}

// One function, its dispatches settled at compile time.
template <Function f>
ExtendedBits Evaluate(ExtendedBits x) {
  Operand op;
  if (auto result = WithoutEvaluating(f, x, op)) return *result;
  if (auto result = Decided(Fast(f, op))) return *result;
  return Accurately(f, op, kFirstAccurateWords);
}

}  // namespace

ExtendedBits ExpBits(ExtendedBits x) {
  return Evaluate<Function::Exp>(x);
}
ExtendedBits SinBits(ExtendedBits x) {
  return Evaluate<Function::Sin>(x);
}
ExtendedBits CosBits(ExtendedBits x) {
  return Evaluate<Function::Cos>(x);
}
ExtendedBits AtanBits(ExtendedBits x) {
  return Evaluate<Function::Atan>(x);
}

namespace extended_math_internals {

std::optional<accurate::Enclosure> FastEnclosure(Function f, ExtendedBits x) {
  Operand op;
  if (WithoutEvaluating(f, x, op)) return std::nullopt;
  const Approximation a = Fast(f, op);
  if (a.error == kUnbounded) return std::nullopt;
  return Around(a);
}

std::optional<ExtendedBits> FastBits(Function f, ExtendedBits x) {
  Operand op;
  if (auto result = WithoutEvaluating(f, x, op)) return *result;
  return Decided(Fast(f, op));
}

ExtendedBits AccurateBits(Function f, ExtendedBits x, int words) {
  Operand op;
  if (auto result = WithoutEvaluating(f, x, op)) return *result;
  return Accurately(f, op, words);
}

}  // namespace extended_math_internals

}  // namespace kelvara
