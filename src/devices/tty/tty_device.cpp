// Taking the terminal over and giving it back, and the Device calls. The
// terminal's entry in the terminfo database gives the capabilities; the device
// sets the terminal's modes, reads the keys and writes the frames itself.
#include "devices/tty/tty_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/quoted.h"
#include "devices/tty/tty_impl.h"
#include "devices/tty_codes/ascii_stand_ins.h"

namespace kelvara {

termios ProgramModes(const termios& found) {
  termios m = found;
  // Every key as typed, none taken by the line discipline: no line editing,
  // no signals from Ctrl+C, Ctrl+Z or Ctrl+\, no flow control from Ctrl+S and
  // Ctrl+Q, no break or parity marks in the input.
  m.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  m.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  // The frames go out as written: no newline becomes CR LF.
  m.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  // A read returns as soon as one byte is there.
  m.c_cc[VMIN] = 1;
  m.c_cc[VTIME] = 0;
  return m;
}

double EscDelayMs(const char* escdelay) {
  constexpr double kDefault = 25;
  if (escdelay == nullptr || *escdelay < '0' || *escdelay > '9') return kDefault;
  errno = 0;
  char* end = nullptr;
  const long ms = std::strtol(escdelay, &end, 10);
  if (*end != '\0' || errno == ERANGE || ms > INT_MAX) return kDefault;
  return static_cast<double>(ms);
}

TtyDevice::Impl::Impl(int in, int outfd, const char* term) : inFd(in), outFd(outfd) {
  const char* type = term ? term : std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    throw TtyError(
        "TERM is not set; set it to the terminal's type, for example TERM=xterm-256color");
  }
  colourPreference = ColourPreferenceFromEnvironment(colourWarning);
  switch (LoadEntry(type, outFd)) {
    case EntryLoad::Loaded:
      haveEntry = true;
      break;
    case EntryLoad::Unusable:
      ShowColourWarning();
      throw TtyError("the terminal type \"" + Escaped(type) +
                     "\" (TERM) cannot show a screen; a full-screen terminal is needed");
    case EntryLoad::Unknown:
      ShowColourWarning();
      throw TtyError("the terminal type \"" + Escaped(type) +
                     "\" (TERM) is not known to this system's terminal database; set TERM to a "
                     "known type, for example TERM=xterm-256color");
  }
  if (Capability("cup").empty()) {
    ReleaseEntry();
    haveEntry = false;
    ShowColourWarning();
    throw TtyError("the terminal type \"" + Escaped(type) +
                   "\" cannot place the cursor; a full-screen terminal is needed");
  }
  InstallSignals();
  haveShellModes = ::tcgetattr(inFd, &shellModes) == 0;
  if (const char* name = ::ttyname(outFd)) {
    writeFd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (writeFd < 0) writeFd = ::dup(outFd);  // blocking: the best there is

  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  DefineKeys();
  std::array<std::string, 256> glyphs;
  for (size_t c = 0; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    glyphs[c] = utf8 ? GlyphUtf8(code) : std::string(1, AsciiStandIn(code));
  }

  sgr0 = Capability("sgr0");
  cnorm = Capability("cnorm");
  clear = Capability("clear");
  bel = Capability("bel");
  if (bel.empty()) bel.assign(1, '\a');
  op = Capability("op");
  smcup = Capability("smcup");
  rmcup = Capability("rmcup");
  smkx = Capability("smkx");
  rmkx = Capability("rmkx");
  enacs = Capability("enacs");
  rmir = Capability("rmir");
  const bool autoMargins = HasFlag("am");
  // Auto margins on when the entry says the terminal has them, for the
  // bottom-right cell's rule; off when it says not.
  const std::string smam = Capability("smam"), rmam = Capability("rmam");
  if (!smam.empty() && !rmam.empty()) margins = autoMargins ? smam : rmam;
  SetUpOutput(type, std::move(glyphs));
  UpdateSize();

  if (haveShellModes) {
    progModes = ProgramModes(shellModes);
    haveProgModes = ::tcsetattr(inFd, TCSADRAIN, &progModes) == 0;
  }
  EmitTakeOver(true);
  // Written as when closing: a terminal that takes nothing now ends the run at
  // the first frame, not here.
  Write(out.data(), out.size(), true);
  out.clear();
  tookOver = true;
  AskKeyboardProtocol();
}

void TtyDevice::Impl::Close(const Screen* finalScreen) {
  if (closed) return;
  closed = true;
  out.clear();
  if (tookOver) {
    TakeOwedAnswer();
    EmitGiveBack();
  }
  Write(out.data(), out.size(), true);
  out.clear();
  // The bytes written have been through the line discipline already: the
  // modes found go back at once, even to a terminal that has stopped reading.
  if (haveShellModes) ::tcsetattr(inFd, TCSANOW, &shellModes);
  RestoreSignals();
  if (finalScreen && !interrupted) PrintFinalScreen(*finalScreen);
  if (writeFd >= 0) ::close(writeFd);
  writeFd = -1;
  if (haveEntry) ReleaseEntry();
  haveEntry = false;
  // Said once the terminal is the shell's again, below the last screen,
  // where it is read.
  ShowColourWarning();
}

void TtyDevice::Impl::ShowColourWarning() {
  SayKeptLines(colourWarning);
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
  if (TakeResize()) d.UpdateSize();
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

int TtyDevice::ExitStatus(int status) const {
  return SignalStatus() != 0 ? SignalStatus() : status;
}

int TtyDevice::SignalStatus() const {
  return EndSignal() != 0 ? 128 + EndSignal() : 0;
}

}  // namespace kelvara
