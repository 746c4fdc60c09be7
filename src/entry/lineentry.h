// Line entry: InputLine, the prompted entry of one line on the console, and its
// pure parts, the editing of one typed line and the reading of its one item.
//
// InputLine draws on the console's screen directly and reads its keys without
// step boundaries: a pending trapped Ctrl+C runs its handler once, before the
// prompt, and trapped presses during the entry wait for the step boundary after
// it. A Ctrl+C that reaches the entry (the trap off) ends the run with a break.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/device.h"

namespace kelvara {

inline constexpr size_t kMaxLine = 255;

// The prompt at the cursor, then the typed line until Enter, echoed as it is
// edited; with `questionMark`, "? " follows the prompt. Returns the line's one
// item; a line ReadItem refuses is answered "Redo from start" and asked again.
std::string InputLine(std::string_view prompt, bool questionMark);

// While one lives, every InputLine keeps the cells its echo wrote over, so
// that entries refused after they were typed can be taken off the screen again,
// the rows they wrapped onto included. Erasers nest: an inner one that ends
// without erasing leaves its entries to the outer ones.
class EntryEraser {
 public:
  EntryEraser();
  ~EntryEraser();
  EntryEraser(const EntryEraser&) = delete;
  EntryEraser& operator=(const EntryEraser&) = delete;

  // Puts back what lay under the echoes of the entries typed since this eraser
  // began, the latest first. A cell changed since its echo was written (drawn
  // over by something else) is left as it is.
  void Erase();

 private:
  size_t mark_;
};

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
