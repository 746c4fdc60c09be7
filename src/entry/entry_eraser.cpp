#include "entry/entry_eraser.h"

#include <algorithm>
#include <cstdint>

namespace kelvara {

namespace {

// The entries kept at the most: older ones are long drawn over, and an entry
// asked again for ever must not keep all it was ever given.
constexpr size_t kKeptEntries = 64;

}  // namespace

size_t KeepNewEntry(EchoTraces& traces) {
  if (traces.erasers == 0) return kNotKept;
  if (traces.entries.size() == kKeptEntries) {
    traces.entries.erase(traces.entries.begin());
    ++traces.dropped;
  }
  traces.entries.emplace_back();
  return traces.entries.size() - 1;
}

EchoTrace* KeptEntry(EchoTraces& traces, size_t index) {
  if (index >= traces.entries.size()) return nullptr;
  return &traces.entries[index];
}

EntryEraser::EntryEraser() : traces_(EntryScreen().Traces()), mark_(traces_.Count()) {
  ++traces_.erasers;
}

EntryEraser::~EntryEraser() {
  if (--traces_.erasers == 0) {
    traces_.entries.clear();
    traces_.dropped = 0;
  }
}

void EntryEraser::Erase() {
  EntryScreen screen;
  while (!traces_.entries.empty() && traces_.Count() > mark_) {
    const EchoTrace& trace = traces_.entries.back();
    // Scrolls since (a "Redo from start", later entries) moved it up a row each.
    const auto moved =
        static_cast<int>(std::min<uint64_t>(screen.Scrolls() - trace.scrolls, kRows));
    for (auto cell = trace.cells.rbegin(); cell != trace.cells.rend(); ++cell) {
      const int offset = trace.origin + cell->place - moved * kCols;
      if (offset < 0 || offset >= kRows * kCols) continue;  // scrolled off
      const int row = offset / kCols + 1, column = offset % kCols + 1;
      if (screen.At(row, column) == cell->shown) screen.SetCell(row, column, cell->under);
    }
    traces_.entries.pop_back();
  }
}

}  // namespace kelvara
