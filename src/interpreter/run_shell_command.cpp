// RunShellCommand: the program's one command, "TYPE file | MORE", carried out by
// a small interpreter of our own the way the PC's command interpreter shows it:
// the file's bytes through the console's plain output, a screenful at a time,
// each page ended by a key.
#include "interpreter/run_shell_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "console/console.h"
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

// A file opened for TYPE; closed when it goes.
class TextFile {
 public:
  explicit TextFile(int fd) : fd_(fd) {}
  TextFile(TextFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TextFile& operator=(TextFile&&) = delete;
  ~TextFile() {
#ifdef _WIN32
    if (fd_ >= 0) ::_close(fd_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  explicit operator bool() const {
    return fd_ >= 0;
  }

  // The next bytes into `buffer`; 0 at the end of the file or on a read error.
  size_t Read(char* buffer, size_t size) {
#ifdef _WIN32
    const int n = ::_read(fd_, buffer, static_cast<unsigned>(std::min<size_t>(size, 1 << 16)));
    return n > 0 ? static_cast<size_t>(n) : 0;
#else
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return 0;
    }
#endif
  }

 private:
  int fd_;
};

// Opens `path` when it is a regular file. Anything else (a directory, a FIFO, a
// device) is not a text file TYPE can list and is left closed: it is opened
// without waiting (a FIFO with no writer would otherwise block the open, one
// with a writer every read) and its type checked on the open descriptor, so
// what is checked is what is read.
TextFile OpenRegular(const std::filesystem::path& path) {
#ifdef _WIN32
  // Nothing in a Windows folder blocks an open; a device name (CON, NUL)
  // opens the device, which its type then refuses.
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return TextFile(-1);
  TextFile file(fd);
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return TextFile(-1);
  return file;
#else
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return TextFile(-1);
  TextFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return TextFile(-1);
  // A regular file never waits; reads go on as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return file;
#endif
}

// Where the program keeps its own copy of the files it shows: on Windows the
// folder of the .exe (where the release archive puts them), elsewhere the data
// directory of the installed program (PREFIX/share/kelvara beside PREFIX/bin).
std::optional<std::filesystem::path> ProgramDataFolder() {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // The C library keeps the program's full path; the wide one where it has it.
  if (_wpgmptr && *_wpgmptr) return fs::path(_wpgmptr).parent_path();
  if (_pgmptr && *_pgmptr) return fs::path(_pgmptr).parent_path();
  return std::nullopt;
#else
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path().parent_path() / "share" / "kelvara";
#endif
}

// Opens a file for TYPE. As with the APPEND command of DOS, a name without a
// directory that is not in the current directory is also looked for in the
// program's own data folder.
TextFile OpenFile(const std::string& name) {
  TextFile in = OpenRegular(name);
#ifdef _WIN32
  constexpr const char* kDirectoryMarks = "/\\:";  // a drive letter too
#else
  constexpr const char* kDirectoryMarks = "/\\";
#endif
  if (in || name.find_first_of(kDirectoryMarks) != std::string::npos) return in;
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
