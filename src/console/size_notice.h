// The notice that the devices showing the screen on a real console of the
// system (a terminal, the Windows console) show when the window is too small
// for the screen, and the keys that leave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/device.h"

namespace kelvara {

// The notice shown instead of the screen in a window of `cols` x `rows` cells,
// smaller than 80x25, that `screenName` names ("terminal", "console window"):
// its lines, at most `rows` of at most `cols` characters, broken between words
// (a word longer than a line is cut).
std::vector<std::string> SizeNoticeLines(int cols, int rows, std::string_view screenName);

// A key that ends the run while the size notice shows: q, Q or Ctrl+C. Every
// other key is typed blind there and dropped.
bool QuitsSizeNotice(const PcKey& key);

}  // namespace kelvara
