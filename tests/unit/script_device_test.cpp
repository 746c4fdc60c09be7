// The script device's own format: the lines it refuses before the run begins
// and those it takes.
#include "devices/script/script_device.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace kelvara {
namespace {

TEST(Script, RefusesLinesOutsideTheFormat) {
  for (const char* bad : {"key Foo\n", "key\n", "wait -1\n", "wait nan\n", "wait inf\n",
                          "wait 2s\n", "dump colours\n", "press A\n", "cursor 1\n"}) {
    std::istringstream in(bad);
    std::ostringstream out;
    EXPECT_THROW(ScriptDevice(in, out), std::runtime_error) << bad;
  }
  std::istringstream in(
      "# a comment\n\ntext\nkey F12 Alt+Z Ctrl+Z\nwait 0.5\ndump attrs\nsounds\n");
  std::ostringstream out;
  EXPECT_NO_THROW(ScriptDevice(in, out));
}

}  // namespace
}  // namespace kelvara
