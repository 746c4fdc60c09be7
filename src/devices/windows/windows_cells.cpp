#include "devices/windows/windows_cells.h"

#include "console/cp437.h"
#include "console/palette.h"

namespace kelvara {

namespace {

std::u16string Number(int n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n > 0);
  return digits;
}

std::u16string Rgb(uint32_t rgb) {
  return Number(static_cast<int>((rgb >> 16) & 255)) + u';' +
         Number(static_cast<int>((rgb >> 8) & 255)) + u';' + Number(static_cast<int>(rgb & 255));
}

}  // namespace

uint16_t ConsoleAttribute(const Cell& cell) {
  return Attribute(cell) & 0x7F;
}

std::array<uint32_t, 16> PcColourTable() {
  std::array<uint32_t, 16> table{};
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t rgb = kPcPalette[i];
    table[i] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }
  return table;
}

ConsoleCell ShownAs(const Cell& cell) {
  return ConsoleCell{static_cast<char16_t>(Cp437ToUnicode(cell.ch)), ConsoleAttribute(cell)};
}

std::vector<CellRun> ChangedRuns(const ConsoleCell* shown, const ConsoleCell* wanted, int count) {
  std::vector<CellRun> runs;
  for (int c = 0; c < count; ++c) {
    if (shown && shown[c] == wanted[c]) continue;
    if (!runs.empty() && c - runs.back().last <= kJoinGap) {
      runs.back().last = c;
    } else {
      runs.push_back({c, c});
    }
  }
  return runs;
}

std::u16string VtMoveTo(int row, int col) {
  return u"\x1b[" + Number(row) + u';' + Number(col) + u'H';
}

std::u16string VtColours(uint16_t attribute) {
  return u"\x1b[38;2;" + Rgb(kPcPalette[attribute & 15]) + u";48;2;" +
         Rgb(kPcPalette[(attribute >> 4) & 7]) + u'm';
}

void AppendVtRun(std::u16string& text, int row, int col, const ConsoleCell* cells, int count,
                 uint16_t& attribute) {
  text += VtMoveTo(row, col);
  for (int i = 0; i < count; ++i) {
    if (cells[i].attribute != attribute) {
      attribute = cells[i].attribute;
      text += VtColours(attribute);
    }
    text += cells[i].glyph;
  }
}

}  // namespace kelvara
