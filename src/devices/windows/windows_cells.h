// How the Windows console shows the PC screen's cells: the attribute of a cell
// (the console's attribute bits are the PC's), the colour table that makes the
// console's sixteen colours the PC's own, the 24-bit colour sequences for a
// console that takes only VT sequences, and which cells of a row to write again.
// Pure data and functions: no Windows header, so they are tested anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace kelvara {

// The console's attribute for a cell: the foreground (AND 15) in the low four
// bits, the background (AND 7) in the next three, as the PC has them; the
// console has no blinking.
uint16_t ConsoleAttribute(const Cell& cell);

// The console's colour table for the PC palette: COLORREF values (0x00BBGGRR),
// in the PC's order of colours, which is the console's own.
std::array<uint32_t, 16> PcColourTable();

// A cell as the console shows it: the UTF-16 glyph and the attribute.
struct ConsoleCell {
  char16_t glyph = u' ';
  uint16_t attribute = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};
ConsoleCell ShownAs(const Cell& cell);

// A stretch of a row to write: columns first to last (0-based, inclusive).
struct CellRun {
  int first = 0;
  int last = 0;
  bool operator==(const CellRun&) const = default;
};

// The stretches of a row of `count` cells where `wanted` differs from `shown`
// (`shown` null: the console shows nothing known, so all of it). Stretches
// fewer than kJoinGap cells apart are joined: writing a few cells again costs
// less than another call.
inline constexpr int kJoinGap = 4;
std::vector<CellRun> ChangedRuns(const ConsoleCell* shown, const ConsoleCell* wanted, int count);

// VT output: the cursor to (row, col), 1-based, and the 24-bit colours of an
// attribute, as UTF-16 text for the console.
std::u16string VtMoveTo(int row, int col);
std::u16string VtColours(uint16_t attribute);

// Appends to `text` the VT text that writes `count` cells from (row, col),
// 1-based: a cursor move, then each glyph, its colours set where they differ
// from `attribute` (the colours set last, kNoAttribute before any), which it
// keeps up to date.
inline constexpr uint16_t kNoAttribute = 0xFFFF;
void AppendVtRun(std::u16string& text, int row, int col, const ConsoleCell* cells, int count,
                 uint16_t& attribute);

}  // namespace kelvara
