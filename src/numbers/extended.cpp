#include "numbers/extended.h"

#include <cmath>
#include <utility>

namespace kelvara {

namespace {

using words::u128;

constexpr uint64_t kIntegerBit = ExtendedBits::kIntegerBit;
constexpr uint64_t kQuietBit = ExtendedBits::kQuietBit;
constexpr int kBias = ExtendedBits::kBias;
constexpr int kMaxExponent = ExtendedBits::kMaxExponent;
constexpr ExtendedBits kDefaultNaN = ExtendedBits::DefaultNaN();

constexpr ExtendedBits Infinity(bool negative) {
  return ExtendedBits::Infinity(negative);
}
constexpr ExtendedBits Zero(bool negative) {
  return ExtendedBits::Zero(negative);
}

enum class Kind {
  Zero,
  Finite,
  Infinity,
  NaN,
  // An unnormal (exponent not zero, integer bit clear), a pseudo-infinity or a
  // pseudo-NaN: the x87 refuses them as operands (an invalid operation).
  Unsupported,
};

// An operand taken apart. A finite value is sig * 2^(exp - kBias - 63) with
// the top bit of sig set: a denormal is normalized here, its exp below 1.
struct Parts {
  Kind kind;
  bool negative;
  int exp;
  uint64_t sig;
};

Parts Unpack(ExtendedBits b) {
  const bool negative = b.Negative();
  const int e = b.Exponent();
  const uint64_t s = b.significand;
  if (e == kMaxExponent) {
    if ((s & kIntegerBit) == 0) return {Kind::Unsupported, negative, e, s};
    return {s == kIntegerBit ? Kind::Infinity : Kind::NaN, negative, e, s};
  }
  if (e == 0) {
    if (s == 0) return {Kind::Zero, negative, 0, 0};
    // A denormal, or a pseudo-denormal (integer bit set): both are worth
    // s * 2^(1 - kBias - 63).
    const int shift = std::countl_zero(s);
    return {Kind::Finite, negative, 1 - shift, s << shift};
  }
  if ((s & kIntegerBit) == 0) return {Kind::Unsupported, negative, e, s};
  return {Kind::Finite, negative, e, s};
}

// The NaN an operation with a NaN operand gives (neither operand unsupported).
ExtendedBits PropagateNaN(const Parts& a, ExtendedBits ab, const Parts& b, ExtendedBits bb) {
  if (a.kind != Kind::NaN) return bb.Quieted();
  if (b.kind != Kind::NaN) return ab.Quieted();
  const bool aQuiet = (a.sig & kQuietBit) != 0;
  const bool bQuiet = (b.sig & kQuietBit) != 0;
  if (aQuiet != bQuiet) return (aQuiet ? ab : bb).Quieted();
  if (a.sig != b.sig) return (a.sig > b.sig ? ab : bb).Quieted();
  return (a.negative ? bb : ab).Quieted();
}

// The exact value of finite parts in the canonical encoding.
ExtendedBits Pack(const Parts& p) {
  return RoundToExtended(p.negative, p.exp, u128{p.sig} << 64);
}

// Normalizes m (not zero) so that its top bit is set and rounds it; the value
// is m * 2^(exp - kBias - 127) before normalizing.
ExtendedBits NormalizeRoundAndPack(bool negative, int exp, u128 m) {
  const int shift = words::CountLeadingZeros(m);
  return RoundToExtended(negative, exp - shift, m << shift);
}

// |a| < |b| for finite parts.
bool MagnitudeBelow(const Parts& a, const Parts& b) {
  return a.exp != b.exp ? a.exp < b.exp : a.sig < b.sig;
}

ExtendedBits Add(ExtendedBits ab, ExtendedBits bb, bool subtract) {
  Parts a = Unpack(ab);
  Parts b = Unpack(bb);
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) return kDefaultNaN;
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(a, ab, b, bb);
  b.negative = b.negative != subtract;
  if (a.kind == Kind::Infinity) {
    if (b.kind == Kind::Infinity && a.negative != b.negative) return kDefaultNaN;
    return Infinity(a.negative);
  }
  if (b.kind == Kind::Infinity) return Infinity(b.negative);
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Zero(a.negative && b.negative);
  if (a.kind == Kind::Zero) return Pack(b);
  if (b.kind == Kind::Zero) return Pack(a);

  if (MagnitudeBelow(a, b)) std::swap(a, b);
  // Both significands at bits 126..63: a carry has room above, and 63 bits
  // below keep everything of b until it is shifted further than that.
  const u128 ma = u128{a.sig} << 63;
  const u128 mb = words::ShiftRightJamming(u128{b.sig} << 63, a.exp - b.exp);
  if (a.negative == b.negative) return NormalizeRoundAndPack(a.negative, a.exp + 1, ma + mb);
  const u128 difference = ma - mb;
  if (difference == 0) return Zero(false);  // x - x is +0 when rounding to nearest
  return NormalizeRoundAndPack(a.negative, a.exp + 1, difference);
}

ExtendedBits Multiply(ExtendedBits ab, ExtendedBits bb) {
  const Parts a = Unpack(ab);
  const Parts b = Unpack(bb);
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) return kDefaultNaN;
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(a, ab, b, bb);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinity || b.kind == Kind::Infinity) {
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) return kDefaultNaN;
    return Infinity(negative);
  }
  if (a.kind == Kind::Zero || b.kind == Kind::Zero) return Zero(negative);
  // sa * sb * 2^(ea + eb - 2 kBias - 126) = m * 2^((ea + eb - kBias + 1) - kBias - 127)
  return NormalizeRoundAndPack(negative, a.exp + b.exp - kBias + 1, u128{a.sig} * b.sig);
}

ExtendedBits Divide(ExtendedBits ab, ExtendedBits bb) {
  const Parts a = Unpack(ab);
  const Parts b = Unpack(bb);
  if (a.kind == Kind::Unsupported || b.kind == Kind::Unsupported) return kDefaultNaN;
  if (a.kind == Kind::NaN || b.kind == Kind::NaN) return PropagateNaN(a, ab, b, bb);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::Infinity) {
    return b.kind == Kind::Infinity ? kDefaultNaN : Infinity(negative);
  }
  if (b.kind == Kind::Infinity) return Zero(negative);
  if (a.kind == Kind::Zero) return b.kind == Kind::Zero ? kDefaultNaN : Zero(negative);
  if (b.kind == Kind::Zero) return Infinity(negative);  // division by zero
  // sa / sb in [1/2, 2) to 127 or 128 bits: two long divisions of 64 bits
  // each, the remainder of the second kept as the lowest bit.
  const u128 dividend = u128{a.sig} << 63;
  const u128 high = dividend / b.sig;
  const u128 r1 = dividend % b.sig;
  const u128 low = (r1 << 64) / b.sig;
  const u128 r2 = (r1 << 64) % b.sig;
  const u128 m = (high << 64) | low | (r2 != 0 ? 1 : 0);
  // sa / sb = m * 2^-127, so the value is m * 2^((ea - eb + kBias) - kBias - 127).
  return NormalizeRoundAndPack(negative, a.exp - b.exp + kBias, m);
}

// The largest r with r * r <= n, for n in [2^126, 2^128).
uint64_t IntegerSquareRoot(u128 n) {
  // A first guess good to about 50 bits from the high half, then one Newton
  // step from above (which never goes below the root) and a last correction.
  const double guess = std::sqrt(static_cast<double>(static_cast<uint64_t>(n >> 64)));
  const double scaled = guess * 4294967296.0;
  u128 r = scaled >= 0x1p64 ? ~uint64_t{0} : static_cast<uint64_t>(scaled);
  r = (r + n / r) / 2;
  if (r > ~uint64_t{0}) r = ~uint64_t{0};
  while (r * r > n) --r;
  while (r < ~uint64_t{0} && (r + 1) * (r + 1) <= n) ++r;
  return static_cast<uint64_t>(r);
}

ExtendedBits SquareRoot(ExtendedBits vb) {
  const Parts v = Unpack(vb);
  switch (v.kind) {
    case Kind::Unsupported:
      return kDefaultNaN;
    case Kind::NaN:
      return vb.Quieted();
    case Kind::Zero:
      return vb;  // -0 stays -0
    case Kind::Infinity:
      return v.negative ? kDefaultNaN : vb;
    case Kind::Finite:
      break;
  }
  if (v.negative) return kDefaultNaN;
  // v = sig * 2^(u - 63) = n * 2^(2k) with n in [2^126, 2^128), so that
  // sqrt(v) = sqrt(n) * 2^k with sqrt(n) in [2^63, 2^64).
  const int u = v.exp - kBias;
  const bool odd = (u & 1) != 0;
  const u128 n = u128{v.sig} << (odd ? 64 : 63);
  const int k = (u - (odd ? 127 : 126)) / 2;
  uint64_t r = IntegerSquareRoot(n);
  // sqrt(n) is never exactly r + 1/2 (n is a whole number); it is above that
  // when n - r^2 > r. r + 1 stays below 2^64 since n <= 2^128 - 2^64.
  if (n - u128{r} * r > r) ++r;
  return ExtendedBits::Make(false, k + 63 + kBias, r);
}

enum class Order { Less, Equal, Greater, Unordered };

Order Compare(ExtendedBits ab, ExtendedBits bb) {
  const Parts a = Unpack(ab);
  const Parts b = Unpack(bb);
  const auto unordered = [](Kind k) { return k == Kind::NaN || k == Kind::Unsupported; };
  if (unordered(a.kind) || unordered(b.kind)) return Order::Unordered;
  if (a.kind == Kind::Zero && b.kind == Kind::Zero) return Order::Equal;
  // Sign first (a zero counts as the sign of the other operand), then the
  // magnitude, reversed for two negative numbers.
  const bool aNegative = a.kind == Kind::Zero ? !b.negative : a.negative;
  const bool bNegative = b.kind == Kind::Zero ? !a.negative : b.negative;
  if (aNegative != bNegative) return aNegative ? Order::Less : Order::Greater;
  // Neither is zero now; an infinity's exponent is above every finite one.
  const std::pair<int, uint64_t> ma(a.exp, a.sig);
  const std::pair<int, uint64_t> mb(b.exp, b.sig);
  if (ma == mb) return Order::Equal;
  return (ma < mb) != aNegative ? Order::Less : Order::Greater;
}

// Rounds sig * 2^-drop to a whole number, to nearest, ties to even (drop >= 1).
uint64_t RoundShiftedOut(uint64_t sig, int drop) {
  if (drop > 64) return 0;  // below half of the smallest step
  const u128 v = sig;
  auto kept = static_cast<uint64_t>(v >> drop);
  const u128 rest = v & ((u128{1} << drop) - 1);
  const u128 half = u128{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return kept;
}

// A binary format a value is stored to: significand bits with the integer
// bit, the exponent bias, the all-ones exponent field and the format's
// default NaN.
struct Format {
  int precision;
  int bias;
  int maxField;
  uint64_t defaultNaN;
};

// The bits of the value stored to format f (the x87's store: a NaN keeps the
// top bits of its payload and is quieted).
uint64_t Store(ExtendedBits b, const Format& f) {
  const Parts p = Unpack(b);
  const int fraction = f.precision - 1;
  const uint64_t infinity = static_cast<uint64_t>(f.maxField) << fraction;
  const uint64_t signBit = (infinity << 1) & ~infinity;  // just above the exponent
  const uint64_t sign = p.negative ? signBit : 0;
  switch (p.kind) {
    case Kind::Unsupported:
      return f.defaultNaN;
    case Kind::Zero:
      return sign;
    case Kind::Infinity:
      return sign | infinity;
    case Kind::NaN:
      return sign | infinity | (uint64_t{1} << (fraction - 1)) |
             ((p.sig >> (64 - f.precision)) & ((uint64_t{1} << fraction) - 1));
    case Kind::Finite:
      break;
  }
  const int field = p.exp - kBias + f.bias;
  if (field >= f.maxField) return sign | infinity;
  const int drop = 64 - f.precision + (field < 1 ? 1 - field : 0);
  const uint64_t kept = RoundShiftedOut(p.sig, drop);
  // A normal keeps its integer bit in kept, which adds one to field - 1; a
  // denormal rounded up to 2^fraction becomes the smallest normal the same way.
  const uint64_t magnitude =
      field < 1 ? kept : (static_cast<uint64_t>(field - 1) << fraction) + kept;
  return sign | (magnitude >= infinity ? infinity : magnitude);
}

}  // namespace

Extended operator+(Extended a, Extended b) {
  return Extended::FromBits(Add(a.bits_, b.bits_, false));
}
Extended operator-(Extended a, Extended b) {
  return Extended::FromBits(Add(a.bits_, b.bits_, true));
}
Extended operator*(Extended a, Extended b) {
  return Extended::FromBits(Multiply(a.bits_, b.bits_));
}
Extended operator/(Extended a, Extended b) {
  return Extended::FromBits(Divide(a.bits_, b.bits_));
}

Extended Sqrt(Extended v) {
  return Extended::FromBits(SquareRoot(v.Bits()));
}

bool operator==(Extended a, Extended b) {
  return Compare(a.bits_, b.bits_) == Order::Equal;
}
bool operator<(Extended a, Extended b) {
  return Compare(a.bits_, b.bits_) == Order::Less;
}
bool operator<=(Extended a, Extended b) {
  const Order o = Compare(a.bits_, b.bits_);
  return o == Order::Less || o == Order::Equal;
}

float Extended::ToFloat() const {
  return BitCast<float>(static_cast<uint32_t>(Store(bits_, {24, 127, 0xFF, 0xFFC00000})));
}

double Extended::ToDouble() const {
  return BitCast<double>(Store(bits_, {53, 1023, 0x7FF, 0xFFF8000000000000}));
}

bool Extended::ToInt64(int64_t& out) const {
  const Parts p = Unpack(bits_);
  if (p.kind == Kind::Zero) {
    out = 0;
    return true;
  }
  if (p.kind != Kind::Finite) return false;
  const int u = p.exp - kBias;  // the value is sig * 2^(u - 63)
  if (u < 0) {
    out = 0;
    return true;
  }
  if (u > 63) return false;
  const uint64_t magnitude = p.sig >> (63 - u);
  if (p.negative) {
    if (magnitude > kIntegerBit) return false;
    out = static_cast<int64_t>(uint64_t{0} - magnitude);
  } else {
    if (magnitude >= kIntegerBit) return false;
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

Extended Extended::Nearbyint() const {
  const Parts p = Unpack(bits_);
  switch (p.kind) {
    case Kind::Unsupported:
      return FromBits(kDefaultNaN);
    case Kind::NaN:
      return FromBits(bits_.Quieted());
    case Kind::Zero:
    case Kind::Infinity:
      return *this;
    case Kind::Finite:
      break;
  }
  const int u = p.exp - kBias;            // the value is sig * 2^(u - 63)
  if (u >= 63) return FromBits(Pack(p));  // no fraction bits
  const uint64_t whole = RoundShiftedOut(p.sig, 63 - u);
  if (whole == 0) return FromBits(Zero(p.negative));
  const int shift = std::countl_zero(whole);
  return FromBits(ExtendedBits::Make(p.negative, kBias + 63 - shift, whole << shift));
}

}  // namespace kelvara
