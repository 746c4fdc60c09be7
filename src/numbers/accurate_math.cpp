// The accurate evaluation: the fast evaluation's reductions and series on
// fixed-point numbers of f words of fraction (fixed_point.h), with a bound on
// the error carried through every step in units of the last place, u =
// 2^(-64 f). A truncated operation costs at most one unit; an error e in an
// operand costs e times the size of the operation's derivative. The bounds
// below are rounded up generously: they only have to hold, and at 256 bits
// and more a few bits of slack cost nothing.
//
//   e^x       |x| = k ln 2 + r with ln 2 to f + 1 words; e^r by its series.
//   sin, cos  the fast reduction with a window of f + 3 words (longer when x
//             lies close to a multiple of pi/2), r = f pi/2 written m 2^e with
//             m in [1, 2) so that a tiny r keeps its precision; then
//             sin r = r S(r^2), cos r = C(r^2) by their series.
//   atan      a = |x|, or 1 / |x| and pi/2 - atan(a); for a >= 1/2
//             atan(a) = pi/4 - atan((1 - a) / (1 + a)); then Euler's series
//             atan(a) = a / (1 + a^2) sum of (2n)!! / (2n + 1)!! y^n with
//             y = a^2 / (1 + a^2), whose terms are all positive.
#include "numbers/accurate_math.h"

#include <algorithm>
#include <vector>

#include "numbers/two_over_pi.h"

namespace kelvara::accurate {

const uint64_t kHalfPiFraction[kConstantWords] = {
    0x921FB54442D18469, 0x898CC51701B839A2, 0x52049C1114CF98E8, 0x04177D4C76273644,
    0xA29410F31C6809BB, 0xDF2A33679A748636, 0x605614DBE4BE286E, 0x9FC26ADADAA3848B,
    0xC90B6AECC4BCFD8D, 0xE89885D34C6FDAD6,
};
const uint64_t kLn2Fraction[kConstantWords] = {
    0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62D, 0x8A0D175B8BAAFA2B,
    0xE7B876206DEBAC98, 0x559552FB4AFA1B10, 0xED2EAE35C1382144, 0x27573B291169B825,
    0x3E96CA16224AE8C5, 0x1ACBDA11317C387E,
};

int64_t MultipleOfLn2(const Operand& x) {
  // 1 / ln 2 with 63 fraction bits (truncated): it only picks k, never enters r.
  constexpr uint64_t kInvLn2 = 0xB8AA3B295C17F0BB;
  const u128 q = u128{x.sig} * kInvLn2;  // |x| / ln 2 * 2^(126 - e)
  const int shift = 126 - x.e;
  return shift > 128 ? 0 : static_cast<int64_t>(((q >> (shift - 1)) + 1) >> 1);
}

namespace {

constexpr uint64_t kTopBit = uint64_t{1} << 63;

// atan(1/q), or atanh(1/q), by its series in 1/q^2: each power of 1/q within
// 1.1 units, each term within 2.1, so within 2.1 n + 2 units for n terms.
Fixed InverseArcTangent(uint64_t q, bool hyperbolic, int f) {
  Fixed sum(f);
  Fixed power = Fixed::Whole(f, 1);
  power /= q;
  for (uint64_t n = 0; !power.IsZero(); ++n) {
    Fixed term = power;
    term /= 2 * n + 1;
    if (hyperbolic || n % 2 == 0) {
      sum += term;
    } else {
      sum -= term;  // the partial sums of the alternating series stay positive
    }
    power /= q * q;
  }
  return sum;
}

}  // namespace

// Both series with a word to spare: their error, a few thousand units of that
// word, is a small part of one unit of f words, and the cut adds another.
Fixed HalfPiBySeries(int f) {
  Fixed pi = InverseArcTangent(5, false, f + 1);
  pi *= 16;
  Fixed second = InverseArcTangent(239, false, f + 1);
  second *= 4;
  pi -= second;
  return pi.ShiftRight(1).Resized(f);
}

Fixed Ln2BySeries(int f) {
  Fixed ln2 = InverseArcTangent(3, true, f + 1);
  return ln2.ShiftLeft(1).Resized(f);
}

Fixed HalfPi(int f) {
  return f <= kConstantWords ? Fixed::FromWords(f, 1, kHalfPiFraction, kConstantWords)
                             : HalfPiBySeries(f);
}

Fixed Ln2(int f) {
  return f <= kConstantWords ? Fixed::FromWords(f, 0, kLn2Fraction, kConstantWords)
                             : Ln2BySeries(f);
}

void TwoOverPiBySeries(int first, int n, uint64_t* out) {
  // 2/pi within 3 units of f words, f words reaching 128 bits past the window.
  const int f = (first - 1 + 64 * n) / 64 + 3;
  const Fixed twoOverPi = Divide(Fixed::Whole(f, 1), HalfPi(f));
  for (int i = 0; i < n; ++i) {
    // Word i holds bits first + 64 (n - 1 - i) .. that + 63 after the point; bit
    // j after the point is bit 64 f - j of the fixed-point number.
    out[i] = twoOverPi.Bits64(64 * f - first - 64 * (n - 1 - i) - 63);
  }
}

namespace {

// ---------------------------------------------------------------------------
// Enclosures.

// +-(v within `error` units) 2^scale.
Bounds Enclose(bool negative, const Fixed& v, int scale, uint64_t error) {
  Bounds r;
  r.negative = negative;
  r.scale = scale;
  if (v.LeadingBit() < 64 && v.Bits64(0) <= error) {
    r.placed = false;
    return r;
  }
  r.low = v;
  r.low.SubtractUnits(error);
  r.high = v;
  r.high.AddUnits(error);
  return r;
}

// v 2^scale as a wide value (v != 0): its top 128 bits, and any set bit below
// them kept in the last one.
Wide ToWide(const Fixed& v, int scale) {
  const int lead = v.LeadingBit();
  const int at = lead - 127;
  u128 m = words::Join(v.Bits64(at + 64), v.Bits64(at));
  if (v.AnyBitBelow(at)) m |= 1;
  return {lead - 64 * v.FractionWords() + scale, m};
}

// ---------------------------------------------------------------------------
// e^x.

Bounds Exp(const Operand& x, int f) {
  const int64_t k = MultipleOfLn2(x);
  // r = |x| - k ln 2 with a word to spare: |x| exactly (its last bit is at
  // least 2^-129), k ln 2 within 2k < 2^16 units of that word.
  const int g = f + 1;
  const Fixed ax = Fixed::Bits(g, x.sig, x.e - 63);
  Fixed kln2 = Ln2(g);
  kln2 *= static_cast<uint64_t>(k);
  const bool below = ax < kln2;
  Fixed r = below ? kln2 : ax;
  r -= below ? ax : kln2;
  r = r.Resized(f);  // |r| within 2 units
  // x = +-(k ln 2 + r) or +-(k ln 2 - r)
  const bool rNegative = below != x.negative;
  // e^r = sum of r^n / n!. Term n within 2 + 0.36 (its predecessor's error)
  // <= 3.2 units; after the first term that comes out 0 the rest add up to
  // less than 5.1; r's 2 units move e^r by less than 3.
  Fixed sum = Fixed::Whole(f, 1);
  Fixed term = Fixed::Whole(f, 1);
  uint64_t n = 1;
  for (;; ++n) {
    term = term * r;
    term /= n;
    if (term.IsZero()) break;
    if (rNegative && n % 2 == 1) {
      sum -= term;  // the partial sums of the alternating series stay above 0.6
    } else {
      sum += term;
    }
  }
  const int scale = static_cast<int>(x.negative ? -k : k);
  return Enclose(false, sum, scale, 4 * n + 16);
}

// ---------------------------------------------------------------------------
// Sine and cosine.

// The reduced argument: |x| = (n + f) pi/2 with |f| <= 1/2, quadrant = n mod 4,
// |r| = |f| pi/2 = m 2^e with m in [1, 2), within `error` units of m.
struct Reduced {
  int quadrant = 0;
  bool negative = false;  // the sign of f
  Fixed m{0};
  int e = 0;
  uint64_t error = 0;
};

// r from a window of n words of 2/pi (n - 1 words of f), within 17 units of
// its n - 1 words; its quadrant and sign go to red.
Fixed ReducedWith(const Operand& x, int n, Reduced& red) {
  const int first = std::max(x.e - 64, 1);
  std::vector<uint64_t> product(static_cast<std::size_t>(n) + 1);
  if (!TwoOverPiWindow(first, n, product.data())) TwoOverPiBySeries(first, n, product.data());
  words::MulWord(product.data(), n, x.sig, product.data());
  const int words = n + 1;
  // |x| 2/pi = product 2^-point modulo 4; the bits of 2/pi past the window add
  // less than 2^(66 - 64 n): 4 units of the n - 1 words of f, which the cut
  // of its lower bits makes 5.
  const int point = 64 * n + 62 + first - x.e;
  red.quadrant =
      static_cast<int>(Fixed::FromInteger(0, product.data(), words, point).Bits64(0) & 3);
  const int g = n - 1;
  Fixed frac = Fixed::FromInteger(g, product.data(), words, point - 64 * g);
  frac.DropWhole();
  red.negative = (frac.Bits64(64 * g - 1) & 1) != 0;
  if (red.negative) {  // f >= 1/2: the next quadrant, f - 1
    red.quadrant = (red.quadrant + 1) & 3;
    Fixed one = Fixed::Whole(g, 1);
    one -= frac;
    frac = one;
  }
  // r = f pi/2: 5 pi/2 for f's error, 2 |f| for pi/2's, 1 for the cut: < 17.
  return frac * HalfPi(g);
}

Reduced Reduce(const Operand& x, int f) {
  Reduced red;
  if (x.e < -1) {  // |x| < 1/2 < pi/4: r = x, exactly
    red.m = Fixed::Bits(f, x.sig, -63);
    red.e = x.e;
    return red;
  }
  // r within 17 units of 2^(-64 (n - 1)) is within 1 + 17 2^(64 f - lead)
  // units of m, for r's leading bit `lead` in those units: a window long enough
  // makes that at most 18. r is never 0 (pi is irrational), but may lie below
  // what a window gives.
  for (int n = f + 3;;) {
    const Fixed r = ReducedWith(x, n, red);
    const int lead = r.LeadingBit();
    const int loss = 64 * f - lead;
    if (lead < 0) {
      n *= 2;
    } else if (loss > 0) {
      n += loss / 64 + 1;
    } else {
      red.e = lead - 64 * (n - 1);
      red.m = Fixed::FromInteger(f, r.Words(), n, lead - 64 * f);
      red.error = 18;
      return red;
    }
  }
}

// The series of sin r / r (sine) or cos r in z = r^2 <= (pi/4)^2:
// sum of (-1)^n z^n / (d(1) ... d(n)) with d(n) = 2n (2n + 1) or (2n - 1) 2n.
// Term n is within 2 units of its own cuts, plus z's error times at most 1/2,
// plus less than a third of its predecessor's error: within 3 + dz for z within
// dz; the terms after the first that comes out 0 add less than twice that.
// So the sum is within (terms + 2)(3 + dz).
Fixed TrigSeries(const Fixed& z, bool sine, uint64_t& terms) {
  Fixed sum = Fixed::Whole(z.FractionWords(), 1);
  Fixed term = sum;
  uint64_t n = 1;
  for (;; ++n) {
    term = term * z;
    term /= sine ? (2 * n) * (2 * n + 1) : (2 * n - 1) * (2 * n);
    if (term.IsZero()) break;
    if (n % 2 == 1) {
      sum -= term;  // the partial sums stay above 0.69
    } else {
      sum += term;
    }
  }
  terms = n;
  return sum;
}

Bounds SinCos(const Operand& x, int f, bool cosine) {
  const Reduced red = Reduce(x, f);
  const bool odd = (red.quadrant & 1) != 0;
  // z = m^2 2^(2e): the cuts 2 units, m's error (2m + 1) 2^(2e) <= 1 times its own.
  Fixed z = red.m * red.m;
  z.ShiftRight(-2 * red.e);
  const uint64_t dz = 2 + red.error;
  uint64_t terms = 0;
  const bool sineSeries = odd == cosine;
  const Fixed s = TrigSeries(z, sineSeries, terms);
  const uint64_t ds = (terms + 2) * (3 + dz);
  const bool negative = cosine ? CosineNegative(red.quadrant, red.negative)
                               : SineNegative(red.quadrant, red.negative, x.negative);
  if (!sineSeries) return Enclose(negative, s, 0, ds);
  // sin r = m S 2^e: m (< 2) times S's error, S (<= 1) times m's, one cut.
  return Enclose(negative, red.m * s, red.e, 2 * ds + red.error + 1);
}

// ---------------------------------------------------------------------------
// The arctangent.

// atan(a) 2^-e for a = m 2^e <= 1 (m < 2, e <= 0), m within dm units, by
// Euler's series; `error` gets the result's error in its units.
Fixed EulerArcTangent(const Fixed& m, int e, uint64_t dm, uint64_t& error) {
  const int f = m.FractionWords();
  // z = a^2 <= 1: the cuts 2 units, m's error (2m + 1) 2^(2e) <= 3 times its own
  // (m = 1 exactly for e = 0).
  Fixed z = m * m;
  z.ShiftRight(-2 * e);
  const uint64_t dz = 2 + 3 * dm;
  // d = 1 / (1 + z) in [1/2, 1], within 1 + dz; y = z d <= 1/2, within
  // 1 + d dz + z dd <= 2 + 2 dz.
  Fixed onePlus = Fixed::Whole(f, 1);
  onePlus += z;
  const Fixed d = Divide(Fixed::Whole(f, 1), onePlus);
  const uint64_t dd = 1 + dz;
  const Fixed y = z * d;
  const uint64_t dy = 2 + 2 * dz;
  // b = sum of t_n, t_0 = 1, t_n = t_(n-1) y 2n / (2n + 1) <= 2^-n: term n
  // within 2 units of its cuts, dy, and half its predecessor's error: within
  // 4 + 2 dy; the terms after the first that comes out 0 add less than twice
  // that. b lies in [1, 1.6].
  Fixed b = Fixed::Whole(f, 1);
  Fixed term = b;
  uint64_t n = 1;
  for (;; ++n) {
    term = term * y;
    term *= 2 * n;
    term /= 2 * n + 1;
    if (term.IsZero()) break;
    b += term;
  }
  const uint64_t db = (n + 2) * (4 + 2 * dy);
  // atan(a) = m d b 2^e: m d within 1 + dm + 2 dd, times b within
  // 1 + 1.6 (that) + 2 db.
  const Fixed md = m * d;
  const uint64_t dmd = 1 + dm + 2 * dd;
  error = 1 + 2 * dmd + 2 * db;
  return md * b;
}

Bounds Atan(const Operand& x, int f) {
  // a = m 2^e <= 1 with m in [1, 2), within da units of m.
  const bool invert = x.e > 0 || (x.e == 0 && x.sig != kTopBit);
  Fixed m = Fixed::Bits(f, x.sig, -63);
  int e = x.e;
  uint64_t da = 0;
  if (invert && x.sig == kTopBit) {
    m = Fixed::Whole(f, 1);
    e = -x.e;
  } else if (invert) {
    m = Fixed::Whole(f, kTopBit);  // 2 / (sig 2^-63) = 2 (2^63 / sig), in (1, 2)
    m /= x.sig;
    m.ShiftLeft(1);
    e = -x.e - 1;
    da = 2;
  }
  uint64_t error = 0;
  if (e <= -2) {  // a < 1/2
    Fixed atan = EulerArcTangent(m, e, da, error);
    if (!invert) return Enclose(x.negative, atan, e, error);
    // pi/2 - atan(a): atan(a) cut to the units of pi/2 (one more), pi/2 within 2.
    atan.ShiftRight(-e);
    Fixed result = HalfPi(f);
    result -= atan;
    return Enclose(x.negative, result, 0, error + 3);
  }
  // a from 1/2 to 1: atan(a) = pi/4 - atan(b) with b = (1 - a) / (1 + a) <= 1/3,
  // whose series converges twice as fast or better; pi/2 - atan(a) =
  // pi/4 + atan(b). a within da + 1 units (cut to them), b within 1 + 8/9 of
  // that, pi/4 within 2.
  m.ShiftRight(-e);
  Fixed onePlus = Fixed::Whole(f, 1);
  onePlus += m;
  Fixed oneMinus = Fixed::Whole(f, 1);
  oneMinus -= m;
  const Fixed b = Divide(oneMinus, onePlus);
  const Fixed atan = EulerArcTangent(b, 0, 2 + da, error);
  Fixed result = HalfPi(f).ShiftRight(1);
  if (invert) {
    result += atan;
  } else {
    result -= atan;
  }
  return Enclose(x.negative, result, 0, error + 2);
}

}  // namespace

Enclosure ToEnclosure(const Bounds& b) {
  Enclosure e;
  e.negative = b.negative;
  e.placed = b.placed;
  if (b.placed) {
    e.low = ToWide(b.low, b.scale);
    e.high = ToWide(b.high, b.scale);
  }
  return e;
}

Bounds Evaluate(Function f, const Operand& x, int words) {
  switch (f) {
    case Function::Exp:
      return Exp(x, words);
    case Function::Sin:
      return SinCos(x, words, false);
    case Function::Cos:
      return SinCos(x, words, true);
    case Function::Atan:
      break;
  }
  return Atan(x, words);
}

}  // namespace kelvara::accurate
