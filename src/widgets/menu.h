// Menus as tables: each item's text and the routine it runs.
#pragma once

#include <span>

#include "widgets/ask.h"
#include "widgets/widgets.h"

namespace kelvara {

using Routine = void (*)();

// One row of a menu: its text as shown ("1>  Series Circuits") and what it
// runs; no routine for the item that returns.
struct MenuItem {
  const char* text;
  Routine routine;
};

// The items of a menu, numbered from 1 and written one a row from `row`.
struct MenuList {
  int row;
  int column;
  Colour fg;
  Colour bg;
  std::span<const MenuItem> items;
};
void DrawMenuItems(const MenuList& list);
// The routine of the item whose number equals `choice` exactly; none when no
// item's does, or the item returns.
Routine ChosenRoutine(const MenuList& list, double choice);

// A sub-menu: `draw` puts up its screen from nothing, the items go over it,
// and the choice is asked at `prompt`. An item runs and the menu is drawn
// again; the return item, or any value not above the last item that is no
// item's number, leaves.
struct SubMenu {
  Routine draw;
  MenuList list;
  ChoicePrompt prompt;
};
void RunSubMenu(const SubMenu& menu);

}  // namespace kelvara
