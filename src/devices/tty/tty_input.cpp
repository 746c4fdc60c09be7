// Reading the terminal: its bytes go to the KeyDecoder as they arrive, and each
// wait sleeps in ppoll until the caller's deadline, a byte, a signal, or the
// Esc delay of bytes that wait in the decoder, whichever comes first.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "devices/tty/tty_impl.h"
#include "devices/tty_codes/keymap.h"

namespace kelvara {

namespace {

// A wait of `seconds` (> 0) as ppoll takes it, rounded up so that the clock
// has reached the deadline when it ends.
timespec WaitFor(double seconds) {
  constexpr double kLongest = 1e6;  // a wait this long wakes once, and waits again
  seconds = std::min(seconds, kLongest);
  const double whole = std::floor(seconds);
  timespec ts{static_cast<time_t>(whole), static_cast<long>(std::ceil((seconds - whole) * 1e9))};
  if (ts.tv_nsec >= 1'000'000'000) {
    ++ts.tv_sec;
    ts.tv_nsec = 0;
  }
  return ts;
}

}  // namespace

void TtyDevice::Impl::DefineKeys() {
  keys.emplace(EscDelayMs(std::getenv("ESCDELAY")) / 1000.0, utf8);
  const std::vector<TerminfoKey> entry = TerminfoKeys();
  // The keys the PC lacks are swallowed whole; where a string stands for more
  // than one key, the PC key wins, and the sequences known without the entry
  // win over both.
  for (const TerminfoKey& k : entry) {
    if (!PcKeyForCapability(k.capability.c_str())) keys->Define(k.bytes, std::nullopt);
  }
  for (const TerminfoKey& k : entry) {
    if (auto key = PcKeyForCapability(k.capability.c_str())) keys->Define(k.bytes, key);
  }
  for (const KeySequence& s : KnownSequences()) keys->Define(s.bytes, s.key);
}

std::optional<short> TtyDevice::Impl::Block(const timespec* timeout) {
  pollfd p{inFd, POLLIN, 0};
  const int n = ::ppoll(&p, 1, timeout, &waitMask);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return std::nullopt;
    TerminalGone();
  }
  return n == 0 ? 0 : p.revents;
}

void TtyDevice::Impl::ReadInput(short events) {
  if (events & (POLLERR | POLLNVAL)) TerminalGone();
  if (!(events & POLLIN)) TerminalGone();  // hung up with nothing left to read
  char buffer[4096];
  const ssize_t n = ::read(inFd, buffer, sizeof buffer);
  if (n > 0) {
    keys->Feed(std::string_view(buffer, static_cast<size_t>(n)), SecondsSinceStart());
    TakeReplies();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // In raw mode a read returns at least one byte: none is the end of the
  // input, which would otherwise be ready again at once, forever.
  TerminalGone();
}

bool TtyDevice::Impl::ReadBefore(double deadline) {
  for (;;) {
    const double now = SecondsSinceStart();
    if (now >= deadline) return false;
    const timespec ts = WaitFor(deadline - now);
    pollfd p{inFd, POLLIN, 0};
    const int n = ::ppoll(&p, 1, &ts, &waitMask);
    if (n < 0 && errno == EINTR && EndSignal() == 0) continue;
    if (n <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[4096];
    const ssize_t got = ::read(inFd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    keys->Feed(std::string_view(buffer, static_cast<size_t>(got)), SecondsSinceStart());
    return true;
  }
}

std::optional<PcKey> TtyDevice::Impl::Wait(double deadline) {
  for (;;) {
    CheckSignals();
    CheckJobControl();
    if (TakeResize()) OnResize();
    const double now = SecondsSinceStart();
    if (auto key = keys->Next(now)) return key;
    const double due = keys->Deadline();  // what waits in the decoder
    const double wake = std::min(deadline, due);
    timespec ts{0, 0};
    if (wake != kForever && wake > now) ts = WaitFor(wake - now);
    const std::optional<short> events = Block(wake == kForever ? nullptr : &ts);
    if (!events) continue;  // a signal, looked at on the next pass
    if (*events != 0) {
      ReadInput(*events);
      continue;
    }
    if (due <= deadline) continue;  // the decoder's bytes are due: the next pass takes them
    return std::nullopt;
  }
}

}  // namespace kelvara
