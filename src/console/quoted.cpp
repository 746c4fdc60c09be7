#include "console/quoted.h"

#include <cstdint>

namespace kelvara {

std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // A plain char may be signed; as uint8_t, byte 0xE9 gives the digit indexes 14 and 9, not a
    // negative one.
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

std::string Quoted(std::string_view text, size_t longest) {
  std::string shown(1, '"');
  shown += Escaped(text.substr(0, longest));
  shown += '"';
  if (text.size() > longest) shown += "...";
  return shown;
}

std::string UnknownSettingLine(std::string_view name, std::string_view value,
                               std::string_view first, std::string_view second,
                               std::string_view instead) {
  std::string line = "kelvara: ";
  line.append(name).append("=").append(Escaped(value)).append(" is not known (\"");
  line.append(first).append("\" or \"").append(second).append("\"); ");
  line.append(instead).append("\n");
  return line;
}

}  // namespace kelvara
