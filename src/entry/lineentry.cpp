#include "entry/lineentry.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/pc_keys.h"

namespace kelvara {

namespace {

// Character codes of the editing keys.
enum Code : uint8_t {
  kCtrlB = 2,
  kCtrlC = 3,
  kCtrlE = 5,
  kCtrlF = 6,
  kBackspace = 8,
  kTab = 9,
  kCtrlK = 11,
  kEnter = 13,
  kCtrlN = 14,
  kCtrlR = 18,
  kCtrlU = 21,
  kEsc = 27,
};

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

size_t NextWord(const std::string& t, size_t pos) {
  while (pos < t.size() && IsWordChar(t[pos])) ++pos;
  while (pos < t.size() && !IsWordChar(t[pos])) ++pos;
  return pos;
}

size_t PreviousWord(const std::string& t, size_t pos) {
  while (pos > 0 && !IsWordChar(t[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(t[pos - 1])) --pos;
  return pos;
}

// A key that moves the cursor or erases ends insert mode; Backspace and Del,
// which delete one character, keep it.
EditOutcome Moved(LineEdit& line) {
  line.insert = false;
  return EditOutcome::Edited;
}

EditOutcome Type(LineEdit& line, char c) {
  if (line.insert || line.pos == line.text.size()) {
    if (line.text.size() >= kMaxLine) return EditOutcome::Beep;
    line.text.insert(line.pos, 1, c);
  } else {
    line.text[line.pos] = c;
  }
  ++line.pos;
  return EditOutcome::Edited;
}

// What an editing key does.
enum class Edit {
  ToggleInsert,
  DeleteHere,
  DeleteLeft,
  Left,
  Right,
  WordLeft,
  WordRight,
  Home,
  End,
  EraseToEnd,
  EraseAll,
  Tab,
  Finish,
  Break,
};

// The editing keys: the keys without a character by their scan code, and the
// control characters, several of which stand in for a keypad key.
struct EditKey {
  bool byScan;  // matched by scan code (a key without a character)
  uint8_t value;
  Edit edit;
};
// clang-format off
constexpr EditKey kEditKeys[] = {
    {true,  kScanInsert,    Edit::ToggleInsert}, {false, kCtrlR,     Edit::ToggleInsert},
    {true,  kScanDelete,    Edit::DeleteHere},   {false, kBackspace, Edit::DeleteLeft},
    {true,  kScanLeft,      Edit::Left},         {true,  kScanRight, Edit::Right},
    {true,  kScanCtrlLeft,  Edit::WordLeft},     {false, kCtrlB,     Edit::WordLeft},
    {true,  kScanCtrlRight, Edit::WordRight},    {false, kCtrlF,     Edit::WordRight},
    {true,  kScanHome,      Edit::Home},         {false, kCtrlK,     Edit::Home},
    {true,  kScanEnd,       Edit::End},          {false, kCtrlN,     Edit::End},
    {true,  kScanCtrlEnd,   Edit::EraseToEnd},   {false, kCtrlE,     Edit::EraseToEnd},
    {false, kEsc,           Edit::EraseAll},     {false, kCtrlU,     Edit::EraseAll},
    {false, kTab,           Edit::Tab},          {false, kEnter,     Edit::Finish},
    {false, kCtrlC,         Edit::Break},
};
// clang-format on

std::optional<Edit> EditFor(const PcKey& key) {
  const bool byScan = key.code == 0;
  for (const EditKey& k : kEditKeys) {
    if (k.byScan == byScan && k.value == (byScan ? key.scan : key.code)) return k.edit;
  }
  return std::nullopt;
}

}  // namespace

EditOutcome ApplyKey(LineEdit& line, const PcKey& key, int column) {
  const std::optional<Edit> edit = EditFor(key);
  if (!edit) {
    if (key.code < 32 || key.code == 127) return EditOutcome::Beep;
    return Type(line, static_cast<char>(key.code));
  }
  switch (*edit) {
    case Edit::ToggleInsert:
      line.insert = !line.insert;
      return EditOutcome::Edited;
    case Edit::DeleteHere:
      if (line.pos < line.text.size()) line.text.erase(line.pos, 1);
      return EditOutcome::Edited;
    case Edit::DeleteLeft:
      if (line.pos > 0) line.text.erase(--line.pos, 1);
      return EditOutcome::Edited;
    case Edit::Left:
      if (line.pos > 0) --line.pos;
      return Moved(line);
    case Edit::Right:
      if (line.pos < line.text.size()) ++line.pos;
      return Moved(line);
    case Edit::WordLeft:
      line.pos = PreviousWord(line.text, line.pos);
      return Moved(line);
    case Edit::WordRight:
      line.pos = NextWord(line.text, line.pos);
      return Moved(line);
    case Edit::Home:
      line.pos = 0;
      return Moved(line);
    case Edit::End:
      line.pos = line.text.size();
      return Moved(line);
    case Edit::EraseToEnd:
      line.text.erase(line.pos);
      return Moved(line);
    case Edit::EraseAll:
      line.text.clear();
      line.pos = 0;
      return Moved(line);
    case Edit::Tab: {
      // Blanks up to the next tab stop (columns 9, 17, 25, ...).
      const auto blanks = static_cast<size_t>(8 - (column - 1) % 8);
      if (line.text.size() + blanks > kMaxLine) return EditOutcome::Beep;
      line.text.insert(line.pos, blanks, ' ');
      line.pos += blanks;
      return EditOutcome::Edited;
    }
    case Edit::Finish:
      line.insert = false;
      return EditOutcome::Finished;
    case Edit::Break:
      return EditOutcome::Break;
  }
  return EditOutcome::Beep;
}

std::optional<std::string> ReadItem(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  if (i < line.size() && line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    for (size_t k = close + 1; k < line.size(); ++k) {
      if (line[k] != ' ') return std::nullopt;
    }
    return std::string(line.substr(i + 1, close - i - 1));
  }
  const size_t comma = line.find(',', i);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string item(line.substr(i));
  while (!item.empty() && item.back() == ' ') item.pop_back();
  return item;
}

namespace {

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

// The entries kept at the most: older ones are long drawn over, and an entry
// asked again for ever must not keep all it was ever given.
constexpr size_t kKeptEntries = 64;

struct Traces {
  int erasers = 0;  // live EntryErasers; entries are kept only while there is one
  std::vector<EchoTrace> entries;
  size_t dropped = 0;  // the oldest entries let go, so marks count from the first ever kept
  size_t Count() const { return dropped + entries.size(); }
};

Traces& EntryTraces() {
  static Traces traces;
  return traces;
}

bool SameCell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg;
}

}  // namespace

EntryEraser::EntryEraser() : mark_(EntryTraces().Count()) {
  ++EntryTraces().erasers;
}

EntryEraser::~EntryEraser() {
  Traces& traces = EntryTraces();
  if (--traces.erasers == 0) {
    traces.entries.clear();
    traces.dropped = 0;
  }
}

void EntryEraser::Erase() {
  Traces& traces = EntryTraces();
  Screen& screen = ConsoleScreen();
  while (!traces.entries.empty() && traces.Count() > mark_) {
    const EchoTrace& trace = traces.entries.back();
    // Scrolls since (a "Redo from start", later entries) moved it up a row each.
    const auto moved =
        static_cast<int>(std::min<uint64_t>(screen.Scrolls() - trace.scrolls, kRows));
    for (auto cell = trace.cells.rbegin(); cell != trace.cells.rend(); ++cell) {
      const int offset = trace.origin + cell->place - moved * kCols;
      if (offset < 0 || offset >= kRows * kCols) continue;  // scrolled off
      const int row = offset / kCols + 1, column = offset % kCols + 1;
      if (SameCell(screen.At(row, column), cell->shown)) screen.SetCell(row, column, cell->under);
    }
    traces.entries.pop_back();
  }
}

namespace {

// The echo of the line being typed. Character k of the line stands at the screen
// offset origin + k (offset = (row - 1) * 80 + column - 1); when the line grows
// past row 24 the screen scrolls and the origin moves up a row.
class Echo {
 public:
  // A prompt that ended in column 80 leaves the pending wrap: the line begins on
  // the next row only when its first character is written, so an empty entry
  // then ends the line once.
  Echo() : screen_(ConsoleScreen()), wrapPending_(screen_.PendingWrap()) {
    if (!wrapPending_) origin_ = (screen_.Row() - 1) * kCols + (screen_.Col() - 1);
    Traces& traces = EntryTraces();
    if (traces.erasers > 0) {
      if (traces.entries.size() == kKeptEntries) {
        traces.entries.erase(traces.entries.begin());
        ++traces.dropped;
      }
      traces.entries.emplace_back();
      trace_ = traces.entries.size() - 1;
      KeepOrigin();
    }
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
  EchoTrace* Trace() {
    Traces& traces = EntryTraces();
    if (trace_ >= traces.entries.size()) return nullptr;
    return &traces.entries[trace_];
  }

  Screen& screen_;
  bool wrapPending_;
  int origin_ = 0;
  size_t shown_ = 0;
  size_t trace_ = SIZE_MAX;  // index in EntryTraces().entries, SIZE_MAX when not kept
};

}  // namespace

std::string InputLine(std::string_view prompt, bool questionMark) {
  ServiceTraps();
  Screen& screen = ConsoleScreen();
  for (;;) {
    for (char c : prompt) screen.Put(static_cast<uint8_t>(c));
    if (questionMark) {
      screen.Put('?');
      screen.Put(' ');
    }
    LineEdit line;
    Echo echo;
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
    for (char c : std::string_view("Redo from start")) screen.Put(static_cast<uint8_t>(c));
    screen.LineEnd();
  }
}

}  // namespace kelvara
