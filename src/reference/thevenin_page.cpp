// Thevenin's theorem: one page with a block diagram of the circuit it simplifies.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PageBox kBox = {2, 3, 20, 79, 15, 9, "[Thevenin's Theorom]"};

// The diagram of rows 11 to 14 is a box from column 11 to 21 with a lead from
// the terminal o at column 7 (row 12) and one to the terminal o at column 24
// (row 13); the terminal names X and Y go in afterwards in their own colour.
// clang-format off
const PlacedText kTexts[] = {
    { 4,  5, 15,  9, "THEVENIN'S THEOROM:"},
    { 5,  5, 11,  9, "Any complex network of sources and components, regardless of how they are"},
    { 6,  5, 11,  9, "interconnected, can be simplified to an equivalent series circuit with"},
    { 7,  5, 11,  9, "respect to any pair of terminals in the circuit.  This series circuit"},
    { 8,  5, 11,  9, "will contain one equivalent load (Rth or Thevenin's resistance) and one "},
    { 9,  5, 11,  9, "equivalent voltage source (Vth or Thevenin's Voltage)."},
    {11,  5, 14,  9, "      ┌─────────┐"},
    {12,  5, 14,  9, "  o───┤ complex │"},
    {13,  5, 14,  9, "      │ circuit ├──o"},
    {14,  5, 14,  9, "      └─────────┘"},
    {12,  5, 12,  9, "X"},
    {13, 26, 12,  9, "Y"},
    {11, 29, 11,  9, "The circuit representation at left could be"},
    {12, 29, 11,  9, "simplified using Thevenin's Theorom and replaced"},
    {13, 29, 11,  9, "with a simple series circuit containing only"},
    {14, 29, 11,  9, "Vth, Rth and terminals `X' and `Y'."},
    {16,  5, 11,  9, "Vth = the open terminal voltage between `X' and `Y'."},
    {17,  5, 11,  9, "Rth = the resistance between terminal `X' and `Y' after shorting out all"},
    {18,  5, 11,  9, "voltage supplies in the circuit."},
};
// clang-format on

}  // namespace

void TheveninPage() {
  SetColours(13, 13);
  ClearScreen();
  ShowPage(kBox, kTexts, 13);
}

}  // namespace kelvara
