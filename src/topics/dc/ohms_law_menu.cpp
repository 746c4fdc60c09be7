#include "console/console.h"
#include "topics/dc/dc.h"
#include "topics/topics.h"
#include "widgets/menu.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own wording, "thier" included.
const PlacedText kMenuTexts[] = {
    {5, 7, Yellow, LightCyan, "All values must be entered in thier respective base units."},
    {6, 7, Yellow, LightCyan, "Results will be displayed in base units"},
    {8, 7, BrightWhite, LightCyan, "You may choose one of the following:"},
};

// The program's own texts, word for word.
const PlacedText kChoiceTexts[] = {
    {9, 47, BrightWhite, LightMagenta, "Ohms Law in DC Circuits"},
    {10, 47, LightRed, LightMagenta, "───────────────────────"},
};

// The program's own texts, word for word.
const MenuItem kItems[] = {
    {"1>  Series Circuits", SeriesSolver},
    {"2>  Parallel Circuits", ParallelSolver},
    {"3>  Return to MAIN Menu", nullptr},
};

void DrawOhmsLawMenu() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 3, .left = 5, .bottom = 10, .right = 75}, BrightWhite, LightCyan,
          "[Ohms Law / DC Circuits]");
  PrintTexts(kMenuTexts);
  // Drawn after the explanation because it overlaps that box on rows 8 to 10, columns 45 to 72,
  // and must lie on top.
  DrawBox({.top = 8, .left = 45, .bottom = 16, .right = 72}, LightCyan, LightMagenta);
  PrintTexts(kChoiceTexts);
}

}  // namespace

void OhmsLawMenu() {
  // List and prompt share column 47 inside the choice box on rows 8 to 16, so they must move with
  // it.
  RunSubMenu({.draw = DrawOhmsLawMenu,
              .list = {11, 47, BrightWhite, LightMagenta, kItems},
              .prompt = {15, 47, Yellow, LightMagenta}});
}

}  // namespace kelvara
