// The progressive keyboard protocol's key reports through the decoder: every
// key the PC keyboard has, with Shift, Ctrl and Alt, the keypad, a modifier
// pressed alone; releases dropped. The bytes whole and one at a time. Without
// the protocol pushed the same reports make no key, as before; the replies to
// the device's queries are seen either way.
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
using decoder_table::Named;
using decoder_table::XtermDecoder;

constexpr PcKey Scan(uint8_t scan, uint8_t shifts = 0) {
  return PcKey{0, scan, shifts};
}
constexpr PcKey Alone(uint8_t shifts) {
  return PcKey{0, 0, shifts, true};
}

KeyDecoder Reporting() {
  KeyDecoder decoder = XtermDecoder();
  decoder.ReportKeys(true);
  return decoder;
}

const DecodeCase kReports[] = {
    // Text keys, shifted (the terminal tells the shifted key), with Ctrl and Alt.
    {"Letter", {{0, "\033[97u"}}, 0, {Ch('a')}},
    {"ShiftedLetter", {{0, "\033[97:65;2u"}}, 0, {PcKey{'A', 30, kLeftShift}}},
    {"Digit", {{0, "\033[49u"}}, 0, {Ch('1')}},
    {"ShiftedDigit", {{0, "\033[49:33;2u"}}, 0, {PcKey{'!', 2, kLeftShift}}},
    {"CtrlLetter", {{0, "\033[97;5u"}}, 0, {PcKey{1, 30, kCtrl}}},
    {"CtrlC", {{0, "\033[99;5u"}}, 0, {PcKey{3, 46, kCtrl}}},
    {"AltLetter", {{0, "\033[120;3u"}}, 0, {Named("Alt+X")}},
    {"AltShiftLetter", {{0, "\033[120:88;4u"}}, 0, {Scan(45, kAlt | kLeftShift)}},
    {"AltDigitRow",
     {{0, "\033[49;3u\033[45;3u\033[61;3u"}},
     0,
     {Scan(120, kAlt), Scan(130, kAlt), Scan(131, kAlt)}},
    {"CtrlBackslash", {{0, "\033[92;5u"}}, 0, {PcKey{28, 43, kCtrl}}},
    {"CtrlSix", {{0, "\033[54;5u"}}, 0, {PcKey{30, 7, kCtrl}}},
    {"Space", {{0, "\033[32u"}}, 0, {Named("Space")}},
    {"NonAscii",
     {{0, "\033[233u\033[233:201;2u"}},
     0,
     {PcKey{130, 0, 0}, PcKey{144, 0, kLeftShift}}},
    {"CapsLock",
     {{0, "\033[97;65u\033[97:65;66u"}},
     0,
     {PcKey{'A', 30, kCapsLock}, PcKey{'a', 30, kCapsLock | kLeftShift}}},
    {"NumLock", {{0, "\033[99;133u"}}, 0, {PcKey{3, 46, kCtrl | kNumLock}}},
    // Another layout: Ctrl with the key in the place of A.
    {"OtherLayoutCtrl", {{0, "\033[1092::97;5u"}}, 0, {PcKey{1, 30, kCtrl}}},
    {"TextFieldIgnored", {{0, "\033[97;1;97u"}}, 0, {Ch('a')}},
    // Enter, Esc, Backspace, Tab.
    {"Enter", {{0, "\033[13u\033[13;5u"}}, 0, {Named("Enter"), PcKey{10, 28, kCtrl}}},
    {"Esc", {{0, "\033[27u"}}, 0, {Named("Esc")}},
    {"Backspace", {{0, "\033[127u"}}, 0, {Named("Backspace")}},
    {"Tab", {{0, "\033[9u\033[9;2u"}}, 0, {Named("Tab"), Scan(15, kLeftShift)}},
    // The arrows and the editing keys, plain and with modifiers.
    {"Arrows",
     {{0, "\033[A\033[B\033[C\033[D\033OA"}},
     0,
     {Named("Up"), Named("Down"), Named("Right"), Named("Left"), Named("Up")}},
    {"ModifiedArrows",
     {{0, "\033[1;5A\033[1;5D\033[1;2C\033[1;3B"}},
     0,
     {Scan(141, kCtrl), Named("CtrlLeft"), Scan(77, kLeftShift), Scan(160, kAlt)}},
    {"HomeEnd",
     {{0, "\033[H\033[F\033[1;5F\033[1;5H\033[7~\033[8~"}},
     0,
     {Named("Home"), Named("End"), Named("CtrlEnd"), Scan(119, kCtrl), Named("Home"),
      Named("End")}},
    {"EditingKeys",
     {{0, "\033[2~\033[3~\033[5~\033[6~\033[3;5~\033[5;5~"}},
     0,
     {Named("Insert"), Named("Delete"), Named("PageUp"), Named("PageDown"), Scan(147, kCtrl),
      Scan(132, kCtrl)}},
    // F1 to F12, and with Shift, Ctrl and Alt.
    {"FunctionKeys",
     {{0,
       "\033[P\033[Q\033[13~\033[S\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~\033[23~"
       "\033[24~"}},
     0,
     {Named("F1"), Named("F2"), Named("F3"), Named("F4"), Named("F5"), Named("F6"), Named("F7"),
      Named("F8"), Named("F9"), Named("F10"), Named("F11"), Named("F12")}},
    {"ModifiedFunctionKeys",
     {{0, "\033[1;2P\033[1;5P\033[1;3P\033[24;2~\033[23;5~\033[24;3~\033[15;2~"}},
     0,
     {Scan(84, kLeftShift), Scan(94, kCtrl), Scan(104, kAlt), Scan(136, kLeftShift),
      Scan(137, kCtrl), Scan(140, kAlt), Scan(88, kLeftShift)}},
    // The keypad: digits and signs with Num Lock, the cursor keys without.
    {"KeypadDigits", {{0, "\033[57404u\033[57399u\033[57409u"}}, 0, {Ch('5'), Ch('0'), Ch('.')}},
    {"KeypadSigns",
     {{0, "\033[57413u\033[57412u\033[57411u\033[57410u"}},
     0,
     {PcKey{'+', 13, 0}, Ch('-'), PcKey{'*', 9, 0}, Ch('/')}},
    {"KeypadEnter", {{0, "\033[57414u"}}, 0, {Named("Enter")}},
    {"KeypadCursorKeys",
     {{0, "\033[57417u\033[57419u\033[57423u\033[57426u\033[57422u"}},
     0,
     {Named("Left"), Named("Up"), Named("Home"), Named("Delete"), Named("PageDown")}},
    {"KeypadMiddleKey", {{0, "\033[E\033[57427ux"}}, 0, {Ch('x')}},
    // A modifier pressed alone: a press for a Pause; its release and its
    // repeats nothing.
    {"ShiftAlone", {{0, "\033[57441;2u\033[57441;2:2u\033[57441;2:3u"}}, 0, {Alone(kLeftShift)}},
    {"CtrlAlone", {{0, "\033[57442;5u\033[57442;1:3u"}}, 0, {Alone(kCtrl)}},
    {"AltAlone", {{0, "\033[57443;3u"}}, 0, {Alone(kAlt)}},
    {"RightModifiersAlone",
     {{0, "\033[57447;2u\033[57448;5u\033[57449;3u"}},
     0,
     {Alone(kLeftShift), Alone(kCtrl), Alone(kAlt)}},
    {"ShiftThenLetter",
     {{0, "\033[57441;2u\033[97:65;2u\033[97:65;2:3u\033[57441;1:3u"}},
     0,
     {Alone(kLeftShift), PcKey{'A', 30, kLeftShift}}},
    // Releases make no key; a key held down repeats, as the PC's do.
    {"Release", {{0, "\033[97;1:3u\033[1;1:3A\033[3;1:3~\033[13;1:3u"}}, 0, {}},
    {"Repeat", {{0, "\033[97;1:2u\033[1;1:2D"}}, 0, {Ch('a'), Named("Left")}},
    // Keys the PC lacks.
    {"KeysThePcLacks", {{0, "\033[57376u\033[57444;9u\033[57358;65ux"}}, 0, {Ch('x')}},
    // What is not a key report stays as it was.
    {"CursorReport", {{0, "\033[12;40Rx"}}, 0, {Ch('x')}},
    {"Paste", {{0, "\033[200~ab\033[201~"}}, 0, {Ch('a'), Ch('b')}},
    {"PlainText", {{0, "x\xc3\xa9"}}, 0, {Ch('x'), PcKey{130, 0, 0}}},
    {"LongReportWithText", {{0, "\033[97;1;" + std::string(100, '9') + "u"}}, 0, {Ch('a')}},
    // A report that breaks is dropped whole: a negative number in its text
    // (the 9 of its key would end the program at the menu), CAN in it.
    {"NegativeInTheText", {{0, "\033[97;1;65:-3ux"}}, 0, {Ch('x')}},
    {"BrokenByCan", {{0, "\033[57;5\x18x"}}, 0, {Ch('x')}},
};

TEST(CsiUDecoder, Table) {
  decoder_table::RunWhole(kReports, Reporting);
}

TEST(CsiUDecoder, TableByteByByte) {
  decoder_table::RunByteByByte(kReports, Reporting);
}

// Without the protocol pushed, key reports are control sequences like any
// other: swallowed, no key; the keys known without it as before.
const DecodeCase kLegacy[] = {
    {"ReportsMakeNoKey", {{0, "\033[97u\033[57441;2u\033[99;5ux"}}, 0, {Ch('x')}},
    {"ModifiedKeysAsBefore",
     {{0, "\033[1;5A\033[1;5D\033[1;2P\033OA"}},
     0,
     {Named("CtrlLeft"), Named("Up")}},
};

TEST(CsiUDecoder, WithoutTheProtocolAsBefore) {
  decoder_table::RunWhole(kLegacy, [] { return XtermDecoder(); });
  decoder_table::RunByteByByte(kLegacy, [] { return XtermDecoder(); });
}

TEST(CsiUDecoder, RepliesToTheQueries) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<int> flags;
    bool attributes;
  };
  const Case cases[] = {
      {"Both", "\033[?0u\033[?62;22c", 0, true},
      {"FlagsPushed", "\033[?15u", 15, false},
      {"AttributesOnly", "\033[?1;2c", std::nullopt, true},
      {"LongAttributes", "\033[?" + std::string(200, '1') + "c", std::nullopt, true},
      {"NotAReply", "\033[0u\033[c\033[>1;2c\033[?u", std::nullopt, false},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byteByByte ? " byte by byte" : ""));
      KeyDecoder decoder = XtermDecoder();
      if (byteByByte) {
        for (char b : c.bytes) decoder.Feed(std::string(1, b), 0);
      } else {
        decoder.Feed(c.bytes, 0);
      }
      decoder.Feed("x", 0);
      EXPECT_EQ(decoder.Next(0), Ch('x'));
      EXPECT_FALSE(decoder.Next(0).has_value());
      const TerminalReplies replies = decoder.TakeReplies();
      EXPECT_EQ(replies.keyboardFlags, c.flags);
      EXPECT_EQ(replies.deviceAttributes, c.attributes);
      const TerminalReplies again = decoder.TakeReplies();
      EXPECT_FALSE(again.keyboardFlags.has_value());
      EXPECT_FALSE(again.deviceAttributes);
    }
  }
}

}  // namespace
}  // namespace kelvara
