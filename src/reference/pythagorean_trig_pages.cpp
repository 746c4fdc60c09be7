// The Pythagorean theorem on the impedance triangle, then the trigonometric
// functions of the phase angle: two pages, the second drawn over the first.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own title.
const PageBox kTheoremBox = {{2, 3, 19, 79}, BrightWhite, LightBlue, "[Pythagorean Theory]"};

// The program's own texts, "Theorom" and "sqared" included.
// clang-format off
const PlacedText kTheoremTexts[] = {
    { 4,  5, LightCyan,   LightBlue, "In analyzing AC circuits, trigonometry with right triangles is used"},
    { 5,  5, LightCyan,   LightBlue, "extensively in the calculations.  The altitude (X) represents reactance"},
    { 6,  5, LightCyan,   LightBlue, "while the base (R) represents resistance, leaving the hypotenuse (Z) to"},
    { 7,  5, LightCyan,   LightBlue, "represent total impedance.  Theta (Θ) is the phase angle."},
    { 9,  5, BrightWhite, LightBlue, "The PYTHAGOREAN Theorom"},
    {10,  5, LightCyan,   LightBlue, "Z² = R² + X²  (The square of the hypotenuse is equal to the square of"},
    {11, 20, LightCyan,   LightBlue, "the sum of the other two sides of a right triangle)"},
    {13,  5, Yellow,      LightBlue, "conversely..."},
    {15,  5, LightCyan,   LightBlue, "Z = √R² + X²  (Z is equal to the square root of R sqared plus X squared)"},
    {16,  5, LightCyan,   LightBlue, "R = √Z² - X²  (manipulation of the original yields a solution for R)"},
    {17,  5, LightCyan,   LightBlue, "X = √Z² - R²  (another manipulation will solve for X)"},
};
// clang-format on

// The program's own title, in the same frame: its longer title replaces the
// first one.
const PageBox kFunctionsBox = {{2, 3, 19, 79}, BrightWhite, LightBlue, "[Trigonometric Functions]"};

// Each fraction is three texts at one column: numerator, the line with the
// name and the bar, denominator. The series fractions have a plain "-" for a bar.
// The program's own texts, word for word.
// clang-format off
const PlacedText kFunctionsTexts[] = {
    { 4,  5, BrightWhite, LightBlue, "SERIES Circuits"},
    { 5,  5, LightCyan,   LightBlue, "         R"},
    { 6,  5, LightCyan,   LightBlue, "COS(Θ) = -"},
    { 7,  5, LightCyan,   LightBlue, "         Z"},
    { 5, 24, LightCyan,   LightBlue, "         X"},
    { 6, 24, LightCyan,   LightBlue, "SIN(Θ) = -"},
    { 7, 24, LightCyan,   LightBlue, "         Z"},
    { 5, 44, LightCyan,   LightBlue, "         X"},
    { 6, 44, LightCyan,   LightBlue, "TAN(Θ) = -"},
    { 7, 44, LightCyan,   LightBlue, "         R"},
    { 4, 63, Yellow,      LightBlue, "ANY Circuit"},
    { 5, 63, LightMagenta, LightBlue, "           P"},
    { 6, 63, LightMagenta, LightBlue, "COS(Θ) = ──────"},
    { 7, 63, LightMagenta, LightBlue, "         P(app)"},
    {10, 63, LightMagenta, LightBlue, "  P"},
    {11, 63, LightMagenta, LightBlue, "────── = PF"},
    {12, 63, LightMagenta, LightBlue, "P(app)"},
    { 9,  5, BrightWhite, LightBlue, "PARALLEL Circuits"},
    {10,  5, LightCyan,   LightBlue, "         Ir"},
    {11,  5, LightCyan,   LightBlue, "COS(Θ) = ──"},
    {12,  5, LightCyan,   LightBlue, "         It"},
    {10, 24, LightCyan,   LightBlue, "         Ix"},
    {11, 24, LightCyan,   LightBlue, "SIN(Θ) = ──"},
    {12, 24, LightCyan,   LightBlue, "         It"},
    {10, 44, LightCyan,   LightBlue, "         Ix"},
    {11, 44, LightCyan,   LightBlue, "TAN(Θ) = ──"},
    {12, 44, LightCyan,   LightBlue, "         Ir"},
    {14,  5, BrightWhite, LightBlue, "TRIGONOMETRIC Functions"},
    {15,  5, LightCyan,   LightBlue, "          Adjacent"},
    {16,  5, LightCyan,   LightBlue, "COS(Θ) = ──────────"},
    {17,  5, LightCyan,   LightBlue, "         Hypotenuse"},
    {15, 31, LightCyan,   LightBlue, "          Opposite"},
    {16, 31, LightCyan,   LightBlue, "SIN(Θ) = ──────────"},
    {17, 31, LightCyan,   LightBlue, "         Hypotenuse"},
    {15, 56, LightCyan,   LightBlue, "         Opposite"},
    {16, 56, LightCyan,   LightBlue, "TAN(Θ) = ────────"},
    {17, 56, LightCyan,   LightBlue, "         Adjacent"},
};
// clang-format on

}  // namespace

void PythagoreanTrigPages() {
  SetColours(LightMagenta, LightMagenta);
  ClearScreen();
  ShowPage(kTheoremBox, kTheoremTexts, LightMagenta);
  ShowPage(kFunctionsBox, kFunctionsTexts, LightMagenta);
}

}  // namespace kelvara
