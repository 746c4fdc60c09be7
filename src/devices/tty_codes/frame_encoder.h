// The terminal's frames as bytes: the cells of the 80x25 model, centred on the
// terminal, written where they differ from what the terminal is known to show
// (runs of blanks erased where that is shorter, a few unchanged cells written
// again where that is shorter than a move); the attributes and colours changed
// in as few SGR sequences as they allow; the cursor moved the shortest way the
// terminal has, shown or hidden; and the notice of a terminal too small.
//
// The strings of the terminal's entry come in as data, their parameters filled
// in by the caller's function (the terminfo library's, in the device): nothing
// here reads the terminal database, so the frames are tested by tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace kelvara {

// What the terminal shows for a PC attribute: the colours and the attributes
// that stand in for brightness and blinking.
struct TermAttr {
  int fg = -1;  // a colour of the terminal, -1 for the terminal's default
  int bg = -1;
  bool rgb = false;  // fg and bg are 0xRRGGBB (24-bit colour), not colour numbers
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TermAttr&) const = default;
};

// The strings of the terminal's entry the frames are made of, without their
// padding; empty where the entry has none (cup it always has).
struct FrameCapabilities {
  std::string cup;    // the cursor to row p1, column p2 (from 0)
  std::string cuf;    // the cursor p1 columns right
  std::string hpa;    // the cursor to column p1 (from 0)
  std::string el;     // erase to the end of the line
  std::string ech;    // erase p1 characters
  std::string clear;  // clear the screen
  std::string sgr0;   // every attribute and colour off
  std::string bold, blink, rev;
  std::string setaf, setab;  // the foreground, the background colour p1
  std::string civis, cnorm;  // the cursor hidden, shown
  // A string of these with its parameters p1 and p2 filled in, without
  // padding.
  using Filler = std::string (*)(const std::string& cap, int p1, int p2);
  Filler withParameters = nullptr;
};

// How the cells show on the terminal.
struct CellLooks {
  std::array<TermAttr, 256> attrs{};    // what each PC attribute shows as
  std::array<std::string, 256> glyphs;  // the bytes of each code page 437 glyph
  bool erasesInBackground = false;      // erasing fills in the current background
  bool skipLastCell = false;            // the bottom-right cell stays unwritten: writing it scrolls
};

// The model's cells, row r + 1 at index r.
using ModelCells = std::array<std::array<Cell, kCols>, kRows>;

// Everything is appended to `out`, which the caller writes to the terminal
// when it will; the encoder keeps what the terminal shows once that is sent.
class FrameEncoder {
 public:
  FrameEncoder(FrameCapabilities caps, CellLooks looks);

  // The terminal's size in rows and columns; what it shows is then not known.
  void SetSize(int rows, int cols);
  // What the terminal shows is not known (a stop, another program's output):
  // the next frame clears it and draws every row.
  void Forget() { valid_ = false; }
  // False after Forget, SetSize or the size notice, until the next frame.
  bool Known() const { return valid_; }
  // The cursor's place and the attributes are not known: the terminal was
  // given back (and written by others) meanwhile.
  void ForgetCursorAndAttributes();

  // The frame that shows `cells`, with the cursor at (row, col) (1-based, in
  // the model) or hidden: the rows whose bit is set in `changedRows` (bit r
  // for row r + 1), or, when what the terminal shows is not known, the
  // terminal cleared and every row.
  void Frame(const ModelCells& cells, uint32_t changedRows, int cursorRow, int cursorCol,
             bool cursorVisible, std::string& out);

  // The size notice: its lines from the top left of the cleared terminal, in
  // its default attributes, the cursor hidden. What it shows is then not known.
  void SizeNotice(const std::vector<std::string>& lines, std::string& out);

  // The cursor to the terminal's row y, column x (from 0), the shortest way.
  void MoveTo(int y, int x, std::string& out);

  // The bytes of a code page 437 glyph.
  const std::string& Glyph(uint8_t ch) const { return looks_.glyphs[ch]; }

 private:
  // A cell as the terminal is known to show it. A blank glyph shows only its
  // background: `blank` says which (BlankLook), so blanks in other
  // foregrounds are the same.
  struct Shown {
    uint8_t ch = 0;
    uint8_t attr = 0;
    bool valid = false;
    int32_t blank = 0;
  };

  void ClearScreen(const ModelCells& cells, std::string& out);
  void DrawRow(const ModelCells& cells, int r, std::string& out);
  void SetAttr(const TermAttr& want, std::string& out);
  // For a blank cell only the background counts: the rest as it is.
  void SetBlankAttr(uint8_t pcAttr, std::string& out);
  // `cap` with the parameter n, from `cache` when n is within it.
  const std::string& Parameterised(const std::string& cap, int n,
                                   std::array<std::string, 256>& cache);
  std::string Filled(const std::string& cap, int p1, int p2 = 0) const {
    return caps_.withParameters(cap, p1, p2);
  }

  FrameCapabilities caps_;
  CellLooks looks_;
  std::array<int32_t, 256> blankLooks_{};  // what a blank cell of each attribute shows
  std::array<bool, 256> blankGlyph_{};     // the glyph shows nothing but its background

  // The strings of moves already made: the last cursor position's, and the
  // relative and column moves by their parameter.
  std::array<std::string, 256> cufMoves_, hpaMoves_;
  std::string cupMove_, scratch_;
  int cupY_ = -1, cupX_ = -1;

  // What the terminal shows.
  int rows_ = 24;
  int cols_ = 80;
  bool valid_ = false;  // false: the terminal must be cleared and drawn anew
  std::array<std::array<Shown, kCols>, kRows> shown_{};
  TermAttr attr_;
  bool attrKnown_ = false;
  int curY_ = -1;  // terminal cursor, -1 when not known
  int curX_ = -1;
  int cursorShown_ = -1;  // -1 unknown
};

}  // namespace kelvara
