// Text from outside the program (a script line, a file name, the value of an
// environment variable) as a message shows it: printable ASCII as it is, a
// backslash doubled, every other byte as \xNN, so that no control byte or
// escape sequence in it reaches the terminal the message is read on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvara {

// `text` escaped, whole.
std::string Escaped(std::string_view text);

// `text` escaped, in double quotes, its first `longest` bytes at most: a text
// cut short is followed by "...".
std::string Quoted(std::string_view text, size_t longest = 60);

// The line said of a setting whose value is not one of the two known:
// kelvara: NAME=VALUE is not known ("FIRST" or "SECOND"); INSTEAD, VALUE escaped.
std::string UnknownSettingLine(std::string_view name, std::string_view value,
                               std::string_view first, std::string_view second,
                               std::string_view instead);

}  // namespace kelvara
