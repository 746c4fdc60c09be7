// The command interpreter the program hands its one command to at exit. It
// writes through the console's plain output, as the operating system's own
// console does, and reads the keys of the MORE prompt itself: a pending trapped
// Ctrl+C runs its handler once, before the command, never inside it.
#pragma once

#include <string_view>

namespace kelvara {

// Carries out `command` on the console as the PC's command interpreter would.
// It knows TYPE file, alone or piped through MORE; anything else is answered
// with the interpreter's own messages. A command over 124 characters raises
// Illegal function call.
void RunShellCommand(std::string_view command);

}  // namespace kelvara
