// The screen as line entry draws on it: the cursor, characters and line ends,
// at once and with no step boundary, and the cells an eraser puts back. With it
// the session keeps the traces of the entries typed, for the entry eraser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace kelvara {

// An entry's echo as an eraser keeps it: per character place of the line, the
// cell it was written to (as an offset from the line's origin, which moves up
// when the screen scrolls), what lay there before the echo first wrote it and
// what the echo left there.
struct EchoCell {
  int place;
  Cell under;
  Cell shown;
};
struct EchoTrace {
  int origin = 0;
  uint64_t scrolls = 0;  // the screen's scroll count when the origin was taken
  std::vector<EchoCell> cells;
};

// The entries kept for the erasers of one session. Line entry alone reads and
// changes them (see entry/entry_eraser.h); the console only holds them.
struct EchoTraces {
  int erasers = 0;  // live EntryErasers; entries are kept only while there is one
  std::vector<EchoTrace> entries;
  size_t dropped = 0;  // the oldest entries let go, so marks count from the first ever kept
  size_t Count() const { return dropped + entries.size(); }
};

// The open session's screen and traces, for line entry. Making one throws
// std::logic_error when no session is open; one must not outlive its session.
class EntryScreen {
 public:
  EntryScreen();

  int Row() const { return screen_.Row(); }
  int Col() const { return screen_.Col(); }
  bool PendingWrap() const { return screen_.PendingWrap(); }
  // Scrolls so far (see Screen::Scrolls).
  uint64_t Scrolls() const { return screen_.Scrolls(); }
  const Cell& At(int row, int col) const { return screen_.At(row, col); }

  void Move(int row, int col) { screen_.Move(row, col); }
  // One character at the cursor in the current colours, with the pending-wrap rule.
  void Put(uint8_t ch) { screen_.Put(ch); }
  void Put(std::string_view text) {
    for (char c : text) screen_.Put(static_cast<uint8_t>(c));
  }
  void LineEnd() { screen_.LineEnd(); }
  void SetCell(int row, int col, Cell cell) { screen_.SetCell(row, col, cell); }

  EchoTraces& Traces() { return traces_; }

 private:
  Screen& screen_;
  EchoTraces& traces_;
};

}  // namespace kelvara
