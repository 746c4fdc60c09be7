#include "numbers/checked_math.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numbers/extended_math.h"

namespace kelvara {

float StoreSingle(Extended v) {
  if (v.IsNaN()) RaiseFault(FaultKind::Overflow);
  const float f = v.ToFloat();  // to nearest, ties to even
  if (std::isinf(f)) RaiseFault(FaultKind::Overflow);
  return f;
}

Extended Divide(Extended a, Extended b) {
  if (b == 0) RaiseFault(a == 0 ? FaultKind::Overflow : FaultKind::DivisionByZero);
  const Extended q = a / b;
  if (q.IsInf()) RaiseFault(FaultKind::Overflow);
  return q;
}

Extended SquareRoot(Extended v) {
  if (v < 0 || v.IsNaN()) RaiseFault(FaultKind::IllegalFunctionCall);
  return Sqrt(v);
}

Extended Exponential(Extended v) {
  if (v.IsNaN()) RaiseFault(FaultKind::IllegalFunctionCall);
  // Kept on purpose: e^v is an Overflow past the double range, not past the
  // extended one (about 1E4932). The result is kept in double precision or
  // better, so beyond it the value could not be stored anywhere the program
  // keeps numbers, and a topic that meets it must show "Overflow" there.
  const Extended r = Exp(v);
  if (r > DBL_MAX) RaiseFault(FaultKind::Overflow);
  return r;
}

namespace {
// Kept on purpose: an angle of 2^63 or more is an Illegal function call, as
// the floating-point unit's sine and cosine refuse such an argument and the
// runtime reports it. Our own functions reduce any argument exactly, but
// beyond this one it has no fractional bits left and a sine means nothing;
// a topic given such an angle must show that fault.
constexpr Extended kTrigLimit = 9223372036854775808.0;  // 2^63

void CheckAngle(Extended v) {
  if (v.IsNaN() || v.Abs() >= kTrigLimit) RaiseFault(FaultKind::IllegalFunctionCall);
}
}  // namespace

Extended Sine(Extended v) {
  CheckAngle(v);
  return Sin(v);
}

Extended Cosine(Extended v) {
  CheckAngle(v);
  return Cos(v);
}

Extended ArcTangent(Extended v) {
  return Atan(v);
}

namespace {
// The nearest whole number (a half to the even neighbour) if it lies from
// `low` to `high`; Overflow otherwise.
int64_t RoundInRange(Extended v, int64_t low, int64_t high) {
  int64_t n = 0;
  if (!v.Nearbyint().ToInt64(n) || n < low || n > high) RaiseFault(FaultKind::Overflow);
  return n;
}
}  // namespace

int RoundToInt16(Extended v) {
  return static_cast<int>(RoundInRange(v, -32768, 32767));
}

long RoundToInt32(Extended v) {
  return static_cast<long>(RoundInRange(v, -2147483648LL, 2147483647LL));
}

}  // namespace kelvara
