// RunShellCommand: the program's one command, "TYPE file | MORE", carried out by
// a small interpreter of our own the way the PC's command interpreter shows it:
// the file's bytes through the console's plain output, a screenful at a time,
// each page ended by a key.
#include "interpreter/run_shell_command.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "console/console.h"
#include "interpreter/text_file.h"
#include "numbers/faults.h"

namespace kelvara {

namespace {

constexpr size_t kMaxCommand = 124;
constexpr uint8_t kEndOfText = 26;  // Ctrl+Z ends a text file
constexpr int kPageRows = kRows - 1;
// Bytes written with no wait for a key between them after which the keyboard
// is looked at for a Ctrl+C. More than a page of text ever takes (24 rows of
// 80 columns and their line ends), so only a stretch that fills no page (line
// starts, backspaces, bells, or a listing without MORE) is ever looked into.
constexpr int kBreakCheckBytes = 4096;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// The MORE filter: passes text on and stops after every screenful.
class More {
 public:
  explicit More(bool paging) : paging_(paging) {}

  // Returns false when the user broke off the listing.
  bool Put(uint8_t c) {
    const char ch = static_cast<char>(c);
    rows_ += WritePlain(std::string_view(&ch, 1));
    if (++unchecked_ >= kBreakCheckBytes && BreakWaiting()) return BreakOff();
    if (!paging_ || rows_ < kPageRows) return true;
    rows_ = 0;
    return Prompt();
  }

 private:
  bool Prompt() {
    WritePlain("-- More --");
    unchecked_ = 0;
    const PcKey key = WaitKeyNoTraps();
    if (key.code == 3) return BreakOff();  // Ctrl+C breaks off the command
    WritePlain("\r          \r");
    return true;
  }

  // A Ctrl+C typed while the text goes out, first among the keys waiting.
  bool BreakWaiting() {
    unchecked_ = 0;
    const std::optional<PcKey> key = PeekKey();
    if (!key || key->code != 3) return false;
    WaitKeyNoTraps();  // taken
    return true;
  }

  bool BreakOff() {
    WritePlain("^C\r\n");
    return false;
  }

  bool paging_;
  int rows_ = 0;
  int unchecked_ = 0;  // bytes written since the keyboard was last looked at
};

// Opens a file for TYPE. As with the APPEND command of DOS, a name without a
// directory that is not in the current directory is also looked for in the
// program's own data folder.
TextFile OpenFile(const std::string& name) {
  TextFile in = OpenRegular(name);
  if (in || NamesItsDirectory(name)) return in;
  const std::optional<std::filesystem::path> folder = ProgramDataFolder();
  if (!folder) return in;
  return OpenRegular(*folder / name);
}

void Type(const std::string& name, bool paging) {
  TextFile in = OpenFile(name);
  if (!in) {
    WritePlain("File not found - " + Upper(name) + "\r\n");
    return;
  }
  More more(paging);
  // Text files on this system end their lines with a line feed alone: one that
  // does not follow a carriage return is shown as both, so such a line starts
  // at column 1 as a DOS line (CR LF) does. A carriage return alone still only
  // goes back to column 1.
  bool afterReturn = false;
  char buffer[4096];
  while (const size_t n = in.Read(buffer, sizeof buffer)) {
    for (size_t i = 0; i < n; ++i) {
      const auto c = static_cast<uint8_t>(buffer[i]);
      if (c == kEndOfText) return;
      if (c == '\n' && !afterReturn && !more.Put('\r')) return;
      if (!more.Put(c)) return;
      afterReturn = c == '\r';
    }
  }
}

}  // namespace

void RunShellCommand(std::string_view command) {
  ServiceTraps();
  if (command.size() > kMaxCommand) RaiseFault(FaultKind::IllegalFunctionCall);
  std::string left = Trim(command);
  bool paging = false;
  if (const size_t bar = left.find('|'); bar != std::string::npos) {
    if (Upper(Trim(left.substr(bar + 1))) != "MORE") {
      WritePlain("Bad command or file name\r\n");
      return;
    }
    paging = true;
    left = Trim(left.substr(0, bar));
  }
  const std::string verb = Upper(left.substr(0, left.find(' ')));
  const std::string argument = verb.size() < left.size() ? Trim(left.substr(verb.size())) : "";
  if (verb != "TYPE") {
    WritePlain("Bad command or file name\r\n");
    return;
  }
  if (argument.empty()) {
    WritePlain("Required parameter missing\r\n");
    return;
  }
  Type(argument, paging);
}

}  // namespace kelvara
