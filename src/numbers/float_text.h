// ShortestFloatText(v): the shortest text that reads back as the float v, and
// ReadDouble(text, out): all of a text read as a double, as std::to_chars and
// std::from_chars give them. They are the C++ library's where it has them for
// floating point; the libc++ of emscripten (3.1.6, the one the web build uses)
// has them for integers only, and there the C library does the same work.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#endif

namespace kelvara {

// The shortest text that reads back as v. The C library's way looks for the
// fewest significant digits that give v back, rounded as printf rounds them:
// for the tone lengths the program plays that is the C++ library's text, but
// the two may lay out other numbers differently (%g writes 1000 as 1e+03,
// to_chars as 1000).
inline std::string ShortestFloatText(float v) {
  char buf[32];
#ifdef __EMSCRIPTEN__
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
#else
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
#endif
}

// True, with the value in out, when all of text is a decimal number as
// from_chars reads it: digits, a point and an exponent, with a leading minus
// at most. False for anything else (out then means nothing).
inline bool ReadDouble(std::string_view text, double& out) {
#ifdef __EMSCRIPTEN__
  // strtod, once the text is known to hold only what from_chars would read
  // (strtod also takes blanks, a plus sign and hexadecimal).
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
      text[0] == '+') {
    return false;
  }
  const std::string terminated(text);
  char* end = nullptr;
  errno = 0;
  out = std::strtod(terminated.c_str(), &end);
  return errno == 0 && end == terminated.c_str() + terminated.size();
#else
  const char* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
#endif
}

}  // namespace kelvara
