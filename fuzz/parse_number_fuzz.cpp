// Fuzzes the parse of typed numbers with arbitrary texts, and checks what it
// gives against the number text: every value read is finite, its texts can be
// made, and reading its double text back gives the double nearest that text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numbers/faults.h"
#include "numbers/number_format.h"
#include "numbers/number_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvara;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double value;
  try {
    value = ParseNumber(text);
  } catch (const Fault& fault) {
    if (fault.kind != FaultKind::Overflow && fault.kind != FaultKind::TypeMismatch) std::abort();
    return 0;
  }
  if (!std::isfinite(value)) std::abort();
  std::string shown = FormatDouble(value);
  if (std::fabs(value) <= 3.4028234663852886e38) FormatSingle(static_cast<float>(value));
  const double again = ParseNumber(shown);
  for (char& c : shown) {
    if (c == 'D') c = 'E';
  }
  if (again != std::strtod(shown.c_str(), nullptr)) std::abort();
  return 0;
}
