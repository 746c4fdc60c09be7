// The files TYPE lists on Windows.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>

#include "interpreter/text_file.h"

namespace kelvara {

TextFile::~TextFile() {
  if (fd_ >= 0) ::_close(fd_);
}

size_t TextFile::Read(char* buffer, size_t size) {
  const int n = ::_read(fd_, buffer, static_cast<unsigned>(std::min<size_t>(size, 1 << 16)));
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// Nothing in a Windows folder blocks an open; a device name (CON, NUL) opens
// the device, which its type then refuses.
TextFile OpenRegular(const std::filesystem::path& path) {
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return TextFile(-1);
  TextFile file(fd);
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return TextFile(-1);
  return file;
}

// The folder of the .exe, where the release archive puts the files. The C
// library keeps the program's full path; the wide one where it has it.
std::optional<std::filesystem::path> ProgramDataFolder() {
  namespace fs = std::filesystem;
  if (_wpgmptr && *_wpgmptr) return fs::path(_wpgmptr).parent_path();
  if (_pgmptr && *_pgmptr) return fs::path(_pgmptr).parent_path();
  return std::nullopt;
}

bool NamesItsDirectory(std::string_view name) {
  return name.find_first_of("/\\:") != std::string_view::npos;  // a drive letter too
}

}  // namespace kelvara
