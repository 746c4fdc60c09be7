// The checked arithmetic every computation goes through: the stores to single,
// division, square root and the functions, each raising the fault the console
// reports for a value it cannot take. Arithmetic between stores is done in
// extended precision (Extended: a 64-bit significand, every operation rounded
// to nearest, our own arithmetic so that every machine gives the same digits);
// a value is rounded to single only when it is stored, through StoreSingle.
#pragma once

#include "numbers/extended.h"
#include "numbers/faults.h"

namespace kelvara {

// Widen a stored value so the next operation is carried out in extended precision:
// Ext(a) * b multiplies at extended precision even when a and b are floats.
constexpr Extended Ext(float v) {
  return v;
}
constexpr Extended Ext(double v) {
  return v;
}

// Round to single precision (to nearest, ties to even); Overflow when the result
// would be infinite or the value is not a number.
float StoreSingle(Extended v);

// a / b: Division by zero for a non-zero a over zero, Overflow for 0 / 0.
Extended Divide(Extended a, Extended b);
// Square root: Illegal function call for a negative operand.
Extended SquareRoot(Extended v);
// e to the v: Overflow when the result is too large.
Extended Exponential(Extended v);
// Sine and cosine of an angle in radians: Illegal function call when the angle is
// too large for them to mean anything.
Extended Sine(Extended v);
Extended Cosine(Extended v);
// Arctangent, in radians between -pi/2 and pi/2.
Extended ArcTangent(Extended v);
// The nearest whole number (a half to the even neighbour) as a signed 16-bit or
// 32-bit integer: Overflow outside the range.
int RoundToInt16(Extended v);
long RoundToInt32(Extended v);

}  // namespace kelvara
