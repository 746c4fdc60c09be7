// The parse of typed numbers: ParseNumber.
#pragma once

#include <string_view>

namespace kelvara {

// The value of a typed text: leading blanks, &H/&O/& whole numbers, decimal
// numbers with blanks inside, sign, point, E/D exponent and the type suffixes
// ! # % &. A text without a leading number gives 0. Throws Fault (Overflow,
// Type mismatch) as the console's number reader does.
double ParseNumber(std::string_view text);

}  // namespace kelvara
