// The program's command line, the same on every system: --help (or -h) and
// --version print their text and end, anything else is a usage error.
#pragma once

#include <optional>
#include <string_view>

namespace kelvara {

// Answers the command line when it asks for something other than a run: the
// exit status after printing the text (1 when the text could not be written),
// or 2 after a usage error. nullopt: no arguments, the program runs.
// `screenNote` is the usage's last line, on the screen the program needs.
std::optional<int> AnswerCommandLine(int argc, char** argv, std::string_view screenNote);

}  // namespace kelvara
