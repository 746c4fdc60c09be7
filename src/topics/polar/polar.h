// The polar/rectangular conversions of an impedance: the menu and the two
// directions, and the screen layout the two directions share.
#pragma once

#include <string_view>

namespace kelvara {

// 180 / pi in double precision: degrees in one radian.
inline constexpr double DegreesPerRadian = 57.29577951308232;

void CartesianToPolar();  // R and X -> Z and the phase angle
void PolarToCartesian();  // Z and the phase angle -> R and X

// --- The layout both conversions share (conversion_layout.cpp) ---

// Arms the trap, clears the screen and draws the title box (UTF-8 title), the
// logo and the entry box; leaves the entry colours set.
void DrawConversionScreen(std::string_view title);
// The entry on `row` of the entry box, asked again until its value is not 0: a
// refused entry beeps and its first eight columns are blanked.
double AskNonZero(int row, std::string_view prompt);
// The box of the given values and formulas, with the cursor at its first line
// and its colours set.
void DrawWorkingBox(std::string_view title);
// The box of the results, with its colours set.
void DrawResultsBox();
// MoveCursor, then the UTF-8 text written as one item, and the line ended.
void WriteLineAt(int row, int column, std::string_view text);

}  // namespace kelvara
