// The pure parts of line entry: the editing of one typed line, key by key, and
// the reading of the one item of a finished line. Nothing here touches the
// console.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/device.h"

namespace kelvara {

inline constexpr size_t kMaxLine = 255;

struct LineEdit {
  std::string text;
  size_t pos = 0;  // cursor, 0..text.size()
  bool insert = false;
};

enum class EditOutcome { Edited, Beep, Finished, Break };

// Applies one key to the line. `column` is the screen column (1-80) where the
// cursor stands, which Tab needs for its stops.
EditOutcome ApplyKey(LineEdit& line, const PcKey& key, int column);

// The one item of a finished line, or nullopt when something other than blanks
// follows it (the entry is then refused).
std::optional<std::string> ReadItem(std::string_view line);

}  // namespace kelvara
