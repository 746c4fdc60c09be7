// Writing the terminal: the model's changed cells, the cursor, the size
// message, the bell and the final screen (the attributes and colours of the
// cells in colour_encoding.cpp). Everything goes out through one buffer,
// written in one piece per frame.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/size_notice.h"
#include "devices/tty/tty_impl.h"

namespace kelvara {

bool TtyDevice::Impl::Write(const char* data, size_t size, bool closing) {
  // A terminal that stops reading (a stalled connection, a paused pane) fills
  // its buffer: the wait for room lets the end signals in, like every wait.
  // While closing, the run is over: a signal, or a second with no byte taken,
  // gives the writing up instead.
  double giveUp = SecondsSinceStart() + 1.0;
  while (size > 0) {
    const ssize_t n = ::write(writeFd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      giveUp = SecondsSinceStart() + 1.0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    if (closing && SecondsSinceStart() >= giveUp) return false;
    pollfd p{writeFd, POLLOUT, 0};
    const timespec tick{0, 100'000'000};
    const int r = ::ppoll(&p, 1, closing ? &tick : nullptr, &waitMask);
    if (r < 0 && errno == EINTR) {
      if (closing) return false;
      CheckSignals();  // throws for an end signal
    } else if (r > 0 && (p.revents & (POLLERR | POLLNVAL | POLLHUP))) {
      return false;
    }
  }
  return true;
}

void TtyDevice::Impl::ShowSizeMessage() {
  const std::vector<std::string> lines = SizeNoticeLines(cols, rows, "terminal");
  Emit(sgr0);
  attr = TermAttr{};
  attrKnown = true;
  Emit(clear);
  for (size_t i = 0; i < lines.size(); ++i) {
    MoveTo(static_cast<int>(i), 0);
    out += lines[i];
    curY = curX = -1;
  }
  if (!civis.empty() && cursorShown != 0) {
    Emit(civis);
    cursorShown = 0;
  }
  valid = false;
  Flush();
}

void TtyDevice::Impl::SetUpOutput(const char* term) {
  el = Capability("el");
  ech = Capability("ech");
  cuf = Capability("cuf");
  hpa = Capability("hpa");
  erasesInBackground = ErasesInBackground(HasFlag("bce"), term);
  if (ech.empty() && IsTmux(term)) ech = kTmuxEch;
  SetUpColours();
}

bool TtyDevice::Impl::TakeModel(const Screen& s, bool cursorVisible) {
  const bool sameScreen = haveModel && &s == modelSource && s.Version() >= modelVersion;
  if (sameScreen && valid && s.Version() == modelVersion && cursorVisible == modelCursor) {
    return false;
  }
  for (int r = 0; r < kRows; ++r) {
    if (sameScreen && s.RowVersion(r + 1) <= modelVersion) continue;
    const Cell* from = &s.At(r + 1, 1);
    std::copy(from, from + kCols, modelCells[static_cast<size_t>(r)].begin());
    dirtyRows |= 1u << r;
  }
  modelRow = s.Row();
  modelCol = s.Col();
  modelSource = &s;
  modelVersion = s.Version();
  modelCursor = cursorVisible;
  haveModel = true;
  return true;
}

const std::string& TtyDevice::Impl::Parameterised(const std::string& cap, int n,
                                                  std::array<std::string, 256>& cache) {
  const auto i = static_cast<size_t>(n);
  if (i >= cache.size()) {
    scratch = WithParameters(cap, n);
    return scratch;
  }
  if (cache[i].empty()) cache[i] = WithParameters(cap, n);
  return cache[i];
}

void TtyDevice::Impl::MoveTo(int y, int x) {
  if (y == curY && x == curX) return;
  // The strings are made once: a frame of a few cells is mostly its move.
  if (y != cupY || x != cupX) {
    cupMove = WithParameters(cup, y, x);
    cupY = y;
    cupX = x;
  }
  const std::string* best = &cupMove;
  if (y == curY && curX >= 0) {
    // Along the row: a relative or a column move may be shorter.
    if (x > curX && !cuf.empty()) {
      const std::string& s = Parameterised(cuf, x - curX, cufMoves);
      if (s.size() < best->size()) best = &s;
    }
    if (!hpa.empty()) {
      const std::string& s = Parameterised(hpa, x, hpaMoves);
      if (s.size() < best->size()) best = &s;
    }
  }
  out += *best;
  curY = y;
  curX = x;
}

void TtyDevice::Impl::ClearScreen() {
  // Where erasing fills in the current background, the screen is cleared in
  // the background most of its blank cells want, and those are then left
  // alone; elsewhere the cleared cells are the terminal's own, and written.
  // A terminal larger than the screen keeps its own background round it.
  int count[8] = {};
  uint8_t blankAttr[8] = {};
  if (erasesInBackground && rows == kRows && cols == kCols) {
    for (const auto& row : modelCells) {
      for (const Cell& cell : row) {
        const uint8_t a = Attribute(cell);
        if (!blankGlyph[cell.ch] || termAttrs[a].reverse) continue;
        const int bg = (a >> 4) & 7;
        if (count[bg]++ == 0) blankAttr[bg] = a;
      }
    }
  }
  int most = 0;
  for (int bg = 1; bg < 8; ++bg) {
    if (count[bg] > count[most]) most = bg;
  }
  attrKnown = false;
  if (count[most] > 0) {
    SetAttr(TermAttr{});
    SetBlankAttr(blankAttr[most]);
  } else {
    SetAttr(TermAttr{});
  }
  Emit(clear);
  curY = curX = -1;
  // Without erasing in colour the cleared cells show the terminal's default
  // background, the blank look -1 (BlankLook), which a cell can want only
  // with no colours.
  const Shown cleared = count[most] > 0
                            ? Shown{' ', blankAttr[most], true, blankLooks[blankAttr[most]]}
                            : Shown{' ', 0, true, -1};
  for (auto& row : shown) row.fill(cleared);
}

void TtyDevice::Impl::DrawRow(int r) {
  const int oy = (rows - kRows) / 2;
  const int ox = (cols - kCols) / 2;
  const auto& cells = modelCells[static_cast<size_t>(r)];
  auto& seen = shown[static_cast<size_t>(r)];
  auto attrOf = [&](int c) { return Attribute(cells[static_cast<size_t>(c)]); };
  auto blankAt = [&](int c) { return blankGlyph[cells[static_cast<size_t>(c)].ch]; };
  auto differs = [&](int c) {
    const Cell& cell = cells[static_cast<size_t>(c)];
    const Shown& s = seen[static_cast<size_t>(c)];
    if (!s.valid) return true;
    const uint8_t a = Attribute(cell);
    if (blankGlyph[cell.ch] && blankGlyph[s.ch]) return s.blank != blankLooks[a];
    return s.ch != cell.ch || s.attr != a;
  };
  auto record = [&](int c) {
    const uint8_t a = attrOf(c);
    seen[static_cast<size_t>(c)] = Shown{cells[static_cast<size_t>(c)].ch, a, true, blankLooks[a]};
  };
  const int y = oy + r;
  const bool lastRow = skipLastCell && y == rows - 1 && ox + kCols == cols;
  int c = 0;
  while (c < kCols) {
    if (!differs(c)) {
      ++c;
      continue;
    }
    // A run of blanks of one look: erased where that is shorter.
    if (blankAt(c) && erasesInBackground && !termAttrs[attrOf(c)].reverse) {
      const int32_t look = blankLooks[attrOf(c)];
      int end = c;
      while (end + 1 < kCols && blankAt(end + 1) && blankLooks[attrOf(end + 1)] == look) ++end;
      const int n = end - c + 1;
      int next = end + 1;
      while (next < kCols && !differs(next)) ++next;
      const bool toEnd = end == kCols - 1 && ox + kCols == cols && !el.empty();
      const std::string erase = toEnd ? el : (ech.empty() ? std::string() : WithParameters(ech, n));
      const size_t after = next < kCols && !toEnd ? 5 : 0;  // about a move past it
      if (!erase.empty() && erase.size() + after < static_cast<size_t>(n)) {
        MoveTo(y, ox + c);
        SetBlankAttr(attrOf(c));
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
      if (curY == y && curX >= 0 && curX < x && x - curX <= 4) {
        bool bridge = true;
        for (int j = curX - ox; j < c && bridge; ++j) {
          const uint8_t a = attrOf(j);
          bridge =
              blankAt(j)
                  ? (!termAttrs[a].reverse && termAttrs[a].bg == attr.bg && !attr.reverse)
                  : termAttrs[a] == attr && glyphs[cells[static_cast<size_t>(j)].ch].size() == 1;
        }
        if (bridge) {
          for (int j = curX - ox; j < c; ++j) out += glyphs[cells[static_cast<size_t>(j)].ch];
          curX = x;
        }
      }
      MoveTo(y, x);
      if (blankAt(c)) {
        SetBlankAttr(attrOf(c));
      } else {
        SetAttr(termAttrs[attrOf(c)]);
      }
      out += glyphs[cells[static_cast<size_t>(c)].ch];
      record(c);
      // After the last column the cursor waits to wrap: its place is not sure.
      if (x + 1 >= cols) {
        curY = curX = -1;
      } else {
        curX = x + 1;
      }
    }
    ++c;
  }
}

void TtyDevice::Impl::Draw() {
  const int oy = (rows - kRows) / 2;
  const int ox = (cols - kCols) / 2;
  uint32_t todo = dirtyRows;
  dirtyRows = 0;
  if (!valid) {
    cursorShown = -1;  // after a stop and a resume, whoever wrote last may have shown it
    ClearScreen();
    valid = true;
    todo = (1u << kRows) - 1;
  }
  for (int r = 0; r < kRows; ++r) {
    if (todo & (1u << r)) DrawRow(r);
  }
  if (modelCursor) {
    MoveTo(oy + modelRow - 1, ox + modelCol - 1);
    if (cursorShown != 1 && !cnorm.empty()) {
      Emit(cnorm);
      cursorShown = 1;
    }
  } else if (cursorShown != 0 && !civis.empty()) {
    Emit(civis);
    cursorShown = 0;
  }
  Flush();
}

void TtyDevice::Impl::Flush() {
  if (out.empty()) return;
  const bool ok = Write(out.data(), out.size(), false);
  out.clear();
  if (!ok) TerminalGone();
}

void TtyDevice::Impl::Bell() {
  Emit(bel);
  Flush();
}

void TtyDevice::Impl::PrintFinalScreen(const Screen& s) {
  // The last frame went with the alternate screen; its text is written again
  // on the normal screen. A terminal without an alternate screen still shows
  // the frame, centred: it is cleared first so the text stands at the top.
  std::string text;
  if (smcup.empty()) text += clear;
  for (const std::string& row : FinalScreenRows(s)) {
    for (char ch : row) text += glyphs[static_cast<uint8_t>(ch)];
    text += '\n';
  }
  Write(text.data(), text.size(), true);
}

}  // namespace kelvara
