// Taking the terminal over and giving it back, and the Device calls. The curses
// library serves for the set-up only (the terminal's modes, keypad mode, the
// alternate screen) and for the terminfo capabilities; the device reads the
// keys and writes the frames itself.
#include "devices/tty/tty_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/cp437.h"
#include "devices/tty_codes/ascii_stand_ins.h"
#include "devices/tty/tty_impl.h"

// After the rest: it defines macros with common names.
#include <term.h>

namespace kelvara {

namespace {

// LINES and COLUMNS set to 80x25 for its lifetime, then as they were.
class EnvironmentSize {
 public:
  EnvironmentSize() : lines_(Get("LINES")), columns_(Get("COLUMNS")) {
    ::setenv("LINES", std::to_string(kRows).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(kCols).c_str(), 1);
  }
  ~EnvironmentSize() {
    Put("LINES", lines_);
    Put("COLUMNS", columns_);
  }
  EnvironmentSize(const EnvironmentSize&) = delete;
  EnvironmentSize& operator=(const EnvironmentSize&) = delete;

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void Put(const char* name, const std::optional<std::string>& v) {
    if (v) {
      ::setenv(name, v->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::optional<std::string> lines_, columns_;
};

}  // namespace

TtyDevice::Impl::Impl(int in, int outfd, const char* term) : inFd(in), outFd(outfd) {
  const char* type = term ? term : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw TtyError(
        "TERM is not set; set it to the terminal's type, for example TERM=xterm-256color");
  }
  colourPreference = ColourPreferenceFromEnvironment();
  InstallSignals();
  haveShellModes = ::tcgetattr(inFd, &shellModes) == 0;
  if (const char* name = ::ttyname(outFd)) {
    writeFd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (writeFd < 0) writeFd = ::dup(outFd);  // blocking: the best there is
  const int inCopy = ::dup(inFd);
  const int outCopy = ::dup(outFd);
  inFile = inCopy >= 0 ? ::fdopen(inCopy, "r") : nullptr;
  outFile = outCopy >= 0 ? ::fdopen(outCopy, "w") : nullptr;
  // The library sizes its own screens to what it takes for the terminal's
  // size (LINES and COLUMNS, else the terminal's), though nothing is drawn
  // through them: a huge size would cost memory by the cell. It is told 80x25
  // while it sets up (UpdateSize tells it the real size, up to that), and the
  // environment is given back as it was.
  if (inFile) {
    const EnvironmentSize keep;
    screen = newterm(type, outFile, inFile);
  }
  if (screen == nullptr) {
    if (inFile) std::fclose(inFile);
    if (outFile) std::fclose(outFile);
    if (writeFd >= 0) ::close(writeFd);
    RestoreSignals();
    int known = 0;
    if (setupterm(type, outFd, &known) == OK) del_curterm(cur_term);
    if (known == 1) {
      throw TtyError(std::string("the terminal library cannot take over this terminal (\"") + type +
                     "\")");
    }
    throw TtyError(std::string("the terminal type \"") + type +
                   "\" (TERM) is not known to this system's terminal database; set TERM to a "
                   "known type, for example TERM=xterm-256color");
  }
  if (!std::getenv("ESCDELAY")) set_escdelay(25);
  raw();  // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as keys
  noecho();
  nonl();  // Enter arrives as 13
  input = newpad(1, 1);
  keypad(input, TRUE);  // the keypad's keys send the sequences of the terminfo entry
  meta(input, TRUE);
  haveProgModes = ::tcgetattr(inFd, &progModes) == 0;

  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  DefineKeys();
  for (size_t c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    glyphs[c] = utf8 ? GlyphUtf8(code) : std::string(1, AsciiStandIn(code));
  }

  cup = Capability("cup");
  sgr0 = Capability("sgr0");
  bold = Capability("bold");
  blink = Capability("blink");
  rev = Capability("rev");
  civis = Capability("civis");
  cnorm = Capability("cnorm");
  clear = Capability("clear");
  bel = Capability("bel");
  if (bel.empty()) bel.assign(1, '\a');
  setaf = Capability("setaf");
  setab = Capability("setab");
  op = Capability("op");
  smcup = Capability("smcup");
  rmcup = Capability("rmcup");
  smkx = Capability("smkx");
  rmkx = Capability("rmkx");
  SetUpOutput(type);
  skipLastCell = LastCellScrolls(tigetflag("am") > 0, tigetflag("xenl") > 0);
  if (cup.empty()) {
    Close(nullptr);
    throw TtyError(std::string("the terminal type \"") + type +
                   "\" cannot place the cursor; a full-screen terminal is needed");
  }
  UpdateSize();
}

void TtyDevice::Impl::Close(const Screen* finalScreen) {
  if (closed) return;
  closed = true;
  out.clear();
  // Leave the attributes, colours and cursor as the terminal's defaults.
  Emit(sgr0);
  Emit(op);
  Emit(cnorm);
  const bool reading = Write(out.data(), out.size(), true);
  out.clear();
  if (screen) {
    if (reading) {
      endwin();  // the terminal's modes back, out of the alternate screen
    } else if (haveShellModes) {
      // The library's own output would wait for the terminal forever: the
      // modes are given back without it.
      ::tcsetattr(inFd, TCSANOW, &shellModes);
    }
    delscreen(screen);
    screen = nullptr;
  }
  if (inFile) std::fclose(inFile);
  if (outFile) std::fclose(outFile);
  inFile = outFile = nullptr;
  RestoreSignals();
  if (finalScreen && !interrupted) PrintFinalScreen(*finalScreen);
  if (writeFd >= 0) ::close(writeFd);
  writeFd = -1;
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
  if (d.TakeModel(screen, cursorVisible)) d.Refresh();
}

void TtyDevice::Play(const Sound& sound) {
  if (!RingsBell(sound)) return;
  impl_->CheckSignals();
  impl_->Bell();
}

void TtyDevice::Close(const Screen* finalScreen) {
  impl_->Close(finalScreen);
}

bool TtyDevice::Interrupted() const {
  return impl_->interrupted;
}

int TtyDevice::SignalStatus() const {
  return gEndSignal != 0 ? 128 + gEndSignal : 0;
}

}  // namespace kelvara
