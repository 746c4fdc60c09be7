// kelvara: the program on the real terminal.
#include <cstdio>

int main() {
  std::fputs("kelvara: the terminal device is not built yet\n", stderr);
  return 2;
}
