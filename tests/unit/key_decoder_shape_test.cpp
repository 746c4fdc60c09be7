// Control sequences of any length, SS3 with parameters and the 8-bit controls:
// what a terminal sends unasked is swallowed whole, however long, and never
// typed; a sequence that never ends costs no memory.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace kelvara
