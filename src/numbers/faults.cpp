#include "numbers/faults.h"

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

}  // namespace kelvara
