// The compiler's long double and our ExtendedBits, converted bit for bit where
// long double is the x87's 80-bit format (the 64-bit significand, then the sign
// and exponent), for the tests and benchmarks that hold our arithmetic against
// the hardware.
#pragma once

#include <cstring>

#include "numbers/extended_bits.h"

namespace kelvara {

inline long double Hardware(ExtendedBits b) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &b.significand, 8);
  std::memcpy(bytes + 8, &b.signExponent, 2);
  long double x = 0;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

inline ExtendedBits BitsOf(long double x) {
  unsigned char bytes[sizeof x] = {};
  std::memcpy(bytes, &x, sizeof x);
  ExtendedBits b;
  std::memcpy(&b.significand, bytes, 8);
  std::memcpy(&b.signExponent, bytes + 8, 2);
  return b;
}

}  // namespace kelvara
