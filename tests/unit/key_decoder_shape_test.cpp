// Control sequences of any length, SS3 with parameters and the 8-bit controls:
// what a terminal sends unasked is swallowed whole, however long, and never
// typed; a sequence that never ends costs no memory.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keys.h"
#include "devices/tty_codes/key_decoder.h"
#include "support/decoder_table.h"

namespace kelvara {
namespace {

using decoder_table::Ch;
using decoder_table::DecodeCase;
using decoder_table::kDelay;
using decoder_table::Named;
using decoder_table::XtermDecoder;

std::string Repeat(const std::string& s, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += s;
  return out;
}

// A key report with text parameters, 80 bytes, whose bytes past the first 64
// are digits and ; (9 at the menu ends the program).
const std::string kLongKeyReport = "\033[97;1;" + Repeat("9;", 36) + "9u";
// A device-attributes reply with 40 parameters (1 opens the first topic).
const std::string kLongAttributes = "\033[?" + Repeat("1;", 39) + "1c";
// A mouse report whose coordinate has 3000 digits.
const std::string kHugeMouse = "\033[<0;" + std::string(3000, '1') + ";5M";

const DecodeCase kLongCases[] = {
    {"LongKeyReport", {{0, kLongKeyReport + "x"}}, 0, {Ch('x')}},
    {"LongAttributesReply", {{0, kLongAttributes + "x"}}, 0, {Ch('x')}},
    {"HugeMouseReport", {{0, kHugeMouse + "x"}}, 0, {Ch('x')}},
    {"LongSgr", {{0, "\033[" + Repeat("38;2;1;2;3;", 40) + "mx"}}, 0, {Ch('x')}},
    {"LongWithIntermediates", {{0, "\033[" + std::string(100, '1') + " !qx"}}, 0, {Ch('x')}},
    // A long sequence that a byte outside its shape ends: the byte counts.
    {"LongEndedByEnter", {{0, "\033[" + std::string(100, '1') + "\r"}}, 0, {Named("Enter")}},
    // The input pauses amid a long sequence: it has ended, and what follows
    // is keys again.
    {"LongCutByPause", {{0, "\033[" + std::string(100, '1')}, {0.1, "2"}}, 0.1, {Ch('2')}},
    {"LongOsc", {{0, "\033]0;" + std::string(5000, 'T') + "\ax"}}, 0, {Ch('x')}},
    {"LongDcs", {{0, "\033P" + std::string(5000, '1') + "\033\\x"}}, 0, {Ch('x')}},
    {"LongApcPmSos",
     {{0, "\033_" + std::string(200, 'a') + "\033\\\033^" + std::string(200, 'b') + "\a\033X" +
              std::string(200, 'c') + "\033\\x"}},
     0,
     {Ch('x')}},
    // Short ones as before: a key, and a sequence cut by the delay typed.
    {"ShortStillAKey", {{0, "\033[2~"}}, 0, {Named("Insert")}},
    {"ShortCutByDelay", {{0, "\033[1;5"}}, 0.1, {Named("Esc"), Ch('['), Ch('1'), Ch(';'), Ch('5')}},
};

TEST(KeyDecoderShape, AnyLengthSwallowedWhole) {
  decoder_table::RunWhole(kLongCases, [] { return XtermDecoder(); });
}

TEST(KeyDecoderShape, AnyLengthSwallowedWholeByteByByte) {
  decoder_table::RunByteByByte(kLongCases, [] { return XtermDecoder(); });
}

// Endless sequences, fed as a terminal would in reads of 4096 bytes: the
// decoder holds no more than the start of one, and what follows the end is
// typed.
TEST(KeyDecoderShape, AnEndlessSequenceHoldsNoMemory) {
  struct Endless {
    const char* name;
    std::string start, body, end;
  };
  const Endless cases[] = {
      {"Csi", "\033[", std::string(4096, '7'), "m"},
      {"CsiIntermediates", "\033[1", std::string(4096, ' '), "q"},
      {"Ss3", "\033O", std::string(4096, '2'), "P"},
      {"Osc", "\033]", std::string(4096, 'o'), "\a"},
      {"Dcs", "\033P", std::string(4096, 'd'), "\033\\"},
  };
  for (const Endless& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder = XtermDecoder();
    decoder.Feed(c.start, 0);
    size_t most = 0;
    for (int i = 0; i < 2500; ++i) {  // 10 MB
      decoder.Feed(c.body, 0);
      most = std::max(most, decoder.HeldBytes());
    }
    EXPECT_LE(most, 64u);
    EXPECT_FALSE(decoder.Next(0).has_value());
    decoder.Feed(c.end + "x", 0);
    EXPECT_EQ(decoder.Next(0), Ch('x'));
    EXPECT_FALSE(decoder.Next(1).has_value());
  }
}

// SS3 with a modifier, as older terminals send modified function and cursor
// keys: one key, never its parameters typed.
const DecodeCase kSs3Cases[] = {
    {"ShiftF1", {{0, "\033O2P"}}, 0, {PcKey{0, 84, kLeftShift}}},
    {"CtrlF2", {{0, "\033O5Q"}}, 0, {PcKey{0, 95, kCtrl}}},
    {"AltF3", {{0, "\033O3R"}}, 0, {PcKey{0, 106, kAlt}}},
    {"ShiftF4", {{0, "\033O1;2S"}}, 0, {PcKey{0, 87, kLeftShift}}},
    {"CtrlUp", {{0, "\033O5A"}}, 0, {PcKey{0, 141, kCtrl}}},
    {"ShiftLeft", {{0, "\033O2D"}}, 0, {PcKey{0, 75, kLeftShift}}},
    {"UnknownFinal", {{0, "\033O2Zx"}}, 0, {Ch('x')}},
    {"WithIntermediate", {{0, "\033O2 Px"}}, 0, {Ch('x')}},
    {"PlainSs3StillDefined", {{0, "\033OP\033OA"}}, 0, {Named("F1"), Named("Up")}},
    {"AltShiftOStaysAKey", {{0, "\033O"}}, 0.1, {PcKey{0, 24, kAlt | kLeftShift}}},
};

TEST(KeyDecoderShape, Ss3WithParameters) {
  decoder_table::RunWhole(kSs3Cases, [] { return XtermDecoder(); });
}

TEST(KeyDecoderShape, Ss3WithParametersByteByByte) {
  decoder_table::RunByteByByte(kSs3Cases, [] { return XtermDecoder(); });
}

// Outside UTF-8: the 8-bit controls are their 7-bit forms, or dropped.
const DecodeCase kC1Cases[] = {
    {"Csi",
     {{0,
       "\x9b"
       "2~"}},
     0,
     {Named("Insert")}},
    {"CsiUndefined",
     {{0,
       "\x9b"
       "12;40Rx"}},
     0,
     {Ch('x')}},
    {"CsiLong", {{0, "\x9b" + std::string(200, '1') + "mx"}}, 0, {Ch('x')}},
    {"CsiCutShort", {{0, "\x9b"}, {0.1, "x"}}, 0.1, {Ch('x')}},
    {"CsiPrefixCutShort",
     {{0,
       "\x9b"
       "1;5"},
      {0.1, "x"}},
     0.1,
     {Ch('x')}},
    {"Ss3", {{0, "\x8fP"}}, 0, {Named("F1")}},
    {"Ss3Modifier",
     {{0,
       "\x8f"
       "2P"}},
     0,
     {PcKey{0, 84, kLeftShift}}},
    {"Ss3CutShort", {{0, "\x8f"}, {0.1, "x"}}, 0.1, {Ch('x')}},
    {"Osc",
     {{0,
       "\x9d"
       "0;title\ax"}},
     0,
     {Ch('x')}},
    {"OscEightBitEnd",
     {{0,
       "\x9d"
       "0;title\x9cx"}},
     0,
     {Ch('x')}},
    {"Dcs",
     {{0,
       "\x90"
       "1$r0m\033\\x"}},
     0,
     {Ch('x')}},
    {"PmApcSos",
     {{0,
       "\x9e"
       "pm\x9c\x9f"
       "apc\x9c\x98"
       "sos\x9cx"}},
     0,
     {Ch('x')}},
    {"OtherC1Dropped",
     {{0,
       "\x85\x84\x8e\x9a"
       "x"}},
     0,
     {Ch('x')}},
};

TEST(KeyDecoderShape, EightBitControlsOutsideUtf8) {
  decoder_table::RunWhole(kC1Cases, [] { return XtermDecoder(false); });
}

TEST(KeyDecoderShape, EightBitControlsOutsideUtf8ByteByByte) {
  decoder_table::RunByteByByte(kC1Cases, [] { return XtermDecoder(false); });
}

// A control sequence that breaks is dropped whole, short or long, as the
// terminal's own parser drops it: a byte outside its shape ends it (and is a
// key), CAN and SUB end it and go with it, an Esc ends it and begins what
// follows, a parameter byte after an intermediate spoils it to its final
// byte, and NUL and DEL inside it are skipped. At the main menu a digit is a
// topic, so none of them may be typed.
const std::string k40 = std::string(40, '1');
const DecodeCase kBrokenCases[] = {
    {"CanEndsIt", {{0, "\033[2\x18"}}, 0.1, {}},
    {"SubEndsIt",
     {{0,
       "\033[1;5\x1a"
       "x"}},
     0,
     {Ch('x')}},
    {"CanThenAKey", {{0, "\033[2\x18\033[2~"}}, 0, {Named("Insert")}},
    {"EscEndsItAndBegins", {{0, "\033[12\033[3~"}}, 0, {Named("Delete")}},
    {"EscEndsItAltFollows", {{0, "\033[1;5\033x"}}, 0, {Named("Alt+X")}},
    {"NegativeNumber", {{0, "\033[-1u"}}, 0.1, {}},
    {"ParameterAfterIntermediate", {{0, "\033[1 2qx"}}, 0, {Ch('x')}},
    {"DigitsAfterIntermediate", {{0, "\033[1;2$5~x"}}, 0, {Ch('x')}},
    {"EnterEndsIt", {{0, "\033[12\r"}}, 0, {Named("Enter")}},
    {"CharacterEndsIt", {{0, "\033[3\xc3\xa9"}}, 0, {PcKey{130, 0, 0}}},
    {"DelSkipped", {{0, "\033[2\x7f~"}}, 0, {Named("Insert")}},
    {"NulSkipped", {{0, std::string("\033[3\0~", 5)}}, 0, {Named("Delete")}},
    {"SkippedInAReport", {{0, std::string("\033[1\x7f;4\0000Rx", 10)}}, 0, {Ch('x')}},
    {"LongEndedByCan", {{0, "\033[" + k40 + "\x18x"}}, 0, {Ch('x')}},
    {"LongWithDel", {{0, "\033[" + k40 + "\x7f" + "1;5Rx"}}, 0, {Ch('x')}},
    {"LongParameterAfterIntermediate", {{0, "\033[" + k40 + " 1qx"}}, 0, {Ch('x')}},
    {"LongEndedByEsc", {{0, "\033[" + k40 + "\033[2~"}}, 0, {Named("Insert")}},
    {"Ss3EndedByCan", {{0, "\033O2\x18x"}}, 0, {Ch('x')}},
    {"Ss3ParameterAfterIntermediate", {{0, "\033O2-1Px"}}, 0, {Ch('x')}},
    {"Ss3DelSkipped", {{0, "\033O5\x7fQ"}}, 0, {PcKey{0, 95, kCtrl}}},
    {"StringEndedByCan", {{0, "\033]0;title\x18x"}}, 0, {Ch('x')}},
    {"StringEndedBySub", {{0, "\033P1$r\x1ax"}}, 0, {Ch('x')}},
    {"StringEndedByEsc", {{0, "\033]0;t\033[3~"}}, 0, {Named("Delete")}},
    // Esc [ and at once a byte no sequence begins with: the keys typed.
    {"EscBracketThenEnter", {{0, "\033[\r"}}, 0, {Named("Esc"), Ch('['), Named("Enter")}},
    // A defined sequence the breaking byte follows is its key (rxvt's Shift
    // and Insert is Esc [ 2 $).
    {"DefinedBeforeTheBreak", {{0, "\033[2$\r"}}, 0, {Named("Enter")}},
};

TEST(KeyDecoderShape, BrokenSequencesDroppedWhole) {
  decoder_table::RunWhole(kBrokenCases, [] { return XtermDecoder(); });
}

TEST(KeyDecoderShape, BrokenSequencesDroppedWholeByteByByte) {
  decoder_table::RunByteByByte(kBrokenCases, [] { return XtermDecoder(); });
}

TEST(KeyDecoderShape, ADefinedSequenceTheBreakFollowsIsItsKey) {
  for (bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte ? "byte by byte" : "whole");
    KeyDecoder decoder = XtermDecoder();
    decoder.Define("\033[2$", Named("F12"));
    const std::vector<decoder_table::Delivery> bytes = {{0, "\033[2$\r\033[2$\033[2~"}};
    EXPECT_EQ(
        decoder_table::Decode(decoder, byteByByte ? decoder_table::ByteByByte(bytes) : bytes, 0),
        (std::vector<PcKey>{Named("F12"), Named("Enter"), Named("F12"), Named("Insert")}));
  }
}

// The same outside UTF-8, where a sequence may begin with an 8-bit CSI or SS3.
const DecodeCase kBrokenC1Cases[] = {
    {"CsiEndedByCan",
     {{0,
       "\x9b"
       "2\x18x"}},
     0,
     {Ch('x')}},
    {"CsiCanAtOnce", {{0, "\x9b\x18x"}}, 0, {Ch('x')}},
    {"CsiDelSkipped",
     {{0,
       "\x9b\x7f"
       "2~"}},
     0,
     {Named("Insert")}},
    {"CsiNegativeNumber", {{0, "\x9b-1ux"}}, 0, {Ch('x')}},
    {"CsiEndedByEsc",
     {{0,
       "\x9b"
       "1\033[3~"}},
     0,
     {Named("Delete")}},
    {"Ss3CanAtOnce", {{0, "\x8f\x18x"}}, 0, {Ch('x')}},
    {"OscEndedByCan",
     {{0,
       "\x9d"
       "0;t\x18x"}},
     0,
     {Ch('x')}},
};

TEST(KeyDecoderShape, BrokenSequencesOutsideUtf8) {
  decoder_table::RunWhole(kBrokenC1Cases, [] { return XtermDecoder(false); });
  decoder_table::RunByteByByte(kBrokenC1Cases, [] { return XtermDecoder(false); });
}

// A sequence with a private marker is the terminal's, never a key: cut off by
// the delay it is dropped, and so is the rest of it, until the input pauses.
const DecodeCase kCutOffCases[] = {
    {"PrivateCutByTheDelay", {{0, "\033[?1"}}, 0.1, {}},
    {"ItsRestDropped", {{0, "\033[?1"}, {0.05, "u"}, {0.06, "x"}}, 0.1, {Ch('x')}},
    {"ItsRestOnLaterReads", {{0, "\033[>1"}, {0, ""}, {0.05, ";2"}, {0.07, "c2"}}, 0.1, {Ch('2')}},
    {"KeysAfterAPause", {{0, "\033[=1"}, {0.2, "1"}}, 0.3, {Ch('1')}},
};

TEST(KeyDecoderShape, PrivateSequencesCutOffDropped) {
  decoder_table::RunWhole(kCutOffCases, [] { return XtermDecoder(); });
  decoder_table::RunByteByByte(kCutOffCases, [] { return XtermDecoder(); });
}

// The answer to the device's query, a byte every 60 ms (past the Esc delay
// each time), the keys taken between the bytes; `from`: its first byte's time.
std::vector<decoder_table::Delivery> Slowly(const std::string& bytes, double from) {
  std::vector<decoder_table::Delivery> out;
  double at = from;
  for (char b : bytes) {
    out.push_back({at, std::string(1, b)});
    out.push_back({at + 0.03, ""});
    at += 0.06;
  }
  return out;
}

const std::string kSlowAnswer = "\033[?1u\033[?62;22c";

// While the terminal owes its answer (here until 0.5 s), the answer's bytes
// are never keys, however slowly they come: a sequence with a private marker,
// and the Esc and Esc [ that may begin one, wait for it up to the deadline;
// cut off there, the rest of it is dropped as it comes. The keys a person
// types meanwhile are typed, an Esc at the deadline at the latest.
KeyDecoder Owing() {
  KeyDecoder decoder = XtermDecoder();
  decoder.AwaitAnswer(0.5);
  return decoder;
}

std::vector<decoder_table::Delivery> SlowAnswerThen(double at, const std::string& bytes) {
  std::vector<decoder_table::Delivery> out = Slowly(kSlowAnswer, 0);
  out.push_back({at, bytes});
  return out;
}

const DecodeCase kOwedCases[] = {
    {"SlowAnswer", SlowAnswerThen(1.2, "x"), 1.2, {Ch('x')}},
    {"CutAtEscBracket", {{0.45, "\033["}, {0.52, "?62c"}, {0.6, "x"}}, 0.6, {Ch('x')}},
    {"EscWaitsForTheDeadline", {{0.1, "\033"}}, 0.3, {}},
    {"EscAtTheDeadline", {{0.1, "\033"}}, 0.5, {Named("Esc")}},
    {"EscThenALetterApart", {{0.1, "\033"}, {0.3, "x"}}, 0.3, {Named("Esc"), Ch('x')}},
    {"EscBracketThenADigitApart",
     {{0.1, "\033["}, {0.3, "1"}},
     0.3,
     {Named("Esc"), Ch('['), Ch('1')}},
    {"ALetterAtOnce", {{0.1, "a"}}, 0.1, {Ch('a')}},
    {"AKeyAtOnce", {{0.1, "\033[3~"}}, 0.1, {Named("Delete")}},
    // The attributes reply ends the answer: an Esc after it is an Esc after
    // the Esc delay again; and so after the deadline.
    {"AnsweredThenEsc", {{0.01, "\033[?62;22c"}, {0.02, "\033"}}, 0.05, {Named("Esc")}},
    {"EscAfterTheDeadline", {{0.6, "\033"}}, 0.63, {Named("Esc")}},
};

TEST(KeyDecoderShape, AnOwedAnswerIsNeverTyped) {
  decoder_table::RunWhole(kOwedCases, Owing);
  decoder_table::RunByteByByte(kOwedCases, Owing);
}

TEST(KeyDecoderShape, ASlowAnswerIsTakenAsTheReplies) {
  KeyDecoder decoder = Owing();
  std::optional<int> flags;
  for (const decoder_table::Delivery& d : Slowly(kSlowAnswer, 0)) {
    decoder.Feed(d.bytes, d.at);
    while (decoder.Next(d.at)) {
    }
    if (const std::optional<int> f = decoder.TakeReplies().keyboardFlags) flags = f;
    if (d.at < 0.3) {
      EXPECT_TRUE(decoder.AnswerOwed(d.at)) << d.at;
    }
  }
  // The flags came whole within the deadline.
  EXPECT_EQ(flags, 1);
  EXPECT_FALSE(decoder.AnswerOwed(0.5));
}

// As a terminal sends them, in reads of 4096 bytes 5 ms apart, the program
// spending a millisecond on each key it takes (the keys of a read wait
// meanwhile: no pause of the input), with the Esc delay `escDelay`.
std::vector<PcKey> AsRead(const std::string& bytes, double escDelay) {
  KeyDecoder decoder = XtermDecoder(true, escDelay);
  std::vector<PcKey> keys;
  double now = 0;
  for (size_t at = 0; at < bytes.size(); at += 4096) {
    decoder.Feed(std::string_view(bytes).substr(at, 4096), now);
    while (auto key = decoder.Next(now)) {
      keys.push_back(*key);
      now += 0.001;
    }
    now += 0.005;
  }
  while (auto key = decoder.Next(now + 1)) keys.push_back(*key);
  return keys;
}

// A paste, a string and a long sequence end on a pause of their own, never
// shorter than kModePause: an Esc delay of 0, 1 or 2 ms gives the keys the
// default gives. The paste's control bytes are never keys, the string's and
// the sequence's bytes never typed, and their ends come where they are, split
// between reads as they may be.
TEST(KeyDecoderShape, ShortEscDelaysKeepPastesStringsAndLongSequences) {
  // 1 MB of paste: digits, Ctrl+U (which erases an entry) and an é, seven
  // bytes that split the reads anywhere, the paste's end among them.
  std::string paste = "\033[200~";
  while (paste.size() < (1u << 20)) paste += "1234\x15\xc3\xa9";
  paste.resize(4096 * 256 - 3, '1');
  paste += "\033[201~x";
  // An OSC string of 9s (a 9 at the menu ends the program), its end Esc \ split
  // between two reads.
  const std::string osc = "\033]0;" + std::string(4096 * 5 - 5, '9') + "\033\\x";
  const std::string longMouse = "\033[<0;" + std::string(20000, '1') + ";5Mx";
  const std::string dcs = "\033P" + std::string(30000, '1') + "\ax";
  const double delays[] = {0, 0.001, 0.002};
  {
    SCOPED_TRACE("paste");
    const std::vector<PcKey> keys = AsRead(paste, kDelay);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), Ch('x'));
    size_t stray = 0;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      const PcKey k = keys[i];
      if (!(k == PcKey{130, 0, 0}) && (k.code < '1' || k.code > '4')) ++stray;
    }
    EXPECT_EQ(stray, 0u) << "keys other than the pasted text";
    for (double d : delays) EXPECT_EQ(AsRead(paste, d), keys) << "Esc delay " << d;
  }
  for (const std::string* sequence : {&osc, &longMouse, &dcs}) {
    SCOPED_TRACE(sequence->substr(0, 3));
    EXPECT_EQ(AsRead(*sequence, kDelay), std::vector<PcKey>{Ch('x')});
    for (double d : delays) {
      EXPECT_EQ(AsRead(*sequence, d), std::vector<PcKey>{Ch('x')}) << "Esc delay " << d;
    }
  }
}

}  // namespace
}  // namespace kelvara
