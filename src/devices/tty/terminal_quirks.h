// The ways terminals differ that the device allows for, each in one place: how
// the PC colours show (the PC palette exactly in 24-bit colour, its nearest
// fixed entries on a 256-colour terminal, the terminal's 16 or 8 colours with
// bright text in bold, or none); whether erasing fills in the current
// background; the bottom-right cell of a terminal that scrolls when it is
// written; and which sounds ring the bell of a terminal that plays no tones.
#pragma once

#include <cstdint>
#include <optional>

#include "console/device.h"
#include "devices/tty_codes/frame_encoder.h"  // TermAttr

namespace kelvara {

// How the PC colours show, from the most exact to none.
enum class ColourMode {
  Exact24Bit,  // the PC palette in 24-bit colour
  Nearest256,  // the nearest entries of the 6x6x6 cube and the grey ramp (16-255)
  Ansi16,      // the terminal's 16 colours (its theme's)
  Ansi8Bold,   // the terminal's 8 colours, bright text in bold
  Monochrome,  // bright text in bold, coloured backgrounds in reverse video
};

// Whose colours the user asked for (KELVARA_COLOURS): the PC's own where the
// terminal can show them ("pc", the default), or the terminal's theme ("terminal").
enum class ColourPreference { Pc, Terminal };
// nullopt for a value that means neither.
std::optional<ColourPreference> ParseColourPreference(const char* value);

// What the terminal says of its colours.
struct TerminalColours {
  int colours = 0;             // its entry's "colors", 0 without setaf and setab
  bool direct = false;         // its entry's RGB or Tc flag
  const char* colorterm = "";  // $COLORTERM: "truecolor" and "24bit" say 24-bit colour
                               // (of a terminal whose entry has 256 colours)
};
ColourMode ChooseColourMode(const TerminalColours& terminal, ColourPreference preference);

using ColourRule = TermAttr (*)(uint8_t pcAttr);
ColourRule ColourRuleFor(ColourMode mode);

// Whether the terminal's erase capabilities (clear, el, ech) fill in the
// current background colour: its entry's "bce", or tmux (TERM tmux*), whose
// entry (made from screen's, where it is a setting) does not say so.
bool ErasesInBackground(bool bce, const char* term);
// tmux (TERM tmux*), which erases characters (ECMA-48 ECH) though its entry
// has no "ech": the string then used for it.
bool IsTmux(const char* term);
inline constexpr const char* kTmuxEch = "\033[%p1%dX";

// Whether writing the terminal's bottom-right cell scrolls its screen, so the
// cell stays unwritten: auto margins without the newline glitch ("am" without
// "xenl").
bool LastCellScrolls(bool autoMargins, bool newlineGlitch);

// Whether a sound rings the terminal's bell: once per warning (at the tone
// that opens it) and once per line-entry beep.
bool RingsBell(const Sound& sound);

}  // namespace kelvara
