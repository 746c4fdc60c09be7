// Multi-word fixed-point numbers, for the accurate evaluation of e^x, sine,
// cosine and arctangent (accurate_math.h). A number has f words of fraction and
// one whole word above them: its value is N 2^(-64 f) for the integer N held in
// the f + 1 words, so 0 <= value < 2^64. The unit of the last place is 2^(-64 f).
//
// Sums, differences, multiples and shifts to the left are exact (the caller
// keeps them in range). Products, quotients and shifts to the right truncate:
// each gives the exact result cut toward zero, less than one unit below it.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvara {

class Fixed {
 public:
  explicit Fixed(int fractionWords) : w_(static_cast<std::size_t>(fractionWords) + 1, 0) {}
  // v 2^position, cut at the last place.
  static Fixed Bits(int fractionWords, uint64_t v, int position);
  static Fixed Whole(int fractionWords, uint64_t v) { return Bits(fractionWords, v, 0); }
  // The first bits of a constant given as words after the binary point, most
  // significant first (and `whole` before it), cut at the last place.
  static Fixed FromWords(int fractionWords, uint64_t whole, const uint64_t* words, int count);
  // floor(I / 2^at) for the integer I in words[0..count-1] (least significant
  // first), as N: the words of it that fit.
  static Fixed FromInteger(int fractionWords, const uint64_t* words, int count, int at);

  int FractionWords() const { return static_cast<int>(w_.size()) - 1; }
  const uint64_t* Words() const { return w_.data(); }  // N, least significant first
  // The same value cut (or widened) to another number of fraction words.
  Fixed Resized(int fractionWords) const;

  bool IsZero() const;
  // The place of the leading bit, counted from the last place (0 for a value of
  // one unit); -1 for zero.
  int LeadingBit() const;
  // Bits at .. at + 63 of N (bits outside it read as 0).
  uint64_t Bits64(int at) const;
  // Whether a bit of N below `at` is set.
  bool AnyBitBelow(int at) const;

  Fixed& operator+=(const Fixed& o);
  Fixed& operator-=(const Fixed& o);  // *this >= o
  Fixed& AddUnits(uint64_t n);
  Fixed& SubtractUnits(uint64_t n);  // *this >= n units
  Fixed& operator*=(uint64_t m);     // the product below 2^64
  Fixed& operator/=(uint64_t d);     // d != 0
  Fixed& ShiftLeft(int bits);        // the result below 2^64
  Fixed& ShiftRight(int bits);
  Fixed& DropWhole();  // keeps the fraction

  friend Fixed operator*(const Fixed& a, const Fixed& b);  // the same sizes; a b below 2^64
  // a / b, the same sizes, b != 0, the quotient below 2^64.
  friend Fixed Divide(const Fixed& a, const Fixed& b);
  friend int Compare(const Fixed& a, const Fixed& b);  // the same sizes: -1, 0 or 1
  friend bool operator<(const Fixed& a, const Fixed& b) { return Compare(a, b) < 0; }

 private:
  std::vector<uint64_t> w_;  // N, least significant word first
};

}  // namespace kelvara
