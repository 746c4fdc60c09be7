// The slow references the number text and the parse of typed numbers are
// checked against (number_text_test). The formatting: the exact decimal
// expansion of the binary value (with a simple big number in base 10^9), then
// the two roundings and the layout done on the digit string. The parse: the C
// library's correctly rounded strtod on the text normalised to at most 18
// significant digits.
#pragma once

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::number_text_reference {

// ---------------------------------------------------------------------------
// Reference formatting.

// The exact decimal digits of a positive finite value: value = 0.digits * 10^point.
struct ExactDecimal {
  std::string digits;
  int point;
};

inline ExactDecimal ExpandExactly(double v) {
  int exp2 = 0;
  const double frac = std::frexp(v, &exp2);  // v = frac * 2^exp2, 0.5 <= frac < 1
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  const int q = exp2 - 53;  // v = m * 2^q exactly
  // Base 10^9 limbs, least significant first.
  constexpr std::uint64_t kBase = 1000000000;
  std::vector<std::uint64_t> limbs;
  while (m != 0) {
    limbs.push_back(m % kBase);
    m /= kBase;
  }
  auto multiply = [&](std::uint64_t f) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t x = limb * f + carry;
      limb = x % kBase;
      carry = x / kBase;
    }
    while (carry != 0) {
      limbs.push_back(carry % kBase);
      carry /= kBase;
    }
  };
  // m * 2^q = m * 2^q for q >= 0, and m * 5^-q / 10^-q for q < 0.
  for (int left = q; left > 0; left -= 29) multiply(std::uint64_t{1} << std::min(left, 29));
  for (int left = -q; left > 0; left -= 12) {
    std::uint64_t f = 1;
    for (int i = 0; i < std::min(left, 12); ++i) f *= 5;
    multiply(f);
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char part[16];
    std::snprintf(part, sizeof part, "%09llu", static_cast<unsigned long long>(limbs[i]));
    digits += part;
  }
  const int point = static_cast<int>(digits.size()) + (q < 0 ? q : 0);
  return {digits, point};
}

// Keeps the first `keep` digits, adding one when the next digit is 5 or more.
inline void RoundDigitsHalfUp(std::string& digits, int& point, std::size_t keep) {
  if (digits.size() <= keep) return;
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return;
  for (std::size_t i = keep; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');  // carry out of the first digit
  digits.pop_back();
  ++point;
}

inline void DropTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

inline std::string ReferenceText(double v, int precision, char letter) {
  if (v == 0) return " 0";
  const std::string sign = v < 0 ? "-" : " ";
  ExactDecimal d = ExpandExactly(std::fabs(v));
  RoundDigitsHalfUp(d.digits, d.point, 16);
  DropTrailingZeros(d.digits);
  RoundDigitsHalfUp(d.digits, d.point, static_cast<std::size_t>(precision));
  DropTrailingZeros(d.digits);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.point - n;  // |v| = digits * 10^e
  if (std::abs(e) <= precision && e + n <= precision) {
    const auto count = [](int k) { return static_cast<size_t>(k); };
    if (e + n <= 0) return sign + "." + std::string(count(-(e + n)), '0') + d.digits;
    if (e >= 0) return sign + d.digits + std::string(count(e), '0');
    return sign + d.digits.substr(0, count(e + n)) + "." + d.digits.substr(count(e + n));
  }
  std::string text = sign + d.digits.substr(0, 1);
  if (n > 1) text += "." + d.digits.substr(1);
  const int shown = e + n - 1;
  text += letter;
  text += shown < 0 ? '-' : '+';
  const std::string number = std::to_string(std::abs(shown));
  return text + (number.size() < 2 ? "0" : "") + number;
}

inline std::string ReferenceDouble(double v) {
  return ReferenceText(v, 16, 'D');
}
inline std::string ReferenceSingle(float v) {
  return ReferenceText(v, 7, 'E');
}

// ---------------------------------------------------------------------------
// Reference parse.

// The value of a decimal text as this program reads it, by way of strtod: blanks
// removed, at most 18 significant digits, the rest only counting for the point.
struct Expected {
  bool overflow;
  double value;
};

inline std::optional<Expected> ReferenceParse(const std::string& typed) {
  std::string t;
  for (char ch : typed) {
    if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') t += ch;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::string digits;
  int before_point = -1;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      digits += t[i];
    } else if (t[i] == '.' && before_point < 0) {
      before_point = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (before_point < 0) before_point = static_cast<int>(digits.size());
  long exponent = 0;
  if (i < t.size() && std::strchr("EeDd", t[i]) != nullptr) {
    ++i;
    bool exp_negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp_negative = t[i++] == '-';
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
      exponent = std::min(exponent * 10 + (t[i] - '0'), 1000000L);
    }
    if (exp_negative) exponent = -exponent;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Expected{false, 0.0};
  const std::string kept = digits.substr(first, 18);
  // value = 0.kept * 10^(before_point - first + exponent)
  const std::string canonical = std::string(negative ? "-" : "") + "0." + kept + "e" +
                                std::to_string(before_point - static_cast<long>(first) + exponent);
  const double v = std::strtod(canonical.c_str(), nullptr);
  if (std::isinf(v)) return Expected{true, 0.0};
  if (std::fabs(v) == DBL_MAX) return std::nullopt;  // the fault depends on the exact value
  return Expected{false, v};
}

}  // namespace kelvara::number_text_reference
