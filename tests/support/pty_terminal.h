// The terminal device's tests on a pseudo-terminal: the device on its terminal
// side, in the test's process or in a child of it, the test playing the
// terminal on the other; key names, the terminal's modes, environment
// variables set for a test, and waiting for a condition with a deadline.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "console/pc_keys.h"
#include "devices/tty/tty_device.h"

namespace kelvara {

// The key of a name of the replay scripts ("Ctrl+C", "F1").
inline PcKey Named(const char* name) {
  auto key = KeyByName(name);
  EXPECT_TRUE(key.has_value()) << name;
  return key.value_or(PcKey{});
}

// Polls `done` until it holds or `seconds` pass; whether it held.
template <typename Condition>
bool WaitUntil(Condition done, double seconds = 5.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A pseudo-terminal of `rows` x `cols`: the program's side (Slave) and the
// terminal's (Master), which the test plays; reads on it never wait.
class Pty {
 public:
  explicit Pty(unsigned short rows = 25, unsigned short cols = 80) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    ioctl(master_, TIOCSWINSZ, &ws);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int Master() const { return master_; }
  int Slave() const { return slave_; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote to the terminal so far.
  std::string Drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // What the program writes, added to `out` until `out` holds `want` or
  // `seconds` pass; whether it does.
  bool ReadUntil(std::string& out, const std::string& want, double seconds = 5.0) {
    return WaitUntil(
        [&] {
          out += Drain();
          return out.find(want) != std::string::npos;
        },
        seconds);
  }
  // The terminal goes away.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// A pseudo-terminal of 80x25 with the device on its terminal side; the test
// plays the terminal on the other side.
class PtyTerminal : public Pty {
 public:
  // `drain`: what the device writes as it takes the terminal over is read
  // and dropped, and its query is answered as a terminal without the keyboard
  // protocol answers it (every terminal answers the device attributes
  // request); else the test reads the take-over and answers, or not, itself.
  explicit PtyTerminal(const char* term, unsigned short rows = 25, unsigned short cols = 80,
                       bool drain = true)
      : Pty(rows, cols) {
    tcgetattr(Slave(), &found_);
    device_ = std::make_unique<TtyDevice>(Slave(), Slave(), term);
    if (drain) {
      Drain();
      Send("\033[?62;22c");
    }
  }
  ~PtyTerminal() { device_.reset(); }
  TtyDevice& Device() { return *device_; }
  // The terminal's modes before the device took it over, and now.
  const termios& ModesFound() const { return found_; }
  termios Modes() const {
    termios now{};
    tcgetattr(Slave(), &now);
    return now;
  }
  std::optional<PcKey> Key() { return device_->LookForKey(device_->Now() + 2.0); }

 private:
  termios found_{};
  std::unique_ptr<TtyDevice> device_;
};

// The terminal's modes on `fd`: cooked (lines edited and echoed) or raw.
inline bool Cooked(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}
inline bool Raw(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return (modes.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

// The environment variables of a test, set for its lifetime, then as they were.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Whether `sig` waits to be delivered to the process: the device holds its
// signals except while it waits, so a signal sent to the process is taken only
// at the device's next wait (or its next look at the signals).
inline bool SignalPending(int sig) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, sig) == 1;
}

// Whether the thread `tid` of this process sleeps (blocked in a system call),
// as the kernel tells: state 'S' in /proc/self/task/TID/stat.
inline bool ThreadSleeping(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  const char* name = std::strrchr(buf, ')');  // after the name, which may hold spaces
  return name != nullptr && name[1] == ' ' && name[2] == 'S';
}

// For a thread of a test beside the device: every signal is left to the
// device's thread.
inline void LeaveSignalsToTheDevice() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

// The body of a forked child that runs the device on the pseudo-terminal
// `slave`: it shows "still here" and reads keys until a q. Returns the child's
// exit status: 0 after the q, 4 when the device threw.
inline int RunDeviceUntilQ(int slave, const char* term) {
  try {
    TtyDevice device(slave, slave, term);
    Screen screen;
    screen.WriteItem("still here");
    device.Present(screen, false);
    for (;;) {
      const auto key = device.LookForKey(kForever);
      if (key && key->code == 'q') break;
    }
    device.Close(nullptr);
    return 0;
  } catch (...) {
    return 4;
  }
}

// A child process that runs the device on the pseudo-terminal `slave` until
// a q (RunDeviceUntilQ): what a test stops and continues. Killed and reaped
// when it goes, whatever failed.
class DeviceChild {
 public:
  DeviceChild(int slave, const char* term) {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) _exit(RunDeviceUntilQ(slave, term));
  }
  ~DeviceChild() {
    if (pid_ > 0 && !reaped_ && kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
  }
  DeviceChild(const DeviceChild&) = delete;
  DeviceChild& operator=(const DeviceChild&) = delete;

  pid_t Pid() const { return pid_; }
  // The child's status once it changes as `options` of waitpid ask (WUNTRACED:
  // stopped too; 0: ended), within 5 s; -1 when it did not.
  int WaitFor(int options) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid_, &status, options | WNOHANG) == pid_; })) return -1;
    if (WIFEXITED(status) || WIFSIGNALED(status)) reaped_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

}  // namespace kelvara
