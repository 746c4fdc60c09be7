// Faults a computation or an entry can raise, and the checked operations that
// raise them. Arithmetic between stores is done in extended precision
// (Extended: a 64-bit significand, every operation rounded to nearest, our own
// arithmetic so that every machine gives the same digits); a value is rounded
// to single only when it is stored, through StoreSingle.
#pragma once

#include <string_view>

#include "numbers/extended.h"

namespace kelvara {

enum class FaultKind {
  DivisionByZero,
  Overflow,
  IllegalFunctionCall,
  TypeMismatch,
};

// The console's message for a fault, as the fatal error report shows it.
std::string_view FaultMessage(FaultKind kind);

struct Fault {
  FaultKind kind;
  std::string_view Message() const { return FaultMessage(kind); }
};

[[noreturn]] void RaiseFault(FaultKind kind);

// ---------------------------------------------------------------------------
// Checked arithmetic.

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
