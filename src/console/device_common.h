// What the devices that show the screen on a real console of the system (a
// terminal, the Windows console) do alike: the notice when the window is too
// small for the screen, the keys that leave it, and the final screen they
// leave behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"
#include "console/screen.h"

namespace kelvara {

// The notice shown instead of the screen in a window of `cols` x `rows` cells,
// smaller than 80x25, that `screenName` names ("terminal", "console window"):
// its lines, at most `rows` of at most `cols` characters, broken between words
// (a word longer than a line is cut).
std::vector<std::string> SizeNoticeLines(int cols, int rows, std::string_view screenName);

// A key that ends the run while the size notice shows: q, Q or Ctrl+C. Every
// other key is typed blind there and dropped.
bool QuitsSizeNotice(const PcKey& key);

// The text of the screen a run ended on, as it is printed after the run: the
// rows up to the last one that shows a glyph, each without the blanks at its
// end, in code page 437 bytes.
std::vector<std::string> FinalScreenRows(const Screen& screen);

}  // namespace kelvara
