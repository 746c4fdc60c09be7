// The UTF-8 decoder: a table of sequences well formed, ill formed and cut
// short; every byte string of up to three bytes (and the four-byte ones by
// their first two bytes) against the encoder: what it takes as a character is
// that character's one encoding; every scalar value both ways; and what Cp437
// makes of the ill-formed sequences.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>

#include "console/cp437.h"

namespace kelvara {
namespace {

using Kind = Utf8Front::Kind;

struct Case {
  const char* what;
  std::string bytes;
  Kind kind;
  char32_t ch;  // Character only
  size_t length;
};

const Case kCases[] = {
    // Well formed: the first and last of each length, around the surrogates.
    {"ASCII", "A", Kind::Character, U'A', 1},
    {"NUL", std::string(1, '\0'), Kind::Character, 0, 1},
    {"DEL", "\x7F", Kind::Character, 0x7F, 1},
    {"first of two bytes", "\xC2\x80", Kind::Character, 0x80, 2},
    {"last of two bytes", "\xDF\xBF", Kind::Character, 0x7FF, 2},
    {"first of three bytes", "\xE0\xA0\x80", Kind::Character, 0x800, 3},
    {"last before the surrogates", "\xED\x9F\xBF", Kind::Character, 0xD7FF, 3},
    {"first after the surrogates", "\xEE\x80\x80", Kind::Character, 0xE000, 3},
    {"last of three bytes", "\xEF\xBF\xBF", Kind::Character, 0xFFFF, 3},
    {"first of four bytes", "\xF0\x90\x80\x80", Kind::Character, 0x10000, 4},
    {"last of Unicode", "\xF4\x8F\xBF\xBF", Kind::Character, 0x10FFFF, 4},
    {"only the front", "\xC3\xA9t\xC3\xA9", Kind::Character, U'é', 2},
    // Bytes that begin no character.
    {"a lone continuation byte", "\x80", Kind::Invalid, 0, 1},
    {"another", "\xBF\x80", Kind::Invalid, 0, 1},
    {"FE", "\xFE", Kind::Invalid, 0, 1},
    {"FF", "\xFF", Kind::Invalid, 0, 1},
    // Over-long forms, refused at the first byte that shows them.
    {"over-long slash in two bytes", "\xC0\xAF", Kind::Invalid, 0, 1},
    {"over-long in two bytes, C1", "\xC1\xBF", Kind::Invalid, 0, 1},
    {"over-long slash in three bytes", "\xE0\x80\xAF", Kind::Invalid, 0, 1},
    {"over-long U+07FF in three bytes", "\xE0\x9F\xBF", Kind::Invalid, 0, 1},
    {"over-long in four bytes", "\xF0\x80\x80\xAF", Kind::Invalid, 0, 1},
    {"over-long U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", Kind::Invalid, 0, 1},
    {"over-long, cut short", "\xE0\x80", Kind::Invalid, 0, 1},
    // Surrogates and what lies past U+10FFFF.
    {"first surrogate", "\xED\xA0\x80", Kind::Invalid, 0, 1},
    {"last surrogate", "\xED\xBF\xBF", Kind::Invalid, 0, 1},
    {"a surrogate, cut short", "\xED\xA0", Kind::Invalid, 0, 1},
    {"U+110000", "\xF4\x90\x80\x80", Kind::Invalid, 0, 1},
    {"F5", "\xF5\x80\x80\x80", Kind::Invalid, 0, 1},
    // A start cut off by a byte that cannot go on with it: that byte is not
    // counted, it begins what follows.
    {"two-byte start, then ASCII", "\xC3(", Kind::Invalid, 0, 1},
    {"three-byte start, then ASCII", "\xE2\x82(", Kind::Invalid, 0, 2},
    {"four-byte start, then ASCII", "\xF0\x9F\x98(", Kind::Invalid, 0, 3},
    {"three-byte start, then a new start", "\xE2\x82\xC3\xA9", Kind::Invalid, 0, 2},
    // The start of a character still to come.
    {"nothing", "", Kind::Incomplete, 0, 0},
    {"one of two", "\xC3", Kind::Incomplete, 0, 1},
    {"two of three", "\xE2\x82", Kind::Incomplete, 0, 2},
    {"three of four", "\xF0\x9F\x98", Kind::Incomplete, 0, 3},
    {"E0 alone (its second byte decides)", "\xE0", Kind::Incomplete, 0, 1},
    {"F4 8F", "\xF4\x8F", Kind::Incomplete, 0, 2},
};

TEST(Utf8, TableOfSequences) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Utf8Front front = DecodeUtf8(c.bytes);
    EXPECT_EQ(front.kind, c.kind);
    EXPECT_EQ(front.length, c.length);
    if (c.kind == Kind::Character) {
      EXPECT_EQ(front.ch, c.ch);
    }
  }
}

std::string Encoded(char32_t ch) {
  std::string out;
  AppendUtf8(out, ch);
  return out;
}

// The starts of the encodings of every scalar value, the whole encodings
// left out.
const std::unordered_set<std::string>& Starts() {
  static const std::unordered_set<std::string> starts = [] {
    std::unordered_set<std::string> s;
    for (char32_t ch = 0x80; ch <= 0x10FFFF; ++ch) {
      if (ch == 0xD800) ch = 0xE000;
      const std::string bytes = Encoded(ch);
      for (size_t n = 1; n < bytes.size(); ++n) s.insert(bytes.substr(0, n));
    }
    return s;
  }();
  return starts;
}

bool IsStart(const std::string& bytes) {
  return Starts().count(bytes) != 0;
}

// What the decoder makes of `bytes` agrees with the encoder: a character is
// a scalar value whose one encoding the bytes begin with; bytes still to be
// completed are the start of an encoding; bytes that make none are a byte no
// encoding begins with, or the start of one that the byte after them does not
// go on with.
void CheckAgainstTheEncoder(const std::string& bytes) {
  const Utf8Front front = DecodeUtf8(bytes);
  const std::string taken = bytes.substr(0, front.length);
  switch (front.kind) {
    case Kind::Character:
      ASSERT_TRUE(front.ch <= 0x10FFFF && (front.ch < 0xD800 || front.ch > 0xDFFF));
      ASSERT_EQ(taken, Encoded(front.ch));
      break;
    case Kind::Invalid: {
      ASSERT_GE(front.length, 1u);
      ASSERT_TRUE(IsStart(taken) || (front.length == 1 && static_cast<uint8_t>(bytes[0]) >= 0x80))
          << "took " << front.length;
      if (front.length < bytes.size()) {
        const std::string more = bytes.substr(0, front.length + 1);
        ASSERT_FALSE(IsStart(more)) << "stopped at " << front.length;
        const Utf8Front whole = DecodeUtf8(more);
        ASSERT_FALSE(whole.kind == Kind::Character && whole.length == more.size());
      }
      break;
    }
    case Kind::Incomplete:
      ASSERT_EQ(front.length, bytes.size());
      ASSERT_TRUE(bytes.empty() || IsStart(bytes));
      break;
  }
}

TEST(Utf8, EveryShortStringAgreesWithTheEncoder) {
  std::string bytes(1, '\0');
  for (int a = 0; a < 256; ++a) {
    bytes.assign(1, static_cast<char>(a));
    CheckAgainstTheEncoder(bytes);
    for (int b = 0; b < 256; ++b) {
      bytes.assign({static_cast<char>(a), static_cast<char>(b)});
      CheckAgainstTheEncoder(bytes);
      if (a < 0xE0) continue;
      for (int c = 0; c < 256; ++c) {
        bytes.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        CheckAgainstTheEncoder(bytes);
        if (a < 0xF0) continue;
        bytes += '\x80';
        CheckAgainstTheEncoder(bytes);
      }
    }
  }
}

TEST(Utf8, EveryScalarValueBothWays) {
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (ch == 0xD800) ch = 0xE000;
    const std::string bytes = Encoded(ch);
    const Utf8Front front = DecodeUtf8(bytes);
    ASSERT_EQ(front.kind, Kind::Character) << std::hex << static_cast<uint32_t>(ch);
    ASSERT_EQ(front.ch, ch);
    ASSERT_EQ(front.length, bytes.size());
    // Cut short, it is still to be completed.
    ASSERT_EQ(DecodeUtf8(bytes.substr(0, bytes.size() - 1)).kind, Kind::Incomplete);
  }
}

// The program's texts in code page 437: each run of bytes that makes no
// character is one '?', as a character without a glyph is.
TEST(Utf8, Cp437MarksWhatMakesNoCharacter) {
  const struct {
    std::string utf8, cp437;
  } cases[] = {
      {"a\xC0\xAF"
       "b",
       "a??b"},  // an over-long slash is no slash
      {"\xED\xA0\x80", "???"},
      {"x\xE2\x98", "x?"},  // cut short at the end
      {"\xC3(", "?("},
      {"\xC3\xA9\x80", "\x82?"},
      {"5 \xE2\x82\xAC", "5 ?"},  // a character without a glyph
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace kelvara
