// The command interpreter the program hands its one command to at exit.
#pragma once

#include <string_view>

namespace kelvara {

// Carries out `command` on the console as the PC's command interpreter would.
// It knows TYPE file, alone or piped through MORE; anything else is answered
// with the interpreter's own messages. A command over 124 characters raises
// Illegal function call.
void RunShellCommand(std::string_view command);

}  // namespace kelvara
