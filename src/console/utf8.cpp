#include "console/utf8.h"

#include <cstdint>

namespace kelvara {

namespace {

// The length of a character by its first byte; 0 for a byte that cannot begin
// one (a continuation byte, C0 and C1 (over-long by their nature), F5..FF
// (past U+10FFFF)).
size_t LengthByLead(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `b` may follow `lead` as the second byte: a continuation byte, less
// those that would make an over-long form (E0 80..9F, F0 80..8F), a surrogate
// (ED A0..BF) or a code point past U+10FFFF (F4 90..BF).
bool SecondByteFits(uint8_t lead, uint8_t b) {
  if ((b & 0xC0) != 0x80) return false;
  if (lead == 0xE0) return b >= 0xA0;
  if (lead == 0xED) return b < 0xA0;
  if (lead == 0xF0) return b >= 0x90;
  if (lead == 0xF4) return b < 0x90;
  return true;
}

}  // namespace

Utf8Front DecodeUtf8(std::string_view bytes) {
  using Kind = Utf8Front::Kind;
  if (bytes.empty()) return {Kind::Incomplete, 0, 0};
  const auto lead = static_cast<uint8_t>(bytes[0]);
  const size_t length = LengthByLead(lead);
  if (length == 0) return {Kind::Invalid, 0, 1};
  char32_t ch = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Kind::Incomplete, 0, i};
    const auto b = static_cast<uint8_t>(bytes[i]);
    const bool fits = i == 1 ? SecondByteFits(lead, b) : (b & 0xC0) == 0x80;
    if (!fits) return {Kind::Invalid, 0, i};
    ch = (ch << 6) | (b & 0x3F);
  }
  return {Kind::Character, ch, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace kelvara
