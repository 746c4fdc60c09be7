// Faults a computation or an entry can raise: their kinds, the console's
// message for each, and the exception that carries one.
#pragma once

#include <string_view>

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

}  // namespace kelvara
