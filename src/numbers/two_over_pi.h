// The bits of 2/pi, for reducing the argument of sine and cosine: the bits of x
// 2/pi that matter modulo 4 come from a window of them that starts where
// the bits of x begin to make whole turns (Payne and Hanek), so an argument
// of any size is reduced exactly.
#pragma once

#include <cstdint>

namespace kelvara {

// Word i holds bits 64i + 1 .. 64i + 64 after the binary point, most
// significant first: enough for a window of 1216 bits at the largest exponent.
inline constexpr int kTwoOverPiWords = 274;
extern const uint64_t kTwoOverPi[kTwoOverPiWords];

// Bits first .. first + 64 n - 1 of 2/pi (bit 1 is the first after the point)
// as n words, least significant first, into out; false, and out untouched,
// when the table ends before them.
bool TwoOverPiWindow(int first, int n, uint64_t* out);

}  // namespace kelvara
