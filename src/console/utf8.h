// UTF-8, strictly, both ways: the one decoder of the program's UTF-8 (its own
// texts, the terminal's bytes, the browser's key values) and the encoder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvara {

// What the bytes at the front of a text are.
struct Utf8Front {
  enum class Kind : unsigned char {
    // A character, `ch`, of `length` bytes.
    Character,
    // `length` bytes (one at least) that make no character: a byte that cannot
    // begin one (0x80..0xC1, 0xF5..0xFF), or the start of one cut off by a byte
    // that cannot go on with it; that byte is not counted (it begins what
    // follows). Over-long forms, the surrogates (U+D800..U+DFFF) and anything
    // past U+10FFFF are refused at the byte that first shows them.
    Invalid,
    // The whole text (`length` bytes, none for an empty text) is the start of a
    // character still to be completed: a stream waits for more bytes, a text
    // that ends so is cut short.
    Incomplete,
  };
  Kind kind = Kind::Incomplete;
  char32_t ch = 0;  // Character only
  size_t length = 0;
};

// The character, the bytes that make none, or the unfinished character at the
// front of `bytes`.
Utf8Front DecodeUtf8(std::string_view bytes);

// `c` appended to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace kelvara
