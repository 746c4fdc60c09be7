// The ways terminals differ that the device allows for, each in one place: how
// the PC colours show with 16 colours, with 8 (bright text in bold) and with
// none; the bottom-right cell of a terminal that scrolls when it is written;
// and which sounds ring the bell of a terminal that plays no tones.
#pragma once

#include <cstdint>

#include "console/device.h"

namespace kelvara {

// What the terminal shows for a PC attribute: the colours and the attributes
// that stand in for brightness and blinking.
struct TermAttr {
  int fg = -1;  // ANSI colour, -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TermAttr&) const = default;
};

// How a terminal shows the PC colours: the rule for the most colours it has.
using ColourRule = TermAttr (*)(uint8_t pcAttr);
ColourRule ColourRuleFor(int colours);

// Whether writing the terminal's bottom-right cell scrolls its screen, so the
// cell stays unwritten: auto margins without the newline glitch ("am" without
// "xenl").
bool LastCellScrolls(bool autoMargins, bool newlineGlitch);

// Whether a sound rings the terminal's bell: once per warning (at the tone
// that opens it) and once per line-entry beep.
bool RingsBell(const Sound& sound);

}  // namespace kelvara
