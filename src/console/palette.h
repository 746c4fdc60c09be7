// The PC text mode's 16 colours, as its display adapter shows them: black,
// blue, green, cyan, red, magenta, brown, grey, then the bright eight, each as
// 0xRRGGBB. Every device that shows the screen takes its colours from here.
#pragma once

#include <array>
#include <cstdint>

namespace kelvara {

inline constexpr std::array<std::uint32_t, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace kelvara
