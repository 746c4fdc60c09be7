// Kirchhoff's current and voltage laws: one page.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own title, "Kirchoff" misspelt as it always was.
const PageBox kBox = {{2, 3, 18, 79}, BrightWhite, LightMagenta, "[Kirchoff's Law]"};

// The program's own texts. "must" and "or" are written over the sentences of
// rows 6 and 8 to set those words apart in their own colours; row 6 leaves a
// gap of six blanks for "must".
// clang-format off
const PlacedText kTexts[] = {
    { 4,  5, Yellow,      LightMagenta, "Parallel Circuits"},
    { 5,  5, LightRed,    LightMagenta, "KIRCHHOFF'S CURRENT LAW:"},
    { 5, 30, LightCyan,   LightMagenta, "The algebraic sum of the current leaving and"},
    { 6,  5, LightCyan,   LightMagenta, "entering any specific point in a circuit      equal zero."},
    { 6, 46, BrightWhite, LightMagenta, "must"},
    { 8,  5, LightCyan,   LightMagenta, "In other words, Current IN = Current OUT or It = I1 + I2 + I3 + etc..."},
    { 8, 46, LightGrey,   LightMagenta, "or"},
    {10,  5, Yellow,      LightMagenta, "Series Circuits"},
    {11,  5, LightRed,    LightMagenta, "KIRCHHOFF'S VOLTAGE LAW: "},
    {12,  5, LightCyan,   LightMagenta, "The sum of the voltages around any series circuit equals the applied"},
    {13,  5, LightCyan,   LightMagenta, "voltage."},
    {15,  5, LightCyan,   LightMagenta, "In other words, the algebraic sum of the voltages around any closed"},
    {16,  5, LightCyan,   LightMagenta, "path is always zero.  Vt = V1 + V2 + V3 + etc..."},
};
// clang-format on

}  // namespace

void KirchhoffPage() {
  SetColours(LightBlue, LightBlue);
  ClearScreen();
  ShowPage(kBox, kTexts, LightBlue);
}

}  // namespace kelvara
