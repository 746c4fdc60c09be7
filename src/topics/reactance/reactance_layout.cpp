#include "topics/reactance/reactance_layout.h"

#include "console/console.h"
#include "numbers/faults.h"

namespace kelvara {

bool TooFewValues(float first, float second, float third) {
  return (first == 0 && second == 0) || (first == 0 && third == 0) || (second == 0 && third == 0);
}

namespace {

// One pass: the box drawn empty, then the three questions. Throws the fault of a
// value that cannot be read or stored; the later questions are then not asked.
void AskThreeValuesOnce(const ThreeValueEntry& e, float& first, float& second, float& third) {
  DrawBox(e.box[0], e.box[1], e.box[2], e.box[3], e.box[4], e.box[5], "");
  float* const values[] = {&first, &second, &third};
  SetColours(e.question[1], e.question[2]);
  for (int i = 0; i < 3; ++i) {
    MoveCursor(13 + i, e.question[0]);
    *values[i] = StoreSingle(AskNumber(e.prompts[i]));
  }
}

}  // namespace

void AskThreeValues(const ThreeValueEntry& entry, float& first, float& second, float& third) {
  for (;;) {
    try {
      AskThreeValuesOnce(entry, first, second, third);
      if (!TooFewValues(first, second, third)) return;
    } catch (const Fault& fault) {
      FaultNotice(fault);
    }
  }
}

void DrawReactancePage(const ReactancePage& page) {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(1, 1, 14, 80, 8, 11, page.title);
  PrintTexts(page.explanation);
}

void AskReactanceValues(const ReactancePage& page, float& component, float& frequency,
                        float& reactance) {
  const ThreeValueEntry entry = {
      {11, 5, 17, 60, 12, 9},
      {7, 11, 9},
      {page.componentPrompt, "Enter frequency in hertz    > ", "Enter reactance in ohms     > "}};
  AskThreeValues(entry, component, frequency, reactance);
}

void ShowReactanceResults(const ReactancePage& page, float component, float reactance,
                          float frequency) {
  DrawBox(16, 40, 22, 77, 15, 13, "");
  for (int i = 0; i < 3; ++i) PrintAt(19 + i, 42, 14, 13, page.labels[i]);
  const float values[] = {component, reactance, frequency};
  SetColours(15, 13);
  for (int i = 0; i < 3; ++i) {
    MoveCursor(19 + i, page.valueColumn);
    WriteNumber(values[i], Precision::Single, true);
  }
  ScrollBanner(17, 59, 15, 13, "Calculated Results.....");
}

}  // namespace kelvara
