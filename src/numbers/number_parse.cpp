// The value of a typed text: ParseNumber.
//
// The grammar, read from the start of the text (at most 255 characters):
//   blanks, tabs and line feeds first, then either
//   a based whole number:  "&" then "H" and hexadecimal digits, "O" and octal
//                          digits, or octal digits directly; the value kept in
//                          32 bits, read as signed 16-bit when it fits in 16
//                          bits, else as signed 32-bit;
//   or a decimal number:   [+|-] digits with at most one point among them,
//                          then [E|D [+|-] digits] (either case); blanks, tabs,
//                          line feeds and carriage returns inside it are passed
//                          over wherever they stand;
//   then an optional type suffix ! # % & directly after the number.
// The first character that does not fit ends the number, and what follows is
// ignored; no number at all gives 0.
//
// A decimal number keeps at most 18 significant digits (the rest only place the
// point), so its value is exactly w * 10^x with w < 10^18, rounded to the
// nearest double (digit_arithmetic.h). A magnitude at or above the largest double
// is an Overflow fault; "%" and "&" require a whole number in the signed 16-bit
// or 32-bit range, else a Type mismatch fault.

#include "numbers/number_parse.h"

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "numbers/digit_arithmetic.h"
#include "numbers/faults.h"

namespace kelvara {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

constexpr std::size_t kMaxTextLength = 255;
// Kept on purpose: digits past the 18th are dropped, not rounded, as the
// console's number reader drops them, so that a typed number of more digits
// has the console's value and shows its digits.
constexpr int kMaxDigits = 18;
// Exponent digits beyond this cannot change the outcome (0 or Overflow).
constexpr int kExponentLimit = 100000;

inline bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

inline bool IsLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

inline bool IsInnerBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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

// A based whole number, from just after its "&".
double ParseBasedNumber(const char* p, const char* end) {
  unsigned base = 8;
  if (p < end && (*p == 'H' || *p == 'h')) {
    base = 16;
    ++p;
  } else if (p < end && (*p == 'O' || *p == 'o')) {
    ++p;
  }
  u32 acc = 0;  // a longer number keeps its low 32 bits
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
  // Kept on purpose: a number that fits 16 bits is the console's signed
  // 16-bit integer (&HFFFF is -1, &H8000 is -32768), as its reader gives it.
  if (acc <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(acc));
  return static_cast<std::int32_t>(acc);
}

}  // namespace

double ParseNumber(std::string_view text) {
  if (text.size() > kMaxTextLength) text = text.substr(0, kMaxTextLength);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && IsLeadingBlank(*p)) ++p;
  if (p < end && *p == '&') return ParseBasedNumber(p + 1, end);

  // A decimal number. next() passes over inner blanks and gives the character
  // that follows them, or -1 at the end of the text.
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
    int written = 0;  // no digits: an exponent of 0
    for (; c >= '0' && c <= '9'; ++p, c = next()) {
      if (written < kExponentLimit) written = written * 10 + (c - '0');
    }
    exponent += exp_negative ? -written : written;
  }

  double value = 0.0;
  if (w != 0) {
    value = digits::NearestDouble(w, exponent);
    // Infinity means the value is beyond the largest double; the largest double
    // itself may be the nearest to a value on either side of it.
    if (value > DBL_MAX || (value == DBL_MAX && digits::ReachesDoubleMax(w, exponent))) {
      RaiseFault(FaultKind::Overflow);
    }
    if (negative && value != 0) value = -value;  // a value too small is 0, never -0
  }

  // The type suffix; "!" and "#" change nothing.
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
