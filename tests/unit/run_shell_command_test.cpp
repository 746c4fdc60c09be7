// The TYPE command of the interpreter against files that are not plain text
// files: a FIFO (with or without a writer), a device and a directory are
// answered as a missing file, at once; a regular file is listed, with the line
// ends of DOS and of this system. A long stretch of a file that fills no page
// (no prompt, no wait) still lets a Ctrl+C break the listing off and the end of
// the run come.
#include "interpreter/run_shell_command.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "devices/script/script_device.h"

namespace kelvara {
namespace {

// Rows 1 to `count` of the screen, blanks at the end taken off.
std::vector<std::string> Rows(int count) {
  std::vector<std::string> rows;
  for (int r = 1; r <= count; ++r) {
    std::string row;
    for (int c = 1; c <= kCols; ++c) row += static_cast<char>(ConsoleScreen().At(r, c).ch);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

// Runs `command` on a fresh console with `keys` typed (one a MORE page);
// returns the screen's first `count` rows, the cursor left where the command
// left it. A command that hangs is ended by SIGALRM, which fails the test
// instead of blocking it (on Windows the test's own time limit ends it).
class CommandRun {
 public:
  CommandRun(const std::string& command, const std::string& keys = "")
      : in_(keys.empty() ? "" : "text " + keys + "\n"), device_(in_, out_), session_(device_) {
#ifndef _WIN32
    ::alarm(10);
#endif
    RunShellCommand(command);
#ifndef _WIN32
    ::alarm(0);
#endif
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  ScriptDevice device_;
  ConsoleSession session_;
};

std::string FirstRowAfter(const std::string& command) {
  CommandRun run(command);
  return Rows(1)[0];
}

class TypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of the test's own in the temporary folder.
    namespace fs = std::filesystem;
    std::random_device random;
    for (int tries = 0; tries < 100 && dir_.empty(); ++tries) {
      const fs::path dir = fs::temp_directory_path() / ("kvrtype" + std::to_string(random()));
      if (fs::create_directory(dir)) dir_ = dir.string();
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Upper(const std::string& s) {
    std::string u = s;
    for (char& ch : u)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return u;
  }
  std::string dir_;
};

// A device that answers every look for a key the same way: with nothing, with
// Ctrl+C, or with the end of the run (an end signal on the terminal).
class AnsweringDevice : public Device {
 public:
  enum class Answer { Nothing, CtrlC, End };
  explicit AnsweringDevice(Answer a) : answer_(a) {}
  std::optional<PcKey> LookForKey(double) override {
    if (answer_ == Answer::End) throw InputEnded{143};
    if (answer_ == Answer::CtrlC) return PcKey{3, 46, kCtrl};
    return std::nullopt;
  }
  std::optional<PcKey> Sleep(double) override { return std::nullopt; }
  double Now() override { return 0; }
  void Present(const Screen&, bool) override {}
  void Play(const Sound&) override {}

 private:
  Answer answer_;
};

// The screen's rows as text, trailing blanks cut.
std::string ScreenText() {
  std::string text;
  for (int r = 1; r <= kRows; ++r) {
    std::string row;
    for (int c = 1; c <= kCols; ++c) row += static_cast<char>(ConsoleScreen().At(r, c).ch);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
  return text;
}

TEST_F(TypeTest, AStretchThatFillsNoPageCanBeBrokenOffOrEnded) {
  // A megabyte of carriage returns never reaches the end of a page: no prompt
  // comes, yet the keyboard is looked at while it is written.
  std::ofstream(dir_ + "/F") << std::string(1 << 20, '\r') << "the end\r\n";
  const std::string command = "TYPE " + dir_ + "/F | MORE";
  struct Case {
    AnsweringDevice::Answer answer;
    const char* firstRow;  // nullptr: the run ends
  } cases[] = {
      {AnsweringDevice::Answer::Nothing, "the end"},
      {AnsweringDevice::Answer::CtrlC, "^C"},
      {AnsweringDevice::Answer::End, nullptr},
  };
  for (const Case& c : cases) {
    AnsweringDevice device(c.answer);
    ConsoleSession session(device);
    if (c.firstRow == nullptr) {
      try {
        RunShellCommand(command);
        ADD_FAILURE() << "the end of the run did not end the listing";
      } catch (const InputEnded& e) {
        EXPECT_EQ(e.status, 143);
      }
      continue;
    }
    RunShellCommand(command);
    const std::string text = ScreenText();
    EXPECT_EQ(text.substr(0, text.find('\n')), c.firstRow);
    if (c.answer == AnsweringDevice::Answer::CtrlC) {
      EXPECT_EQ(text.find("the end"), std::string::npos) << "listed on after Ctrl+C";
    }
  }
}

TEST_F(TypeTest, ListsARegularFile) {
  std::ofstream(dir_ + "/F") << "hello there\r\n";
  EXPECT_EQ(FirstRowAfter("TYPE " + dir_ + "/F | MORE"), "hello there");
}

// Line ends as they come in text files: a line feed alone (this system's
// files) starts the next line at column 1 like CR LF; a carriage return alone
// only goes back to column 1 of the same row; a line feed before a carriage
// return still ends the line once.
TEST_F(TypeTest, LineEndsOfEitherSystemStartTheNextLineAtColumnOne) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;  // rows 1, 2, 3
    int cursorRow, cursorCol;
  };
  const Case cases[] = {
      {"one\ntwo\n", {"one", "two", ""}, 3, 1},
      {"one\r\ntwo\r\n", {"one", "two", ""}, 3, 1},
      {"one\n\nthree", {"one", "", "three"}, 3, 6},
      {"one\r\n\nthree\n", {"one", "", "three"}, 4, 1},
      {"one\n\rtwo", {"one", "two", ""}, 2, 4},
      {"abcdef\rXY", {"XYcdef", "", ""}, 1, 3},
      {"one\n\r\ntwo", {"one", "", "two"}, 3, 4},
      {std::string(80, 'w') + "\nnext", {std::string(80, 'w'), "", "next"}, 3, 5},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_ + "/F", std::ios::binary | std::ios::trunc) << c.text;
    CommandRun run("TYPE " + dir_ + "/F | MORE");
    EXPECT_EQ(Rows(3), c.rows) << c.text;
    EXPECT_EQ(ConsoleScreen().Row(), c.cursorRow) << c.text;
    EXPECT_EQ(ConsoleScreen().Col(), c.cursorCol) << c.text;
  }
}

// A page of a file with LF line ends holds as many lines as one with CR LF:
// MORE stops after 24 lines, with the first of them still on row 1.
TEST_F(TypeTest, LineFeedLinesArePagedAsDosLines) {
  std::string text;
  for (int k = 1; k <= 30; ++k) text += "line " + std::to_string(k) + "\n";
  std::ofstream(dir_ + "/F", std::ios::binary) << text;
  CommandRun run("TYPE " + dir_ + "/F | MORE", "x");
  const std::vector<std::string> rows = Rows(kRows);
  EXPECT_EQ(rows[0], "line 7");
  EXPECT_EQ(rows[17], "line 24");
  EXPECT_EQ(rows[18], "line 25");
  EXPECT_EQ(rows[23], "line 30");
}

TEST_F(TypeTest, MissingFileIsNotFound) {
  EXPECT_EQ(FirstRowAfter("TYPE " + dir_ + "/F"), "File not found - " + Upper(dir_) + "/F");
}

TEST_F(TypeTest, DirectoryIsNotFound) {
  ASSERT_TRUE(std::filesystem::create_directory(dir_ + "/D"));
  EXPECT_EQ(FirstRowAfter("TYPE " + dir_ + "/D | MORE"), "File not found - " + Upper(dir_) + "/D");
}

// A device is refused, never read: the one here reads as empty, which a
// listing of it would show as an empty row.
TEST_F(TypeTest, DeviceIsNotFound) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  EXPECT_EQ(FirstRowAfter("TYPE " + device), "File not found - " + Upper(device));
}

#ifndef _WIN32  // Windows has no FIFOs in its folders
TEST_F(TypeTest, FifoWithoutWriterIsNotFoundAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ + "/P").c_str(), 0600), 0);
  EXPECT_EQ(FirstRowAfter("TYPE " + dir_ + "/P | MORE"), "File not found - " + Upper(dir_) + "/P");
}

TEST_F(TypeTest, FifoWithWriterIsNotFoundAtOnce) {
  const std::string fifo = dir_ + "/P";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A writer that holds the FIFO open with text waiting in it.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "text\r\n", 6), 6);
  EXPECT_EQ(FirstRowAfter("TYPE " + fifo), "File not found - " + Upper(fifo));
  ::close(writer);
  ::close(reader);
}
#endif

}  // namespace
}  // namespace kelvara
