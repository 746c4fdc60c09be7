/*
 * Maps a typed number to a table row and runs its routine, redrawing after each return until the
 * lookup gives nullptr.
 */
#include "widgets/menu.h"

namespace kelvara {

void DrawMenuItems(const MenuList& list) {
  int row = list.row;
  for (const MenuItem& item : list.items) {
    PrintText({row++, list.column, list.fg, list.bg, item.text});
  }
}

Routine ChosenRoutine(const MenuList& list, double choice) {
  double number = 1;
  for (const MenuItem& item : list.items) {
    // The doubles are compared without rounding, so 2.5 matches nothing and falls through to
    // nullptr.
    if (choice == number) return item.routine;
    ++number;
  }
  return nullptr;
}

void RunSubMenu(const SubMenu& menu) {
  for (;;) {
    menu.draw();
    DrawMenuItems(menu.list);
    const Routine routine = ChosenRoutine(
        menu.list, AskMenuChoice(menu.prompt, static_cast<int>(menu.list.items.size())));
    if (routine == nullptr) return;
    routine();
  }
}

}  // namespace kelvara
