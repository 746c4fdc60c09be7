// Formulas for electronics: four pages, each drawn over the one before.
#include "console/console.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

// The first page's box is one row shorter than the other three.
const PageBox kFirstBox = {2, 3, 21, 79, 15, 13, "[Formulas for Electronics]"};
const PageBox kBox = {2, 3, 22, 79, 15, 13, "[Formulas for Electronics]"};

// Ohm's law and power, time constants, resistance in parallel, conductance and
// capacitance. The blanks that lead and end the texts place numerators and
// denominators over and under their bars.
// clang-format off
const PlacedText kOhmsLawTexts[] = {
    { 4,  5, 15, 13, "VOLTAGE"},
    { 5,  5, 11, 13, "V=IR      V=P/I     V=√PR"},
    { 7,  5, 15, 13, "POWER"},
    { 8,  5, 11, 13, "P=IV      P=I²R     P=V²/R"},
    {10,  5, 15, 13, "CURRENT"},
    {11,  5, 11, 13, "I=V/R     I=P/V     √P/R"},
    {13,  5, 15, 13, "RESISTANCE"},
    {14,  5, 11, 13, "R=V/I     R=V²/P    R=P/I²"},
    {16,  5, 15, 13, "TIME CONSTANT"},
    {17,  5, 11, 13, "                        L"},
    {18,  5, 11, 13, "T = R ∙ C           T = ─"},
    {19,  5, 11, 13, "                        R"},
    { 4, 42, 15, 13, "RESISTANCE in Parallel"},
    { 5, 46, 11, 13, "R1 ∙ R2"},
    { 6, 42, 11, 13, "Rt = ───────  (For 2 ONLY)"},
    { 7, 46, 11, 13, "R1 + R2"},
    {10, 42, 11, 13, "               1        "},
    {11, 42, 11, 13, "Rt = ─────────────────────────"},
    {12, 42, 11, 13, "      1      1      1      1 "},
    {13, 42, 11, 13, "      ──  +  ──  +  ──  +  ───"},
    {14, 42, 11, 13, "      R1     R2     R3     etc..."},
    {16, 42, 15, 13, "CONDUCTANCE           CAPACITANCE"},
    {17, 42, 11, 13, "    1                      Q"},
    {18, 42, 11, 13, "G = ─                  C = ─"},
    {19, 42, 11, 13, "    R                      V"},
};
// clang-format on

// Parallel and series circuits, the dividers, current and voltage in impedance
// circuits. The series column lists the currents above the voltages.
// clang-format off
const PlacedText kCircuitTexts[] = {
    { 4,  5, 15, 13, "PARALLEL Circuits"},
    { 5,  5, 11, 13, "Vt = V1 = V2 = V3 = etc..."},
    { 6,  5, 11, 13, "It = I1 + I2 + I3 + etc..."},
    { 7,  5, 11, 13, "Pt = P1 + P2 + P3 + etc...and Series"},
    { 8,  5, 11, 13, "Ct = C1 + C2 + C3 + etc..."},
    {10,  5, 14, 13, "Current Divider:"},
    {11,  5, 11, 13, "     It ∙ R2"},
    {12,  5, 11, 13, "I1 = ───────"},
    {13,  5, 11, 13, "     R1 + R2"},
    {15,  5, 15, 13, "CURRENT in Impedance Circuits"},
    {16,  5, 11, 13, "It = Vt ÷ Z         ANY circuit"},
    {18,  5, 11, 13, "It = √Ir² + IC²          Series"},
    {19,  5, 11, 13, "It = √Ir² + IL²          │    │ "},
    {20,  5, 11, 13, "It = √Ir² + (IL - IC)²  Circuits"},
    { 4, 45, 15, 13, "SERIES Circuits"},
    { 6, 45, 11, 13, "Vt = V1 + V2 + V3 + etc..."},
    { 5, 45, 11, 13, "It = I1 = I2 = I3 = etc..."},
    { 7, 45, 11, 13, "Rt = R1 + R2 + R3 + etc..."},
    { 8, 45, 11, 13, "Lt = L1 + L2 + L3 + etc..."},
    {10, 45, 14, 13, "Voltage Divider:"},
    {11, 45, 11, 13, "          Vt ∙ R1"},
    {12, 45, 11, 13, "V1 = ──────────────────"},
    {13, 45, 11, 13, "     R1 + R2 + R3 + etc..."},
    {15, 45, 15, 13, "VOLTAGE in Impedance Circuits"},
    {16, 45, 11, 13, "Vt = It ∙ Z         ANY circuit"},
    {18, 45, 11, 13, "Vt = √Vr² + VC²          Series"},
    {19, 45, 11, 13, "Vt = √Vr² + VL²          │    │ "},
    {20, 45, 11, 13, "Vt = √Vr² + (VL - VC)²  Circuits"},
};
// clang-format on

// Capacitance in series, energy, resonance and capacitive reactance.
// clang-format off
const PlacedText kCapacitanceTexts[] = {
    { 4,  5, 15, 13, "CAPACITANCE in Series"},
    { 5, 10, 11, 13, "C1 ∙ C2"},
    { 6,  5, 11, 13, "Ct = ───────  (For 2 ONLY)"},
    { 7, 10, 11, 13, "C1 + C2"},
    {10,  5, 11, 13, "               1        "},
    {11,  5, 11, 13, "Ct = ─────────────────────────"},
    {12,  5, 11, 13, "      1      1      1      1 "},
    {13,  5, 11, 13, "      ──  +  ──  +  ──  +  ───"},
    {14,  5, 11, 13, "      C1     C2     C3     etc..."},
    {16,  5, 14, 13, "Energy Storage    Resonance"},
    {17,  5, 11, 13, "                      0.02533"},
    {18,  5, 11, 13, "W = 0.5 CV²       C = ────────"},
    {19,  5, 11, 13, "                      (freq)²L"},
    { 4, 40, 15, 13, "CAPACITIVE REACTANCE in Parallel"},
    { 5, 45, 11, 13, " X1 ∙ X2"},
    { 6, 40, 11, 13, "XCt = ───────  (For 2 ONLY)"},
    { 7, 45, 11, 13, " X1 + X2"},
    {10, 40, 11, 13, "                1        "},
    {11, 40, 11, 13, "XCt = ─────────────────────────"},
    {12, 40, 11, 13, "       1      1      1      1 "},
    {13, 40, 11, 13, "       ──  +  ──  +  ──  +  ───"},
    {14, 40, 11, 13, "       X1     X2     X3     etc..."},
    {16, 40, 15, 13, "Series"},
    {17, 40, 11, 13, "XCt = X1 + X2 + X3 + etc."},
    {17, 72, 15, 13, "ALL"},
    {18, 40, 11, 13, "                                 1"},
    {19, 40, 11, 13, "                          XC = ──────"},
    {20, 40, 11, 13, "                               6.28fC"},
};
// clang-format on

// Current, voltage and power defined, inductive reactance and impedance.
// clang-format off
const PlacedText kImpedanceTexts[] = {
    { 4,  5, 15, 13, "Current, Voltage and Power (Defined)"},
    { 5,  5, 11, 13, "    Q        W           W "},
    { 6,  5, 11, 13, "I = ─    V = ─       P = ─ "},
    { 7,  5, 11, 13, "    t        Q           t "},
    { 9,  5, 15, 13, "INDUCTIVE Reactance:"},
    {10,  5, 11, 13, "XL = 2πfL"},
    {12,  5, 14, 13, "Parallel"},
    {13,  5, 11, 13, "                1        "},
    {14,  5, 11, 13, "XLt = ─────────────────────────"},
    {15,  5, 11, 13, "       1      1      1      1 "},
    {16,  5, 11, 13, "       ──  +  ──  +  ──  +  ───"},
    {17,  5, 11, 13, "       X1     X2     X3     etc..."},
    {19,  5, 11, 13, "      X1 ∙ X2"},
    {20,  5, 11, 13, "XLt = ───────  (For 2 ONLY)"},
    {21,  5, 11, 13, "      X1 + X2"},
    { 4, 50, 15, 13, "IMPEDANCE for any circuit"},
    { 5, 50, 11, 13, "    Vt  "},
    { 6, 50, 11, 13, "Z = ──"},
    { 7, 50, 11, 13, "    It  "},
    { 9, 50, 14, 13, "Series Circuits"},
    {10, 50, 11, 13, "Z = √R² + XL²"},
    {11, 50, 11, 13, "Z = √R² + XC²"},
    {12, 50, 11, 13, "Z = √(XL - XC)² + R²"},
    {14, 50, 14, 13, "Parallel Circuits"},
    {15, 50, 11, 13, "     R ∙ XL"},
    {16, 50, 11, 13, "Z = ───────── "},
    {17, 50, 11, 13, "    √R² + XL²"},
    {19, 50, 11, 13, "     R ∙ XC"},
    {20, 50, 11, 13, "Z = ───────── "},
    {21, 50, 11, 13, "    √R² + XC²"},
};
// clang-format on

}  // namespace

void MiscFormulasPages() {
  SetColours(9, 9);
  ClearScreen();
  ShowPage(kFirstBox, kOhmsLawTexts, 9);
  ShowPage(kBox, kCircuitTexts, 9);
  ShowPage(kBox, kCapacitanceTexts, 9);
  ShowPage(kBox, kImpedanceTexts, 9);
}

}  // namespace kelvara
