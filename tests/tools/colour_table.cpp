// colour_table: prints how the terminal device shows each PC colour in each of
// its colour modes, for the end-to-end tests to hold what tmux shows against:
// the very rules the device draws with (terminal_quirks), so no colour is
// written down twice. One line a colour:
//   MODE fg COLOUR VALUE BOLD   PC colour 0-15 as a foreground
//   MODE bg COLOUR VALUE        PC colour 0-7 as a background
// MODE is rgb (the PC palette of console/palette.h in 24-bit colour, VALUE
// #rrggbb), 256 (its nearest fixed entries of a 256-colour terminal), 16 (the
// terminal's 16 colours) or 8 (its 8, bright text in bold); VALUE is otherwise
// the terminal's colour number. BOLD is 1 when the colour needs bold.
#include <cstdint>
#include <cstdio>

#include "devices/tty/terminal_quirks.h"

namespace {

struct NamedMode {
  const char* name;
  kelvara::ColourMode mode;
};
constexpr NamedMode kModes[] = {
    {"rgb", kelvara::ColourMode::Exact24Bit},
    {"256", kelvara::ColourMode::Nearest256},
    {"16", kelvara::ColourMode::Ansi16},
    {"8", kelvara::ColourMode::Ansi8Bold},
};

void PrintColour(const kelvara::TermAttr& a, int colour) {
  if (a.rgb) {
    std::printf("#%06x", static_cast<unsigned>(colour));
  } else {
    std::printf("%d", colour);
  }
}

}  // namespace

int main() {
  for (const NamedMode& m : kModes) {
    const kelvara::ColourRule rule = kelvara::ColourRuleFor(m.mode);
    for (int c = 0; c < 16; ++c) {
      const kelvara::TermAttr a = rule(static_cast<uint8_t>(c));  // colour c on black
      std::printf("%s fg %d ", m.name, c);
      PrintColour(a, a.fg);
      std::printf(" %d\n", a.bold ? 1 : 0);
    }
    for (int c = 0; c < 8; ++c) {
      const kelvara::TermAttr a = rule(static_cast<uint8_t>(c << 4));  // black on colour c
      std::printf("%s bg %d ", m.name, c);
      PrintColour(a, a.bg);
      std::printf("\n");
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
