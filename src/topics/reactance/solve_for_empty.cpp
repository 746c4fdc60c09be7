#include "topics/reactance/solve_for_empty.h"

#include <cstddef>

#include "numbers/checked_math.h"

namespace kelvara {

void SolveForEmpty(std::span<float, 3> values, const Formula (&formulas)[3]) {
  for (size_t i = 0; i < 3; ++i) {
    if (values[i] != 0) continue;
    // For i = 1 the formula gets values[0] and values[2].
    values[i] = StoreSingle(formulas[i](values[i == 0 ? 1 : 0], values[i == 2 ? 1 : 2]));
    return;
  }
}

}  // namespace kelvara
