// Formulas for electronics: four pages, each drawn over the one before.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own title. The first page's box is one row shorter than the
// other three.
const PageBox kFirstBox = {{2, 3, 21, 79}, BrightWhite, LightMagenta, "[Formulas for Electronics]"};
// Three of the four pages use this box: rows 2 to 22 and columns 3 to 79 carry the frame, so rows
// 3 to 21 and columns 4 to 78 are free for text. The last page needs the extra row: its bottom
// denominators, such as X1 + X2, stand in row 21, which is where the bottom edge of the shorter
// box would run. A text added to a table must stay inside these limits, or it writes over the
// frame.
const PageBox kBox = {{2, 3, 22, 79}, BrightWhite, LightMagenta, "[Formulas for Electronics]"};

// Ohm's law and power, time constants, resistance in parallel, conductance and
// capacitance. The blanks that lead and end the texts place numerators and
// denominators over and under their bars.
// The program's own texts, word for word.
// clang-format off
const PlacedText kOhmsLawTexts[] = {
    { 4,  5, BrightWhite, LightMagenta, "VOLTAGE"},
    { 5,  5, LightCyan,   LightMagenta, "V=IR      V=P/I     V=√PR"},
    { 7,  5, BrightWhite, LightMagenta, "POWER"},
    { 8,  5, LightCyan,   LightMagenta, "P=IV      P=I²R     P=V²/R"},
    {10,  5, BrightWhite, LightMagenta, "CURRENT"},
    {11,  5, LightCyan,   LightMagenta, "I=V/R     I=P/V     √P/R"},
    {13,  5, BrightWhite, LightMagenta, "RESISTANCE"},
    {14,  5, LightCyan,   LightMagenta, "R=V/I     R=V²/P    R=P/I²"},
    {16,  5, BrightWhite, LightMagenta, "TIME CONSTANT"},
    {17,  5, LightCyan,   LightMagenta, "                        L"},
    {18,  5, LightCyan,   LightMagenta, "T = R ∙ C           T = ─"},
    {19,  5, LightCyan,   LightMagenta, "                        R"},
    { 4, 42, BrightWhite, LightMagenta, "RESISTANCE in Parallel"},
    { 5, 46, LightCyan,   LightMagenta, "R1 ∙ R2"},
    { 6, 42, LightCyan,   LightMagenta, "Rt = ───────  (For 2 ONLY)"},
    { 7, 46, LightCyan,   LightMagenta, "R1 + R2"},
    {10, 42, LightCyan,   LightMagenta, "               1        "},
    {11, 42, LightCyan,   LightMagenta, "Rt = ─────────────────────────"},
    {12, 42, LightCyan,   LightMagenta, "      1      1      1      1 "},
    {13, 42, LightCyan,   LightMagenta, "      ──  +  ──  +  ──  +  ───"},
    {14, 42, LightCyan,   LightMagenta, "      R1     R2     R3     etc..."},
    {16, 42, BrightWhite, LightMagenta, "CONDUCTANCE           CAPACITANCE"},
    {17, 42, LightCyan,   LightMagenta, "    1                      Q"},
    {18, 42, LightCyan,   LightMagenta, "G = ─                  C = ─"},
    {19, 42, LightCyan,   LightMagenta, "    R                      V"},
};
// clang-format on

// Parallel and series circuits, the dividers, current and voltage in impedance
// circuits. The series column lists the currents above the voltages.
// The program's own texts, word for word.
// clang-format off
const PlacedText kCircuitTexts[] = {
    { 4,  5, BrightWhite, LightMagenta, "PARALLEL Circuits"},
    { 5,  5, LightCyan,   LightMagenta, "Vt = V1 = V2 = V3 = etc..."},
    { 6,  5, LightCyan,   LightMagenta, "It = I1 + I2 + I3 + etc..."},
    { 7,  5, LightCyan,   LightMagenta, "Pt = P1 + P2 + P3 + etc...and Series"},
    { 8,  5, LightCyan,   LightMagenta, "Ct = C1 + C2 + C3 + etc..."},
    {10,  5, Yellow,      LightMagenta, "Current Divider:"},
    {11,  5, LightCyan,   LightMagenta, "     It ∙ R2"},
    {12,  5, LightCyan,   LightMagenta, "I1 = ───────"},
    {13,  5, LightCyan,   LightMagenta, "     R1 + R2"},
    {15,  5, BrightWhite, LightMagenta, "CURRENT in Impedance Circuits"},
    {16,  5, LightCyan,   LightMagenta, "It = Vt ÷ Z         ANY circuit"},
    {18,  5, LightCyan,   LightMagenta, "It = √Ir² + IC²          Series"},
    {19,  5, LightCyan,   LightMagenta, "It = √Ir² + IL²          │    │ "},
    {20,  5, LightCyan,   LightMagenta, "It = √Ir² + (IL - IC)²  Circuits"},
    { 4, 45, BrightWhite, LightMagenta, "SERIES Circuits"},
    { 6, 45, LightCyan,   LightMagenta, "Vt = V1 + V2 + V3 + etc..."},
    { 5, 45, LightCyan,   LightMagenta, "It = I1 = I2 = I3 = etc..."},
    { 7, 45, LightCyan,   LightMagenta, "Rt = R1 + R2 + R3 + etc..."},
    { 8, 45, LightCyan,   LightMagenta, "Lt = L1 + L2 + L3 + etc..."},
    {10, 45, Yellow,      LightMagenta, "Voltage Divider:"},
    {11, 45, LightCyan,   LightMagenta, "          Vt ∙ R1"},
    {12, 45, LightCyan,   LightMagenta, "V1 = ──────────────────"},
    {13, 45, LightCyan,   LightMagenta, "     R1 + R2 + R3 + etc..."},
    {15, 45, BrightWhite, LightMagenta, "VOLTAGE in Impedance Circuits"},
    {16, 45, LightCyan,   LightMagenta, "Vt = It ∙ Z         ANY circuit"},
    {18, 45, LightCyan,   LightMagenta, "Vt = √Vr² + VC²          Series"},
    {19, 45, LightCyan,   LightMagenta, "Vt = √Vr² + VL²          │    │ "},
    {20, 45, LightCyan,   LightMagenta, "Vt = √Vr² + (VL - VC)²  Circuits"},
};
// clang-format on

// Capacitance in series, energy, resonance and capacitive reactance.
// The program's own texts, word for word.
// clang-format off
const PlacedText kCapacitanceTexts[] = {
    { 4,  5, BrightWhite, LightMagenta, "CAPACITANCE in Series"},
    { 5, 10, LightCyan,   LightMagenta, "C1 ∙ C2"},
    { 6,  5, LightCyan,   LightMagenta, "Ct = ───────  (For 2 ONLY)"},
    { 7, 10, LightCyan,   LightMagenta, "C1 + C2"},
    {10,  5, LightCyan,   LightMagenta, "               1        "},
    {11,  5, LightCyan,   LightMagenta, "Ct = ─────────────────────────"},
    {12,  5, LightCyan,   LightMagenta, "      1      1      1      1 "},
    {13,  5, LightCyan,   LightMagenta, "      ──  +  ──  +  ──  +  ───"},
    {14,  5, LightCyan,   LightMagenta, "      C1     C2     C3     etc..."},
    {16,  5, Yellow,      LightMagenta, "Energy Storage    Resonance"},
    {17,  5, LightCyan,   LightMagenta, "                      0.02533"},
    {18,  5, LightCyan,   LightMagenta, "W = 0.5 CV²       C = ────────"},
    {19,  5, LightCyan,   LightMagenta, "                      (freq)²L"},
    { 4, 40, BrightWhite, LightMagenta, "CAPACITIVE REACTANCE in Parallel"},
    { 5, 45, LightCyan,   LightMagenta, " X1 ∙ X2"},
    { 6, 40, LightCyan,   LightMagenta, "XCt = ───────  (For 2 ONLY)"},
    { 7, 45, LightCyan,   LightMagenta, " X1 + X2"},
    {10, 40, LightCyan,   LightMagenta, "                1        "},
    {11, 40, LightCyan,   LightMagenta, "XCt = ─────────────────────────"},
    {12, 40, LightCyan,   LightMagenta, "       1      1      1      1 "},
    {13, 40, LightCyan,   LightMagenta, "       ──  +  ──  +  ──  +  ───"},
    {14, 40, LightCyan,   LightMagenta, "       X1     X2     X3     etc..."},
    {16, 40, BrightWhite, LightMagenta, "Series"},
    {17, 40, LightCyan,   LightMagenta, "XCt = X1 + X2 + X3 + etc."},
    {17, 72, BrightWhite, LightMagenta, "ALL"},
    {18, 40, LightCyan,   LightMagenta, "                                 1"},
    {19, 40, LightCyan,   LightMagenta, "                          XC = ──────"},
    {20, 40, LightCyan,   LightMagenta, "                               6.28fC"},
};
// clang-format on

// Current, voltage and power defined, inductive reactance and impedance.
// The program's own texts, word for word.
// clang-format off
const PlacedText kImpedanceTexts[] = {
    { 4,  5, BrightWhite, LightMagenta, "Current, Voltage and Power (Defined)"},
    { 5,  5, LightCyan,   LightMagenta, "    Q        W           W "},
    { 6,  5, LightCyan,   LightMagenta, "I = ─    V = ─       P = ─ "},
    { 7,  5, LightCyan,   LightMagenta, "    t        Q           t "},
    { 9,  5, BrightWhite, LightMagenta, "INDUCTIVE Reactance:"},
    {10,  5, LightCyan,   LightMagenta, "XL = 2πfL"},
    {12,  5, Yellow,      LightMagenta, "Parallel"},
    {13,  5, LightCyan,   LightMagenta, "                1        "},
    {14,  5, LightCyan,   LightMagenta, "XLt = ─────────────────────────"},
    {15,  5, LightCyan,   LightMagenta, "       1      1      1      1 "},
    {16,  5, LightCyan,   LightMagenta, "       ──  +  ──  +  ──  +  ───"},
    {17,  5, LightCyan,   LightMagenta, "       X1     X2     X3     etc..."},
    {19,  5, LightCyan,   LightMagenta, "      X1 ∙ X2"},
    {20,  5, LightCyan,   LightMagenta, "XLt = ───────  (For 2 ONLY)"},
    {21,  5, LightCyan,   LightMagenta, "      X1 + X2"},
    { 4, 50, BrightWhite, LightMagenta, "IMPEDANCE for any circuit"},
    { 5, 50, LightCyan,   LightMagenta, "    Vt  "},
    { 6, 50, LightCyan,   LightMagenta, "Z = ──"},
    { 7, 50, LightCyan,   LightMagenta, "    It  "},
    { 9, 50, Yellow,      LightMagenta, "Series Circuits"},
    {10, 50, LightCyan,   LightMagenta, "Z = √R² + XL²"},
    {11, 50, LightCyan,   LightMagenta, "Z = √R² + XC²"},
    {12, 50, LightCyan,   LightMagenta, "Z = √(XL - XC)² + R²"},
    {14, 50, Yellow,      LightMagenta, "Parallel Circuits"},
    {15, 50, LightCyan,   LightMagenta, "     R ∙ XL"},
    {16, 50, LightCyan,   LightMagenta, "Z = ───────── "},
    {17, 50, LightCyan,   LightMagenta, "    √R² + XL²"},
    {19, 50, LightCyan,   LightMagenta, "     R ∙ XC"},
    {20, 50, LightCyan,   LightMagenta, "Z = ───────── "},
    {21, 50, LightCyan,   LightMagenta, "    √R² + XC²"},
};
// clang-format on

}  // namespace

// Walks the four pages in a fixed order. ShowPage returns nothing, so the key that ends one page
// cannot choose the next, and after the fourth page control goes back to the menu. Nothing of the
// menu's screen is saved or restored here, because the menu draws itself again. The number of
// entries travels with each table when it is passed as a span, so a text can be added without
// changing these calls.
void MiscFormulasPages() {
  // One colour serves as both foreground and background, and it is the colour that the four
  // banners get too, so the area around the frame and the banner match. The box and every text
  // carry their own colours, so this setting is meant for the cleared background and not for the
  // page itself. It has to come before the clearing to have an effect on it.
  SetColours(LightBlue, LightBlue);
  // The screen is cleared once for all four pages. This removes the menu, whose boxes begin at
  // column 2 and so reach outside the page's frame, which begins at column 3. Between pages no
  // clearing is needed, because each box covers the whole area of the one before.
  ClearScreen();
  // The shorter box has to come first. Its bottom edge in row 21 falls inside the next box, which
  // blanks it. Drawn after one of the taller boxes, it would leave their bottom edge standing in
  // row 22, below its own. The texts of this page end at row 19, so the shorter frame holds them
  // all.
  ShowPage(kFirstBox, kOhmsLawTexts, LightBlue);
  // Correct display depends on the box being drawn before the texts, as ShowPage does, since the
  // box blanks its inside. This page has no text in row 14, for example, where the page before
  // shows its three resistance formulas; without the blanking they would remain between the
  // current divider and the heading in row 15.
  ShowPage(kBox, kCircuitTexts, LightBlue);
  // The frame and title are the same as on the page before, so only the inside appears to change.
  // Rows 8 and 15 are empty here but filled on the circuit page, so they too rely on the blanking
  // by the box.
  ShowPage(kBox, kCapacitanceTexts, LightBlue);
  // The only page with text in row 21, the last row inside the frame. Its right column starts at
  // 50 instead of 40, so without the blanking the long fraction bar of the page before, which
  // begins with XCt in row 11, would show to the left of the impedance formulas.
  ShowPage(kBox, kImpedanceTexts, LightBlue);
}

}  // namespace kelvara
