#include "console/console.h"
#include "numbers/faults.h"
#include "topics/dc/dc.h"
#include "topics/topics.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PlacedText kMenuTexts[] = {
    {5, 7, 14, 11, "All values must be entered in thier respective base units."},
    {6, 7, 14, 11, "Results will be displayed in base units"},
    {8, 7, 15, 11, "You may choose one of the following:"},
};

const PlacedText kChoiceTexts[] = {
    {9, 47, 15, 13, "Ohms Law in DC Circuits"},  {10, 47, 12, 13, "───────────────────────"},
    {11, 47, 15, 13, "1>  Series Circuits"},     {12, 47, 15, 13, "2>  Parallel Circuits"},
    {13, 47, 15, 13, "3>  Return to MAIN Menu"},
};

void DrawOhmsLawMenu() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(3, 5, 10, 75, 15, 11, "[Ohms Law / DC Circuits]");
  PrintTexts(kMenuTexts);
  DrawBox(8, 45, 16, 72, 11, 13, "");
  PrintTexts(kChoiceTexts);
}

}  // namespace

void OhmsLawMenu() {
  for (;;) {
    DrawOhmsLawMenu();
    const double choice = AskMenuChoice(15, 47, 14, 13, 3);
    if (choice == 1) {
      SeriesSolver();
    } else if (choice == 2) {
      ParallelSolver();
    } else {
      return;
    }
  }
}

void WriteResults(std::span<const ResultLine> lines, int labelColumn, int valueColumn,
                  int unitColumn) {
  for (const ResultLine& line : lines) {
    PrintAt(line.row, labelColumn, 14, 13, line.label);
    PrintAt(line.row, unitColumn, 14, 13, line.unit);
    MoveCursor(line.row, valueColumn);
    SetColours(15, 13);
    WriteNumber(line.value, Precision::Single, true);
  }
}

void PressAnyKeyBanner() {
  ScrollBanner(25, 40, 15, 8, "Press any key.....");
}

}  // namespace kelvara
