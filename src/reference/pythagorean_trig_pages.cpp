// The Pythagorean theorem on the impedance triangle, then the trigonometric
// functions of the phase angle: two pages, the second drawn over the first.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PageBox kTheoremBox = {2, 3, 19, 79, 15, 9, "[Pythagorean Theory]"};

// clang-format off
const PlacedText kTheoremTexts[] = {
    { 4,  5, 11,  9, "In analyzing AC circuits, trigonometry with right triangles is used"},
    { 5,  5, 11,  9, "extensively in the calculations.  The altitude (X) represents reactance"},
    { 6,  5, 11,  9, "while the base (R) represents resistance, leaving the hypotenuse (Z) to"},
    { 7,  5, 11,  9, "represent total impedance.  Theta (Θ) is the phase angle."},
    { 9,  5, 15,  9, "The PYTHAGOREAN Theorom"},
    {10,  5, 11,  9, "Z² = R² + X²  (The square of the hypotenuse is equal to the square of"},
    {11, 20, 11,  9, "the sum of the other two sides of a right triangle)"},
    {13,  5, 14,  9, "conversely..."},
    {15,  5, 11,  9, "Z = √R² + X²  (Z is equal to the square root of R sqared plus X squared)"},
    {16,  5, 11,  9, "R = √Z² - X²  (manipulation of the original yields a solution for R)"},
    {17,  5, 11,  9, "X = √Z² - R²  (another manipulation will solve for X)"},
};
// clang-format on

// The same frame: its longer title replaces the first one.
const PageBox kFunctionsBox = {2, 3, 19, 79, 15, 9, "[Trigonometric Functions]"};

// Each fraction is three texts at one column: numerator, the line with the
// name and the bar, denominator. The series fractions have a plain "-" for a bar.
// clang-format off
const PlacedText kFunctionsTexts[] = {
    { 4,  5, 15,  9, "SERIES Circuits"},
    { 5,  5, 11,  9, "         R"},
    { 6,  5, 11,  9, "COS(Θ) = -"},
    { 7,  5, 11,  9, "         Z"},
    { 5, 24, 11,  9, "         X"},
    { 6, 24, 11,  9, "SIN(Θ) = -"},
    { 7, 24, 11,  9, "         Z"},
    { 5, 44, 11,  9, "         X"},
    { 6, 44, 11,  9, "TAN(Θ) = -"},
    { 7, 44, 11,  9, "         R"},
    { 4, 63, 14,  9, "ANY Circuit"},
    { 5, 63, 13,  9, "           P"},
    { 6, 63, 13,  9, "COS(Θ) = ──────"},
    { 7, 63, 13,  9, "         P(app)"},
    {10, 63, 13,  9, "  P"},
    {11, 63, 13,  9, "────── = PF"},
    {12, 63, 13,  9, "P(app)"},
    { 9,  5, 15,  9, "PARALLEL Circuits"},
    {10,  5, 11,  9, "         Ir"},
    {11,  5, 11,  9, "COS(Θ) = ──"},
    {12,  5, 11,  9, "         It"},
    {10, 24, 11,  9, "         Ix"},
    {11, 24, 11,  9, "SIN(Θ) = ──"},
    {12, 24, 11,  9, "         It"},
    {10, 44, 11,  9, "         Ix"},
    {11, 44, 11,  9, "TAN(Θ) = ──"},
    {12, 44, 11,  9, "         Ir"},
    {14,  5, 15,  9, "TRIGONOMETRIC Functions"},
    {15,  5, 11,  9, "          Adjacent"},
    {16,  5, 11,  9, "COS(Θ) = ──────────"},
    {17,  5, 11,  9, "         Hypotenuse"},
    {15, 31, 11,  9, "          Opposite"},
    {16, 31, 11,  9, "SIN(Θ) = ──────────"},
    {17, 31, 11,  9, "         Hypotenuse"},
    {15, 56, 11,  9, "         Opposite"},
    {16, 56, 11,  9, "TAN(Θ) = ────────"},
    {17, 56, 11,  9, "         Adjacent"},
};
// clang-format on

}  // namespace

void PythagoreanTrigPages() {
  SetColours(13, 13);
  ClearScreen();
  ShowPage(kTheoremBox, kTheoremTexts, 13);
  ShowPage(kFunctionsBox, kFunctionsTexts, 13);
}

}  // namespace kelvara
