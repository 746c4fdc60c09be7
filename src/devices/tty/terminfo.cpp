// The terminal's entry in the terminfo database: loading it, and its string,
// boolean and numeric capabilities. Only the terminfo library (libtinfo) is
// needed for these; its header defines macros with common names, so it is
// included here and in terminfo_keys.cpp alone.
#include <cstring>
#include <string>

#include "devices/tty/tty_impl.h"

// After the rest: the terminfo header defines macros with common names. The
// curses header comes first, as the terminfo header expects; nothing of the
// curses library itself is used.
#include <curses.h>
#include <term.h>

namespace kelvara {

namespace {

// The library's "no such capability" for a string: (char*)-1.
bool IsString(const char* s) {
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

}  // namespace

EntryLoad LoadEntry(const char* type, int fd) {
  int status = 0;
  if (setupterm(type, fd, &status) == OK) return EntryLoad::Loaded;
  // 1: the entry is there but names a printing terminal (or one too generic
  // to be driven); 0 or -1: no entry, or no database.
  return status == 1 ? EntryLoad::Unusable : EntryLoad::Unknown;
}

void ReleaseEntry() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

std::string WithoutPadding(const char* s) {
  std::string out;
  if (!IsString(s)) return out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Capability(const char* name) {
  return WithoutPadding(tigetstr(name));
}

bool HasFlag(const char* name) {
  return tigetflag(name) > 0;
}

int Number(const char* name) {
  const int n = tigetnum(name);
  return n >= 0 ? n : -1;
}

std::string WithParameters(const std::string& cap, int p1, int p2) {
  return WithoutPadding(tiparm(cap.c_str(), p1, p2));
}

}  // namespace kelvara
