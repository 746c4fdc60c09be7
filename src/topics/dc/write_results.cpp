// The results box both DC solvers end with.
#include "console/console.h"
#include "topics/dc/dc.h"
#include "widgets/widgets.h"

namespace kelvara {

using enum Colour;

void WriteResults(std::span<const ResultLine> lines, int labelColumn, int valueColumn,
                  int unitColumn) {
  for (const ResultLine& line : lines) {
    PrintAt(line.row, labelColumn, Yellow, LightMagenta, line.label);
    PrintAt(line.row, unitColumn, Yellow, LightMagenta, line.unit);
    MoveCursor(line.row, valueColumn);
    SetColours(BrightWhite, LightMagenta);
    WriteNumber(line.value, Precision::Single, true);
  }
}

}  // namespace kelvara
