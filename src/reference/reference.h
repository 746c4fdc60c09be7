// The formula reference behind main-menu item 6: the Formulas menu's pages and
// what they share. Every page is fixed text; nothing is computed.
#pragma once

#include <span>

#include "widgets/widgets.h"

namespace kelvara {

// Main-menu item 6: the menu of the four reference topics, until its return
// item or any other value that is not an item number.
void FormulasMenu();

// The pages of the Formulas menu. Each draws its page or pages, waits for a key
// under the banner of each, and returns to the menu, which draws itself afresh.
// They run under the Ctrl+C trap that the menu armed.
void KirchhoffPage();         // item 1
void TheveninPage();          // item 2
void PythagoreanTrigPages();  // item 3: two pages
void MiscFormulasPages();     // item 4: four pages

// The frame of a page; the title is written in the source as UTF-8 like the
// page's texts.
struct PageBox {
  Box box;
  Colour fg;
  Colour bg;
  const char* title;
};

// One page drawn over whatever the screen shows: its box (which blanks all
// inside its frame), its texts in table order, then the "Press any key....."
// banner on the given background.
void ShowPage(const PageBox& page, std::span<const PlacedText> texts, Colour bannerBg);

}  // namespace kelvara
