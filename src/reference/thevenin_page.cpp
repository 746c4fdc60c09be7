// Thevenin's theorem: one page with a block diagram of the circuit it simplifies.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own title, "Theorom" included.
const PageBox kBox = {{2, 3, 20, 79}, BrightWhite, LightBlue, "[Thevenin's Theorom]"};

// The diagram of rows 11 to 14 is a box from column 11 to 21 with a lead from
// the terminal o at column 7 (row 12) and one to the terminal o at column 24
// (row 13); the terminal names X and Y go in afterwards in their own colour.
// The program's own texts, "THEOROM" and "Theorom" included.
// clang-format off
const PlacedText kTexts[] = {
    { 4,  5, BrightWhite, LightBlue, "THEVENIN'S THEOROM:"},
    { 5,  5, LightCyan,   LightBlue, "Any complex network of sources and components, regardless of how they are"},
    { 6,  5, LightCyan,   LightBlue, "interconnected, can be simplified to an equivalent series circuit with"},
    { 7,  5, LightCyan,   LightBlue, "respect to any pair of terminals in the circuit.  This series circuit"},
    { 8,  5, LightCyan,   LightBlue, "will contain one equivalent load (Rth or Thevenin's resistance) and one "},
    { 9,  5, LightCyan,   LightBlue, "equivalent voltage source (Vth or Thevenin's Voltage)."},
    {11,  5, Yellow,      LightBlue, "      ┌─────────┐"},
    {12,  5, Yellow,      LightBlue, "  o───┤ complex │"},
    {13,  5, Yellow,      LightBlue, "      │ circuit ├──o"},
    {14,  5, Yellow,      LightBlue, "      └─────────┘"},
    {12,  5, LightRed,    LightBlue, "X"},
    {13, 26, LightRed,    LightBlue, "Y"},
    {11, 29, LightCyan,   LightBlue, "The circuit representation at left could be"},
    {12, 29, LightCyan,   LightBlue, "simplified using Thevenin's Theorom and replaced"},
    {13, 29, LightCyan,   LightBlue, "with a simple series circuit containing only"},
    {14, 29, LightCyan,   LightBlue, "Vth, Rth and terminals `X' and `Y'."},
    {16,  5, LightCyan,   LightBlue, "Vth = the open terminal voltage between `X' and `Y'."},
    {17,  5, LightCyan,   LightBlue, "Rth = the resistance between terminal `X' and `Y' after shorting out all"},
    {18,  5, LightCyan,   LightBlue, "voltage supplies in the circuit."},
};
// clang-format on

}  // namespace

void TheveninPage() {
  SetColours(LightMagenta, LightMagenta);
  ClearScreen();
  ShowPage(kBox, kTexts, LightMagenta);
}

}  // namespace kelvara
