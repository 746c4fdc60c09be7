#include "devices/tty_codes/frame_encoder.h"

#include <algorithm>
#include <utility>

namespace kelvara {

namespace {

// Whether `s` is one SGR sequence, "ESC [ parameters m": such sequences join
// into one.
bool PlainSgr(const std::string& s) {
  if (s.size() < 3 || s[0] != '\033' || s[1] != '[' || s.back() != 'm') return false;
  for (size_t i = 2; i + 1 < s.size(); ++i) {
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  }
  return true;
}

// Attribute changes gathered into as few sequences as they allow.
class SgrJoiner {
 public:
  explicit SgrJoiner(std::string& out) : out_(out) {}
  ~SgrJoiner() { Flush(); }
  SgrJoiner(const SgrJoiner&) = delete;
  SgrJoiner& operator=(const SgrJoiner&) = delete;
  void Add(const std::string& s) {
    if (s.empty()) return;
    if (!PlainSgr(s)) {
      Flush();
      out_ += s;
      return;
    }
    if (any_) params_ += ';';
    any_ = true;
    if (s.size() == 3) {
      params_ += '0';
    } else {
      params_.append(s, 2, s.size() - 3);
    }
  }

 private:
  void Flush() {
    if (!any_) return;
    out_ += "\033[";
    out_ += params_;
    out_ += 'm';
    params_.clear();
    any_ = false;
  }
  std::string& out_;
  std::string params_;
  bool any_ = false;
};

std::string RgbSgr(int base, int rgb) {
  return "\033[" + std::to_string(base) + ";2;" + std::to_string((rgb >> 16) & 255) + ";" +
         std::to_string((rgb >> 8) & 255) + ";" + std::to_string(rgb & 255) + "m";
}

// What a blank cell in `a` shows: its background (-1 the terminal's own), or
// in reverse video the cell's own attribute, kept apart from every other.
int32_t BlankLook(const TermAttr& a, uint8_t pcAttr) {
  if (a.reverse) return -2 - pcAttr;
  return a.bg;
}

}  // namespace

FrameEncoder::FrameEncoder(FrameCapabilities caps, CellLooks looks)
    : caps_(std::move(caps)), looks_(std::move(looks)) {
  for (size_t a = 0; a < 256; ++a) {
    blankLooks_[a] = BlankLook(looks_.attrs[a], static_cast<uint8_t>(a));
    blankGlyph_[a] = looks_.glyphs[a] == " ";
  }
}

void FrameEncoder::SetSize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  valid_ = false;
}

void FrameEncoder::ForgetCursorAndAttributes() {
  curY_ = curX_ = -1;
  attrKnown_ = false;
}

void FrameEncoder::SizeNotice(const std::vector<std::string>& lines, std::string& out) {
  out += caps_.sgr0;
  attr_ = TermAttr{};
  attrKnown_ = true;
  out += caps_.clear;
  for (size_t i = 0; i < lines.size(); ++i) {
    MoveTo(static_cast<int>(i), 0, out);
    out += lines[i];
    curY_ = curX_ = -1;
  }
  if (!caps_.civis.empty() && cursorShown_ != 0) {
    out += caps_.civis;
    cursorShown_ = 0;
  }
  valid_ = false;
}

const std::string& FrameEncoder::Parameterised(const std::string& cap, int n,
                                               std::array<std::string, 256>& cache) {
  const auto i = static_cast<size_t>(n);
  if (i >= cache.size()) {
    scratch_ = Filled(cap, n);
    return scratch_;
  }
  if (cache[i].empty()) cache[i] = Filled(cap, n);
  return cache[i];
}

void FrameEncoder::MoveTo(int y, int x, std::string& out) {
  if (y == curY_ && x == curX_) return;
  // The strings are made once: a frame of a few cells is mostly its move.
  if (y != cupY_ || x != cupX_) {
    cupMove_ = Filled(caps_.cup, y, x);
    cupY_ = y;
    cupX_ = x;
  }
  const std::string* best = &cupMove_;
  if (y == curY_ && curX_ >= 0) {
    // Along the row: a relative or a column move may be shorter.
    if (x > curX_ && !caps_.cuf.empty()) {
      const std::string& s = Parameterised(caps_.cuf, x - curX_, cufMoves_);
      if (s.size() < best->size()) best = &s;
    }
    if (!caps_.hpa.empty()) {
      const std::string& s = Parameterised(caps_.hpa, x, hpaMoves_);
      if (s.size() < best->size()) best = &s;
    }
  }
  out += *best;
  curY_ = y;
  curX_ = x;
}

void FrameEncoder::SetAttr(const TermAttr& want, std::string& out) {
  if (attrKnown_ && attr_ == want) return;
  SgrJoiner sgr(out);
  // Attributes are switched off only all together, colours with them.
  if (!attrKnown_ || (attr_.bold && !want.bold) || (attr_.blink && !want.blink) ||
      (attr_.reverse && !want.reverse) || (want.fg < 0 && attr_.fg >= 0) ||
      (want.bg < 0 && attr_.bg >= 0)) {
    sgr.Add(caps_.sgr0);
    attr_ = TermAttr{};
    attrKnown_ = true;
  }
  if (want.bold && !attr_.bold) sgr.Add(caps_.bold);
  if (want.blink && !attr_.blink) sgr.Add(caps_.blink);
  if (want.reverse && !attr_.reverse) sgr.Add(caps_.rev);
  if (want.fg != attr_.fg && want.fg >= 0) {
    sgr.Add(want.rgb ? RgbSgr(38, want.fg) : Filled(caps_.setaf, want.fg));
  }
  if (want.bg != attr_.bg && want.bg >= 0) {
    sgr.Add(want.rgb ? RgbSgr(48, want.bg) : Filled(caps_.setab, want.bg));
  }
  attr_ = want;
}

void FrameEncoder::SetBlankAttr(uint8_t pcAttr, std::string& out) {
  TermAttr want = looks_.attrs[pcAttr];
  if (attrKnown_ && !want.reverse && !attr_.reverse) {
    if (attr_.bg == want.bg) return;
    want.fg = attr_.fg;
    want.bold = attr_.bold;
    want.blink = attr_.blink;
  }
  SetAttr(want, out);
}

void FrameEncoder::ClearScreen(const ModelCells& cells, std::string& out) {
  // Where erasing fills in the current background, the screen is cleared in
  // the background most of its blank cells want, and those are then left
  // alone; elsewhere the cleared cells are the terminal's own, and written.
  // A terminal larger than the screen keeps its own background round it.
  int count[8] = {};
  uint8_t blankAttr[8] = {};
  if (looks_.erasesInBackground && rows_ == kRows && cols_ == kCols) {
    for (const auto& row : cells) {
      for (const Cell& cell : row) {
        const uint8_t a = Attribute(cell);
        if (!blankGlyph_[cell.ch] || looks_.attrs[a].reverse) continue;
        const int bg = (a >> 4) & 7;
        if (count[bg]++ == 0) blankAttr[bg] = a;
      }
    }
  }
  int most = 0;
  for (int bg = 1; bg < 8; ++bg) {
    if (count[bg] > count[most]) most = bg;
  }
  attrKnown_ = false;
  if (count[most] > 0) {
    SetAttr(TermAttr{}, out);
    SetBlankAttr(blankAttr[most], out);
  } else {
    SetAttr(TermAttr{}, out);
  }
  out += caps_.clear;
  curY_ = curX_ = -1;
  // Without erasing in colour the cleared cells show the terminal's default
  // background, the blank look -1 (BlankLook), which a cell can want only
  // with no colours.
  const Shown cleared = count[most] > 0
                            ? Shown{' ', blankAttr[most], true, blankLooks_[blankAttr[most]]}
                            : Shown{' ', 0, true, -1};
  for (auto& row : shown_) row.fill(cleared);
}

void FrameEncoder::DrawRow(const ModelCells& model, int r, std::string& out) {
  const int oy = (rows_ - kRows) / 2;
  const int ox = (cols_ - kCols) / 2;
  const auto& cells = model[static_cast<size_t>(r)];
  auto& seen = shown_[static_cast<size_t>(r)];
  const auto& termAttrs = looks_.attrs;
  const auto& glyphs = looks_.glyphs;
  auto attrOf = [&](int c) { return Attribute(cells[static_cast<size_t>(c)]); };
  auto blankAt = [&](int c) { return blankGlyph_[cells[static_cast<size_t>(c)].ch]; };
  auto differs = [&](int c) {
    const Cell& cell = cells[static_cast<size_t>(c)];
    const Shown& s = seen[static_cast<size_t>(c)];
    if (!s.valid) return true;
    const uint8_t a = Attribute(cell);
    if (blankGlyph_[cell.ch] && blankGlyph_[s.ch]) return s.blank != blankLooks_[a];
    return s.ch != cell.ch || s.attr != a;
  };
  auto record = [&](int c) {
    const uint8_t a = attrOf(c);
    seen[static_cast<size_t>(c)] = Shown{cells[static_cast<size_t>(c)].ch, a, true, blankLooks_[a]};
  };
  const int y = oy + r;
  const bool lastRow = looks_.skipLastCell && y == rows_ - 1 && ox + kCols == cols_;
  int c = 0;
  while (c < kCols) {
    if (!differs(c)) {
      ++c;
      continue;
    }
    // A run of blanks of one look: erased where that is shorter.
    if (blankAt(c) && looks_.erasesInBackground && !termAttrs[attrOf(c)].reverse) {
      const int32_t look = blankLooks_[attrOf(c)];
      int end = c;
      while (end + 1 < kCols && blankAt(end + 1) && blankLooks_[attrOf(end + 1)] == look) ++end;
      const int n = end - c + 1;
      int next = end + 1;
      while (next < kCols && !differs(next)) ++next;
      const bool toEnd = end == kCols - 1 && ox + kCols == cols_ && !caps_.el.empty();
      const std::string erase =
          toEnd ? caps_.el : (caps_.ech.empty() ? std::string() : Filled(caps_.ech, n));
      const size_t after = next < kCols && !toEnd ? 5 : 0;  // about a move past it
      if (!erase.empty() && erase.size() + after < static_cast<size_t>(n)) {
        MoveTo(y, ox + c, out);
        SetBlankAttr(attrOf(c), out);
        out += erase;
        for (int j = c; j <= end; ++j) record(j);
        if (toEnd) {
          for (int j = end + 1; j < kCols; ++j) record(j);
        }
        c = end + 1;
        continue;
      }
    }
    // Writes the cell; unchanged cells up to the next changed one are written
    // again when they take fewer bytes than a move and no colour change.
    const int x = ox + c;
    if (!(lastRow && c == kCols - 1)) {
      if (curY_ == y && curX_ >= 0 && curX_ < x && x - curX_ <= 4) {
        bool bridge = true;
        for (int j = curX_ - ox; j < c && bridge; ++j) {
          const uint8_t a = attrOf(j);
          bridge =
              blankAt(j)
                  ? (!termAttrs[a].reverse && termAttrs[a].bg == attr_.bg && !attr_.reverse)
                  : termAttrs[a] == attr_ && glyphs[cells[static_cast<size_t>(j)].ch].size() == 1;
        }
        if (bridge) {
          for (int j = curX_ - ox; j < c; ++j) out += glyphs[cells[static_cast<size_t>(j)].ch];
          curX_ = x;
        }
      }
      MoveTo(y, x, out);
      if (blankAt(c)) {
        SetBlankAttr(attrOf(c), out);
      } else {
        SetAttr(termAttrs[attrOf(c)], out);
      }
      out += glyphs[cells[static_cast<size_t>(c)].ch];
      record(c);
      // After the last column the cursor waits to wrap: its place is not sure.
      if (x + 1 >= cols_) {
        curY_ = curX_ = -1;
      } else {
        curX_ = x + 1;
      }
    }
    ++c;
  }
}

void FrameEncoder::Frame(const ModelCells& cells, uint32_t changedRows, int cursorRow,
                         int cursorCol, bool cursorVisible, std::string& out) {
  const int oy = (rows_ - kRows) / 2;
  const int ox = (cols_ - kCols) / 2;
  uint32_t todo = changedRows;
  if (!valid_) {
    cursorShown_ = -1;  // after a stop and a resume, whoever wrote last may have shown it
    ClearScreen(cells, out);
    valid_ = true;
    todo = (1u << kRows) - 1;
  }
  for (int r = 0; r < kRows; ++r) {
    if (todo & (1u << r)) DrawRow(cells, r, out);
  }
  if (cursorVisible) {
    MoveTo(oy + cursorRow - 1, ox + cursorCol - 1, out);
    if (cursorShown_ != 1 && !caps_.cnorm.empty()) {
      out += caps_.cnorm;
      cursorShown_ = 1;
    }
  } else if (cursorShown_ != 0 && !caps_.civis.empty()) {
    out += caps_.civis;
    cursorShown_ = 0;
  }
}

}  // namespace kelvara
