// What a terminal that cannot show UTF-8 shows for the code page 437 glyphs.
#pragma once

#include <cstdint>

namespace kelvara {

// A readable printable-ASCII stand-in for a code page 437 glyph: lines for the
// box frames, '#' for the blocks, letters without their accents.
char AsciiStandIn(uint8_t code);

}  // namespace kelvara
