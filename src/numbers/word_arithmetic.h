// Unsigned integers of many words, as the numbers layer works them: an array
// a[0..n-1] holds the integer sum of a[i] 2^(w i) for words of w bits, least
// significant word first, and reads as 0 past either end. Reading the bits at
// any position (the reductions, the fixed-point shifts, the table of powers of
// ten), a product with one word, comparison and subtraction; and the 128-bit
// steps of a rounding. Everything is
// constexpr and inline: the fast evaluations call these in their inner loops,
// and the powers of ten are worked out with them at compile time.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace kelvara::words {

__extension__ typedef unsigned __int128 u128;

constexpr uint64_t Hi(u128 v) {
  return static_cast<uint64_t>(v >> 64);
}
constexpr uint64_t Lo(u128 v) {
  return static_cast<uint64_t>(v);
}
constexpr u128 Join(uint64_t hi, uint64_t lo) {
  return (u128{hi} << 64) | lo;
}

// The zero bits above the top set bit of v (128 for 0).
constexpr int CountLeadingZeros(u128 v) {
  return Hi(v) != 0 ? std::countl_zero(Hi(v)) : 64 + std::countl_zero(Lo(v));
}

// v >> shift (v itself for shift <= 0), every bit shifted out kept as a 1 in the lowest bit,
// so that a rounding later still sees that the value was above the cut one.
constexpr u128 ShiftRightJamming(u128 v, int shift) {
  if (shift <= 0) return v;
  if (shift >= 128) return v != 0 ? 1 : 0;
  const u128 lost = v & ((u128{1} << shift) - 1);
  return (v >> shift) | (lost != 0 ? 1 : 0);
}

// a[i], and 0 for an i outside 0..n-1.
template <class Word>
constexpr Word WordAt(const Word* a, int n, int i) {
  return i >= 0 && i < n ? a[i] : Word{0};
}

// Bits pos .. pos + w - 1 of the integer whose word i (of w bits, for every i,
// negative ones too) word(i) gives: floor(I / 2^pos) mod 2^w, with pos of
// either sign.
template <class Word, class WordOf>
constexpr Word WindowOf(WordOf word, int pos) {
  constexpr int kBits = std::numeric_limits<Word>::digits;
  const int i = pos >= 0 ? pos / kBits : -((kBits - 1 - pos) / kBits);  // floor(pos / w)
  const int b = pos - kBits * i;
  if (b == 0) return word(i);
  return static_cast<Word>((word(i) >> b) | (word(i + 1) << (kBits - b)));
}

// Bits pos .. pos + 63 of the integer in a[0..n-1], words of 32 or 64 bits:
// floor(A / 2^pos) mod 2^64; a negative pos shifts A to the left.
template <class Word>
constexpr uint64_t Bits64(const Word* a, int n, int pos) {
  constexpr int kBits = std::numeric_limits<Word>::digits;
  static_assert(std::is_unsigned_v<Word> && 64 % kBits == 0, "words of 32 or 64 bits");
  const auto word = [a, n](int i) { return WordAt(a, n, i); };
  uint64_t bits = 0;
  for (int k = 0; k < 64; k += kBits) bits |= uint64_t{WindowOf<Word>(word, pos + k)} << k;
  return bits;
}

// Bits pos .. pos + 127 of the integer in a[0..n-1].
constexpr u128 Bits128(const uint64_t* a, int n, int pos) {
  return Join(Bits64(a, n, pos + 64), Bits64(a, n, pos));
}

// Bits from .. from + 63 of a[0..n-1] read the other way round, most
// significant word first: bit 0 is the top bit of a[0], and bits past the end
// read as 0. For a constant written out as words after a binary point.
constexpr uint64_t Bits64FromTop(const uint64_t* a, int n, int from) {
  const auto word = [a, n](int i) { return WordAt(a, n, n - 1 - i); };
  return WindowOf<uint64_t>(word, 64 * (n - 1) - from);
}

// out[0..n] = a[0..n-1] * b; out may be a (with room for the word above).
constexpr void MulWord(const uint64_t* a, int n, uint64_t b, uint64_t* out) {
  uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const u128 p = u128{a[i]} * b + carry;
    out[i] = Lo(p);
    carry = Hi(p);
  }
  out[n] = carry;
}

// The sign of a - b for a[0..n-1] and b[0..n-1]: -1, 0 or 1.
constexpr int CompareWords(const uint64_t* a, const uint64_t* b, int n) {
  for (int i = n - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// a -= b for a[0..n-1] >= b[0..n-1].
constexpr void SubtractWords(uint64_t* a, const uint64_t* b, int n) {
  uint64_t borrow = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t d = a[i] - b[i] - borrow;
    borrow = (a[i] < b[i] || (a[i] == b[i] && borrow != 0)) ? 1 : 0;
    a[i] = d;
  }
}

}  // namespace kelvara::words
