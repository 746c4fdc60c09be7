// The files TYPE lists on a POSIX system (and in the browser's file system).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "interpreter/text_file.h"

namespace kelvara {

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

size_t TextFile::Read(char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

// The file is opened without waiting (a FIFO with no writer would otherwise
// block the open, one with a writer every read) and refused unless regular.
TextFile OpenRegular(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return TextFile(-1);
  TextFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return TextFile(-1);
  // A regular file never waits; reads go on as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

// The data directory of the installed program: PREFIX/share/kelvara beside
// PREFIX/bin.
std::optional<std::filesystem::path> ProgramDataFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path().parent_path() / "share" / "kelvara";
}

bool NamesItsDirectory(std::string_view name) {
  return name.find_first_of("/\\") != std::string_view::npos;
}

}  // namespace kelvara
