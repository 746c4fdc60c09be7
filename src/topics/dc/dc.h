// The DC circuit solvers behind the Ohm's law menu, and the layout they share.
#pragma once

#include <span>

namespace kelvara {

// Any two of voltage, resistance, current and power of a series circuit give
// the other two.
void SeriesSolver();
// Voltage and two to nine resistors in parallel give total resistance, current
// and power.
void ParallelSolver();

// One line of a results box: label, value (as single-precision number text)
// and unit.
struct ResultLine {
  int row;
  const char* label;
  float value;
  const char* unit;
};
// Writes each line: label and unit in yellow, value in bright white, all on the
// results box's magenta.
void WriteResults(std::span<const ResultLine> lines, int labelColumn, int valueColumn,
                  int unitColumn);

}  // namespace kelvara
