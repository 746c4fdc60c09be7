#include "topics/reactance/reactance_layout.h"

#include "console/console.h"
#include "widgets/ask.h"

namespace kelvara {

namespace {

void DrawReactancePage(const ReactancePage& page) {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(DarkGrey, DarkGrey);
  ClearScreen();
  DrawBox({.top = 1, .left = 1, .bottom = 14, .right = 80}, DarkGrey, LightCyan, page.title);
  PrintTexts(page.explanation);
}

ReactanceValues AskReactanceValues(const ReactancePage& page) {
  const char* const prompts[] = {page.componentPrompt, "Enter frequency in hertz    > ",
                                 "Enter reactance in ohms     > "};
  float values[3] = {};
  AskGivenValues({.box = {.top = 11, .left = 5, .bottom = 17, .right = 60},
                  .boxFg = LightRed,
                  .boxBg = LightBlue,
                  .firstRow = 13,
                  .column = 7,
                  .fg = LightCyan,
                  .bg = LightBlue,
                  .prompts = prompts},
                 values);
  return {values[0], values[1], values[2]};
}

void ShowReactanceResults(const ReactancePage& page, const ReactanceValues& v) {
  DrawBox({.top = 16, .left = 40, .bottom = 22, .right = 77}, BrightWhite, LightMagenta);
  for (int i = 0; i < 3; ++i) PrintAt(19 + i, 42, Yellow, LightMagenta, page.labels[i]);
  const float values[] = {v.component, v.reactance, v.frequency};
  SetColours(BrightWhite, LightMagenta);
  for (int i = 0; i < 3; ++i) {
    MoveCursor(19 + i, page.valueColumn);
    WriteNumber(values[i], Precision::Single, true);
  }
  ScrollBanner(17, 59, BrightWhite, LightMagenta, "Calculated Results.....");
}

}  // namespace

void RunReactancePage(const ReactancePage& page, void (*solve)(ReactanceValues& values)) {
  RestartOnFault([&] {
    DrawReactancePage(page);
    ReactanceValues values = AskReactanceValues(page);
    solve(values);
    ShowReactanceResults(page, values);
  });
}

}  // namespace kelvara
