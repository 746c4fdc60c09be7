// The console's number text and the parse of typed numbers.
//
// Number text. A value v = m * 2^q is shown from sixteen significant digits of
// its exact binary value, rounded half up (a remainder of exactly one half goes
// up), then rounded again on that digit string to the 7 (single) or 16 (double)
// digits shown. The sixteen digits are found with one 64 x 128-bit product of m
// and a 128-bit power of ten; the product's error is bounded, and only when the
// exact value could lie on the other side of a rounding boundary from the
// approximation is the boundary settled by exact big-integer arithmetic.
//
// Parse. A typed decimal number keeps at most 18 significant digits, so its value
// is exactly w * 10^x with w < 10^18. It is rounded to the nearest double: by one
// exact floating-point operation when w and 10^x are both exact doubles, else by
// a 64 x 128-bit product with the same power table, settled by exact big-integer
// arithmetic when it lies too close to halfway between two doubles.

#include "numbers/numtext.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "numbers/faults.h"

namespace kelvara {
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
// limbs, least significant first.
constexpr int kTableLimbs = 48;  // 1536 bits: holds 10^340 and 2^1504

constexpr u32 LimbAt(const u32* x, int n, int i) {
  return (i >= 0 && i < n) ? x[i] : 0;
}

// floor(x / 2^pos) mod 2^64; a negative pos shifts left.
constexpr u64 Window64(const u32* x, int n, int pos) {
  const int li = pos >= 0 ? pos / 32 : -((-pos + 31) / 32);
  const int sh = pos - li * 32;  // 0..31
  const u64 low = LimbAt(x, n, li) | (u64{LimbAt(x, n, li + 1)} << 32);
  const u64 high = LimbAt(x, n, li + 2);
  return (low >> sh) | (sh != 0 ? high << (64 - sh) : 0);
}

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
  t.hi[i] = Window64(x, n, bits - 64);
  t.lo[i] = Window64(x, n, bits - 128);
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

// The sign of a * 10^ap * 2^aq - b * 10^bp * 2^bq, for a, b > 0.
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

// ---------------------------------------------------------------------------
// The number text.

constexpr u64 kTen15 = 1000000000000000ull;
constexpr u64 kTen16 = 10000000000000000ull;

// Sixteen significant digits of m * 2^q (0 < m < 2^53), rounded half up:
// m * 2^q ~ digits * 10^(exp - 16), 10^15 <= digits < 10^16.
struct SixteenDigits {
  u64 digits;
  int exp;
};

SixteenDigits RoundToSixteen(u64 m, int q) {
  const int b = q + 63 - std::countl_zero(m);  // 2^b <= v < 2^(b+1)
  const int f = FloorLog10Pow2(b);             // so 10^f <= v < 2 * 10^(f+1)
  // X = v * 10^p lies in [10^15, 2 * 10^16). With 10^p = T * 2^(e - 127):
  // X = (m << u) * T / 2^136, and m << u < 2^64.
  const int p = 15 - f;
  const int i = p - kMinPow10;
  const u64 thi = kPow10.hi[i];
  const u64 tlo = kPow10.lo[i];
  const int u = q + kPow10.exp[i] + 9;
  const u64 mm = m << u;
  const u128 lo = static_cast<u128>(mm) * tlo;
  const u128 hi = static_cast<u128>(mm) * thi;
  const u64 w0 = static_cast<u64>(lo);
  const u128 mid = (hi & ~u64{0}) + (lo >> 64);
  const u64 w1 = static_cast<u64>(mid);
  const u64 w2 = static_cast<u64>(hi >> 64) + static_cast<u64>(mid >> 64);
  // X ~ w2:w1:w0 / 2^136: whole part w2 >> 8, fraction in the low 8 bits of w2,
  // w1 and w0. The exact product is at most mm - 1 above the computed one (0 when
  // the power is exact), so the fraction is too small by less than 2^-72.
  const u64 whole = w2 >> 8;
  const u64 frac_top = w2 & 0xFF;
  const bool exact = p >= 0 && p <= kMaxExactPow10;
  const bool carry_possible = !exact && w1 == ~u64{0} && w0 + mm < w0;
  if (whole < kTen16) {
    // digits = floor(X + 1/2).
    bool up = frac_top >= 0x80;
    if (!up && frac_top == 0x7F && carry_possible) {
      // Is X >= whole + 1/2, that is 2 m 2^q 10^p >= 2 whole + 1?
      up = p >= 0 ? CompareScaled(m, p, q + 1, 2 * whole + 1, 0, 0) >= 0
                  : CompareScaled(m, 0, q + 1, 2 * whole + 1, -p, 0) >= 0;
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
    const bool reaches = p >= 0 ? CompareScaled(m, p, q, whole + 1, 0, 0) >= 0
                                : CompareScaled(m, 0, q, whole + 1, -p, 0) >= 0;
    if (reaches) ++w;
  }
  return {(w + 5) / 10, f + 2};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the n decimal digits of d (d < 10^n) at out.
inline void WriteDigits(char* out, u64 d, int n) {
  char* o = out + n;
  while (n >= 2) {
    const unsigned pair = static_cast<unsigned>(d % 100);
    d /= 100;
    o -= 2;
    std::memcpy(o, kDigitPairs + 2 * pair, 2);
    n -= 2;
  }
  if (n == 1) *--o = static_cast<char>('0' + d);
}

// The text of a double, or of a single widened to double: precision 7 or 16
// digits, exponent letter E or D.
template <int kPrecision, char kLetter>
std::string FormatValue(double value) {
  const u64 bits = std::bit_cast<u64>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const u64 fraction = bits & ((u64{1} << 52) - 1);
  if (biased == 0x7FF) {
    // Never held by the program (stores fault first); shown recognisably.
    if (fraction != 0) return " NAN";
    return negative ? "-INF" : " INF";
  }
  if (biased == 0 && fraction == 0) return " 0";
  const u64 m = biased == 0 ? fraction : fraction | (u64{1} << 52);
  const int q = (biased == 0 ? 1 : biased) - 1075;

  SixteenDigits sd = RoundToSixteen(m, q);
  u64 d = sd.digits;
  int exp10 = sd.exp;  // |v| = 0.d1 d2 ... * 10^exp10
  int n = 16;
  if constexpr (kPrecision == 7) {
    // The second rounding, of the sixteen-digit text: digit 8 decides.
    const u64 next = (d / 100000000) % 10;
    d = d / 1000000000 + (next >= 5 ? 1 : 0);
    if (d == 10000000) {
      d = 1000000;
      ++exp10;
    }
    n = 7;
  }
  // Drop trailing zeros (at most 15 of them).
  if (d % 100000000 == 0) {
    d /= 100000000;
    n -= 8;
  }
  if (d % 10000 == 0) {
    d /= 10000;
    n -= 4;
  }
  if (d % 100 == 0) {
    d /= 100;
    n -= 2;
  }
  if (d % 10 == 0) {
    d /= 10;
    n -= 1;
  }

  char digits[16];
  WriteDigits(digits, d, n);

  const auto count = [](int k) { return static_cast<size_t>(k); };
  char buf[32];
  char* o = buf;
  *o++ = negative ? '-' : ' ';
  const int e = exp10 - n;  // |v| = d * 10^e
  if (e >= -kPrecision && e <= kPrecision && exp10 <= kPrecision) {
    if (exp10 <= 0) {
      *o++ = '.';
      std::memset(o, '0', count(-exp10));
      o += -exp10;
      std::memcpy(o, digits, count(n));
      o += n;
    } else if (e >= 0) {
      std::memcpy(o, digits, count(n));
      o += n;
      std::memset(o, '0', count(e));
      o += e;
    } else {
      std::memcpy(o, digits, count(exp10));
      o += exp10;
      *o++ = '.';
      std::memcpy(o, digits + exp10, count(n - exp10));
      o += n - exp10;
    }
  } else {
    *o++ = digits[0];
    if (n > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, count(n - 1));
      o += n - 1;
    }
    *o++ = kLetter;
    int shown = exp10 - 1;
    *o++ = shown < 0 ? '-' : '+';
    if (shown < 0) shown = -shown;
    if (shown >= 100) {
      *o++ = static_cast<char>('0' + shown / 100);
      shown %= 100;
    }
    std::memcpy(o, kDigitPairs + 2 * shown, 2);
    o += 2;
  }
  return std::string(buf, static_cast<std::size_t>(o - buf));
}

// ---------------------------------------------------------------------------
// The parse.

constexpr std::size_t kMaxTextLength = 255;
constexpr int kMaxDigits = 18;
// Exponent digits beyond this cannot change the outcome (0 or Overflow).
constexpr int kExponentLimit = 100000;

inline bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Whether the eight bytes (first byte lowest) are all decimal digits.
inline bool AreEightDigits(u64 v) {
  return ((v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
         0x3333333333333333;
}

// The value of eight decimal digits (first byte lowest, most significant).
inline u64 EightDigitsValue(u64 v) {
  v -= 0x3030303030303030;
  v = v * 10 + (v >> 8);  // pairs of digits in every other byte
  constexpr u64 kMask = 0x000000FF000000FF;
  constexpr u64 kMul1 = 100 + (u64{1000000} << 32);
  constexpr u64 kMul2 = 1 + (u64{10000} << 32);
  return (((v & kMask) * kMul1) + (((v >> 16) & kMask) * kMul2)) >> 32;
}

// Reads a run of digits from p into w while fewer than 18 are kept; the first
// one is a digit, and w is not 0 or the digit is not 0.
inline void ReadSignificantDigits(const char*& p, const char* end, u64& w, int& kept) {
  if constexpr (std::endian::native == std::endian::little) {
    while (kept <= kMaxDigits - 8 && end - p >= 8) {
      u64 chunk;
      std::memcpy(&chunk, p, 8);
      if (!AreEightDigits(chunk)) break;
      w = w * 100000000 + EightDigitsValue(chunk);
      kept += 8;
      p += 8;
    }
  }
  while (p < end && kept < kMaxDigits && IsDigit(*p)) {
    w = w * 10 + static_cast<unsigned>(*p - '0');
    ++kept;
    ++p;
  }
}

inline bool IsInnerBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// &H, &O and & whole numbers: accumulated in 32 bits (longer numbers keep their
// low 32 bits), then read as signed 16-bit when they fit in 16 bits, else as
// signed 32-bit.
double ParseBasedNumber(const char* p, const char* end) {
  unsigned base = 8;
  if (p < end && (*p == 'H' || *p == 'h')) {
    base = 16;
    ++p;
  } else if (p < end && (*p == 'O' || *p == 'o')) {
    ++p;
  }
  u32 acc = 0;
  for (; p < end; ++p) {
    const char c = *p;
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      break;
    }
    if (digit >= base) break;
    acc = acc * base + digit;
  }
  if (acc <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(acc));
  return static_cast<std::int32_t>(acc);
}

constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// w * 10^x rounded to the nearest double (a tie to the even one), for
// 0 < w < 10^18. Returns infinity above the double range.
double NearestDouble(u64 w, int x) {
  if (w <= (u64{1} << 53) && x >= -22 && x <= 22) {
    // Both operands exact: one correctly rounded operation.
    const double dw = static_cast<double>(w);
    return x >= 0 ? dw * kExactPow10[x] : dw / kExactPow10[-x];
  }
  // w < 10^18 < 2^60, so w * 10^x < 2^-1075 for x < -360 and w * 10^x > DBL_MAX
  // for x > 308 (an 18-digit-or-shorter w is at least 1).
  if (x < kMinPow10) return 0.0;
  if (x > 309) return HUGE_VAL;
  const int i = x - kMinPow10;
  const int lz = std::countl_zero(w);
  const u64 wn = w << lz;
  const u128 lo = static_cast<u128>(wn) * kPow10.lo[i];
  const u128 hi = static_cast<u128>(wn) * kPow10.hi[i];
  const u64 w0 = static_cast<u64>(lo);
  const u128 mid = (hi & ~u64{0}) + (lo >> 64);
  const u64 w1 = static_cast<u64>(mid);
  const u64 w2 = static_cast<u64>(hi >> 64) + static_cast<u64>(mid >> 64);
  // V = w 10^x = (w2:w1:w0 + d) * 2^scale with 0 <= d < wn (d = 0 for an exact
  // power). w2 >= 2^62, so the product has 191 or 192 bits.
  const int scale = kPow10.exp[i] - 127 - lz;
  const int top = (w2 >> 63) != 0 ? 191 : 190;  // leading bit position
  const int lead = top + scale;                 // 2^lead <= V < 2^(lead+1)
  if (lead > 1023) return HUGE_VAL;
  int keep = lead >= -1022 ? 53 : lead + 1075;  // significant bits kept
  if (keep < 0) return 0.0;                     // below half the least denormal
  const int cut = top + 1 - keep;               // bits dropped, 138 .. 192
  // mant = product >> cut; rem = product mod 2^cut compared with half = 2^(cut-1).
  u64 mant;
  int cmp;  // sign of rem - half
  bool near_half;
  {
    // Shift the 192-bit product right by cut (>= 128): mant from w2 (and w1).
    const int s = cut - 128;  // 10 .. 64
    mant = s == 64 ? 0 : w2 >> s;
    // rem = (w2 mod 2^s) : w1 : w0, half = 2^(s-1) : 0 : 0.
    const u64 rem_top = s == 64 ? w2 : w2 & ((u64{1} << s) - 1);
    const u64 half_top = u64{1} << (s - 1);
    if (rem_top != half_top) {
      cmp = rem_top < half_top ? -1 : 1;
    } else {
      cmp = (w1 | w0) != 0 ? 1 : 0;
    }
    // The exact rem is in [rem, rem + wn): near half when rem < half <= rem + wn - 1
    // could hold, or when rem == half without an exact power.
    const bool exact = x >= 0 && x <= kMaxExactPow10;
    near_half = !exact &&
                (cmp == 0 || (cmp < 0 && rem_top == half_top - 1 && w1 == ~u64{0} && w0 + wn < w0));
  }
  bool up;
  if (near_half) {
    // Compare V with the halfway point (2 mant + 1) * 2^(cut - 1 + scale).
    const u64 halfway = 2 * mant + 1;
    const int hq = cut - 1 + scale;
    const int c = x >= 0 ? CompareScaled(w, x, hq < 0 ? -hq : 0, halfway, 0, hq > 0 ? hq : 0)
                         : CompareScaled(w, 0, hq < 0 ? -hq : 0, halfway, -x, hq > 0 ? hq : 0);
    up = c > 0 || (c == 0 && (mant & 1) != 0);
  } else {
    up = cmp > 0 || (cmp == 0 && (mant & 1) != 0);
  }
  mant += up ? 1 : 0;
  u64 bits;
  if (keep == 53) {
    int biased = lead + 1023;
    if (mant == (u64{1} << 53)) {
      mant >>= 1;
      ++biased;
    }
    if (biased >= 0x7FF) return HUGE_VAL;
    bits = (u64(biased) << 52) | (mant & ((u64{1} << 52) - 1));
  } else {
    bits = mant;  // a denormal; 2^52 here is the least normal number
  }
  return std::bit_cast<double>(bits);
}

// Whether w * 10^x (w > 0) is at least the largest double.
bool ReachesDoubleMax(u64 w, int x) {
  constexpr u64 kMaxMantissa = (u64{1} << 53) - 1;  // DBL_MAX = kMaxMantissa * 2^971
  return x >= 0 ? CompareScaled(w, x, 0, kMaxMantissa, 0, 971) >= 0
                : CompareScaled(w, 0, 0, kMaxMantissa, -x, 971) >= 0;
}

}  // namespace

std::string FormatSingle(float value) {
  return FormatValue<7, 'E'>(static_cast<double>(value));
}

std::string FormatDouble(double value) {
  return FormatValue<16, 'D'>(value);
}

double ParseNumber(std::string_view text) {
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
  if (p < end && *p == '&') return ParseBasedNumber(p + 1, end);

  // A decimal number; blanks, tabs, line feeds and carriage returns inside it
  // are passed over wherever they stand.
  auto next = [&]() -> int {
    while (p < end && IsInnerBlank(*p)) ++p;
    return p < end ? static_cast<unsigned char>(*p) : -1;
  };
  bool negative = false;
  int c = next();
  if (c == '-' || c == '+') {
    negative = c == '-';
    ++p;
    c = next();
  }
  u64 w = 0;         // the significant digits kept
  int kept = 0;      // how many
  int exponent = 0;  // value = w * 10^exponent
  bool point = false;
  for (;; c = next()) {
    if (c >= '0' && c <= '9') {
      if (w == 0 && c == '0') {
        if (point) --exponent;  // a leading zero after the point
        ++p;
      } else if (kept < kMaxDigits) {
        const char* const start = p;
        ReadSignificantDigits(p, end, w, kept);
        if (point) exponent -= static_cast<int>(p - start);
      } else {
        const char* const start = p;
        while (p < end && IsDigit(*p)) ++p;
        if (!point) exponent += static_cast<int>(p - start);  // beyond the 18th
      }
    } else if (c == '.' && !point) {
      point = true;
      ++p;
    } else {
      break;
    }
  }
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++p;
    c = next();
    bool exp_negative = false;
    if (c == '-' || c == '+') {
      exp_negative = c == '-';
      ++p;
      c = next();
    }
    int written = 0;
    for (; c >= '0' && c <= '9'; ++p, c = next()) {
      if (written < kExponentLimit) written = written * 10 + (c - '0');
    }
    exponent += exp_negative ? -written : written;
  }

  double value = 0.0;
  if (w != 0) {
    value = NearestDouble(w, exponent);
    // Infinity means the value is beyond the largest double; the largest double
    // itself may be the nearest to a value on either side of it.
    if (value > DBL_MAX || (value == DBL_MAX && ReachesDoubleMax(w, exponent))) {
      RaiseFault(FaultKind::Overflow);
    }
    if (negative && value != 0) value = -value;  // a value too small is 0, never -0
  }

  if (c == '%') {
    if (!(value >= -32768.0 && value <= 32767.0 && value == static_cast<int>(value))) {
      RaiseFault(FaultKind::TypeMismatch);
    }
  } else if (c == '&') {
    if (!(value >= -2147483648.0 && value <= 2147483647.0 &&
          value == static_cast<double>(static_cast<long long>(value)))) {
      RaiseFault(FaultKind::TypeMismatch);
    }
  }
  return value;
}

}  // namespace kelvara
