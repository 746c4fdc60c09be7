// The script device's own format: the lines it refuses before the run begins
// and those it takes; the sounds command's report of the sounds heard.
#include "devices/script/script_device.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvara {
namespace {

TEST(Script, RefusesLinesOutsideTheFormat) {
  for (const char* bad : {"key Foo\n", "key\n", "wait -1\n", "wait nan\n", "wait inf\n",
                          "wait 2s\n", "dump colours\n", "press A\n", "cursor 1\n", "key \t \n",
                          "key\tEnter\n", "key Enter\tF99\n", "sounds\r\r\n"}) {
    std::istringstream in(bad);
    std::ostringstream out;
    EXPECT_THROW(ScriptDevice(in, out), std::runtime_error) << bad;
  }
  std::istringstream in(
      "# a comment\n\ntext\nkey F12 Alt+Z Ctrl+Z\nwait 0.5\ndump attrs\nsounds\n"
      "key  Enter\tF1\v\fEsc\r \r\nkey Up\r\ncursor");
  std::ostringstream out;
  EXPECT_NO_THROW(ScriptDevice(in, out));
}

TEST(Script, RunsItsLastLineWithoutALineEnd) {
  for (bool checkFirst : {true, false}) {
    std::istringstream in("key Enter Esc\r\n\r\n#\ncursor");
    std::ostringstream out;
    ScriptDevice device(in, out, checkFirst);
    EXPECT_TRUE(device.LookForKey(kForever).has_value());
    EXPECT_TRUE(device.LookForKey(kForever).has_value());
    device.Finish(Screen());
    EXPECT_EQ(out.str(), "cursor 1 1\n") << checkFirst;
  }
}

// The report of `sounds` has a line per sound heard, however the device keeps
// them: runs of one sound, repeated patterns of several, patterns broken part
// way, sounds that never repeat.
TEST(Script, ReportsEverySoundInTurn) {
  const std::vector<Sound> kinds = {
      {Sound::Kind::Beep},
      {Sound::Kind::Tone, 1000, 1, Sound::Cue::WarningOpens},
      {Sound::Kind::Tone, 750, 1, Sound::Cue::WarningGoesOn},
      {Sound::Kind::Tone, 440, 0.5F},
      {Sound::Kind::Tone, 440, 0.0F},
      {Sound::Kind::Tone, 440, -0.0F},
      {Sound::Kind::Tone, 440, 18.2F},
  };
  const std::vector<std::string> lines = {"beep\n",         "tone 1000 1\n", "tone 750 1\n",
                                          "tone 440 0.5\n", "tone 440 0\n",  "tone 440 -0\n",
                                          "tone 440 18.2\n"};
  std::vector<std::vector<size_t>> cases = {
      {},
      {0},
      {0, 0, 0, 0, 0, 0, 0},
      {1, 2, 1, 2, 1, 2, 1},
      {1, 2, 1, 2, 0, 0, 0, 1, 2, 1, 2, 3},
      {4, 5, 4, 5, 5, 4},
      {0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1},
      {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6},
      {0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0, 2, 0, 0, 2, 2},
      {3, 3, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 3, 3, 1, 2},
  };
  // A long run, and random sequences over few sounds (patterns made and
  // broken by chance) and over all of them.
  cases.push_back(std::vector<size_t>(100000, 0));
  cases.back().push_back(1);
  std::mt19937 random(27);
  for (size_t alphabet : {size_t{2}, size_t{3}, size_t{7}}) {
    for (int n = 0; n < 50; ++n) {
      std::vector<size_t> sequence(std::uniform_int_distribution<size_t>(1, 300)(random));
      for (size_t& s : sequence) s = std::uniform_int_distribution<size_t>(0, alphabet - 1)(random);
      cases.push_back(sequence);
    }
  }
  for (const auto& sequence : cases) {
    // From a stream read again and from one read once; a report part way too.
    for (bool checkFirst : {true, false}) {
      std::istringstream in("sounds\nkey Enter\nsounds\n");
      std::ostringstream out;
      ScriptDevice device(in, out, checkFirst);
      std::string wanted;
      const size_t half = sequence.size() / 2;
      for (size_t i = 0; i < half; ++i) {
        device.Play(kinds[sequence[i]]);
        wanted += lines[sequence[i]];
      }
      // The first sounds command, when the key after it is looked for.
      EXPECT_TRUE(device.LookForKey(kNoWait).has_value());
      for (size_t i = half; i < sequence.size(); ++i) device.Play(kinds[sequence[i]]);
      std::string all = wanted;
      for (size_t i = half; i < sequence.size(); ++i) all += lines[sequence[i]];
      device.Finish(Screen());
      const std::string got = out.str();
      std::string shown;
      for (size_t i = 0; i < sequence.size() && i < 40; ++i) shown += std::to_string(sequence[i]);
      EXPECT_EQ(got, wanted + all) << "sounds " << shown << " (" << sequence.size() << ")";
    }
  }
}

}  // namespace
}  // namespace kelvara
