// The console's number text: FormatSingle and FormatDouble.
#pragma once

#include <string>

namespace kelvara {

// The number text of a value: a sign character (a blank, or "-" for a negative
// value) and the body: at most 7 (single) or 16 (double) significant digits, in
// fixed form or in exponent form with the letter E (single) or D (double).
std::string FormatSingle(float value);
std::string FormatDouble(double value);

}  // namespace kelvara
