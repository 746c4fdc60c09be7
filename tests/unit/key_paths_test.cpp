// One table of key presses, each made on every edition's key path: the
// terminal's bytes without the keyboard protocol (xterm's terminfo entry), the
// terminal's key reports with it, the browser's key names as the page hands
// them over, and the Windows console's key events. Each row says the PC key
// it gives; where a path cannot make the row's press (the bytes cannot tell
// Shift with Ctrl, the browser keeps Ctrl+Tab), its column says what that path
// gives instead, or that nothing makes the press there, and why. Then the
// editions against each other over every letter, the digit row and the
// function keys with each modifier.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "devices/tty_codes/key_decoder.h"
#include "devices/tty_codes/keymap.h"
#include "devices/web/ui_keys.h"
#include "devices/web/web_keys.h"
#include "devices/windows/windows_key_events.h"
#include "support/decoder_table.h"  // PrintTo(PcKey)

namespace kelvara {
namespace {

using namespace console_input;

// What a press gives: a PC key, or nothing.
using Gives = std::optional<PcKey>;
Gives Key(uint8_t code, uint8_t scan, uint8_t shifts = 0) {
  return PcKey{code, scan, shifts};
}
Gives Alone(uint8_t shifts) {
  return PcKey{0, 0, shifts, true};
}
const Gives kNothing = std::nullopt;

// The terminal's bytes for the press (nullopt: no bytes make it), and what
// they give when that is not the row's key.
struct Bytes {
  std::optional<std::string> bytes;
  std::optional<Gives> instead;
};
Bytes T(std::string bytes, std::optional<Gives> instead = std::nullopt) {
  return {std::move(bytes), instead};
}
const Bytes kNoBytes{};

// The page's report of a browser's key event (nullptr code: no event makes it).
struct Browser {
  const char* code = nullptr;
  const char* key = "";
  int mods = 0;  // PageModifier bits
  std::optional<Gives> instead;
};
Browser B(const char* code, const char* key, int mods = 0,
          std::optional<Gives> instead = std::nullopt) {
  return {code, key, mods, instead};
}
const Browser kNoEvent{};

// A Windows console key event.
struct Console {
  ConsoleKeyEvent event;
  std::optional<Gives> instead;
};
Console W(uint16_t vk, uint16_t scan, char16_t ch, uint32_t state = 0,
          std::optional<Gives> instead = std::nullopt) {
  ConsoleKeyEvent event;
  event.keyDown = true;
  event.virtualKey = vk;
  event.scanCode = scan;
  event.unicodeChar = ch;
  event.controlKeyState = state;
  return {event, instead};
}
Console Released(Console c) {
  c.event.keyDown = false;
  return c;
}

// Control states and page modifiers, short.
constexpr uint32_t S = kShiftPressed, C = kLeftCtrlPressed, A = kLeftAltPressed, N = kNumLockOn,
                   E = kEnhancedKey, AltGr = kLeftCtrlPressed | kRightAltPressed,
                   Caps = kCapsLockOn;
constexpr int kS = kPageShift, kC = kPageCtrl, kA = kPageAlt, kN = kPageNumLock,
              kCaps = kPageCapsLock;
const std::string kNul(1, '\0');

struct Row {
  const char* what;
  Gives want;
  Bytes legacy;
  Bytes report;
  Browser browser;
  Console windows;
};

const Row kRows[] = {
    // Letters, plain, shifted, with Caps Lock.
    {"a", Key('a', 30), T("a"), T("\033[97u"), B("KeyA", "a"), W('A', 0x1E, u'a')},
    {"Shift+A", Key('A', 30, kLeftShift), T("A"), T("\033[97:65;2u"), B("KeyA", "A", kS),
     W('A', 0x1E, u'A', S)},
    // The byte tells the capital, not why.
    {"Caps Lock, a", Key('A', 30, kCapsLock), T("A", Key('A', 30, kLeftShift)), T("\033[97;65u"),
     B("KeyA", "A", kCaps), W('A', 0x1E, u'A', Caps)},
    {"Shift+1", Key('!', 2, kLeftShift), T("!"), T("\033[49:33;2u"), B("Digit1", "!", kS),
     W('1', 0x02, u'!', S)},
    // Ctrl with a letter: codes 1-26.
    {"Ctrl+C", Key(3, 46, kCtrl), T("\x03"), T("\033[99;5u"), B("KeyC", "c", kC),
     W('C', 0x2E, 3, C)},
    {"Ctrl+Z", Key(26, 44, kCtrl), T("\x1a"), T("\033[122;5u"), B("KeyZ", "z", kC),
     W('Z', 0x2C, 26, C)},
    // The byte cannot tell Shift with Ctrl.
    {"Ctrl+Shift+L", Key(12, 38, kCtrl | kLeftShift), T("\x0c", Key(12, 38, kCtrl)),
     T("\033[108;6u"), B("KeyL", "L", kC | kS), W('L', 0x26, 12, C | S)},
    // A terminal's 8 is its Backspace key more often than Ctrl+H.
    {"Ctrl+H", Key(8, 35, kCtrl), T("\x08", Key(8, 14)), T("\033[104;5u"), B("KeyH", "h", kC),
     W('H', 0x23, 8, C)},
    // Alt with a letter: its scan code alone.
    {"Alt+X", Key(0, 45, kAlt), T("\033x"), T("\033[120;3u"), B("KeyX", "x", kA),
     W('X', 0x2D, u'x', A)},
    {"Alt+Shift+X", Key(0, 45, kAlt | kLeftShift), T("\033X"), T("\033[120:88;4u"),
     B("KeyX", "X", kA | kS), W('X', 0x2D, u'X', A | S)},
    // Alt with the digit row: scan codes of its own.
    {"Alt+1", Key(0, 120, kAlt), T("\0331"), T("\033[49;3u"), B("Digit1", "1", kA),
     W('1', 0x02, u'1', A)},
    {"Alt+0", Key(0, 129, kAlt), T("\0330"), T("\033[48;3u"), B("Digit0", "0", kA),
     W('0', 0x0B, u'0', A)},
    {"Alt+-", Key(0, 130, kAlt), T("\033-"), T("\033[45;3u"), B("Minus", "-", kA),
     W(kVkOemMinus, 0x0C, u'-', A)},
    {"Alt+=", Key(0, 131, kAlt), T("\033="), T("\033[61;3u"), B("Equal", "=", kA),
     W(kVkOemPlus, 0x0D, u'=', A)},
    // Esc and a shifted sign is Esc, then the sign.
    {"Alt+Shift+1", Key(0, 120, kAlt | kLeftShift), kNoBytes, T("\033[49:33;4u"),
     B("Digit1", "!", kA | kS), W('1', 0x02, u'!', A | S)},
    // AltGr types the layout's character. The terminal sends the character
    // alone, the key report too (AltGr is no modifier of the protocol's).
    {"AltGr+Q, @ on a German layout", Key('@', 3, kCtrl | kAlt), T("@", Key('@', 3, kLeftShift)),
     T("\033[64u", Key('@', 3)), B("KeyQ", "@", kC | kA), W('Q', 0x10, u'@', AltGr)},
    {"AltGr+E, the euro sign code page 437 lacks", kNothing, T("\xe2\x82\xac"), T("\033[8364u"),
     B("KeyE", "\xe2\x82\xac", kC | kA), W('E', 0x12, u'\u20AC', AltGr)},
    // Characters beyond ASCII: the code page 437 code alone.
    {"\xc3\xa9 on a French layout", Key(130, 0), T("\xc3\xa9"), T("\033[233u"),
     B("Digit2", "\xc3\xa9"), W('2', 0x03, u'\u00E9')},
    {"\xe4\xb8\xad, which code page 437 lacks", kNothing, T("\xe4\xb8\xad"), T("\033[20013u"),
     B("KeyA", "\xe4\xb8\xad"), W(0, 0, u'\u4E2D')},
    // The blank, whatever is held; the terminal sends Ctrl+Space as Ctrl+2, and
    // the browser keeps Ctrl and Alt with it.
    {"Space", Key(' ', 57), T(" "), T("\033[32u"), B("Space", " "), W(kVkSpace, 0x39, u' ')},
    {"Ctrl+Space", Key(' ', 57, kCtrl), T(kNul, Key(0, 3, kCtrl)), T("\033[32;5u"),
     B("Space", " ", kC, kNothing), W(kVkSpace, 0x39, u' ', C)},
    {"Alt+Space", Key(' ', 57, kAlt), kNoBytes, T("\033[32;3u"), B("Space", " ", kA, kNothing),
     W(kVkSpace, 0x39, u' ', A)},
    // Ctrl with the other keys that give a control code. The browser keeps
    // them (Ctrl+2 and Ctrl+6 choose a tab, Ctrl+- zooms, Ctrl+] leaves the
    // screen); a terminal sends Ctrl+[ as Esc.
    {"Ctrl+2", Key(0, 3, kCtrl), T(kNul), T("\033[50;5u"), B("Digit2", "2", kC, kNothing),
     W('2', 0x03, 0, C)},
    {"Ctrl+[", Key(27, 26, kCtrl), T("\033", Key(27, 1)), T("\033[91;5u"),
     B("BracketLeft", "[", kC, kNothing), W(0xDB, 0x1A, 27, C)},
    {"Ctrl+\\", Key(28, 43, kCtrl), T("\x1c"), T("\033[92;5u"), B("Backslash", "\\", kC, kNothing),
     W(0xDC, 0x2B, 28, C)},
    {"Ctrl+]", Key(29, 27, kCtrl), T("\x1d"), T("\033[93;5u"), B("BracketRight", "]", kC, kNothing),
     W(0xDD, 0x1B, 29, C)},
    {"Ctrl+6", Key(30, 7, kCtrl), T("\x1e"), T("\033[54;5u"), B("Digit6", "6", kC, kNothing),
     W('6', 0x07, 30, C)},
    {"Ctrl+-", Key(31, 12, kCtrl), T("\x1f"), T("\033[45;5u"), B("Minus", "-", kC, kNothing),
     W(kVkOemMinus, 0x0C, 31, C)},
    {"Ctrl+7, no code", kNothing, kNoBytes, T("\033[55;5u"), B("Digit7", "7", kC),
     W('7', 0x08, 0, C)},
    // Enter, Esc, Tab, Backspace. A terminal sends Enter for Ctrl+Enter and
    // Tab for Ctrl+Tab; the browser keeps Ctrl+Tab. The keypad's Enter tells
    // no Num Lock in the bytes.
    {"Enter", Key(13, 28), T("\r"), T("\033[13u"), B("Enter", "Enter"), W(kVkReturn, 0x1C, u'\r')},
    {"Ctrl+Enter", Key(10, 28, kCtrl), kNoBytes, T("\033[13;5u"), B("Enter", "Enter", kC),
     W(kVkReturn, 0x1C, u'\n', C)},
    {"keypad Enter, Num Lock on", Key(13, 28, kNumLock), T("\033OM", Key(13, 28)),
     T("\033[57414;129u"), B("NumpadEnter", "Enter", kN), W(kVkReturn, 0x1C, u'\r', E | N)},
    {"Esc", Key(27, 1), T("\033"), T("\033[27u"), B("Escape", "Escape"), W(kVkEscape, 0x01, 27)},
    {"Tab", Key(9, 15), T("\t"), T("\033[9u"), B("Tab", "Tab"), W(kVkTab, 0x0F, u'\t')},
    {"Shift+Tab", Key(0, 15, kLeftShift), T("\033[Z"), T("\033[9;2u"), B("Tab", "Tab", kS),
     W(kVkTab, 0x0F, u'\t', S)},
    {"Ctrl+Tab", Key(0, 148, kCtrl), kNoBytes, T("\033[9;5u"), B("Tab", "Tab", kC, kNothing),
     W(kVkTab, 0x0F, u'\t', C)},
    {"Backspace", Key(8, 14), T("\x7f"), T("\033[127u"), B("Backspace", "Backspace"),
     W(kVkBack, 0x0E, 8)},
    // xterm sends 8 for Ctrl+Backspace: Backspace.
    {"Ctrl+Backspace", Key(127, 14, kCtrl), T("\x08", Key(8, 14)), T("\033[127;5u"),
     B("Backspace", "Backspace", kC), W(kVkBack, 0x0E, 127, C)},
    // The cursor keys. The terminfo table knows Ctrl only with Left, Right
    // and End, and no Alt: the others are keys the PC lacks there.
    {"Left", Key(0, 75), T("\033OD"), T("\033[D"), B("ArrowLeft", "ArrowLeft"),
     W(kVkLeft, 0x4B, 0, E)},
    {"Ctrl+Left", Key(0, 115, kCtrl), T("\033[1;5D"), T("\033[1;5D"),
     B("ArrowLeft", "ArrowLeft", kC), W(kVkLeft, 0x4B, 0, E | C)},
    {"Ctrl+Right", Key(0, 116, kCtrl), T("\033[1;5C"), T("\033[1;5C"),
     B("ArrowRight", "ArrowRight", kC), W(kVkRight, 0x4D, 0, E | C)},
    {"Ctrl+Up", Key(0, 141, kCtrl), T("\033[1;5A", kNothing), T("\033[1;5A"),
     B("ArrowUp", "ArrowUp", kC), W(kVkUp, 0x48, 0, E | C)},
    {"Ctrl+Down", Key(0, 145, kCtrl), T("\033[1;5B", kNothing), T("\033[1;5B"),
     B("ArrowDown", "ArrowDown", kC), W(kVkDown, 0x50, 0, E | C)},
    {"Shift+Right", Key(0, 77, kLeftShift), T("\033[1;2C"), T("\033[1;2C"),
     B("ArrowRight", "ArrowRight", kS), W(kVkRight, 0x4D, 0, E | S)},
    {"Alt+Down", Key(0, 160, kAlt), T("\033[1;3B", kNothing), T("\033[1;3B"),
     B("ArrowDown", "ArrowDown", kA), W(kVkDown, 0x50, 0, E | A)},
    {"Home", Key(0, 71), T("\033OH"), T("\033[H"), B("Home", "Home"), W(kVkHome, 0x47, 0, E)},
    {"Ctrl+End", Key(0, 117, kCtrl), T("\033[1;5F"), T("\033[1;5F"), B("End", "End", kC),
     W(kVkEnd, 0x4F, 0, E | C)},
    {"Page Down", Key(0, 81), T("\033[6~"), T("\033[6~"), B("PageDown", "PageDown"),
     W(kVkNext, 0x51, 0, E)},
    {"Ctrl+Page Up", Key(0, 132, kCtrl), T("\033[5;5~", kNothing), T("\033[5;5~"),
     B("PageUp", "PageUp", kC), W(kVkPrior, 0x49, 0, E | C)},
    {"Insert", Key(0, 82), T("\033[2~"), T("\033[2~"), B("Insert", "Insert"),
     W(kVkInsert, 0x52, 0, E)},
    {"Delete", Key(0, 83), T("\033[3~"), T("\033[3~"), B("Delete", "Delete"),
     W(kVkDelete, 0x53, 0, E)},
    // The function keys, each plain.
    {"F1", Key(0, 59), T("\033OP"), T("\033[P"), B("F1", "F1"), W(kVkF1, 0x3B, 0)},
    {"F2", Key(0, 60), T("\033OQ"), T("\033[Q"), B("F2", "F2"), W(kVkF1 + 1, 0x3C, 0)},
    {"F3", Key(0, 61), T("\033OR"), T("\033[13~"), B("F3", "F3"), W(kVkF1 + 2, 0x3D, 0)},
    {"F4", Key(0, 62), T("\033OS"), T("\033[S"), B("F4", "F4"), W(kVkF1 + 3, 0x3E, 0)},
    {"F5", Key(0, 63), T("\033[15~"), T("\033[15~"), B("F5", "F5"), W(kVkF1 + 4, 0x3F, 0)},
    {"F6", Key(0, 64), T("\033[17~"), T("\033[17~"), B("F6", "F6"), W(kVkF1 + 5, 0x40, 0)},
    {"F7", Key(0, 65), T("\033[18~"), T("\033[18~"), B("F7", "F7"), W(kVkF1 + 6, 0x41, 0)},
    {"F8", Key(0, 66), T("\033[19~"), T("\033[19~"), B("F8", "F8"), W(kVkF1 + 7, 0x42, 0)},
    {"F9", Key(0, 67), T("\033[20~"), T("\033[20~"), B("F9", "F9"), W(kVkF1 + 8, 0x43, 0)},
    {"F10", Key(0, 68), T("\033[21~"), T("\033[21~"), B("F10", "F10"), W(kVkF1 + 9, 0x44, 0)},
    {"F11", Key(0, 133), T("\033[23~"), T("\033[23~"), B("F11", "F11"), W(kVkF1 + 10, 0x57, 0)},
    {"F12", Key(0, 134), T("\033[24~"), T("\033[24~"), B("F12", "F12"), W(kVkF12, 0x58, 0)},
    // With modifiers: xterm's entry names them F13 and up, keys the PC lacks.
    {"Shift+F1", Key(0, 84, kLeftShift), T("\033[1;2P", kNothing), T("\033[1;2P"),
     B("F1", "F1", kS), W(kVkF1, 0x3B, 0, S)},
    {"Ctrl+F2", Key(0, 95, kCtrl), T("\033[1;5Q", kNothing), T("\033[1;5Q"), B("F2", "F2", kC),
     W(kVkF1 + 1, 0x3C, 0, C)},
    {"Alt+F3", Key(0, 106, kAlt), T("\033[1;3R", kNothing), T("\033[13;3~"), B("F3", "F3", kA),
     W(kVkF1 + 2, 0x3D, 0, A)},
    {"Shift+F5", Key(0, 88, kLeftShift), T("\033[15;2~", kNothing), T("\033[15;2~"),
     B("F5", "F5", kS), W(kVkF1 + 4, 0x3F, 0, S)},
    {"Ctrl+F10", Key(0, 103, kCtrl), T("\033[21;5~", kNothing), T("\033[21;5~"),
     B("F10", "F10", kC), W(kVkF1 + 9, 0x44, 0, C)},
    {"Alt+F11", Key(0, 139, kAlt), T("\033[23;3~", kNothing), T("\033[23;3~"), B("F11", "F11", kA),
     W(kVkF1 + 10, 0x57, 0, A)},
    {"Shift+F12", Key(0, 136, kLeftShift), T("\033[24;2~", kNothing), T("\033[24;2~"),
     B("F12", "F12", kS), W(kVkF12, 0x58, 0, S)},
    {"Ctrl+Alt+F12", Key(0, 140, kCtrl | kAlt), T("\033[24;7~", kNothing), T("\033[24;7~"),
     B("F12", "F12", kC | kA), W(kVkF12, 0x58, 0, C | A)},
    // The number pad: its digit with Num Lock, its cursor key without. The
    // bytes tell no Num Lock.
    {"pad 4, Num Lock on", Key('4', 5, kNumLock), T("4", Key('4', 5)), T("\033[57403;129u"),
     B("Numpad4", "4", kN), W(0x64, 0x4B, u'4', N)},
    {"pad 4, Num Lock off", Key(0, 75), T("\033OD"), T("\033[57417u"), B("Numpad4", "ArrowLeft"),
     W(kVkLeft, 0x4B, 0)},
    {"pad /", Key('/', 53), T("/"), T("\033[57410u"), B("NumpadDivide", "/"),
     W(0x6F, 0x35, u'/', E)},
    // Shift, Ctrl or Alt by itself: no key, a press that ends a Pause. The
    // bytes have none.
    {"Shift alone", Alone(kLeftShift), kNoBytes, T("\033[57441;2u"), B("ShiftLeft", "Shift", kS),
     W(kVkShift, 0x2A, 0, S)},
    {"Ctrl alone", Alone(kCtrl), kNoBytes, T("\033[57442;5u"), B("ControlLeft", "Control", kC),
     W(kVkControl, 0x1D, 0, C)},
    {"Alt alone", Alone(kAlt), kNoBytes, T("\033[57443;3u"), B("AltLeft", "Alt", kA),
     W(kVkMenu, 0x38, 0, A)},
    // A release makes no key; the page hands over no releases.
    {"a released", kNothing, kNoBytes, T("\033[97;1:3u"), kNoEvent, Released(W('A', 0x1E, u'a'))},
};

// The terminal device's decoder with xterm's key strings, defined as the
// device defines an entry's: the keys the PC lacks swallowed, the PC's keys
// over them, the sequences known without an entry over both.
KeyDecoder Xterm(bool reports) {
  static constexpr struct {
    const char* capability;
    const char* bytes;
  } kEntry[] = {
      {"kcuu1", "\033OA"},    {"kcud1", "\033OB"},    {"kcub1", "\033OD"},
      {"kcuf1", "\033OC"},    {"khome", "\033OH"},    {"kend", "\033OF"},
      {"kich1", "\033[2~"},   {"kdch1", "\033[3~"},   {"kpp", "\033[5~"},
      {"knp", "\033[6~"},     {"kcbt", "\033[Z"},     {"kbs", "\177"},
      {"kent", "\033OM"},     {"kf1", "\033OP"},      {"kf2", "\033OQ"},
      {"kf3", "\033OR"},      {"kf4", "\033OS"},      {"kf5", "\033[15~"},
      {"kf6", "\033[17~"},    {"kf7", "\033[18~"},    {"kf8", "\033[19~"},
      {"kf9", "\033[20~"},    {"kf10", "\033[21~"},   {"kf11", "\033[23~"},
      {"kf12", "\033[24~"},   {"kf13", "\033[1;2P"},  {"kf17", "\033[15;2~"},
      {"kf24", "\033[24;2~"}, {"kf26", "\033[1;5Q"},  {"kf34", "\033[21;5~"},
      {"kf51", "\033[1;3R"},  {"kf59", "\033[23;3~"}, {"kLFT", "\033[1;2D"},
      {"kRIT", "\033[1;2C"},  {"kHOM", "\033[1;2H"},  {"kEND", "\033[1;2F"},
      {"kLFT5", "\033[1;5D"}, {"kRIT5", "\033[1;5C"}, {"kEND5", "\033[1;5F"},
      {"kUP5", "\033[1;5A"},  {"kDN5", "\033[1;5B"},  {"kDN3", "\033[1;3B"},
      {"kPRV5", "\033[5;5~"}, {"kmous", "\033[<"},
  };
  KeyDecoder decoder(decoder_table::kDelay);
  decoder.ReportKeys(reports);
  for (const auto& k : kEntry) {
    if (!PcKeyForCapability(k.capability)) decoder.Define(k.bytes, std::nullopt);
  }
  for (const auto& k : kEntry) {
    if (auto key = PcKeyForCapability(k.capability)) decoder.Define(k.bytes, key);
  }
  for (const KeySequence& s : KnownSequences()) decoder.Define(s.bytes, s.key);
  return decoder;
}

// The keys the terminal's bytes make, read once the Esc delay has passed; the
// same whether the bytes come whole or one at a time.
std::vector<PcKey> FromTerminal(const std::string& bytes, bool reports) {
  std::vector<PcKey> whole, byByte;
  KeyDecoder a = Xterm(reports), b = Xterm(reports);
  a.Feed(bytes, 0);
  for (char c : bytes) b.Feed(std::string(1, c), 0);
  while (auto key = a.Next(1)) whole.push_back(*key);
  while (auto key = b.Next(1)) byByte.push_back(*key);
  EXPECT_EQ(whole, byByte) << "fed byte by byte";
  return whole;
}

std::vector<PcKey> Listed(const Gives& gives) {
  return gives ? std::vector<PcKey>{*gives} : std::vector<PcKey>{};
}

// What a column should give: the row's key, or what it says instead (which
// must differ, or the column says nothing).
Gives Expected(const Row& row, const std::optional<Gives>& instead) {
  if (instead) {
    EXPECT_NE(*instead, row.want) << "a column's instead is the row's own key";
  }
  return instead.value_or(row.want);
}

TEST(KeyPaths, EveryEditionGivesTheRowsKey) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    if (row.legacy.bytes) {
      EXPECT_EQ(FromTerminal(*row.legacy.bytes, false), Listed(Expected(row, row.legacy.instead)))
          << "terminal bytes";
    }
    if (row.report.bytes) {
      EXPECT_EQ(FromTerminal(*row.report.bytes, true), Listed(Expected(row, row.report.instead)))
          << "key report";
    }
    if (row.browser.code) {
      const Browser& b = row.browser;
      EXPECT_EQ(PcKeyForUiKey(BrowserKeyFromPage(b.code, b.key, b.mods)), Expected(row, b.instead))
          << "browser";
    }
    EXPECT_EQ(PcKeyForConsole(row.windows.event), Expected(row, row.windows.instead)) << "Windows";
  }
}

// Every letter with Ctrl and with Alt (and Shift), the digit row with Alt, each
// function key with each modifier: the same PC key on every edition that can
// make the press, and as the scripts name it.
struct Made {
  std::string legacy;  // empty: the bytes cannot make it
  std::string report;
  const char* code;
  std::string key;
  int pageMods;
  ConsoleKeyEvent event;
};

void ExpectAllAgree(const Made& m, const Gives& want) {
  ASSERT_TRUE(want.has_value());
  if (!m.legacy.empty()) {
    EXPECT_EQ(FromTerminal(m.legacy, false), Listed(want)) << "terminal bytes";
  }
  EXPECT_EQ(FromTerminal(m.report, true), Listed(want)) << "key report";
  EXPECT_EQ(PcKeyForUiKey(BrowserKeyFromPage(m.code, m.key, m.pageMods)), want) << "browser";
  EXPECT_EQ(PcKeyForConsole(m.event), want) << "Windows";
}

ConsoleKeyEvent Event(uint16_t vk, char16_t ch, uint32_t state) {
  return W(vk, 0, ch, state).event;
}

TEST(KeyPaths, TheEditionsAgree) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string upper(1, static_cast<char>(letter - 32));
    const std::string code = "Key" + upper;
    const auto vk = static_cast<uint16_t>(upper[0]);
    const std::string number = std::to_string(static_cast<int>(letter));
    SCOPED_TRACE(upper);
    // Ctrl: the letter's control code, as the terminal's byte says it (but
    // its 8, 9 and 13 are Backspace, Tab and Enter).
    const char control = static_cast<char>(letter - 'a' + 1);
    const bool ownKey = letter == 'h' || letter == 'i' || letter == 'm';
    const Gives ctrl = KeyByName("Ctrl+" + upper);
    ExpectAllAgree({ownKey ? "" : std::string(1, control), "\033[" + number + ";5u", code.c_str(),
                    std::string(1, letter), kC, Event(vk, static_cast<char16_t>(control), C)},
                   ctrl);
    ASSERT_TRUE(ctrl.has_value());
    EXPECT_EQ(ctrl->code, control);
    // Alt, and Alt with Shift.
    const Gives alt = KeyByName("Alt+" + upper);
    ExpectAllAgree({std::string("\033") + letter, "\033[" + number + ";3u", code.c_str(),
                    std::string(1, letter), kA, Event(vk, static_cast<char16_t>(letter), A)},
                   alt);
    ASSERT_TRUE(alt.has_value());
    Gives altShift = alt;
    altShift->shifts |= kLeftShift;
    ExpectAllAgree(
        {"\033" + upper, "\033[" + number + ":" + std::to_string(letter - 32) + ";4u", code.c_str(),
         upper, kA | kS, Event(vk, static_cast<char16_t>(upper[0]), A | S)},
        altShift);
  }
  // The digit row with Alt: 120..131, in the row's order.
  const char* const kRow = "1234567890-=";
  const char* const kCodes[] = {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6",
                                "Digit7", "Digit8", "Digit9", "Digit0", "Minus",  "Equal"};
  for (int i = 0; i < 12; ++i) {
    const char ch = kRow[i];
    SCOPED_TRACE(std::string("Alt+") + ch);
    const uint16_t vk = ch == '-'   ? uint16_t{kVkOemMinus}
                        : ch == '=' ? uint16_t{kVkOemPlus}
                                    : static_cast<uint16_t>(ch);
    ExpectAllAgree({std::string("\033") + ch, std::string("\033[") + std::to_string(ch) + ";3u",
                    kCodes[i], std::string(1, ch), kA, Event(vk, static_cast<char16_t>(ch), A)},
                   Key(0, static_cast<uint8_t>(120 + i), kAlt));
  }
  // The function keys with each modifier, as the key reports send them.
  const char* const kReports[] = {"1;%dP",  "1;%dQ",  "13;%d~", "1;%dS",  "15;%d~", "17;%d~",
                                  "18;%d~", "19;%d~", "20;%d~", "21;%d~", "23;%d~", "24;%d~"};
  const struct {
    int field;
    int page;
    uint32_t state;
    const char* prefix;
  } kModifiers[] = {{1, 0, 0, ""}, {2, kS, S, "Shift+"}, {5, kC, C, "Ctrl+"}, {3, kA, A, "Alt+"}};
  for (int n = 1; n <= 12; ++n) {
    std::string name = "F";
    name += std::to_string(n);
    const Gives plain = KeyByName(name);
    ASSERT_TRUE(plain.has_value()) << name;
    std::vector<uint8_t> scans;
    for (const auto& m : kModifiers) {
      SCOPED_TRACE(m.prefix + name);
      char report[16];
      std::snprintf(report, sizeof report, kReports[n - 1], m.field);
      const auto vk = static_cast<uint16_t>(kVkF1 + n - 1);
      const Gives want = PcKeyForConsole(Event(vk, 0, m.state));
      ASSERT_TRUE(want.has_value());
      if (m.field == 1) {
        EXPECT_EQ(want, plain);
      }
      ExpectAllAgree({"", std::string("\033[").append(report), name.c_str(), name, m.page,
                      Event(vk, 0, m.state)},
                     want);
      scans.push_back(want->scan);
    }
    // Each modifier gives the key a scan code of its own.
    for (size_t i = 0; i < scans.size(); ++i) {
      for (size_t j = i + 1; j < scans.size(); ++j) EXPECT_NE(scans[i], scans[j]) << name;
    }
  }
}

}  // namespace
}  // namespace kelvara
