#include "shell/shell.h"

#include <string>

#include "console/console.h"
#include "interpreter/run_shell_command.h"
#include "numbers/number_parse.h"
#include "reference/reference.h"
#include "topics/topics.h"
#include "widgets/menu.h"

namespace kelvara {

using enum Colour;

namespace {

// The program's own texts.
const PlacedText kTitleTexts[] = {
    {7, 42, BrightWhite, LightCyan, "       QUENBRY ENTERPRISES"},
    {8, 42, BrightWhite, LightCyan, "     17 Solder Lane, Unit 3"},
    {9, 42, BrightWhite, LightCyan, "     Coilford, Ohmshire"},
    {14, 21, LightCyan, LightBlue, "KVR (Kelvara) v1.01"},
    {15, 10, LightCyan, LightBlue, "Shareware: copy it freely, and register if it earns its keep."},
    {16, 21, LightCyan, LightBlue, "Written by the Quenbry bench crew"},
};

// The program's own texts, word for word.
const PlacedText kMainMenuHeading[] = {
    {6, 7, BrightWhite, Magenta, "         MAIN Selection Menu         "},
    {7, 16, Yellow, LightMagenta, "───────────────────"},
};

// The program's own wording. Item n is chosen with the digit key n.
const MenuItem kMainItems[] = {
    {"1>  Ohms Law for DC Circuits", OhmsLawMenu},
    {"2>  Capacitive Reactance", CapacitiveReactance},
    {"3>  Inductive Reactance", InductiveReactance},
    {"4>  Resonant Frequency", ResonantFrequency},
    {"5>  R-C Time Constants", RcTimeConstant},
    {"6>  Formulas, Laws and Theories", FormulasMenu},
    {"7>  Polar / Rectangular Conversions", ConversionsMenu},
    {"8>  Base Conversions", BaseConversions},
    {"9>  Exit to DOS", ExitProgram},
};

const MenuList kMainMenu = {8, 8, BrightWhite, LightMagenta, kMainItems};

void DrawMainMenu() {
  DrawBox({.top = 3, .left = 2, .bottom = 14, .right = 76}, BrightWhite, LightBlue, "[Kelvara]");
  DrawLogo(5, 47, Yellow, LightBlue);
  DrawBox({.top = 5, .left = 6, .bottom = 18, .right = 44}, LightGrey, LightMagenta);
  PrintTexts(kMainMenuHeading);
  DrawMenuItems(kMainMenu);
}

// Polls until a key whose value lies strictly between 0 and one past the last
// item is pressed; other keys are taken and ignored.
int WaitForChoice() {
  const auto end = static_cast<double>(kMainMenu.items.size() + 1);
  for (;;) {
    AwaitKey();
    const std::string key = ReadKey();
    const double value = ParseNumber(key);
    if (value > 0 && value < end) return static_cast<int>(value);
  }
}

}  // namespace

void StartUp() {
  ArmCtrlCTrap(CtrlCHandler);
  TitleScreen();
  MainMenu();
}

void TitleScreen() {
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 3, .left = 7, .bottom = 18, .right = 73}, LightCyan, LightBlue);
  DrawBox({.top = 4, .left = 4, .bottom = 12, .right = 34}, BrightWhite, LightMagenta);
  DrawBox({.top = 5, .left = 40, .bottom = 11, .right = 76}, Yellow, LightCyan);
  DrawLogo(5, 6, Yellow, LightMagenta);
  PrintTexts(kTitleTexts);
  WaitAnyKey();
}

void ResetProgramValues() {
  // Every value of the program lives inside the topic that uses it, so there is
  // nothing else to reset between passes.
  DisarmCtrlCTrap();
  StopTones();
}

void MainMenu() {
  for (;;) {
    ResetProgramValues();
    SetColours(DarkGrey, DarkGrey);
    ClearScreen();
    DrawMainMenu();
    if (const Routine routine = ChosenRoutine(kMainMenu, WaitForChoice())) routine();
  }
}

void ExitProgram() {
  SetColours(DarkGrey, DarkGrey);
  // The clear does not reach row 25: what the last screen left there (a
  // banner) stands beside the listing until the listing writes over it.
  const BottomRow before = TakeBottomRow();
  ClearScreen();
  RunShellCommand("TYPE KVR_INFO.DOC | MORE");
  // The last screen is left in the terminal above the shell's prompt: of row 25
  // it keeps only what the listing wrote, not a leftover of the screen before.
  BlankBottomRowLeftovers(before);
  MoveCursor(23, 1);
  EndProgram();
}

}  // namespace kelvara
