// Text from outside as messages show it: no control byte or escape sequence
// gets through, and a text read back from the message is the text.
#include "console/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvara {
namespace {

TEST(Quoted, EscapesEveryByteOutsidePrintableAscii) {
  struct Case {
    std::string text, escaped;
  };
  const Case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"", ""},
      {"\033]0;X\a\033[2J", "\\x1B]0;X\\x07\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\n\x7f", "\\x09\\x0D\\x0A\\x7F"},
      {"caf\xc3\xa9 \x9b"
       "2~",
       "caf\\xC3\\xA9 \\x9B2~"},             // UTF-8 and an 8-bit CSI alike
      {"C:\\dos\\x1B", "C:\\\\dos\\\\x1B"},  // a backslash cannot fake an escape
      {" ~", " ~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escaped(c.text), c.escaped);
    EXPECT_EQ(Quoted(c.text), "\"" + c.escaped + "\"");
  }
}

TEST(Quoted, ALongTextIsCutShort) {
  const std::string sixty(60, 'z');
  EXPECT_EQ(Quoted(sixty), "\"" + sixty + "\"");
  EXPECT_EQ(Quoted(sixty + "z"), "\"" + sixty + "\"...");
  EXPECT_EQ(Quoted("\033\033\033", 2), "\"\\x1B\\x1B\"...");
  EXPECT_EQ(Escaped(std::string(100000, '\033')).size(), 400000u);
}

}  // namespace
}  // namespace kelvara
