// The Formulas menu: four reference topics and the way back to the main menu.
#include "console/console.h"
#include "console/cp437.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

// clang-format off
const PlacedText kMenuTexts[] = {
    { 6, 8, 15, 9, "Formulas, Laws and Theoroms"},
    { 7, 8, 12, 9, "───────────────────────────"},
    { 8, 8, 15, 9, "1>  Kirchhoff's Law"},
    { 9, 8, 15, 9, "2>  Thevenin's Theorom"},
    {10, 8, 15, 9, "3>  Pythagorean Theorom"},
    {11, 8, 15, 9, "4>  Miscellaneous Formulas"},
    {12, 8, 15, 9, "5>  Return to MAIN Menu"},
};
// clang-format on

void DrawFormulasMenu() {
  ArmCtrlCTrap(CtrlCHandler);
  SetColours(8, 8);
  ClearScreen();
  DrawBox(3, 2, 13, 76, 7, 12, "[Formulas]");
  DrawLogo(5, 47, 14, 12);
  // The item box hangs two rows below the first box, interrupting its bottom edge.
  DrawBox(5, 6, 15, 44, 11, 9, "");
  PrintTexts(kMenuTexts);
}

}  // namespace

void FormulasMenu() {
  using Page = void (*)();
  static const Page kPages[] = {KirchhoffPage, TheveninPage, PythagoreanTrigPages,
                                MiscFormulasPages};
  for (;;) {
    DrawFormulasMenu();
    const double choice = AskMenuChoice(14, 9, 14, 9, 5);
    // Only the exact item numbers show a page; 5 and every other value leave.
    Page page = nullptr;
    for (int item = 1; item <= 4; ++item) {
      if (choice == item) page = kPages[item - 1];
    }
    if (page == nullptr) return;
    page();
  }
}

void ShowPage(const PageBox& box, std::span<const PlacedText> texts, int bannerBg) {
  DrawBox(box.top, box.left, box.bottom, box.right, box.fg, box.bg, Cp437(box.title));
  PrintTexts(texts);
  PageBanner(bannerBg);
}

void PageBanner(int bannerBg) {
  ScrollBanner(25, 40, 15, bannerBg, "Press any key.....");
}

}  // namespace kelvara
