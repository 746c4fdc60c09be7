// Code page 437: the 256 glyphs of the PC screen, and conversion of the program's
// UTF-8 source texts to the screen's single bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvara {

// The Unicode character shown for a code (0 shows as a blank, 255 as a no-break space).
char32_t Cp437ToUnicode(uint8_t code);
// The code whose glyph is `ch`, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t ch);

// UTF-8 text -> CP437 bytes. Characters without a glyph become '?', and so
// does each run of bytes that makes no character (console/utf8.h), a character
// cut short at the end of the text included.
std::string Cp437(std::string_view utf8);
// CP437 bytes -> UTF-8 text.
std::string Utf8FromCp437(std::string_view cp437);

// One code's glyph as UTF-8.
std::string GlyphUtf8(uint8_t code);

}  // namespace kelvara
