// The console's number text and the parse of typed numbers: FormatSingle and
// FormatDouble (number_format.cpp), ParseNumber (number_parse.cpp).
#pragma once

#include <string>
#include <string_view>

namespace kelvara {

// The number text of a value: a sign character (a blank, or "-" for a negative
// value) and the body: at most 7 (single) or 16 (double) significant digits, in
// fixed form or in exponent form with the letter E (single) or D (double).
std::string FormatSingle(float value);
std::string FormatDouble(double value);

// The value of a typed text: leading blanks, &H/&O/& whole numbers, decimal
// numbers with blanks inside, sign, point, E/D exponent and the type suffixes
// ! # % &. A text without a leading number gives 0. Throws Fault (Overflow,
// Type mismatch) as the console's number reader does.
double ParseNumber(std::string_view text);

}  // namespace kelvara
