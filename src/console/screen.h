// The PC text screen: 25 rows of 80 cells, a cursor with a pending-wrap state,
// the current colours, and the rules for writing, ending lines and scrolling.
// Pure data and rules; nothing here knows how the screen is shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/colour.h"

namespace kelvara {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kScrollRows = 24;  // line ends scroll rows 1-24; row 25 stays

struct Cell {
  uint8_t ch = ' ';
  Colour fg = Colour::LightGrey;  // as the program set them
  Colour bg = Colour::Black;
  Blink blink = Blink::Off;
  bool operator==(const Cell&) const = default;
};

// The PC attribute byte a cell is shown in.
constexpr uint8_t Attribute(const Cell& cell) {
  return Attribute(cell.fg, cell.bg, cell.blink);
}

class Screen {
 public:
  Screen();

  const Cell& At(int row, int col) const { return Line(row)[Index(col)]; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  bool PendingWrap() const { return pendingWrap_; }
  Colour Fg() const { return fg_; }
  Colour Bg() const { return bg_; }
  // Bumped on every change, so a device can tell whether there is anything new to show.
  uint64_t Version() const { return version_; }
  // Scrolls so far: what stood at a row has moved up one row for each since.
  uint64_t Scrolls() const { return scrolls_; }
  // The version of the last change to a row's cells: a device that showed
  // version V need only look at the rows stamped later than V.
  uint64_t RowVersion(int row) const { return rowVersion_[Index(row)]; }

  void Move(int row, int col);  // cancels a pending wrap
  void SetCell(int row, int col, Cell cell);
  void SetColours(Colour fg, Colour bg, Blink blink = Blink::Off);
  void Clear();          // rows 1-24 blank in the current colours, cursor home; row 25 untouched
  void Put(uint8_t ch);  // one character at the cursor, with the pending-wrap rule
  void LineEnd();
  // One item: a line end first when it does not fit on the rest of the row
  // (unless the cursor is in column 1), then its characters.
  void WriteItem(std::string_view text);

  // The operating system's own console output (the fatal error report, the
  // command interpreter): characters keep the attribute already in their cell,
  // CR, LF, BS, BEL and TAB act as control characters, and a line feed on the last
  // row scrolls the whole screen. Returns true when the cursor went on to a new row.
  bool PutPlain(uint8_t ch);

 private:
  using Row_ = std::array<Cell, kCols>;
  static size_t Index(int oneBased) { return static_cast<size_t>(oneBased - 1); }
  const Row_& Line(int row) const { return cells_[Index(row)]; }
  Row_& Line(int row) { return cells_[Index(row)]; }
  Cell& CellAt(int row, int col) { return Line(row)[Index(col)]; }
  void ScrollUp(int lastRow, Cell fill);
  void Touch(int row) { rowVersion_[Index(row)] = ++version_; }
  // A cell of the current colours.
  Cell Ink(uint8_t ch) const { return Cell{ch, fg_, bg_, blink_}; }

  std::array<Row_, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool pendingWrap_ = false;
  Colour fg_ = Colour::LightGrey;
  Colour bg_ = Colour::Black;
  Blink blink_ = Blink::Off;
  uint64_t version_ = 0;
  uint64_t scrolls_ = 0;
  std::array<uint64_t, kRows> rowVersion_{};
};

// The text of the screen a run ended on, as it is printed after the run: the
// rows up to the last one that shows a glyph, each without the blanks at its
// end, in code page 437 bytes.
std::vector<std::string> FinalScreenRows(const Screen& screen);

}  // namespace kelvara
