// The files TYPE lists, as each platform opens them: a regular file only,
// read in blocks, and the program's own data folder where a bare name is also
// looked for. text_file_posix.cpp and text_file_windows.cpp hold the two ways;
// the build takes the one of its platform.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvara {

// A file opened for TYPE; closed when it goes.
class TextFile {
 public:
  explicit TextFile(int fd) : fd_(fd) {}
  TextFile(TextFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TextFile& operator=(TextFile&&) = delete;
  ~TextFile();
  explicit operator bool() const { return fd_ >= 0; }

  // The next bytes into `buffer`; 0 at the end of the file or on a read error.
  size_t Read(char* buffer, size_t size);

 private:
  int fd_;
};

// Opens `path` when it is a regular file. Anything else (a directory, a FIFO, a
// device) is not a text file TYPE can list and is left closed, its type checked
// on the open descriptor, so what is checked is what is read.
TextFile OpenRegular(const std::filesystem::path& path);

// Where the program keeps its own copy of the files it shows; none when the
// program cannot tell where it runs from.
std::optional<std::filesystem::path> ProgramDataFolder();

// Whether `name` says which directory it is in (a directory mark, on Windows a
// drive letter too), so that it is looked for there alone.
bool NamesItsDirectory(std::string_view name);

}  // namespace kelvara
