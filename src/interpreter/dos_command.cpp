// RunShellCommand: the program's one command, "TYPE file | MORE", carried out by
// a small interpreter of our own the way the PC's command interpreter shows it:
// the file's bytes through the console's plain output, a screenful at a time,
// each page ended by a key.
#include "interpreter/dos_command.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "console/console.h"
#include "numbers/faults.h"

namespace kelvara {

namespace {

constexpr size_t kMaxCommand = 124;
constexpr uint8_t kEndOfText = 26;  // Ctrl+Z ends a text file
constexpr int kPageRows = kRows - 1;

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
    if (ConsoleScreen().PutPlain(c)) ++rows_;
    if (!paging_ || rows_ < kPageRows) return true;
    rows_ = 0;
    return Prompt();
  }

 private:
  bool Prompt() {
    WritePlain("-- More --");
    const PcKey key = WaitKeyNoTraps();
    if (key.code == 3) {  // Ctrl+C breaks off the command
      WritePlain("^C\r\n");
      return false;
    }
    WritePlain("\r          \r");
    return true;
  }

  bool paging_;
  int rows_ = 0;
};

// Opens a file for TYPE. As with the APPEND command of DOS, a name without a
// directory that is not in the current directory is also looked for in the data
// directory of the installed program (PREFIX/share/kelvara beside PREFIX/bin).
std::ifstream OpenFile(const std::string& name) {
  namespace fs = std::filesystem;
  std::ifstream in(name, std::ios::binary);
  if (in || name.find_first_of("/\\") != std::string::npos) return in;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return in;
  return std::ifstream(exe.parent_path().parent_path() / "share" / "kelvara" / name,
                       std::ios::binary);
}

void Type(const std::string& name, bool paging) {
  std::ifstream in = OpenFile(name);
  if (!in) {
    WritePlain("File not found - " + Upper(name) + "\r\n");
    return;
  }
  More more(paging);
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    const auto c = static_cast<uint8_t>(*it);
    if (c == kEndOfText) break;
    if (!more.Put(c)) return;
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
