// InputLine, the prompted entry of one line on the console.
//
// InputLine draws on the console's screen directly (through EntryScreen) and
// reads its keys without step boundaries: a pending trapped Ctrl+C runs its
// handler once, before the prompt, and trapped presses during the entry wait
// for the step boundary after it. A Ctrl+C that reaches the entry (the trap
// off) ends the run with a break.
#pragma once

#include <string>
#include <string_view>

namespace kelvara {

// The prompt at the cursor, then the typed line until Enter, echoed as it is
// edited; with `questionMark`, "? " follows the prompt. Returns the line's one
// item; a line ReadItem refuses is answered "Redo from start" and asked again.
// While an EntryEraser lives, the echo's cells are kept for it.
std::string InputLine(std::string_view prompt, bool questionMark);

}  // namespace kelvara
