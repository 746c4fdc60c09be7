// The signals that end the run or ask for a new frame, stopping and going on
// again (job control), and the terminal's size.
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <iterator>
#include <vector>

#include "console/size_notice.h"
#include "devices/tty/tty_impl.h"

namespace kelvara {

namespace {

// Set by the signal handlers, looked at between waits.
volatile sig_atomic_t gEndSignal = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gStopAsked = 0;  // SIGTSTP
volatile sig_atomic_t gContinued = 0;  // SIGCONT

// The signals that end the run: every one that can come from outside and
// whose default action would end the program with the terminal left raw
// (SIGRTMIN and SIGRTMAX are not constants, EndSignals adds the real-time
// ones). The faults a program causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGSYS, SIGTRAP) keep their default action: they cannot be waited out.
constexpr int kFixedEndSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGINT,    SIGPIPE,
                                    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                    SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};
// Looked at between waits like the end signals: a new size, going on after a
// stop, and a request to stop (the terminal library's own handler for it would
// do the terminal's work inside the handler, at any point of a frame).
constexpr int kRedrawSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};

const std::vector<int>& EndSignals() {
  static const std::vector<int> all = [] {
    std::vector<int> v(std::begin(kFixedEndSignals), std::end(kFixedEndSignals));
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) v.push_back(s);
    return v;
  }();
  return all;
}

extern "C" void OnEndSignal(int sig) {
  if (gEndSignal == 0) gEndSignal = sig;
}
extern "C" void OnResizeSignal(int) {
  gResized = 1;
}
extern "C" void OnContinueSignal(int) {
  gContinued = 1;
}
extern "C" void OnStopSignal(int) {
  gStopAsked = 1;
}

}  // namespace

int EndSignal() {
  return gEndSignal;
}

bool TakeResize() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

void TtyDevice::Impl::InstallSignals() {
  sigemptyset(&blocked);
  sigemptyset(&endSet);
  for (int s : EndSignals()) sigaddset(&endSet, s);
  for (int s : EndSignals()) sigaddset(&blocked, s);
  for (int s : kRedrawSignals) sigaddset(&blocked, s);
  // Blocked except while waiting, so a signal never cuts into a frame and
  // always wakes the wait that follows it.
  sigprocmask(SIG_BLOCK, &blocked, &savedMask);
  waitMask = savedMask;
  for (int s : EndSignals()) sigdelset(&waitMask, s);
  for (int s : kRedrawSignals) sigdelset(&waitMask, s);
  gEndSignal = 0;
  gResized = 0;
  gStopAsked = 0;
  gContinued = 0;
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
  for (int s : EndSignals()) install(s, OnEndSignal, true);
  // A request to stop is looked at between waits like the rest
  // (CheckJobControl); one the caller ignores (no job control) stays ignored.
  install(SIGWINCH, OnResizeSignal, false);
  install(SIGCONT, OnContinueSignal, false);
  install(SIGTSTP, OnStopSignal, true);
}

void TtyDevice::Impl::RestoreSignals() {
  for (auto& [sig, action] : savedActions) sigaction(sig, &action, nullptr);
  savedActions.clear();
  // A signal still pending is not delivered to its old handler: the run is
  // over, and the first end signal among them gives the exit status.
  timespec zero{0, 0};
  for (;;) {
    const int sig = sigtimedwait(&blocked, nullptr, &zero);
    if (sig <= 0) break;
    if (gEndSignal == 0 && sigismember(&endSet, sig) == 1) gEndSignal = sig;
  }
  if (gEndSignal != 0) interrupted = true;
  sigprocmask(SIG_SETMASK, &savedMask, nullptr);
}

void TtyDevice::Impl::CheckSignals() {
  // A wait that finds input ready, or keys already waiting, never lets the
  // blocked signals through: those pending are let in here.
  sigset_t pending;
  sigpending(&pending);
  bool any = false;
  for (int s : EndSignals()) any = any || sigismember(&pending, s) == 1;
  for (int s : kRedrawSignals) any = any || sigismember(&pending, s) == 1;
  if (any) {
    sigset_t held;
    sigprocmask(SIG_SETMASK, &waitMask, &held);
    sigprocmask(SIG_SETMASK, &held, nullptr);
  }
  if (gEndSignal != 0) {
    interrupted = true;
    throw InputEnded{128 + gEndSignal};
  }
}

bool TtyDevice::Impl::InForeground() const {
  // A terminal that is not the controlling one has no job control: it is ours.
  const pid_t group = ::tcgetpgrp(inFd);
  return group < 0 || group == ::getpgrp();
}

void TtyDevice::Impl::EmitTakeOver(bool enterScreen) {
  if (enterScreen) {
    Emit(smcup);
    PushKeyboard();  // on the alternate screen, whose keyboard flags are its own
  } else {
    // Stopped from outside, the flags stayed pushed, unless the terminal was
    // reset meanwhile: popped and pushed, they are pushed once either way.
    PopKeyboard();
    PushKeyboard();
  }
  // A known state whatever ran before: the plain character set, insert mode
  // off, the margins as the entry has them.
  Emit(enacs);
  Emit(rmir);
  Emit(margins);
  Emit(smkx);
}

void TtyDevice::Impl::EmitGiveBack() {
  // The terminal as it was found: attributes, colours, cursor, keypad mode,
  // the normal screen, the cursor at the start of the last line for the
  // shell's prompt (where the terminal has no alternate screen, below the
  // frame left on it).
  PopKeyboard();
  Emit(sgr0);
  Emit(op);
  Emit(cnorm);
  frames->MoveTo(rows - 1, 0, out);
  Emit(rmkx);
  Emit(rmcup);
  out += '\r';
  frames->ForgetCursorAndAttributes();
}

void TtyDevice::Impl::TakeTerminal(bool enterScreen) {
  // The shell may have put its own modes back while the program was stopped.
  if (haveProgModes) ::tcsetattr(inFd, TCSADRAIN, &progModes);
  EmitTakeOver(enterScreen);
  Flush();
  frames->Forget();
  gResized = 1;  // the next pass of the wait draws the whole screen (at its size now)
}

void TtyDevice::Impl::StopForShell() {
  out.clear();
  EmitGiveBack();
  Write(out.data(), out.size(), true);
  out.clear();
  if (haveShellModes) ::tcsetattr(inFd, TCSADRAIN, &shellModes);
  // Stops here until continued. Continued in the background, the terminal
  // is the shell's: stopped again, as a background job reading it would be.
  do {
    ::raise(SIGSTOP);
  } while (!InForeground());
  // The continue signal this brings, still held, is answered here.
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  const timespec zero{0, 0};
  while (::sigtimedwait(&cont, nullptr, &zero) > 0) {
  }
  gContinued = 0;
  TakeTerminal(true);
}

void TtyDevice::Impl::CheckJobControl() {
  if (gStopAsked) {
    gStopAsked = 0;
    StopForShell();
  }
  if (gContinued) {
    // Stopped from outside (SIGSTOP cannot be caught) and continued: the
    // modes are applied again and the screen drawn anew, when the terminal is
    // ours; in the background it is left to the shell.
    gContinued = 0;
    if (InForeground()) TakeTerminal(false);
  }
}

void TtyDevice::Impl::TerminalGone() {
  interrupted = true;
  throw InputEnded{kHangupStatus};
}

void TtyDevice::Impl::UpdateSize() {
  winsize ws{};
  if (::ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    // A terminal that does not tell its size: the size its entry gives.
    rows = Number("lines") > 0 ? Number("lines") : 24;
    cols = Number("cols") > 0 ? Number("cols") : 80;
  }
  fits = rows >= kRows && cols >= kCols;
  frames->SetSize(rows, cols);
}

void TtyDevice::Impl::OnResize() {
  UpdateSize();
  if (haveModel) Refresh();
}

void TtyDevice::Impl::Refresh() {
  while (!fits) {
    ShowSizeMessage();
    WaitForSizeChange();
  }
  Draw();
}

// Keys typed meanwhile are typed blind: they are dropped, but for q and
// Ctrl+C, which end the program (as it was never shown, with no last screen).
void TtyDevice::Impl::WaitForSizeChange() {
  while (!gResized) {
    CheckSignals();
    CheckJobControl();
    if (gResized) break;
    const std::optional<short> events = Block(nullptr);
    if (events && *events != 0) ReadInput(*events);
    while (const std::optional<PcKey> key = keys->Next(SecondsSinceStart())) {
      if (QuitsSizeNotice(*key)) {
        interrupted = true;
        throw InputEnded{0};
      }
    }
  }
  CheckSignals();
  gResized = 0;
  // What came meanwhile and was not read yet was typed blind too: the input
  // waiting in the terminal and in the decoder goes.
  ::tcflush(inFd, TCIFLUSH);
  while (keys->Next(kForever)) {
  }
  UpdateSize();
}

}  // namespace kelvara
