#include "topics/reactance/reactance_page.h"

#include "console/console.h"
#include "numbers/faults.h"
#include "widgets/ask.h"

namespace kelvara {

using enum Colour;

namespace {

void DrawReactancePage(const ReactancePage& page) {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 14, .right = 80}, DarkGrey, LightCyan, page.title);
  PrintTexts(page.explanation);
}

void AskReactanceValues(const ReactancePage& page, std::span<float, 3> values) {
  const char* const prompts[] = {page.componentPrompt, "Enter frequency in hertz    > ",
                                 "Enter reactance in ohms     > "};
  AskGivenValues({.box = {.top = 11, .left = 5, .bottom = 17, .right = 60},
                  .boxFg = LightRed,
                  .boxBg = LightBlue,
                  .firstRow = 13,
                  .column = 7,
                  .fg = LightCyan,
                  .bg = LightBlue,
                  .prompts = prompts},
                 values);
}

// The values of `solved` in the order of the labels: component, reactance,
// frequency.
void ShowReactanceResults(const ReactancePage& page, std::span<const float, 3> solved) {
  DrawBox({.top = 16, .left = 40, .bottom = 22, .right = 77}, BrightWhite, LightMagenta);
  for (int i = 0; i < 3; ++i) PrintAt(19 + i, 42, Yellow, LightMagenta, page.labels[i]);
  const float values[] = {solved[0], solved[2], solved[1]};
  SetColours(BrightWhite, LightMagenta);
  for (int i = 0; i < 3; ++i) {
    MoveCursor(19 + i, page.valueColumn);
    WriteNumber(values[i], Precision::Single, true);
  }
  ScrollBanner(17, 59, BrightWhite, LightMagenta, "Calculated Results.....");
}

}  // namespace

void RunReactancePage(const ReactancePage& page) {
  RestartOnFault([&] {
    DrawReactancePage(page);
    float values[3] = {};
    AskReactanceValues(page, values);
    SolveForEmpty(values, page.formulas);
    ShowReactanceResults(page, values);
  });
}

}  // namespace kelvara
