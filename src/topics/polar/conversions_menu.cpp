// The conversions menu: what the conversions do, and a choice of direction.
#include "console/console.h"
#include "topics/polar/polar.h"
#include "topics/topics.h"
#include "widgets/menu.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own wording.
const PlacedText kExplanation[] = {
    {5, 7, Yellow, LightCyan, "This routine allows you to convert one form of variables into"},
    {6, 7, Yellow, LightCyan, "another.  Given the real line (Resistance) and the J line "},
    {7, 7, Yellow, LightCyan, "(Reactance); angle theta (Θ) and total impedance (Z) will be"},
    {8, 7, Yellow, LightCyan, "solved and vice-versa."},
};

// The program's own texts, word for word.
const PlacedText kHeading[] = {
    {11, 17, BrightWhite, LightMagenta, "Trigonometric Conversions"},
    {12, 17, LightRed, LightMagenta, "─────────────────────────"},
};

// The program's own texts, word for word.
const MenuItem kItems[] = {
    {"1>  Cartesian to Polar", CartesianToPolar},
    {"2>  Polar to Cartesian", PolarToCartesian},
    {"3>  Return to MAIN Menu", nullptr},
};

void DrawConversionsMenu() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 3, .left = 4, .bottom = 13, .right = 70}, BrightWhite, LightCyan,
          "[Conversions]");
  PrintTexts(kExplanation);
  DrawBox({.top = 10, .left = 15, .bottom = 18, .right = 48}, LightCyan, LightMagenta);
  PrintTexts(kHeading);
}

}  // namespace

void ConversionsMenu() {
  RunSubMenu({.draw = DrawConversionsMenu,
              .list = {13, 17, BrightWhite, LightMagenta, kItems},
              .prompt = {17, 17, Yellow, LightMagenta}});
}

}  // namespace kelvara
