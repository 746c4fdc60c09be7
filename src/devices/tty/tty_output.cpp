// Writing the terminal: the frames and the size notice (their bytes made by
// the FrameEncoder from the entry's strings), the bell and the final screen.
// Everything goes out through one buffer, written in one piece per frame.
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
  frames->SizeNotice(SizeNoticeLines(cols, rows, "terminal"), out);
  Flush();
}

void TtyDevice::Impl::SetUpOutput(const char* term, std::array<std::string, 256> glyphs) {
  FrameCapabilities caps;
  caps.cup = Capability("cup");
  caps.cuf = Capability("cuf");
  caps.hpa = Capability("hpa");
  caps.el = Capability("el");
  caps.ech = Capability("ech");
  if (caps.ech.empty() && IsTmux(term)) caps.ech = kTmuxEch;
  caps.clear = clear;
  caps.sgr0 = sgr0;
  caps.bold = Capability("bold");
  caps.blink = Capability("blink");
  caps.rev = Capability("rev");
  caps.setaf = Capability("setaf");
  caps.setab = Capability("setab");
  caps.civis = Capability("civis");
  caps.cnorm = cnorm;
  caps.withParameters = WithParameters;
  CellLooks looks;
  looks.attrs = AttributesShown(caps);
  looks.glyphs = std::move(glyphs);
  looks.erasesInBackground = ErasesInBackground(HasFlag("bce"), term);
  looks.skipLastCell = LastCellScrolls(HasFlag("am"), HasFlag("xenl"));
  frames.emplace(std::move(caps), std::move(looks));
}

bool TtyDevice::Impl::TakeModel(const Screen& s, bool cursorVisible) {
  const bool sameScreen = haveModel && &s == modelSource && s.Version() >= modelVersion;
  if (sameScreen && frames->Known() && s.Version() == modelVersion &&
      cursorVisible == modelCursor) {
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

void TtyDevice::Impl::Draw() {
  frames->Frame(modelCells, dirtyRows, modelRow, modelCol, modelCursor, out);
  dirtyRows = 0;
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
    for (char ch : row) text += frames->Glyph(static_cast<uint8_t>(ch));
    text += '\n';
  }
  Write(text.data(), text.size(), true);
}

}  // namespace kelvara
