// The colours of the PC text screen and the attribute byte they make.
#pragma once

#include <cstdint>

namespace kelvara {

// The 16 colours of the PC text palette. A background from 8 up shows as the
// dark colour 8 below it (LightBlue as blue, LightMagenta as magenta).
enum class Colour : uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  BrightWhite,
};

// The PC's blink bit: a foreground given from 16 up blinks. The program itself
// never blinks; the screen keeps the bit for the devices, which show it.
enum class Blink : bool { Off, On };

// The palette index of a colour, 0-15.
constexpr int ColourIndex(Colour c) {
  return static_cast<int>(c);
}

// The PC attribute byte shown for a colour pair: the blink bit, the background
// AND 7, the foreground.
constexpr uint8_t Attribute(Colour fg, Colour bg, Blink blink) {
  return static_cast<uint8_t>((blink == Blink::On ? 0x80 : 0) | ((ColourIndex(bg) & 7) << 4) |
                              (ColourIndex(fg) & 15));
}

}  // namespace kelvara
