// The Formulas menu: four reference topics and the way back to the main menu.
#include "console/console.h"
#include "console/cp437.h"
#include "reference/reference.h"
#include "widgets/menu.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own wording, "Theoroms" included.
const PlacedText kHeading[] = {
    {6, 8, BrightWhite, LightBlue, "Formulas, Laws and Theoroms"},
    {7, 8, LightRed, LightBlue, "───────────────────────────"},
};

// The program's own wording, "Theorom" included.
const MenuItem kItems[] = {
    {"1>  Kirchhoff's Law", KirchhoffPage},
    {"2>  Thevenin's Theorom", TheveninPage},
    {"3>  Pythagorean Theorom", PythagoreanTrigPages},
    {"4>  Miscellaneous Formulas", MiscFormulasPages},
    {"5>  Return to MAIN Menu", nullptr},
};

void DrawFormulasMenu() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 3, .left = 2, .bottom = 13, .right = 76}, LightGrey, LightRed, "[Formulas]");
  DrawLogo(5, 47, Yellow, LightRed);
  // The item box hangs two rows below the first box, interrupting its bottom edge.
  DrawBox({.top = 5, .left = 6, .bottom = 15, .right = 44}, LightCyan, LightBlue);
  PrintTexts(kHeading);
}

}  // namespace

void FormulasMenu() {
  RunSubMenu({.draw = DrawFormulasMenu,
              .list = {8, 8, BrightWhite, LightBlue, kItems},
              .prompt = {14, 9, Yellow, LightBlue}});
}

void ShowPage(const PageBox& page, std::span<const PlacedText> texts, Colour bannerBg) {
  DrawBox(page.box, page.fg, page.bg, Cp437(page.title));
  PrintTexts(texts);
  PressAnyKeyBanner(bannerBg);
}

}  // namespace kelvara
