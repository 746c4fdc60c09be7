#include "shell/shell.h"

#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "interpreter/dos_command.h"
#include "numbers/numtext.h"
#include "reference/reference.h"
#include "topics/topics.h"
#include "widgets/widgets.h"

namespace kelvara {

void StartUp() {
  ArmCtrlCTrap(CtrlCHandler);
  TitleScreen();
  MainMenu();
}

void TitleScreen() {
  SetColours(8, 8);
  ClearScreen();
  DrawBox(3, 7, 18, 73, 11, 9, "");
  DrawBox(4, 4, 12, 34, 15, 13, "");
  DrawBox(5, 40, 11, 76, 14, 11, "");
  DrawLogo(5, 6, 14, 13);
  PrintAt(7, 42, 15, 11, "       QUENBRY ENTERPRISES");
  PrintAt(8, 42, 15, 11, "     17 Solder Lane, Unit 3");
  PrintAt(9, 42, 15, 11, "     Coilford, Ohmshire");
  PrintAt(14, 21, 11, 9, "KVR (Kelvara) v1.01");
  PrintAt(15, 10, 11, 9, "Shareware: copy it freely, and register if it earns its keep.");
  PrintAt(16, 21, 11, 9, "Written by the Quenbry bench crew");
  WaitAnyKey();
}

void ResetProgramValues() {
  // Every value of the program lives inside the topic that uses it, so there is
  // nothing else to reset between passes.
  DisarmCtrlCTrap();
  StopTones();
}

namespace {

void DrawMainMenu() {
  static const std::string kRule = Cp437("───────────────────");
  DrawBox(3, 2, 14, 76, 15, 9, "[Kelvara]");
  DrawLogo(5, 47, 14, 9);
  DrawBox(5, 6, 18, 44, 7, 13, "");
  PrintAt(6, 7, 15, 5, "         MAIN Selection Menu         ");
  PrintAt(7, 16, 14, 13, kRule);
  static const char* const kItems[] = {
      "1>  Ohms Law for DC Circuits",
      "2>  Capacitive Reactance",
      "3>  Inductive Reactance",
      "4>  Resonant Frequency",
      "5>  R-C Time Constants",
      "6>  Formulas, Laws and Theories",
      "7>  Polar / Rectangular Conversions",
      "8>  Base Conversions",
      "9>  Exit to DOS",
  };
  int row = 8;
  for (const char* item : kItems) PrintAt(row++, 8, 15, 13, item);
}

// Polls until a key whose value lies strictly between 0 and 9 is pressed.
int WaitForChoice() {
  for (;;) {
    AwaitKey();
    const std::string key = ReadKey();
    const double value = ParseNumber(key);
    if (value > 0 && value < 10) return static_cast<int>(value);
  }
}

}  // namespace

void MainMenu() {
  using Topic = void (*)();
  static const Topic kTopics[] = {
      OhmsLawMenu,  CapacitiveReactance, InductiveReactance, ResonantFrequency, RcTimeConstant,
      FormulasMenu, ConversionsMenu,     BaseConversions,    ExitProgram,
  };
  for (;;) {
    ResetProgramValues();
    SetColours(8, 8);
    ClearScreen();
    DrawMainMenu();
    const int choice = WaitForChoice();
    for (int item = 1; item <= 9; ++item) {
      if (choice == item) {
        kTopics[item - 1]();
        break;
      }
    }
  }
}

void ExitProgram() {
  SetColours(8, 8);
  ClearScreen();
  RunShellCommand("TYPE KVR_INFO.DOC | MORE");
  MoveCursor(23, 1);
  EndProgram();
}

}  // namespace kelvara
