#include "devices/tty/tty_device.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "console/cp437.h"
#include "devices/tty/keymap.h"

namespace kelvara {

namespace {

// ASCII stand-ins by code, 32 codes a line.
constexpr char kStandIns[] =
    " oo*****#o#*****><|!PS-|^v><L-^v"   // 0-31
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 32-63
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 64-95
    "`abcdefghijklmnopqrstuvwxyz{|}~^"   // 96-127
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 128-159
    "aiounNao?--%%!<>.:#|++++++|+++++"   // 160-191
    "++++-++++++++=+++++++++++++#####"   // 192-223
    "aBGpSsutF0Od8fen=+><()/~o..Vn2# ";  // 224-255
static_assert(sizeof(kStandIns) == 257);

// The PC palette (black, blue, green, cyan, red, magenta, brown, grey) in the
// terminal's ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The signals that end the run, and the ones that ask for a new frame.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kRedrawSignals[] = {SIGWINCH, SIGCONT};

volatile sig_atomic_t gEndSignal = 0;
volatile sig_atomic_t gResized = 0;

extern "C" void OnEndSignal(int sig) {
  if (gEndSignal == 0) gEndSignal = sig;
}
extern "C" void OnRedrawSignal(int) {
  gResized = 1;
}

// What the terminal shows for a PC attribute: the colours and the attributes
// that stand in for brightness and blinking.
struct TermAttr {
  int fg = -1;  // ANSI colour, -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TermAttr&) const = default;
};

// A cell as the terminal is known to show it.
struct Shown {
  uint8_t ch = 0;
  uint8_t attr = 0;
  bool valid = false;
};

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

// A terminfo string with its padding ("$<5>") removed: no terminal this runs
// on needs delays, and the output is written in one piece.
std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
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

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

char AsciiStandIn(uint8_t code) {
  return kStandIns[code];
}

struct TtyDevice::Impl {
  Impl(int inFd, int outFd, const char* term);
  ~Impl() { Close(nullptr); }

  // --- signals ---
  void InstallSignals();
  void RestoreSignals();
  // Throws InputEnded when a signal has ended the run.
  void CheckSignals();
  [[noreturn]] void TerminalGone();

  double SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // --- input ---
  std::optional<PcKey> Wait(double deadline);
  // Reads what the terminal has sent into pending; returns the number of
  // characters and key codes the curses library delivered.
  int ReadInput();
  void Deliver(int rc, wint_t ch, bool afterEsc);
  // Blocks for input or a signal; returns poll's events, 0 on timeout.
  short Block(const timespec* timeout);

  // --- output ---
  void UpdateSize();
  void OnResize();
  void Refresh();
  void Draw();
  void ShowSizeMessage();
  void WaitForSizeChange();
  void MoveTo(int y, int x);
  void SetAttr(const TermAttr& a);
  TermAttr AttrFor(uint8_t pcAttr) const;
  void Emit(const std::string& cap) { out += cap; }
  void Flush();

  void Close(const Screen* finalScreen);
  void PrintFinalScreen(const Screen& screen);

  int inFd;
  int outFd;
  FILE* inFile = nullptr;
  FILE* outFile = nullptr;
  SCREEN* screen = nullptr;
  WINDOW* input = nullptr;  // a pad: reading from it never refreshes anything
  bool closed = false;
  bool interrupted = false;
  bool utf8 = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  sigset_t blocked{};
  sigset_t waitMask{};  // the mask during a wait: our signals let through
  sigset_t savedMask{};
  std::map<int, struct sigaction> savedActions;

  std::deque<PcKey> pending;
  std::map<int, PcKey> runtimeKeys;  // curses codes assigned at run time
  int emptyReads = 0;

  // Terminal capabilities.
  std::string cup, sgr0, bold, blink, rev, civis, cnorm, clear, bel, setaf, setab, op, smcup;
  int colours = 0;
  bool skipLastCell = false;  // auto margins without the newline glitch: the last cell scrolls
  std::array<std::string, 256> glyphs;

  // What the terminal shows.
  int rows = 24;
  int cols = 80;
  bool fits = false;
  bool valid = false;  // false: the terminal must be cleared and drawn anew
  std::array<std::array<Shown, kCols>, kRows> shown{};
  TermAttr attr;
  bool attrKnown = false;
  int curY = -1;  // terminal cursor, -1 when not known
  int curX = -1;
  int cursorShown = -1;  // -1 unknown
  std::string out;

  // The model last presented.
  Screen model;
  bool haveModel = false;
  bool modelCursor = false;
  uint64_t modelVersion = 0;
  const Screen* modelSource = nullptr;
};

TtyDevice::Impl::Impl(int in, int outfd, const char* term) : inFd(in), outFd(outfd) {
  const char* type = term ? term : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw TtyError(
        "TERM is not set; set it to the terminal's type, for example TERM=xterm-256color");
  }
  InstallSignals();
  const int inCopy = ::dup(inFd);
  const int outCopy = ::dup(outFd);
  inFile = inCopy >= 0 ? ::fdopen(inCopy, "r") : nullptr;
  outFile = outCopy >= 0 ? ::fdopen(outCopy, "w") : nullptr;
  if (inFile) screen = newterm(type, outFile, inFile);
  if (screen == nullptr) {
    if (inFile) std::fclose(inFile);
    if (outFile) std::fclose(outFile);
    RestoreSignals();
    throw TtyError(std::string("the terminal type \"") + type +
                   "\" (TERM) is not known to this system's terminal database; set TERM to a "
                   "known type, for example TERM=xterm-256color");
  }
  if (!std::getenv("ESCDELAY")) set_escdelay(25);
  raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as keys
  noecho();
  nonl();  // Enter arrives as 13
  input = newpad(1, 1);
  keypad(input, TRUE);  // also starts the alternate screen and keypad mode
  meta(input, TRUE);
  wtimeout(input, 0);

  for (const RuntimeKey& k : RuntimeKeys()) {
    int code = 0;
    const std::string fromTerminfo = Capability(k.capability);
    if (!fromTerminfo.empty()) code = key_defined(fromTerminfo.c_str());
    for (const char* seq : k.sequences) {
      const int defined = key_defined(seq);
      if (defined > 0) {
        if (code <= 0) code = defined;
        runtimeKeys[defined] = k.key;
        continue;
      }
      if (defined < 0) continue;  // clashes with a longer or shorter key
      if (code <= 0) code = 0x7000 + static_cast<int>(&k - RuntimeKeys().data());
      define_key(seq, code);
    }
    if (code > 0) runtimeKeys[code] = k.key;
  }

  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (size_t c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    glyphs[c] = utf8 ? GlyphUtf8(code) : std::string(1, AsciiStandIn(code));
  }

  cup = Capability("cup");
  sgr0 = WithoutPadding(tigetstr("sgr0"));
  bold = Capability("bold");
  blink = Capability("blink");
  rev = Capability("rev");
  civis = Capability("civis");
  cnorm = Capability("cnorm");
  clear = WithoutPadding(tigetstr("clear"));
  bel = Capability("bel");
  if (bel.empty()) bel = "\a";
  setaf = Capability("setaf");
  setab = Capability("setab");
  op = Capability("op");
  smcup = Capability("smcup");
  colours = (setaf.empty() || setab.empty()) ? 0 : tigetnum("colors");
  if (colours < 0) colours = 0;
  skipLastCell = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  if (cup.empty()) {
    Close(nullptr);
    throw TtyError(std::string("the terminal type \"") + type +
                   "\" cannot place the cursor; a full-screen terminal is needed");
  }
  UpdateSize();
}

void TtyDevice::Impl::InstallSignals() {
  sigemptyset(&blocked);
  for (int s : kEndSignals) sigaddset(&blocked, s);
  for (int s : kRedrawSignals) sigaddset(&blocked, s);
  // Blocked except while waiting, so a signal never cuts into a frame and
  // always wakes the wait that follows it.
  sigprocmask(SIG_BLOCK, &blocked, &savedMask);
  waitMask = savedMask;
  for (int s : kEndSignals) sigdelset(&waitMask, s);
  for (int s : kRedrawSignals) sigdelset(&waitMask, s);
  gEndSignal = 0;
  gResized = 0;
  auto install = [this](int sig, void (*handler)(int), bool keepIgnored) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the caller ignores (nohup, a shell's background job) stays ignored.
    if (keepIgnored && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(sig, &sa, nullptr);
    savedActions[sig] = old;
  };
  for (int s : kEndSignals) install(s, OnEndSignal, true);
  for (int s : kRedrawSignals) install(s, OnRedrawSignal, false);
}

void TtyDevice::Impl::RestoreSignals() {
  for (auto& [sig, action] : savedActions) sigaction(sig, &action, nullptr);
  savedActions.clear();
  // A signal still pending is not delivered to its old handler: the run is over.
  timespec zero{0, 0};
  while (sigtimedwait(&blocked, nullptr, &zero) > 0) {
  }
  sigprocmask(SIG_SETMASK, &savedMask, nullptr);
}

void TtyDevice::Impl::CheckSignals() {
  if (gEndSignal != 0) {
    interrupted = true;
    throw InputEnded{128 + gEndSignal};
  }
}

void TtyDevice::Impl::TerminalGone() {
  interrupted = true;
  throw InputEnded{kHangupStatus};
}

// --- input ---

void TtyDevice::Impl::Deliver(int rc, wint_t ch, bool afterEsc) {
  std::optional<PcKey> key;
  if (rc == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    if (auto it = runtimeKeys.find(code); it != runtimeKeys.end()) {
      key = it->second;
    } else {
      key = PcKeyForCursesKey(code);
    }
  } else if (ch == 27 && !afterEsc) {
    // Esc followed at once by a key is Alt with it; the curses library has
    // already waited the Esc delay for the rest of an escape sequence.
    wint_t next = 0;
    const int rc2 = wget_wch(input, &next);
    if (rc2 == OK) {
      if (auto alt = PcKeyForAlt(static_cast<char32_t>(next))) {
        pending.push_back(*alt);
        return;
      }
    }
    Deliver(OK, 27, true);
    if (rc2 != ERR) Deliver(rc2, next, true);
    return;
  } else if (ch < 128 || utf8) {
    key = PcKeyForChar(static_cast<char32_t>(ch));
  }
  if (key) pending.push_back(*key);
}

int TtyDevice::Impl::ReadInput() {
  int delivered = 0;
  for (;;) {
    wint_t ch = 0;
    const int rc = wget_wch(input, &ch);
    if (rc == ERR) return delivered;
    ++delivered;
    Deliver(rc, ch, false);
  }
}

short TtyDevice::Impl::Block(const timespec* timeout) {
  pollfd p{inFd, POLLIN, 0};
  const int n = ::ppoll(&p, 1, timeout, &waitMask);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return 0;
    TerminalGone();
  }
  return n == 0 ? 0 : p.revents;
}

std::optional<PcKey> TtyDevice::Impl::Wait(double deadline) {
  bool readable = false;  // the last wait ended with input to read
  bool hungUp = false;
  for (;;) {
    CheckSignals();
    if (gResized) OnResize();
    if (!pending.empty()) break;
    const int got = ReadInput();
    if (!pending.empty()) break;
    if (got > 0) {
      emptyReads = 0;  // keys the PC does not have
    } else if (readable) {
      // Readable, yet nothing came: at the end of the input a read returns 0
      // at once, forever. A partly received character waits in poll instead.
      if (hungUp) TerminalGone();
      int avail = 0;
      if (++emptyReads >= 2 && (::ioctl(inFd, FIONREAD, &avail) != 0 || avail == 0)) {
        TerminalGone();
      }
    }
    const double left = deadline - SecondsSinceStart();
    timespec ts{0, 0};
    if (left > 0 && deadline != kForever) {
      const double whole = std::floor(left);
      ts.tv_sec = static_cast<time_t>(whole);
      ts.tv_nsec = static_cast<long>((left - whole) * 1e9);
    }
    const short events = Block(deadline == kForever ? nullptr : &ts);
    readable = false;
    if (events == 0) {
      // The deadline, or a signal that the next pass looks at.
      if (left <= 0 && gEndSignal == 0 && !gResized) return std::nullopt;
      continue;
    }
    if (events & (POLLERR | POLLNVAL)) TerminalGone();
    if (!(events & POLLIN)) TerminalGone();  // hung up with nothing left to read
    readable = true;
    hungUp = (events & POLLHUP) != 0;
  }
  emptyReads = 0;
  const PcKey key = pending.front();
  pending.pop_front();
  return key;
}

// --- output ---

void TtyDevice::Impl::UpdateSize() {
  winsize ws{};
  if (::ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = LINES > 0 ? LINES : 24;
    cols = COLS > 0 ? COLS : 80;
  }
  // Keeps the library's idea of the size right for its own last words at the end.
  resize_term(rows, cols);
  fits = rows >= kRows && cols >= kCols;
}

void TtyDevice::Impl::OnResize() {
  gResized = 0;
  UpdateSize();
  valid = false;
  if (haveModel) Refresh();
}

void TtyDevice::Impl::Refresh() {
  while (!fits) {
    ShowSizeMessage();
    WaitForSizeChange();
  }
  Draw();
}

void TtyDevice::Impl::ShowSizeMessage() {
  std::string text = "Kelvara needs a terminal of at least 80x25; this one is " +
                     std::to_string(cols) + "x" + std::to_string(rows) + ".";
  if (static_cast<int>(text.size()) > cols) text.resize(static_cast<size_t>(cols));
  Emit(sgr0);
  attr = TermAttr{};
  attrKnown = true;
  Emit(clear);
  MoveTo(0, 0);
  out += text;
  curY = curX = -1;
  if (!civis.empty() && cursorShown != 0) {
    Emit(civis);
    cursorShown = 0;
  }
  valid = false;
  Flush();
}

void TtyDevice::Impl::WaitForSizeChange() {
  while (!gResized) {
    CheckSignals();
    const int got = ReadInput();
    if (gResized) break;
    const short events = Block(nullptr);
    if (events == 0) continue;
    if (events & (POLLERR | POLLNVAL)) TerminalGone();
    if (!(events & POLLIN)) TerminalGone();
    if (got == 0 && (events & POLLHUP) && ReadInput() == 0) TerminalGone();
  }
  CheckSignals();
  gResized = 0;
  UpdateSize();
}

void TtyDevice::Impl::MoveTo(int y, int x) {
  if (y == curY && x == curX) return;
  out += WithoutPadding(tiparm(cup.c_str(), y, x));
  curY = y;
  curX = x;
}

TermAttr TtyDevice::Impl::AttrFor(uint8_t pc) const {
  const int fg = pc & 15;
  const int bg = (pc >> 4) & 7;
  TermAttr a;
  a.blink = (pc & 0x80) != 0;
  if (colours >= 16) {
    a.fg = kAnsiOfPc[fg & 7] + (fg & 8);
    a.bg = kAnsiOfPc[bg];
  } else if (colours >= 8) {
    a.fg = kAnsiOfPc[fg & 7];
    a.bg = kAnsiOfPc[bg];
    a.bold = (fg & 8) != 0;
  } else {
    // No colours: bright text in bold, coloured backgrounds in reverse video.
    a.bold = (fg & 8) != 0;
    a.reverse = bg != 0;
  }
  return a;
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
        SetAttr(AttrFor(pcAttr));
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
  const bool ok = WriteAll(outFd, out.data(), out.size());
  out.clear();
  if (!ok) TerminalGone();
}

void TtyDevice::Impl::Close(const Screen* finalScreen) {
  if (closed) return;
  closed = true;
  out.clear();
  // Leave the attributes, colours and cursor as the terminal's defaults.
  Emit(sgr0);
  Emit(op);
  Emit(cnorm);
  WriteAll(outFd, out.data(), out.size());
  out.clear();
  if (screen) {
    endwin();  // the terminal's modes back, out of the alternate screen
    delscreen(screen);
    screen = nullptr;
  }
  if (inFile) std::fclose(inFile);
  if (outFile) std::fclose(outFile);
  inFile = outFile = nullptr;
  RestoreSignals();
  if (finalScreen && !interrupted) PrintFinalScreen(*finalScreen);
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
  WriteAll(outFd, text.data(), text.size());
}

// --- the device ---

TtyDevice::TtyDevice(int inFd, int outFd, const char* term)
    : impl_(std::make_unique<Impl>(inFd, outFd, term)) {}

TtyDevice::~TtyDevice() = default;

std::optional<PcKey> TtyDevice::LookForKey(double deadline) {
  return impl_->Wait(deadline);
}

std::optional<PcKey> TtyDevice::Sleep(double deadline) {
  return impl_->Wait(deadline);
}

double TtyDevice::Now() {
  return impl_->SecondsSinceStart();
}

void TtyDevice::Present(const Screen& screen, bool cursorVisible) {
  Impl& d = *impl_;
  d.CheckSignals();
  if (gResized) {
    gResized = 0;
    d.UpdateSize();
    d.valid = false;
  }
  if (d.haveModel && d.valid && &screen == d.modelSource && screen.Version() == d.modelVersion &&
      cursorVisible == d.modelCursor) {
    return;  // nothing new to show
  }
  d.model = screen;
  d.modelSource = &screen;
  d.modelVersion = screen.Version();
  d.modelCursor = cursorVisible;
  d.haveModel = true;
  d.Refresh();
}

void TtyDevice::Play(const Sound& sound) {
  // ErrorBeep is a 1000 Hz tone followed by a 750 Hz one: one bell for the pair.
  if (sound.kind == Sound::Kind::Beep || sound.frequency == 1000) {
    impl_->CheckSignals();
    impl_->Emit(impl_->bel);
    impl_->Flush();
  }
}

void TtyDevice::Close(const Screen* finalScreen) {
  impl_->Close(finalScreen);
}

bool TtyDevice::Interrupted() const {
  return impl_->interrupted;
}

}  // namespace kelvara
