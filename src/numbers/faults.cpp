#include "numbers/faults.h"

#include <cfloat>
#include <cmath>

namespace kelvara {

std::string_view FaultMessage(FaultKind kind) {
  switch (kind) {
    case FaultKind::DivisionByZero:
      return "Division by zero";
    case FaultKind::Overflow:
      return "Overflow";
    case FaultKind::IllegalFunctionCall:
      return "Illegal function call";
    case FaultKind::TypeMismatch:
      return "Type mismatch";
  }
  return "Internal error";
}

void RaiseFault(FaultKind kind) {
  throw Fault{kind};
}

float StoreSingle(Extended v) {
  if (std::isnan(v)) RaiseFault(FaultKind::Overflow);
  const float f = static_cast<float>(v);  // to nearest, ties to even
  if (std::isinf(f)) RaiseFault(FaultKind::Overflow);
  return f;
}

Extended Divide(Extended a, Extended b) {
  if (b == 0) RaiseFault(a == 0 ? FaultKind::Overflow : FaultKind::DivisionByZero);
  const Extended q = a / b;
  if (std::isinf(q)) RaiseFault(FaultKind::Overflow);
  return q;
}

Extended SquareRoot(Extended v) {
  if (v < 0 || std::isnan(v)) RaiseFault(FaultKind::IllegalFunctionCall);
  return std::sqrt(v);
}

Extended Exponential(Extended v) {
  if (std::isnan(v)) RaiseFault(FaultKind::IllegalFunctionCall);
  // The result is kept in double precision or better; past the double range it
  // cannot be stored anywhere the program keeps numbers.
  const Extended r = std::exp(v);
  if (r > DBL_MAX) RaiseFault(FaultKind::Overflow);
  return r;
}

namespace {
// Beyond this the argument has no fractional bits left and a sine means nothing.
constexpr Extended kTrigLimit = 9.223372036854775807e18L;  // 2^63
}  // namespace

Extended Sine(Extended v) {
  if (std::isnan(v) || std::fabs(v) >= kTrigLimit) RaiseFault(FaultKind::IllegalFunctionCall);
  return std::sin(v);
}

Extended Cosine(Extended v) {
  if (std::isnan(v) || std::fabs(v) >= kTrigLimit) RaiseFault(FaultKind::IllegalFunctionCall);
  return std::cos(v);
}

int RoundToInt16(Extended v) {
  const Extended r = std::nearbyint(v);  // the default mode: to nearest, ties to even
  if (std::isnan(r) || r < -32768 || r > 32767) RaiseFault(FaultKind::Overflow);
  return static_cast<int>(r);
}

long RoundToInt32(Extended v) {
  const Extended r = std::nearbyint(v);
  if (std::isnan(r) || r < -2147483648.0L || r > 2147483647.0L) RaiseFault(FaultKind::Overflow);
  return static_cast<long>(r);
}

}  // namespace kelvara
