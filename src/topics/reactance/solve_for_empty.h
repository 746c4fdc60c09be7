// The solving shared by the reactance and resonance topics: of three values,
// the one left empty, from the other two.
#pragma once

#include <span>

#include "numbers/extended.h"

namespace kelvara {

// One of three values from the other two, passed in the order of the values.
using Formula = Extended (*)(float, float);

// The one of the three values left 0 (at most one is), stored in single
// precision from the other two by its formula; nothing when all are given.
void SolveForEmpty(std::span<float, 3> values, const Formula (&formulas)[3]);

}  // namespace kelvara
