#include "devices/tty/terminal_quirks.h"

namespace kelvara {

namespace {

// The PC palette (black, blue, green, cyan, red, magenta, brown, grey) in the
// terminal's ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Foreground(uint8_t pc) {
  return pc & 15;
}
int Background(uint8_t pc) {
  return (pc >> 4) & 7;
}
bool Blinks(uint8_t pc) {
  return (pc & 0x80) != 0;
}
bool Bright(uint8_t pc) {
  return (Foreground(pc) & 8) != 0;
}

TermAttr SixteenColours(uint8_t pc) {
  TermAttr a;
  a.fg = kAnsiOfPc[Foreground(pc) & 7] + (Foreground(pc) & 8);
  a.bg = kAnsiOfPc[Background(pc)];
  a.blink = Blinks(pc);
  return a;
}

TermAttr EightColoursWithBold(uint8_t pc) {
  TermAttr a;
  a.fg = kAnsiOfPc[Foreground(pc) & 7];
  a.bg = kAnsiOfPc[Background(pc)];
  a.bold = Bright(pc);
  a.blink = Blinks(pc);
  return a;
}

// Bright text in bold, coloured backgrounds in reverse video.
TermAttr NoColours(uint8_t pc) {
  TermAttr a;
  a.bold = Bright(pc);
  a.reverse = Background(pc) != 0;
  a.blink = Blinks(pc);
  return a;
}

struct ColourMode {
  int leastColours;
  ColourRule rule;
};
constexpr ColourMode kColourModes[] = {
    {16, SixteenColours},
    {8, EightColoursWithBold},
    {0, NoColours},
};

}  // namespace

ColourRule ColourRuleFor(int colours) {
  for (const ColourMode& mode : kColourModes) {
    if (colours >= mode.leastColours) return mode.rule;
  }
  return NoColours;
}

bool LastCellScrolls(bool autoMargins, bool newlineGlitch) {
  return autoMargins && !newlineGlitch;
}

bool RingsBell(const Sound& sound) {
  return sound.kind == Sound::Kind::Beep || sound.cue == Sound::Cue::WarningOpens;
}

}  // namespace kelvara
