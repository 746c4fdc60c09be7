// The cost of a resize of the real terminal device, block after block: the
// device on a pseudo-terminal whose size changes 10,000 times (each a
// SIGWINCH, a new size and a full redraw of a filled screen), a thread
// reading what it writes. Prints the median microseconds of a resize in each
// block of 1,000, the resident memory after it, and the ratio of the last
// block's median to the first's, from the same run: a cost that grows with the
// resizes shows as a ratio above 1.
//
// Usage: resize_bench [RESIZES]   (default 10000)
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/screen.h"
#include "devices/tty/tty_device.h"

namespace {

using Clock = std::chrono::steady_clock;

// The resident memory now, in kB (VmRSS).
long ResidentKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  const long resizes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  constexpr long kBlock = 1000;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) return 1;
  winsize ws{};
  ws.ws_row = 30;
  ws.ws_col = 100;
  ioctl(master, TIOCSWINSZ, &ws);
  std::atomic<bool> done{false};
  std::atomic<long> bytes{0};
  std::thread reader([&] {
    char buf[65536];
    while (!done) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) bytes += n;
      if (n <= 0 && done) break;
    }
  });
  std::vector<double> perBlock;
  std::vector<long> memory;
  {
    kelvara::TtyDevice device(slave, slave, "xterm-256color");
    kelvara::Screen screen;
    for (int r = 1; r <= 25; ++r) {
      screen.SetColours(static_cast<kelvara::Colour>(r % 16),
                        static_cast<kelvara::Colour>((r / 2) % 8));
      screen.Move(r, 1);
      for (int c = 1; c <= 80; ++c) {
        if (r == 25 && c == 80) break;
        screen.Put(static_cast<uint8_t>('A' + (r + c) % 26));
      }
    }
    device.Present(screen, false);
    std::vector<double> block;
    for (long i = 1; i <= resizes; ++i) {
      const auto start = Clock::now();
      // Sizes from 80x25 to 119x39, the screen centred in each.
      ws.ws_row = static_cast<unsigned short>(25 + i % 15);
      ws.ws_col = static_cast<unsigned short>(80 + (i * 7) % 40);
      ioctl(master, TIOCSWINSZ, &ws);
      raise(SIGWINCH);  // held by the device until it looks at its signals
      device.Present(screen, false);
      block.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      if (i % kBlock == 0) {
        // The median: a resize the shared machine held up says nothing of
        // the device.
        std::nth_element(block.begin(), block.begin() + kBlock / 2, block.end());
        perBlock.push_back(block[kBlock / 2]);
        memory.push_back(ResidentKb());
        block.clear();
      }
    }
    device.Close(nullptr);
  }
  done = true;
  close(slave);
  reader.join();
  close(master);
  std::printf("resizes  us/resize (median)  resident kB\n");
  for (size_t b = 0; b < perBlock.size(); ++b) {
    std::printf("%7ld  %18.1f  %11ld\n", static_cast<long>((b + 1) * kBlock), perBlock[b],
                memory[b]);
  }
  if (perBlock.size() >= 2) {
    std::printf("last block / first block: %.2f (%ld bytes written)\n",
                perBlock.back() / perBlock.front(), bytes.load());
  }
  return 0;
}
