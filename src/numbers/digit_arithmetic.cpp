// The digit arithmetic beneath the number text and the number parse.
//
// Both directions work from one table of powers of ten cut to 128-bit
// mantissas. A value is scaled by one 64 x 128-bit product with a power from the
// table; the product's error is bounded, and only when the exact value could lie
// on the other side of a rounding boundary from the product is the boundary
// settled by exact big-integer arithmetic.

#include "numbers/digit_arithmetic.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "numbers/bit_cast.h"
#include "numbers/word_arithmetic.h"

namespace kelvara::digits {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

// ---------------------------------------------------------------------------
// Powers of ten as 128-bit mantissas.
//
// For every p in [kMinPow10, kMaxPow10]: 10^p = (T + d) * 2^(e - 127) with
// 2^127 <= T < 2^128 and 0 <= d < 1, so T is 10^p's mantissa cut (not rounded)
// to 128 bits. d is 0 exactly when 0 <= p <= 55 (5^55 < 2^128).

constexpr int kMinPow10 = -360;
constexpr int kMaxPow10 = 340;
constexpr int kPow10Count = kMaxPow10 - kMinPow10 + 1;
constexpr int kMaxExactPow10 = 55;

struct Pow10Table {
  u64 hi[kPow10Count];
  u64 lo[kPow10Count];
  int exp[kPow10Count];
};

// The table is worked out at compile time with plain big integers of 32-bit
// limbs, least significant first (word_arithmetic.h).
constexpr int kTableLimbs = 48;  // 1536 bits: holds 10^340 and 2^1504

constexpr int BitLength(const u32* x, int n) {
  for (int i = n - 1; i >= 0; --i) {
    if (x[i] != 0) return i * 32 + (32 - std::countl_zero(x[i]));
  }
  return 0;
}

// Record x * 2^lsb_exp (x holding at least 128 significant bits or exactly the
// power) as the entry of 10^p.
constexpr void StoreEntry(Pow10Table& t, int p, const u32* x, int n, int lsb_exp) {
  const int bits = BitLength(x, n);
  const int i = p - kMinPow10;
  t.hi[i] = words::Bits64(x, n, bits - 64);
  t.lo[i] = words::Bits64(x, n, bits - 128);
  t.exp[i] = bits - 1 + lsb_exp;
}

constexpr Pow10Table MakePow10Table() {
  Pow10Table t{};
  u32 x[kTableLimbs] = {};
  // 10^0 .. 10^kMaxPow10, exactly.
  x[0] = 1;
  int used = 1;
  for (int p = 0; p <= kMaxPow10; ++p) {
    if (p > 0) {
      u64 carry = 0;
      for (int i = 0; i < used; ++i) {
        const u64 v = u64{x[i]} * 10 + carry;
        x[i] = static_cast<u32>(v);
        carry = v >> 32;
      }
      if (carry != 0) x[used++] = static_cast<u32>(carry);
    }
    StoreEntry(t, p, x, used, 0);
  }
  // floor(2^L / 10^k) for k = 1 .. -kMinPow10, by repeated division by ten
  // (floor(floor(a / b) / c) = floor(a / (b c))); its top 128 bits are the cut
  // mantissa of 10^-k.
  constexpr int kL = 32 * (kTableLimbs - 1);
  for (int i = 0; i < kTableLimbs; ++i) x[i] = 0;
  x[kTableLimbs - 1] = 1;
  used = kTableLimbs;
  for (int k = 1; k <= -kMinPow10; ++k) {
    u64 rem = 0;
    for (int i = used - 1; i >= 0; --i) {
      const u64 v = (rem << 32) | x[i];
      x[i] = static_cast<u32>(v / 10);
      rem = v % 10;
    }
    while (used > 1 && x[used - 1] == 0) --used;
    StoreEntry(t, -k, x, used, -kL);
  }
  return t;
}

constexpr Pow10Table kPow10 = MakePow10Table();

// Whether the table holds 10^p exactly (d = 0 above).
constexpr bool IsExactPow10(int p) {
  return p >= 0 && p <= kMaxExactPow10;
}

// The exponent e of 10^p's entry: 10^p ~ T * 2^(e - 127).
constexpr int Pow10Exp(int p) {
  return kPow10.exp[p - kMinPow10];
}

// a * T for the entry T of 10^p, as 192 bits w2:w1:w0.
struct Product192 {
  u64 w2;
  u64 w1;
  u64 w0;
};

inline Product192 MulPow10Mantissa(u64 a, int p) {
  const int i = p - kMinPow10;
  const u128 lo = static_cast<u128>(a) * kPow10.lo[i];
  const u128 hi = static_cast<u128>(a) * kPow10.hi[i];
  const u128 mid = (hi & ~u64{0}) + (lo >> 64);
  return {static_cast<u64>(hi >> 64) + static_cast<u64>(mid >> 64), static_cast<u64>(mid),
          static_cast<u64>(lo)};
}

// floor(log10(2^b)) for |b| <= 1650.
constexpr int FloorLog10Pow2(int b) {
  return (b * 78913) >> 18;
}

// ---------------------------------------------------------------------------
// Exact big integers, only for the rare values near a rounding boundary.

class BigInt {
 public:
  explicit BigInt(u64 v) {
    limb_[0] = static_cast<u32>(v);
    limb_[1] = static_cast<u32>(v >> 32);
    used_ = limb_[1] != 0 ? 2 : 1;
  }

  void MulSmall(u32 f) {
    u64 carry = 0;
    for (int i = 0; i < used_; ++i) {
      const u64 v = u64{limb_[i]} * f + carry;
      limb_[i] = static_cast<u32>(v);
      carry = v >> 32;
    }
    if (carry != 0) limb_[used_++] = static_cast<u32>(carry);
  }

  void MulPow10(int n) {
    for (; n >= 9; n -= 9) MulSmall(1000000000u);
    static constexpr u32 kSmall[9] = {1,      10,      100,      1000,     10000,
                                      100000, 1000000, 10000000, 100000000};
    if (n > 0) MulSmall(kSmall[n]);
  }

  void ShiftLeft(int n) {
    const int limbs = n / 32;
    const int bits = n % 32;
    if (bits != 0) {
      u32 carry = 0;
      for (int i = 0; i < used_; ++i) {
        const u32 v = limb_[i];
        limb_[i] = (v << bits) | carry;
        carry = v >> (32 - bits);
      }
      if (carry != 0) limb_[used_++] = carry;
    }
    if (limbs != 0) {
      for (int i = used_ - 1; i >= 0; --i) limb_[i + limbs] = limb_[i];
      for (int i = 0; i < limbs; ++i) limb_[i] = 0;
      used_ += limbs;
    }
  }

  friend int Compare(const BigInt& a, const BigInt& b) {
    if (a.used_ != b.used_) return a.used_ < b.used_ ? -1 : 1;
    for (int i = a.used_ - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  // 3072 bits: the largest products met here are about 1300 bits.
  u32 limb_[96] = {};
  int used_;
};

// The sign of a * 10^ap * 2^aq - b * 10^bp * 2^bq, for a, b > 0 and exponents
// of either sign: both sides are scaled by the smaller powers first.
int CompareScaled(u64 a, int ap, int aq, u64 b, int bp, int bq) {
  const int p = ap < bp ? ap : bp;
  const int q = aq < bq ? aq : bq;
  BigInt x(a);
  BigInt y(b);
  x.MulPow10(ap - p);
  y.MulPow10(bp - p);
  x.ShiftLeft(aq - q);
  y.ShiftLeft(bq - q);
  return Compare(x, y);
}

constexpr u64 kTen15 = 1000000000000000ull;
constexpr u64 kTen16 = 10000000000000000ull;

}  // namespace

// ---------------------------------------------------------------------------
// Binary to decimal.

SixteenDigits RoundToSixteen(u64 m, int q) {
  const int b = q + 63 - std::countl_zero(m);  // 2^b <= v < 2^(b+1)
  const int f = FloorLog10Pow2(b);             // so 10^f <= v < 2 * 10^(f+1)
  // X = v * 10^p lies in [10^15, 2 * 10^16). With 10^p = T * 2^(e - 127):
  // X = (m << u) * T / 2^136, and m << u < 2^64.
  const int p = 15 - f;
  const int u = q + Pow10Exp(p) + 9;
  const u64 mm = m << u;
  const Product192 x = MulPow10Mantissa(mm, p);
  // X ~ w2:w1:w0 / 2^136: whole part w2 >> 8, fraction in the low 8 bits of w2,
  // w1 and w0. The exact product is at most mm - 1 above the computed one (0 when
  // the power is exact), so the fraction is too small by less than 2^-72.
  const u64 whole = x.w2 >> 8;
  const u64 frac_top = x.w2 & 0xFF;
  const bool carry_possible = !IsExactPow10(p) && x.w1 == ~u64{0} && x.w0 + mm < x.w0;
  if (whole < kTen16) {
    // digits = floor(X + 1/2).
    bool up = frac_top >= 0x80;
    if (!up && frac_top == 0x7F && carry_possible) {
      // Is X >= whole + 1/2, that is 2 m 2^q 10^p >= 2 whole + 1?
      up = CompareScaled(m, p, q + 1, 2 * whole + 1, 0, 0) >= 0;
    }
    const u64 d = whole + (up ? 1 : 0);
    if (d == kTen16) return {kTen15, f + 2};
    return {d, f + 1};
  }
  // X >= 10^16: seventeen whole digits, digits = floor(X / 10 + 1/2) =
  // floor((floor(X) + 5) / 10); only floor(X) matters, and it is uncertain only
  // when X is just below a whole number.
  u64 w = whole;
  if (whole % 10 == 4 && frac_top == 0xFF && carry_possible) {
    if (CompareScaled(m, p, q, whole + 1, 0, 0) >= 0) ++w;
  }
  return {(w + 5) / 10, f + 2};
}

// ---------------------------------------------------------------------------
// Decimal to binary.

namespace {

constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double NearestDouble(u64 w, int x) {
  if (w <= (u64{1} << 53) && x >= -22 && x <= 22) {
    // Both operands exact: one correctly rounded operation.
    const double dw = static_cast<double>(w);
    return x >= 0 ? dw * kExactPow10[x] : dw / kExactPow10[-x];
  }
  // w < 10^18 < 2^60, so w * 10^x < 2^-1075 for x < -360 and w * 10^x > DBL_MAX
  // for x > 308 (w is at least 1).
  if (x < kMinPow10) return 0.0;
  if (x > 308) return HUGE_VAL;
  const int lz = std::countl_zero(w);
  const u64 wn = w << lz;
  const Product192 v = MulPow10Mantissa(wn, x);
  // V = w 10^x = (w2:w1:w0 + d) * 2^scale with 0 <= d < wn (d = 0 for an exact
  // power). w2 >= 2^62, so the product has 191 or 192 bits.
  const int scale = Pow10Exp(x) - 127 - lz;
  const int top = (v.w2 >> 63) != 0 ? 191 : 190;  // leading bit position
  const int lead = top + scale;                   // 2^lead <= V < 2^(lead+1)
  if (lead > 1023) return HUGE_VAL;
  const int keep = lead >= -1022 ? 53 : lead + 1075;  // significant bits kept
  if (keep < 0) return 0.0;                           // below half the least denormal
  const int cut = top + 1 - keep;                     // bits dropped, 138 .. 192
  // mant = product >> cut; rem = product mod 2^cut compared with half = 2^(cut-1).
  // The cut is at least 128, so mant comes from w2 alone.
  const int s = cut - 128;  // 10 .. 64
  u64 mant = s == 64 ? 0 : v.w2 >> s;
  // rem = (w2 mod 2^s) : w1 : w0, half = 2^(s-1) : 0 : 0.
  const u64 rem_top = s == 64 ? v.w2 : v.w2 & ((u64{1} << s) - 1);
  const u64 half_top = u64{1} << (s - 1);
  int cmp;  // the sign of rem - half
  if (rem_top != half_top) {
    cmp = rem_top < half_top ? -1 : 1;
  } else {
    cmp = (v.w1 | v.w0) != 0 ? 1 : 0;
  }
  // The exact rem is in [rem, rem + wn): near half when rem < half <= rem + wn - 1
  // could hold, or when rem == half without an exact power.
  const bool near_half =
      !IsExactPow10(x) &&
      (cmp == 0 || (cmp < 0 && rem_top == half_top - 1 && v.w1 == ~u64{0} && v.w0 + wn < v.w0));
  if (near_half) {
    // Compare V with the halfway point (2 mant + 1) * 2^(cut - 1 + scale).
    cmp = CompareScaled(w, x, 0, 2 * mant + 1, 0, cut - 1 + scale);
  }
  const bool up = cmp > 0 || (cmp == 0 && (mant & 1) != 0);
  mant += up ? 1 : 0;
  u64 bits;
  if (keep == 53) {
    int biased = lead + 1023;
    if (mant == (u64{1} << 53)) {
      mant >>= 1;
      ++biased;
    }
    if (biased >= 0x7FF) return HUGE_VAL;
    bits = (static_cast<u64>(biased) << 52) | (mant & ((u64{1} << 52) - 1));
  } else {
    bits = mant;  // a denormal; 2^52 here is the least normal number
  }
  return BitCast<double>(bits);
}

bool ReachesDoubleMax(u64 w, int x) {
  constexpr u64 kMaxMantissa = (u64{1} << 53) - 1;  // DBL_MAX = kMaxMantissa * 2^971
  return CompareScaled(w, x, 0, kMaxMantissa, 0, 971) >= 0;
}

}  // namespace kelvara::digits
