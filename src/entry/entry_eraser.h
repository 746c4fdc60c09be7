// The entry eraser: takes entries refused after they were typed off the screen
// again. InputLine's echo records what it writes over (in the session's
// EchoTraces) while an eraser lives; the eraser puts it back.
#pragma once

#include <cstddef>

#include "console/entry_screen.h"

namespace kelvara {

// While one lives, every InputLine keeps the cells its echo wrote over, so
// that entries refused after they were typed can be taken off the screen again,
// the rows they wrapped onto included. Erasers nest: an inner one that ends
// without erasing leaves its entries to the outer ones. An eraser belongs to
// the session open when it began and must end before that session does.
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
  EchoTraces& traces_;
  size_t mark_;
};

// For the echo of an entry that begins: a trace of its own while an eraser
// lives (the oldest kept entry let go when there are too many). Returns the
// index to find it by, or kNotKept.
inline constexpr size_t kNotKept = static_cast<size_t>(-1);
size_t KeepNewEntry(EchoTraces& traces);
// The trace kept at `index`, or null when there is none (kNotKept, or erased).
EchoTrace* KeptEntry(EchoTraces& traces, size_t index);

}  // namespace kelvara
