#include "devices/tty/terminal_quirks.h"

#include <cstddef>
#include <cstring>

#include "console/palette.h"

namespace kelvara {

namespace {

// The PC palette (black, blue, green, cyan, red, magenta, brown, grey, then
// the bright eight) in the terminal's ANSI order (black, red, green, yellow,
// blue, magenta, cyan, white).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC's own colours, as its display adapter shows them.
constexpr int PcRgb(int c) {
  return static_cast<int>(kPcPalette[static_cast<size_t>(c)]);
}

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

constexpr int Red(int rgb) {
  return (rgb >> 16) & 255;
}
constexpr int Green(int rgb) {
  return (rgb >> 8) & 255;
}
constexpr int Blue(int rgb) {
  return rgb & 255;
}
constexpr int Distance(int a, int b) {
  const int r = Red(a) - Red(b), g = Green(a) - Green(b), bl = Blue(a) - Blue(b);
  return r * r + g * g + bl * bl;
}

// The colour of an entry 16-255 of a 256-colour terminal: a 6x6x6 cube with
// the levels 0, 95, 135, 175, 215 and 255, then 24 greys from 8 to 238.
constexpr int FixedEntryRgb(int n) {
  if (n >= 232) {
    const int v = 8 + 10 * (n - 232);
    return (v << 16) | (v << 8) | v;
  }
  const int i = n - 16;
  auto level = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
  return (level(i / 36) << 16) | (level(i / 6 % 6) << 8) | level(i % 6);
}

constexpr int NearestFixedEntry(int rgb) {
  int best = 16;
  for (int n = 17; n < 256; ++n) {
    if (Distance(FixedEntryRgb(n), rgb) < Distance(FixedEntryRgb(best), rgb)) best = n;
  }
  return best;
}

struct NearestTable {
  int entry[16];
};
constexpr NearestTable kNearest = [] {
  NearestTable t{};
  for (int c = 0; c < 16; ++c) t.entry[c] = NearestFixedEntry(PcRgb(c));
  return t;
}();

TermAttr Exact(uint8_t pc) {
  TermAttr a;
  a.fg = PcRgb(Foreground(pc));
  a.bg = PcRgb(Background(pc));
  a.rgb = true;
  a.blink = Blinks(pc);
  return a;
}

TermAttr Nearest(uint8_t pc) {
  TermAttr a;
  a.fg = kNearest.entry[Foreground(pc)];
  a.bg = kNearest.entry[Background(pc)];
  a.blink = Blinks(pc);
  return a;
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

TermAttr NoColours(uint8_t pc) {
  TermAttr a;
  a.bold = Bright(pc);
  a.reverse = Background(pc) != 0;
  a.blink = Blinks(pc);
  return a;
}

bool SaysTrueColour(const char* colorterm) {
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

// The colour modes, most exact first: the first one the terminal can show,
// and the user accepts, is taken.
struct ColourModeEntry {
  ColourMode mode;
  ColourRule rule;
  int leastColours;  // of the terminal's entry
  bool needsDirect;  // 24-bit colour said by the entry or by COLORTERM
  bool pcPalette;    // not the terminal's theme
};
constexpr ColourModeEntry kColourModes[] = {
    {ColourMode::Exact24Bit, Exact, 8, true, true},
    {ColourMode::Nearest256, Nearest, 256, false, true},
    {ColourMode::Ansi16, SixteenColours, 16, false, false},
    {ColourMode::Ansi8Bold, EightColoursWithBold, 8, false, false},
    {ColourMode::Monochrome, NoColours, 0, false, false},
};

}  // namespace

std::optional<ColourPreference> ParseColourPreference(const char* value) {
  if (value == nullptr || *value == '\0' || std::strcmp(value, "pc") == 0) {
    return ColourPreference::Pc;
  }
  if (std::strcmp(value, "terminal") == 0) return ColourPreference::Terminal;
  return std::nullopt;
}

ColourMode ChooseColourMode(const TerminalColours& terminal, ColourPreference preference) {
  // COLORTERM is inherited by whatever runs inside the terminal, an 8-colour
  // screen or console included: it is believed of 256-colour terminals only.
  const bool direct =
      terminal.direct || (terminal.colours >= 256 && SaysTrueColour(terminal.colorterm));
  for (const ColourModeEntry& m : kColourModes) {
    if (m.pcPalette && preference != ColourPreference::Pc) continue;
    if (terminal.colours < m.leastColours || (m.needsDirect && !direct)) continue;
    return m.mode;
  }
  return ColourMode::Monochrome;
}

ColourRule ColourRuleFor(ColourMode mode) {
  for (const ColourModeEntry& m : kColourModes) {
    if (m.mode == mode) return m.rule;
  }
  return NoColours;
}

bool IsTmux(const char* term) {
  return term != nullptr && std::strncmp(term, "tmux", 4) == 0;
}

bool ErasesInBackground(bool bce, const char* term) {
  return bce || IsTmux(term);
}

bool LastCellScrolls(bool autoMargins, bool newlineGlitch) {
  return autoMargins && !newlineGlitch;
}

bool RingsBell(const Sound& sound) {
  return sound.kind == Sound::Kind::Beep || sound.cue == Sound::Cue::WarningOpens;
}

}  // namespace kelvara
