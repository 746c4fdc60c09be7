// Terminal keys to PC keys without a terminal: the character and Alt tables, and
// the decoder given byte sequences (whole, split, and with the Esc delay passing
// between them) against the key strings of a terminfo entry.
#include "devices/tty_codes/keymap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "devices/tty_codes/key_decoder.h"
#include "support/decoder_table.h"

namespace kelvara {
namespace {

using decoder_table::DecodeCase;

// EXPECT_TRUE records an unknown name but does not stop the function, so value_or supplies an
// empty PcKey where dereferencing the optional would be undefined.
PcKey Named(const char* name) {
  auto key = KeyByName(name);
  EXPECT_TRUE(key.has_value()) << name;
  return key.value_or(PcKey{});
}

TEST(KeyMap, CharactersAndControlKeys) {
  // PcKey values are written as character code, scan code and shift flags, so 'a' and 'A' share
  // scan code 30 and differ in character and flag. Characters outside ASCII have scan code 0,
  // which is what keeps the smiley's {1, 0, 0} apart from Ctrl+A.
  struct Case {
    char32_t ch;
    PcKey want;
  };
  const Case cases[] = {
      {U'\r', Named("Enter")},
      {27, Named("Esc")},
      {U'\t', Named("Tab")},
      {127, Named("Backspace")},  // what terminals send for Backspace
      {8, Named("Backspace")},
      {U' ', Named("Space")},
      {3, PcKey{3, 46, kCtrl}},  // the Ctrl+C trap's key
      {1, Named("Ctrl+A")},
      {26, Named("Ctrl+Z")},
      {U'a', PcKey{'a', 30, 0}},
      {U'A', PcKey{'A', 30, kLeftShift}},
      {U'7', PcKey{'7', 8, 0}},
      {U'é', PcKey{130, 0, 0}},  // typed non-ASCII: its code page 437 code
      {U'½', PcKey{171, 0, 0}},
      {U'Ω', PcKey{234, 0, 0}},
      {U'☺', PcKey{1, 0, 0}},  // code 1, but not Ctrl+A
  };
  for (const Case& c : cases) {
    auto key = PcKeyForChar(c.ch);
    // ASSERT rather than EXPECT, because the next line dereferences the optional. The cast prints
    // the code as a number, since several of these characters are unprintable.
    ASSERT_TRUE(key.has_value()) << static_cast<int>(c.ch);
    EXPECT_EQ(*key, c.want) << static_cast<int>(c.ch);
  }
  // Neither character is in code page 437, so the result is empty rather than some look-alike. The
  // decoder's NoGlyph case depends on this: the euro sign vanishes and the d after it still
  // arrives.
  EXPECT_FALSE(PcKeyForChar(U'€').has_value());
  EXPECT_FALSE(PcKeyForChar(U'ŝ').has_value());
}

TEST(KeyMap, AltKeys) {
  EXPECT_EQ(PcKeyForAlt(U'x'), Named("Alt+X"));
  EXPECT_EQ(PcKeyForAlt(U'q'), Named("Alt+Q"));
  // An Alt key carries character 0 and is told by its scan code. The capital keeps the scan code
  // of x, 45, and only adds the shift flag.
  EXPECT_EQ(PcKeyForAlt(U'X'), (PcKey{0, 45, kAlt | kLeftShift}));
  // Alt with a digit has scan codes of its own that follow the key row, from 120 for 1 up to 129
  // for 0, because 0 stands after 9.
  EXPECT_EQ(PcKeyForAlt(U'1'), (PcKey{0, 120, kAlt}));
  EXPECT_EQ(PcKeyForAlt(U'0'), (PcKey{0, 129, kAlt}));
  EXPECT_FALSE(PcKeyForAlt(U'#').has_value());
  // Since Alt+[ does not exist, an Esc [ that nothing completes must come out as two keys, Esc and
  // then '['. PrefixAfterDelay and the deadline test below expect exactly that.
  EXPECT_FALSE(PcKeyForAlt(U'[').has_value());
}

TEST(KeyMap, TerminfoCapabilities) {
  EXPECT_EQ(PcKeyForCapability("kcuu1"), Named("Up"));
  EXPECT_EQ(PcKeyForCapability("kf1"), Named("F1"));
  EXPECT_EQ(PcKeyForCapability("kf12"), Named("F12"));
  EXPECT_EQ(PcKeyForCapability("knp"), Named("PageDown"));
  EXPECT_EQ(PcKeyForCapability("kLFT5"), Named("CtrlLeft"));
  EXPECT_EQ(PcKeyForCapability("kEND5"), Named("CtrlEnd"));
  EXPECT_EQ(PcKeyForCapability("kcbt"), (PcKey{0, 15, kLeftShift}));  // Shift+Tab
  EXPECT_FALSE(PcKeyForCapability("kf13").has_value());               // the PC has 12
  // An empty result still has a use: EntryDecoder passes it to Define, so the bytes of Ctrl+Up are
  // recognised and produce no key.
  EXPECT_FALSE(PcKeyForCapability("kUP5").has_value());
}

// PC keys as the keyboard reports them.
constexpr PcKey kEsc{27, 1, 0};
constexpr PcKey kEnter{13, 28, 0};
constexpr PcKey kUp{0, 72, 0};
constexpr PcKey kHome{0, 71, 0};
constexpr PcKey kEnd{0, 79, 0};
constexpr PcKey kF1{0, 59, 0};
constexpr PcKey kF5{0, 63, 0};
// The Ctrl forms of the cursor keys have scan codes of their own, so a plain key with kCtrl added
// would not compare equal.
constexpr PcKey kCtrlLeft{0, 115, kCtrl};
constexpr PcKey kCtrlRight{0, 116, kCtrl};
constexpr PcKey kCtrlEnd{0, 117, kCtrl};
constexpr PcKey kAltX{0, 45, kAlt};
constexpr PcKey kAlt1{0, 120, kAlt};
// What Esc O turns into when the delay runs out before a third byte: the start of a cursor key
// read as Alt with a capital O.
constexpr PcKey kAltShiftO{0, 24, kAlt | kLeftShift};

PcKey Ch(char c) {
  return KeyForChar(static_cast<uint8_t>(c));
}

// The times in the cases are chosen around this value: steps of 0.01 or 0.02 stay inside the
// delay, while a gap of 0.1 lies beyond it.
constexpr double kDelay = 0.025;

// Key strings as a terminfo entry gives them, the linux console's F1 and F5
// among them, and keys the PC lacks (Ctrl+Up, F13).
struct EntryKey {
  const char* capability;
  const char* bytes;
};
constexpr EntryKey kEntry[] = {
    {"kcuu1", "\033OA"}, {"khome", "\033[1~"},  {"kend", "\033[4~"},  {"kf1", "\033[[A"},
    {"kf5", "\033[[E"},  {"kUP5", "\033[1;5A"}, {"kf13", "\033[25~"}, {"kbs", "\177"},
    {"kmous", "\033[M"}, {"kmous", "\033[<"},  // the older mouse report and the newer one
};

KeyDecoder EntryDecoder(bool utf8 = true) {
  KeyDecoder decoder(kDelay, utf8);
  // Capabilities without a PC key are defined too, with an empty key. Their bytes are then
  // swallowed, so "\033[1;5Ax\033[25~" types only the x.
  for (const EntryKey& k : kEntry) decoder.Define(k.bytes, PcKeyForCapability(k.capability));
  // These come second, and a later definition replaces an earlier one, so a sequence found in both
  // lists ends with the key given here.
  for (const KeySequence& s : KnownSequences()) decoder.Define(s.bytes, s.key);
  return decoder;
}

const DecodeCase kDecodeCases[] = {
    {"Characters",
     {{0, "a7 \x03\x7f\t\r"}},
     0,
     {Ch('a'), Ch('7'), Ch(' '), Named("Ctrl+C"), Named("Backspace"), Named("Tab"), kEnter}},
    {"EntryKey", {{0, "\033OA"}}, 0, {kUp}},
    {"SplitKey", {{0, "\033"}, {0.01, "O"}, {0.02, "A"}}, 0.02, {kUp}},
    {"SharedPrefix", {{0, "\033[1"}, {0.01, "~"}, {0.02, "\033[1;5D"}}, 0.02, {kHome, kCtrlLeft}},
    {"LinuxFunctionKeys", {{0, "\033[[A\033[[E"}}, 0, {kF1, kF5}},
    {"XtermCtrlKeys", {{0, "\033[1;5D\033[1;5C\033[1;5F"}}, 0, {kCtrlLeft, kCtrlRight, kCtrlEnd}},
    {"RxvtCtrlKeys", {{0, "\033Od\033Oc\033[8^"}}, 0, {kCtrlLeft, kCtrlRight, kCtrlEnd}},
    {"KeyThenText", {{0, "\033[4~ab"}}, 0, {kEnd, Ch('a'), Ch('b')}},
    {"KeysThePcLacks", {{0, "\033[1;5Ax\033[25~"}}, 0, {Ch('x')}},
    {"LoneEscWaits", {{0, "\033"}}, 0.02, {}},
    {"LoneEscAfterDelay", {{0, "\033"}}, kDelay, {kEsc}},
    {"AltLetter", {{0, "\033x"}}, 0, {kAltX}},
    {"AltSplit", {{0, "\033"}, {0.02, "x"}}, 0.02, {kAltX}},
    {"AltDigit", {{0, "\0331"}}, 0, {kAlt1}},
    {"EscThenLetterApart", {{0, "\033"}, {0.1, "x"}}, 0.1, {kEsc, Ch('x')}},
    {"SequenceCutByDelay", {{0, "\033O"}, {0.1, "A"}}, 0.1, {kAltShiftO, Ch('A')}},
    {"PrefixAfterDelay", {{0, "\033[1;5"}}, 0.1, {kEsc, Ch('['), Ch('1'), Ch(';'), Ch('5')}},
    {"UndefinedSequence", {{0, "\033[Zx"}}, 0, {Ch('x')}},
    // What the terminal sends unasked: consumed whole.
    {"FocusReports", {{0, "\033[I\033[Ox"}}, 0, {Ch('x')}},
    {"SgrMouse", {{0, "\033[<0;12;5M\033[<0;12;5mx"}}, 0, {Ch('x')}},
    {"UrxvtMouse", {{0, "\033[32;12;5Mx"}}, 0, {Ch('x')}},
    {"X10Mouse", {{0, "\033[M !!\033[M\xff\xc3\xa9x"}}, 0, {Ch('x')}},
    {"CursorReport", {{0, "\033[12;40Rx"}}, 0, {Ch('x')}},
    {"OscReplyBel", {{0, "\033]11;rgb:0000/0000/0000\ax"}}, 0, {Ch('x')}},
    {"OscReplySt", {{0, "\033]10;rgb:ffff/ffff/ffff\033\\x"}}, 0, {Ch('x')}},
    {"DcsReply", {{0, "\033P1$r0m\033\\x"}}, 0, {Ch('x')}},
    {"StringCutByPause", {{0, "\033]11;rgb"}, {0.1, "x"}}, 0.1, {Ch('x')}},
    {"AltShiftPStaysAKey", {{0, "\033P"}}, kDelay, {PcKey{0, 25, kAlt | kLeftShift}}},
    // A bracketed paste: its text typed as characters, its control bytes and
    // Esc dropped, its end mark consumed.
    {"BracketedPaste",
     {{0, "\033[200~a\033[D\x03\tb\r\n\033[201~c"}},
     0,
     {Ch('a'), Ch('['), Ch('D'), Named("Tab"), Ch('b'), kEnter, Ch('c')}},
    {"PasteEndAlone", {{0, "\033[201~x"}}, 0, {Ch('x')}},
    // The keys taken, the input pauses: the paste has ended.
    {"PasteEndsWhenInputPauses", {{0, "\033[200~a"}, {0, ""}, {0.2, "\033"}}, 0.3, {Ch('a'), kEsc}},
    // While its keys wait, the program is busy: no pause of the input.
    {"PasteGoesOnWhileItsKeysWait",
     {{0, "\033[200~a"},
      {0.2,
       "\033\x15"
       "b"}},
     0.3,
     {Ch('a'), Ch('b')}},
    {"EscEsc", {{0, "\033\033"}}, 1, {kEsc, kEsc}},
    {"EscBeforeKey", {{0, "\033\033OA"}}, 0, {kEsc, kUp}},
    {"EscEnter", {{0, "\033\r"}}, 0, {kEsc, kEnter}},
    {"EscCharacter", {{0, "\033\xc3\xa9"}}, 0, {kEsc, PcKey{130, 0, 0}}},
    {"Utf8", {{0, "é½Ω☺"}}, 0, {{130, 0, 0}, {171, 0, 0}, {234, 0, 0}, {1, 0, 0}}},
    {"Utf8Split", {{0, "\xe2"}, {0.01, "\x98"}, {0.02, "\xba"}}, 0.02, {{1, 0, 0}}},
    {"Utf8CutShort", {{0, "\xe2\x98"}, {0.1, "a"}}, 0.1, {Ch('a')}},
    {"Utf8Broken", {{0, "\xc3(\xff\x80"}}, 0, {Ch('(')}},
    {"Utf8Overlong",
     {{0,
       "\xc0\xaf\xe0\x80\xaf"
       "b"}},
     0,
     {Ch('b')}},
    {"Utf8Surrogate",
     {{0,
       "\xed\xa0\x80"
       "c"}},
     0,
     {Ch('c')}},
    {"NoGlyph", {{0, "€d"}}, 0, {Ch('d')}},
};

TEST(KeyDecoder, Table) {
  // A function that makes decoders is passed, not one decoder, so the runner can start from a
  // fresh one. An unfinished sequence or paste would otherwise carry over into later input.
  decoder_table::RunWhole(kDecodeCases, [] { return EntryDecoder(); });
}

// The same bytes in any pieces within the Esc delay: the same keys.
TEST(KeyDecoder, TableByteByByte) {
  decoder_table::RunByteByByte(kDecodeCases, [] { return EntryDecoder(); });
}

TEST(KeyDecoder, TheDelayRunsFromTheLastByte) {
  KeyDecoder decoder = EntryDecoder();
  EXPECT_EQ(decoder.Deadline(), kForever);
  decoder.Feed("\033", 1.0);
  EXPECT_DOUBLE_EQ(decoder.Deadline(), 1.0 + kDelay);
  decoder.Feed("[", 1.02);
  EXPECT_DOUBLE_EQ(decoder.Deadline(), 1.02 + kDelay);
  // The time 1.026 is past the first deadline, 1.025, but before the one that '[' moved to 1.045,
  // so the Esc must still be held back.
  EXPECT_FALSE(decoder.Next(1.0 + kDelay + 0.001).has_value());
  // The deadline itself already counts as expired. Both held bytes are released at that moment,
  // one key for each call.
  EXPECT_EQ(decoder.Next(1.02 + kDelay), kEsc);
  EXPECT_EQ(decoder.Next(1.02 + kDelay), Ch('['));
  EXPECT_EQ(decoder.Deadline(), kForever);
  EXPECT_FALSE(decoder.Next(kForever).has_value());
}

TEST(KeyDecoder, AKeyDeliveredLeavesNothingWaiting) {
  KeyDecoder decoder = EntryDecoder();
  decoder.Feed("\033[4~", 0);
  // Deadline speaks only of unfinished input, not of keys ready to be taken. A caller that sleeps
  // until the deadline must therefore empty Next first, or End would sit there undelivered.
  EXPECT_EQ(decoder.Deadline(), kForever);
  EXPECT_EQ(decoder.Next(0), kEnd);
}

TEST(KeyDecoder, LaterDefinitionReplacesEarlier) {
  KeyDecoder decoder(kDelay);
  // The two sequences are redefined in opposite directions, from no key to a key and from a key to
  // none. Only Ctrl+Left may then come out, which shows that an empty key replaces as fully as a
  // real one.
  decoder.Define("\033Od", std::nullopt);
  decoder.Define("\033Od", kCtrlLeft);
  decoder.Define("\033Oc", kCtrlRight);
  decoder.Define("\033Oc", std::nullopt);
  decoder.Feed("\033Oc\033Od", 0);
  EXPECT_EQ(decoder.Next(0), kCtrlLeft);
  EXPECT_FALSE(decoder.Next(1).has_value());
}

TEST(KeyDecoder, WithoutUtf8OnlyAsciiIsTyped) {
  KeyDecoder decoder = EntryDecoder(false);
  // The literal is split because a hex escape takes in every hex digit that follows, and 'a' is
  // one. The last byte, 0xe9, would open a three-byte character in UTF-8; here it is dropped like
  // the other bytes above 127.
  decoder.Feed(
      "\xc3\xa9"
      "a\xe9",
      0);
  EXPECT_EQ(decoder.Next(0), Ch('a'));
  EXPECT_FALSE(decoder.Next(1).has_value());
  EXPECT_EQ(decoder.Deadline(), kForever);
}

}  // namespace
}  // namespace kelvara
