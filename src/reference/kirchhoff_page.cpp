// Kirchhoff's current and voltage laws: one page.
#include "console/console.h"
#include "console/cp437.h"
#include "reference/reference.h"
#include "widgets/widgets.h"

namespace kelvara {

namespace {

// How a text of the page is written.
enum class Write {
  At,            // PrintAt in its own colours
  Line,          // MoveCursor, then WriteText with a line end in the current colours
  ColouredLine,  // SetColours first, then as Line
};

struct KirchhoffText {
  Write how;
  int row;
  int column;
  int fg;
  int bg;
  const char* text;
};

// Colours of a Line text: whatever the text before it left set.
constexpr int kCurrent = -1;

// "must" and "or" are written over the sentences of rows 6 and 8 to set those
// words apart in their own colours; row 6 leaves a gap of six blanks for "must".
// clang-format off
const KirchhoffText kTexts[] = {
    {Write::At,            4,  5, 14, 13, "Parallel Circuits"},
    {Write::At,            5,  5, 12, 13, "KIRCHHOFF'S CURRENT LAW:"},
    {Write::At,            5, 30, 11, 13, "The algebraic sum of the current leaving and"},
    {Write::Line,          6,  5, kCurrent, kCurrent, "entering any specific point in a circuit      equal zero."},
    {Write::At,            6, 46, 15, 13, "must"},
    {Write::ColouredLine,  8,  5, 11, 13, "In other words, Current IN = Current OUT or It = I1 + I2 + I3 + etc..."},
    {Write::At,            8, 46,  7, 13, "or"},
    {Write::At,           10,  5, 14, 13, "Series Circuits"},
    {Write::At,           11,  5, 12, 13, "KIRCHHOFF'S VOLTAGE LAW: "},
    {Write::ColouredLine, 12,  5, 11, 13, "The sum of the voltages around any series circuit equals the applied"},
    {Write::At,           13,  5, 11, 13, "voltage."},
    {Write::Line,         15,  5, kCurrent, kCurrent, "In other words, the algebraic sum of the voltages around any closed"},
    {Write::At,           16,  5, 11, 13, "path is always zero.  Vt = V1 + V2 + V3 + etc..."},
};
// clang-format on

}  // namespace

void KirchhoffPage() {
  SetColours(9, 9);
  ClearScreen();
  DrawBox(2, 3, 18, 79, 15, 13, "[Kirchoff's Law]");
  for (const KirchhoffText& t : kTexts) {
    if (t.how == Write::At) {
      PrintAt(t.row, t.column, t.fg, t.bg, Cp437(t.text));
      continue;
    }
    if (t.how == Write::ColouredLine) SetColours(t.fg, t.bg);
    MoveCursor(t.row, t.column);
    WriteText(Cp437(t.text), true);
  }
  PageBanner(9);
}

}  // namespace kelvara
