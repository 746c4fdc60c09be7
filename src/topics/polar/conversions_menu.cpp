// The conversions menu: what the conversions do, and a choice of direction.
#include "console/console.h"
#include "numbers/faults.h"
#include "topics/polar/polar.h"
#include "topics/topics.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

const PlacedText kExplanation[] = {
    {5, 7, 14, 11, "This routine allows you to convert one form of variables into"},
    {6, 7, 14, 11, "another.  Given the real line (Resistance) and the J line "},
    {7, 7, 14, 11, "(Reactance); angle theta (Θ) and total impedance (Z) will be"},
    {8, 7, 14, 11, "solved and vice-versa."},
};

const PlacedText kItems[] = {
    {11, 17, 15, 13, "Trigonometric Conversions"}, {12, 17, 12, 13, "─────────────────────────"},
    {13, 17, 15, 13, "1>  Cartesian to Polar"},    {14, 17, 15, 13, "2>  Polar to Cartesian"},
    {15, 17, 15, 13, "3>  Return to MAIN Menu"},
};

void DrawConversionsMenu() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(3, 4, 13, 70, 15, 11, "[Conversions]");
  PrintTexts(kExplanation);
  DrawBox(10, 15, 18, 48, 11, 13, "");
  PrintTexts(kItems);
}

}  // namespace

void ConversionsMenu() {
  for (;;) {
    DrawConversionsMenu();
    const double choice = AskMenuChoice(17, 17, 14, 13, 3);
    if (choice == 1) {
      CartesianToPolar();
    } else if (choice == 2) {
      PolarToCartesian();
    } else {
      return;  // 3, and every other value not above it
    }
  }
}

}  // namespace kelvara
