// Writing the terminal: the model's changed cells in their colours, the cursor,
// the size message, the bell and the final screen. Everything goes out through
// one buffer, written in one piece per frame.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "devices/tty/tty_impl.h"

namespace kelvara {

std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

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

namespace {

// `text` in lines of at most `width` columns, broken between words; a word
// longer than a line is cut.
std::vector<std::string> WrapText(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? text.size() : space + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

void TtyDevice::Impl::ShowSizeMessage() {
  const std::string text = "Kelvara needs a terminal of at least 80x25; this one is " +
                           std::to_string(cols) + "x" + std::to_string(rows) +
                           ". Enlarge it, or press q or Ctrl+C to quit.";
  std::vector<std::string> lines = WrapText(text, static_cast<size_t>(cols));
  if (lines.size() > static_cast<size_t>(rows)) lines.resize(static_cast<size_t>(rows));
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

void TtyDevice::Impl::MoveTo(int y, int x) {
  if (y == curY && x == curX) return;
  out += WithoutPadding(tiparm(cup.c_str(), y, x));
  curY = y;
  curX = x;
}

void TtyDevice::Impl::SetAttr(const TermAttr& want) {
  if (attrKnown && attr == want) return;
  // Attributes are switched off only all together, colours with them.
  if (!attrKnown || (attr.bold && !want.bold) || (attr.blink && !want.blink) ||
      (attr.reverse && !want.reverse)) {
    Emit(sgr0);
    attr = TermAttr{};
    attrKnown = true;
  }
  if (want.bold && !attr.bold) Emit(bold);
  if (want.blink && !attr.blink) Emit(blink);
  if (want.reverse && !attr.reverse) Emit(rev);
  if (want.fg != attr.fg && want.fg >= 0) out += WithoutPadding(tiparm(setaf.c_str(), want.fg));
  if (want.bg != attr.bg && want.bg >= 0) out += WithoutPadding(tiparm(setab.c_str(), want.bg));
  attr = want;
}

void TtyDevice::Impl::Draw() {
  const int oy = (rows - kRows) / 2;
  const int ox = (cols - kCols) / 2;
  if (!valid) {
    Emit(sgr0);
    attr = TermAttr{};
    attrKnown = true;
    Emit(clear);
    curY = curX = -1;
    cursorShown = -1;  // after a stop and a resume, whoever wrote last may have shown it
    for (auto& row : shown) row.fill(Shown{});
    valid = true;
  }
  // Unchanged cells of up to this many between two changed ones are written
  // again rather than jumped over: cheaper than another cursor move.
  constexpr int kBridge = 4;
  for (int r = 0; r < kRows; ++r) {
    auto differs = [&](int c) {
      const Cell& cell = model.At(r + 1, c + 1);
      const Shown& s = shown[static_cast<size_t>(r)][static_cast<size_t>(c)];
      return !s.valid || s.ch != cell.ch || s.attr != Attribute(cell.fg, cell.bg);
    };
    int c = 0;
    while (c < kCols) {
      if (!differs(c)) {
        ++c;
        continue;
      }
      int end = c;  // last changed cell of this run
      for (int j = c + 1; j < kCols && j - end <= kBridge + 1; ++j) {
        if (differs(j)) end = j;
      }
      for (int j = c; j <= end; ++j) {
        const int y = oy + r;
        const int x = ox + j;
        const Cell& cell = model.At(r + 1, j + 1);
        const uint8_t pcAttr = Attribute(cell.fg, cell.bg);
        if (skipLastCell && y == rows - 1 && x == cols - 1) continue;
        MoveTo(y, x);
        SetAttr(colourRule(pcAttr));
        out += glyphs[cell.ch];
        shown[static_cast<size_t>(r)][static_cast<size_t>(j)] = Shown{cell.ch, pcAttr, true};
        // After the last column the cursor waits to wrap: its place is not sure.
        if (x + 1 >= cols) {
          curY = curX = -1;
        } else {
          curX = x + 1;
        }
      }
      c = end + 1;
    }
  }
  if (modelCursor) {
    MoveTo(oy + model.Row() - 1, ox + model.Col() - 1);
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
  int last = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const uint8_t ch = s.At(r, c).ch;
      if (ch != ' ' && ch != 0 && ch != 255) last = r;
    }
  }
  for (int r = 1; r <= last; ++r) {
    int width = kCols;
    while (width > 0) {
      const uint8_t ch = s.At(r, width).ch;
      if (ch != ' ' && ch != 0 && ch != 255) break;
      --width;
    }
    for (int c = 1; c <= width; ++c) text += glyphs[s.At(r, c).ch];
    text += '\n';
  }
  Write(text.data(), text.size(), true);
}

}  // namespace kelvara
