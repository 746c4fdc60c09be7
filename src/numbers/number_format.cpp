// The number text of a value: FormatSingle and FormatDouble.
//
// A value v is shown from sixteen significant digits of its exact binary value,
// rounded half up (digit_arithmetic.h). Here those digits are laid out:
//   1. for a single, a second rounding of the sixteen-digit text to 7 digits,
//      half up again;
//   2. trailing zeros dropped, leaving n digits, with |v| = digits * 10^e;
//   3. fixed form when |e| <= P and e + n <= P (P = 7 or 16), else exponent
//      form;
//   4. fixed form: a point then zeros then the digits below 1 (no "0" before the
//      point), the digits then zeros for a whole number, else the digits with
//      the point inside them;
//   5. exponent form: the first digit, a point and the others if there are
//      any, the letter E (single) or D (double), the sign of the exponent and
//      its value in at least two digits.
// Every text begins with its sign character: a blank, or "-" for a negative
// value.

#include "numbers/number_format.h"

#include <cstdint>
#include <cstring>

#include "numbers/bit_cast.h"
#include "numbers/digit_arithmetic.h"

namespace kelvara {
namespace {

using u64 = std::uint64_t;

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

// The digits a text shows: the n digits of d (no trailing zeros), with
// |v| = 0.d1 d2 ... dn * 10^exp10.
struct ShownDigits {
  u64 d;
  int n;
  int exp10;
};

// Steps 1 and 2 for m * 2^q (m > 0) at kPrecision (7 or 16) digits.
template <int kPrecision>
ShownDigits ShownDigitsOf(u64 m, int q) {
  const digits::SixteenDigits sixteen = digits::RoundToSixteen(m, q);
  u64 d = sixteen.digits;
  int exp10 = sixteen.exp;
  int n = 16;
  if constexpr (kPrecision == 7) {
    // The second rounding, of the sixteen-digit text: digit 8 decides.
    // Kept on purpose: it reproduces the console's number text, which forms a
    // single's seven digits from its sixteen-digit text and not from the exact
    // value, so a value just below a half at the eighth digit whose sixteen
    // digits round up to that half shows rounded up. One rounding of the exact
    // value would be more correct, and where the two differ it would show
    // other digits than the console does.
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
  return {d, n, exp10};
}

// Steps 3 to 5: the sign character and the fixed or exponent form.
template <int kPrecision, char kLetter>
std::string LayOut(bool negative, const ShownDigits& s) {
  char digit_text[16];
  WriteDigits(digit_text, s.d, s.n);
  const int n = s.n;
  const int exp10 = s.exp10;

  const auto count = [](int k) { return static_cast<std::size_t>(k); };
  char buf[32];
  char* o = buf;
  *o++ = negative ? '-' : ' ';
  const int e = exp10 - n;  // |v| = d * 10^e
  if (e >= -kPrecision && e <= kPrecision && exp10 <= kPrecision) {
    if (exp10 <= 0) {
      // Below 1: a point, -exp10 zeros, the digits.
      *o++ = '.';
      std::memset(o, '0', count(-exp10));
      o += -exp10;
      std::memcpy(o, digit_text, count(n));
      o += n;
    } else if (e >= 0) {
      // A whole number: the digits, e zeros.
      std::memcpy(o, digit_text, count(n));
      o += n;
      std::memset(o, '0', count(e));
      o += e;
    } else {
      // The point after the first exp10 digits.
      std::memcpy(o, digit_text, count(exp10));
      o += exp10;
      *o++ = '.';
      std::memcpy(o, digit_text + exp10, count(n - exp10));
      o += n - exp10;
    }
  } else {
    *o++ = digit_text[0];
    if (n > 1) {
      *o++ = '.';
      std::memcpy(o, digit_text + 1, count(n - 1));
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

// The text of a double, or of a single widened to double.
template <int kPrecision, char kLetter>
std::string FormatValue(double value) {
  const u64 bits = BitCast<u64>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const u64 fraction = bits & ((u64{1} << 52) - 1);
  if (biased == 0x7FF) {
    // Never held by the program (stores fault first); shown recognisably.
    if (fraction != 0) return " NAN";
    return negative ? "-INF" : " INF";
  }
  if (biased == 0 && fraction == 0) return " 0";  // either sign
  const u64 m = biased == 0 ? fraction : fraction | (u64{1} << 52);
  const int q = (biased == 0 ? 1 : biased) - 1075;
  return LayOut<kPrecision, kLetter>(negative, ShownDigitsOf<kPrecision>(m, q));
}

}  // namespace

std::string FormatSingle(float value) {
  return FormatValue<7, 'E'>(static_cast<double>(value));
}

std::string FormatDouble(double value) {
  return FormatValue<16, 'D'>(value);
}

}  // namespace kelvara
