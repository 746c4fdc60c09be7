// InputLine: the prompt, the echo of the line as it is edited, and the answer
// to a refused line.
#include "entry/input_line.h"

#include <algorithm>
#include <cstdint>

#include "console/console.h"
#include "console/entry_screen.h"
#include "entry/entry_eraser.h"
#include "entry/line_edit.h"

namespace kelvara {

namespace {

// The echo of the line being typed. Character k of the line stands at the screen
// offset origin + k (offset = (row - 1) * 80 + column - 1); when the line grows
// past row 24 the screen scrolls and the origin moves up a row.
class Echo {
 public:
  // A prompt that ended in column 80 leaves the pending wrap: the line begins on
  // the next row only when its first character is written, so an empty entry
  // then ends the line once.
  explicit Echo(EntryScreen& screen)
      : screen_(screen), wrapPending_(screen.PendingWrap()), trace_(KeepNewEntry(screen.Traces())) {
    if (!wrapPending_) origin_ = (screen_.Row() - 1) * kCols + (screen_.Col() - 1);
    KeepOrigin();
  }

  // Rewrites the line (and blanks what it no longer covers) and places the cursor.
  void Show(const LineEdit& line) {
    if (wrapPending_) {
      if (line.text.empty()) return;
      screen_.LineEnd();
      origin_ = (screen_.Row() - 1) * kCols;
      wrapPending_ = false;
    }
    const size_t width = std::max(line.text.size(), shown_);
    for (size_t k = 0; k < width; ++k) {
      const char c = k < line.text.size() ? line.text[k] : ' ';
      PutAt(origin_ + static_cast<int>(k), static_cast<uint8_t>(c));
    }
    shown_ = line.text.size();
    // At the end of the line the cursor stands after the last character, in the
    // pending wrap when that is in column 80: the row below is begun (and the
    // screen scrolled) only by the next character.
    if (line.pos == line.text.size()) {
      ToEnd(line);
    } else {
      Place(origin_ + static_cast<int>(line.pos));
    }
  }

  // The line end after the entry. A scroll it causes (from row 24) takes the
  // line up with the screen; row 25 stays where it is.
  void LineEnd() {
    const bool scrolls = screen_.Row() == kScrollRows;
    screen_.LineEnd();
    if (!scrolls) return;
    origin_ -= kCols;
    KeepOrigin();
  }

  int CursorColumn(const LineEdit& line) const {
    if (wrapPending_) return 1;
    return (origin_ + static_cast<int>(line.pos)) % kCols + 1;
  }

  // Cursor after the last character of the line. A line that ends in column 80
  // leaves the pending wrap, so the line end after it is a single one.
  void ToEnd(const LineEdit& line) {
    if (wrapPending_) return;
    if (line.text.empty()) {
      Place(origin_);
      return;
    }
    PutAt(origin_ + static_cast<int>(line.text.size()) - 1, static_cast<uint8_t>(line.text.back()));
  }

 private:
  // Scrolls until the offset lies on the screen, then moves the cursor there.
  void Place(int offset) {
    const bool onLastRow = origin_ >= kScrollRows * kCols;
    while (!onLastRow && offset >= kScrollRows * kCols) {
      screen_.Move(kScrollRows, 1);
      screen_.LineEnd();
      origin_ -= kCols;
      offset -= kCols;
    }
    KeepOrigin();
    if (offset >= kRows * kCols) offset = kRows * kCols - 1;
    screen_.Move(offset / kCols + 1, offset % kCols + 1);
  }

  void PutAt(int offset, uint8_t c) {
    // The line is always written from its first character on, so a place not
    // kept yet is the next one.
    const auto k = static_cast<size_t>(offset - origin_);
    Place(offset);
    const int row = screen_.Row(), column = screen_.Col();
    EchoTrace* trace = Trace();
    if (trace != nullptr && k == trace->cells.size()) {
      const int place = (row - 1) * kCols + (column - 1) - origin_;
      trace->cells.push_back({place, screen_.At(row, column), {}});
    }
    screen_.Put(c);
    if (trace != nullptr && k < trace->cells.size())
      trace->cells[k].shown = screen_.At(row, column);
  }

  // The origin as the trace keeps it, with the scrolls it already counts.
  void KeepOrigin() {
    if (EchoTrace* trace = Trace()) {
      trace->origin = origin_;
      trace->scrolls = screen_.Scrolls();
    }
  }

  // This entry's trace, while an eraser keeps it.
  EchoTrace* Trace() { return KeptEntry(screen_.Traces(), trace_); }

  EntryScreen& screen_;
  bool wrapPending_;
  size_t trace_;  // for KeptEntry
  int origin_ = 0;
  size_t shown_ = 0;
};

}  // namespace

std::string InputLine(std::string_view prompt, bool questionMark) {
  ServiceTraps();
  EntryScreen screen;
  for (;;) {
    screen.Put(prompt);
    if (questionMark) screen.Put("? ");
    LineEdit line;
    Echo echo(screen);
    echo.Show(line);
    SetCursorVisible(true);
    EditOutcome outcome;
    do {
      const PcKey key = WaitKeyNoTraps();
      outcome = ApplyKey(line, key, echo.CursorColumn(line));
      if (outcome == EditOutcome::Beep) ShortBeep();
      if (outcome == EditOutcome::Edited) echo.Show(line);
    } while (outcome != EditOutcome::Finished && outcome != EditOutcome::Break);
    SetCursorVisible(false);
    echo.ToEnd(line);
    if (outcome == EditOutcome::Break) {
      EmptyKeyBuffer();
      ReportBreak();
    }
    echo.LineEnd();
    if (auto item = ReadItem(line.text)) return *item;
    screen.LineEnd();
    screen.Put("Redo from start");
    screen.LineEnd();
  }
}

}  // namespace kelvara
