#include "numbers/fixed_point.h"

#include <algorithm>
#include <bit>

#include "numbers/word_arithmetic.h"

namespace kelvara {

namespace {

using words::Hi;
using words::Lo;
using words::u128;

std::size_t Index(int i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

Fixed Fixed::Bits(int fractionWords, uint64_t v, int position) {
  // N is v 2^(position + 64 f), hence the negated offset. With two fraction words, v = 3 and
  // position = -1 give at = -127, so N = 3 * 2^127, which is 1.5.
  return FromInteger(fractionWords, &v, 1, -position - 64 * fractionWords);
}

Fixed Fixed::FromWords(int fractionWords, uint64_t whole, const uint64_t* words, int count) {
  Fixed r(fractionWords);
  r.w_.back() = whole;
  for (int i = 0; i < fractionWords && i < count; ++i)
    r.w_[Index(fractionWords - 1 - i)] = words[i];
  return r;
}

Fixed Fixed::FromInteger(int fractionWords, const uint64_t* words, int count, int at) {
  Fixed r(fractionWords);
  for (int i = 0; i < static_cast<int>(r.w_.size()); ++i) {
    r.w_[Index(i)] = words::Bits64(words, count, at + 64 * i);
  }
  return r;
}

Fixed Fixed::Resized(int fractionWords) const {
  Fixed r(fractionWords);
  // Sizes are aligned at the top, so the whole word stays the whole word. Going from 2 to 4
  // fraction words, old word 0 lands in word 2 and the words below it stay zero.
  const int shift = fractionWords - FractionWords();  // words
  for (int i = 0; i < static_cast<int>(r.w_.size()); ++i) {
    const int from = i - shift;
    if (from >= 0 && from < static_cast<int>(w_.size())) r.w_[Index(i)] = w_[Index(from)];
  }
  return r;
}

bool Fixed::IsZero() const {
  return std::all_of(w_.begin(), w_.end(), [](uint64_t v) { return v == 0; });
}

int Fixed::LeadingBit() const {
  for (int i = static_cast<int>(w_.size()) - 1; i >= 0; --i) {
    if (w_[Index(i)] != 0) return 64 * i + 63 - std::countl_zero(w_[Index(i)]);
  }
  return -1;
}

uint64_t Fixed::Bits64(int at) const {
  return words::Bits64(w_.data(), static_cast<int>(w_.size()), at);
}

bool Fixed::AnyBitBelow(int at) const {
  for (int i = 0; i < static_cast<int>(w_.size()) && 64 * i < at; ++i) {
    const int bits = at - 64 * i;
    const uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    if ((w_[Index(i)] & mask) != 0) return true;
  }
  return false;
}

Fixed& Fixed::operator+=(const Fixed& o) {
  uint64_t carry = 0;
  for (std::size_t i = 0; i < w_.size(); ++i) {
    const u128 s = u128{w_[i]} + o.w_[i] + carry;
    w_[i] = Lo(s);
    carry = Hi(s);
  }
  return *this;
}

Fixed& Fixed::operator-=(const Fixed& o) {
  uint64_t borrow = 0;
  for (std::size_t i = 0; i < w_.size(); ++i) {
    const u128 d = u128{w_[i]} - o.w_[i] - borrow;
    w_[i] = Lo(d);
    // A negative difference wraps and sets the high half to all ones, so a non-zero high half
    // means a borrow.
    borrow = Hi(d) != 0 ? 1 : 0;
  }
  return *this;
}

Fixed& Fixed::AddUnits(uint64_t n) {
  for (std::size_t i = 0; i < w_.size() && n != 0; ++i) {
    const u128 s = u128{w_[i]} + n;
    w_[i] = Lo(s);
    n = Hi(s);
  }
  return *this;
}

Fixed& Fixed::SubtractUnits(uint64_t n) {
  for (std::size_t i = 0; i < w_.size() && n != 0; ++i) {
    const u128 d = u128{w_[i]} - n;
    w_[i] = Lo(d);
    n = Hi(d) != 0 ? 1 : 0;
  }
  return *this;
}

Fixed& Fixed::operator*=(uint64_t m) {
  uint64_t carry = 0;
  for (auto& word : w_) {
    // Cannot overflow: (2^64 - 1)^2 + (2^64 - 1) is below 2^128.
    const u128 p = u128{word} * m + carry;
    word = Lo(p);
    carry = Hi(p);
  }
  return *this;
}

Fixed& Fixed::operator/=(uint64_t d) {
  uint64_t rest = 0;
  for (std::size_t i = w_.size(); i-- > 0;) {
    // rest is below d, so each partial quotient fits one word.
    const u128 cur = (u128{rest} << 64) | w_[i];
    w_[i] = static_cast<uint64_t>(cur / d);
    rest = static_cast<uint64_t>(cur % d);
  }
  return *this;
}

Fixed& Fixed::ShiftLeft(int bits) {
  return ShiftRight(-bits);
}

Fixed& Fixed::ShiftRight(int bits) {
  if (bits == 0) return *this;
  const std::vector<uint64_t> old = w_;
  for (int i = 0; i < static_cast<int>(w_.size()); ++i) {
    w_[Index(i)] = words::Bits64(old.data(), static_cast<int>(old.size()), 64 * i + bits);
  }
  return *this;
}

Fixed& Fixed::DropWhole() {
  w_.back() = 0;
  return *this;
}

Fixed operator*(const Fixed& a, const Fixed& b) {
  // The whole product, then its words from the f-th on.
  const std::size_t n = a.w_.size();
  const std::size_t f = n - 1;
  std::vector<uint64_t> p(2 * n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (a.w_[i] == 0) continue;
    uint64_t carry = 0;
    for (std::size_t j = 0; j < n; ++j) {
      // The largest possible sum, (2^64 - 1)^2 + 2 (2^64 - 1), is exactly 2^128 - 1.
      const u128 t = u128{a.w_[i]} * b.w_[j] + p[i + j] + carry;
      p[i + j] = Lo(t);
      carry = Hi(t);
    }
    p[i + n] = carry;
  }
  Fixed r(static_cast<int>(f));
  std::copy(p.begin() + static_cast<std::ptrdiff_t>(f),
            p.begin() + static_cast<std::ptrdiff_t>(f + n), r.w_.begin());
  return r;
}

Fixed Divide(const Fixed& a, const Fixed& b) {
  // floor(U / V) for U = A 2^(64 f) and V = B, the integers of a and b, by long
  // division in words (Knuth's algorithm D): both shifted so that V's top word
  // has its top bit set, each quotient word estimated from the top two words
  // of the remainder and V's top word, corrected at most twice.
  const int f = a.FractionWords();
  int vn = f + 1;
  while (vn > 1 && b.w_[Index(vn - 1)] == 0) --vn;
  const int shift = std::countl_zero(b.w_[Index(vn - 1)]);
  std::vector<uint64_t> v(Index(vn)), u(Index(2 * f + 2), 0);
  for (int i = 0; i < vn; ++i) v[Index(i)] = words::Bits64(b.w_.data(), vn, 64 * i - shift);
  for (int i = 0; i < 2 * f + 2; ++i) {
    u[Index(i)] = words::Bits64(a.w_.data(), f + 1, 64 * (i - f) - shift);
  }
  Fixed q(f);
  const uint64_t top = v[Index(vn - 1)];
  const uint64_t next = vn > 1 ? v[Index(vn - 2)] : 0;
  for (int j = 2 * f + 1 - vn; j >= 0; --j) {
    const u128 numerator = (u128{u[Index(j + vn)]} << 64) | u[Index(j + vn - 1)];
    u128 qhat = numerator / top;
    u128 rhat = numerator % top;
    const uint64_t below = j + vn >= 2 ? u[Index(j + vn - 2)] : 0;
    while (Hi(qhat) != 0 || qhat * next > ((rhat << 64) | below)) {
      --qhat;
      rhat += top;
      if (Hi(rhat) != 0) break;
    }
    // u[j .. j + vn] -= qhat v
    uint64_t borrow = 0, carry = 0;
    for (int i = 0; i < vn; ++i) {
      const u128 p = qhat * v[Index(i)] + carry;
      carry = Hi(p);
      const u128 d = u128{u[Index(i + j)]} - Lo(p) - borrow;
      u[Index(i + j)] = Lo(d);
      borrow = Hi(d) != 0 ? 1 : 0;
    }
    const u128 d = u128{u[Index(j + vn)]} - carry - borrow;
    u[Index(j + vn)] = Lo(d);
    if (Hi(d) != 0) {  // one too many: add v back
      --qhat;
      uint64_t c = 0;
      for (int i = 0; i < vn; ++i) {
        const u128 t = u128{u[Index(i + j)]} + v[Index(i)] + c;
        u[Index(i + j)] = Lo(t);
        c = Hi(t);
      }
      u[Index(j + vn)] += c;
    }
    if (j <= f) q.w_[Index(j)] = Lo(qhat);
  }
  return q;
}

int Compare(const Fixed& a, const Fixed& b) {
  for (std::size_t i = a.w_.size(); i-- > 0;) {
    if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace kelvara
