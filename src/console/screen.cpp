#include "console/screen.h"

#include <utility>

namespace kelvara {

namespace {

// A cell that shows nothing: a blank, code 0 or the no-break space 255.
bool Empty(uint8_t ch) {
  return ch == ' ' || ch == 0 || ch == 255;
}

}  // namespace

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{});
}

void Screen::Move(int row, int col) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
  pendingWrap_ = false;
  ++version_;
}

void Screen::SetCell(int row, int col, Cell cell) {
  CellAt(row, col) = cell;
  Touch(row);
}

void Screen::SetColours(Colour fg, Colour bg, Blink blink) {
  fg_ = fg;
  bg_ = bg;
  blink_ = blink;
}

void Screen::ScrollUp(int lastRow, Cell fill) {
  for (int r = 1; r < lastRow; ++r) Line(r) = Line(r + 1);
  Line(lastRow).fill(fill);
  for (int r = 1; r <= lastRow; ++r) Touch(r);
  ++scrolls_;
}

void Screen::Clear() {
  const Cell blank = Ink(' ');
  for (int r = 1; r <= kScrollRows; ++r) {
    Line(r).fill(blank);
    Touch(r);
  }
  Move(1, 1);
}

void Screen::LineEnd() {
  pendingWrap_ = false;
  col_ = 1;
  if (row_ < kScrollRows) {
    ++row_;
  } else {
    // Row 24 scrolls in place; row 25 comes back to row 24 and scrolls the same way.
    row_ = kScrollRows;
    ScrollUp(kScrollRows, Ink(' '));
  }
  ++version_;
}

void Screen::Put(uint8_t ch) {
  if (pendingWrap_) LineEnd();
  CellAt(row_, col_) = Ink(ch);
  Touch(row_);
  if (col_ == kCols) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
  ++version_;
}

void Screen::WriteItem(std::string_view text) {
  const int room = pendingWrap_ ? 0 : kCols - col_ + 1;
  if (static_cast<int>(text.size()) > room && (col_ != 1 || pendingWrap_)) LineEnd();
  for (char c : text) Put(static_cast<uint8_t>(c));
}

bool Screen::PutPlain(uint8_t ch) {
  bool newRow = false;
  auto lineFeed = [this, &newRow] {
    newRow = true;
    if (row_ < kRows) {
      ++row_;
    } else {
      Cell fill = CellAt(row_, col_);
      fill.ch = ' ';
      ScrollUp(kRows, fill);
    }
  };
  switch (ch) {
    case '\r':
      col_ = 1;
      pendingWrap_ = false;
      break;
    case '\n':
      pendingWrap_ = false;
      lineFeed();
      break;
    case '\b':
      if (pendingWrap_) {
        pendingWrap_ = false;
      } else if (col_ > 1) {
        --col_;
      }
      break;
    case 7:  // the bell is the device's affair; nothing is shown
      break;
    case '\t':
      do newRow |= PutPlain(' ');
      while ((col_ - 1) % 8 != 0);
      break;
    default:
      if (pendingWrap_) {  // left so by the program's own writes
        col_ = 1;
        pendingWrap_ = false;
        lineFeed();
      }
      CellAt(row_, col_).ch = ch;
      Touch(row_);
      // The BIOS moves on to the next row at once after column 80, so a full row
      // followed by a line end shows an empty row, as DOS does.
      if (++col_ > kCols) {
        col_ = 1;
        lineFeed();
      }
  }
  ++version_;
  return newRow;
}

std::vector<std::string> FinalScreenRows(const Screen& screen) {
  int last = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      if (!Empty(screen.At(r, c).ch)) last = r;
    }
  }
  std::vector<std::string> rows;
  for (int r = 1; r <= last; ++r) {
    int width = kCols;
    while (width > 0 && Empty(screen.At(r, width).ch)) --width;
    std::string row;
    for (int c = 1; c <= width; ++c) row += static_cast<char>(screen.At(r, c).ch);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kelvara
