// Line editing and the reading of the entered item.
#include "entry/line_edit.h"

#include <gtest/gtest.h>

#include "console/pc_keys.h"

namespace kelvara {
namespace {

// The optional is dereferenced unchecked, so the name must be one that KeyByName knows. The
// unknown name Ctrl+1 is therefore tried on KeyByName directly.
PcKey K(const char* name) {
  return *KeyByName(name);
}
// Also serves for control letters, whose code is the letter's place in the alphabet: C(18) is
// Ctrl+R.
PcKey C(char c) {
  return KeyForChar(static_cast<uint8_t>(c));
}

// Types the text through ApplyKey, which leaves the cursor after the last character and insert
// mode off. The outcomes are ignored, so a test that needs all of the text must check it.
LineEdit Typed(const std::string& text) {
  LineEdit line;
  for (char c : text) ApplyKey(line, C(c), 1);
  return line;
}

TEST(ReadItem, Table) {
  // The rows fix these rules: an unquoted item loses its outer blanks and may not contain a comma.
  // A quote as the first character protects commas and blanks, may be left unclosed, and allows
  // only blanks after its closing partner. A quote further in is ordinary text.
  struct Case {
    const char* line;
    const char* item;  // nullptr: refused
  } cases[] = {
      {"  abc  ", "abc"},
      {"", ""},
      {"     ", ""},
      {"\t\n 12", "12"},
      {"a,b", nullptr},
      {"abc,", nullptr},
      {"\"a,b\"", "a,b"},
      {"\"a,b\"   ", "a,b"},
      {"\"a\" x", nullptr},
      {"\" keep blanks ", " keep blanks "},
      {"say \"hi\"", "say \"hi\""},
  };
  for (const Case& c : cases) {
    auto item = ReadItem(c.line);
    // Refusal needs nullptr because an empty item is a valid answer: a line of blanks gives "".
    if (c.item == nullptr) {
      EXPECT_FALSE(item.has_value()) << c.line;
    } else {
      ASSERT_TRUE(item.has_value()) << c.line;
      EXPECT_EQ(*item, c.item) << c.line;
    }
  }
}

TEST(ApplyKey, OverwriteThenInsert) {
  LineEdit line = Typed("abcd");
  ApplyKey(line, K("Home"), 1);
  ApplyKey(line, C('X'), 1);
  EXPECT_EQ(line.text, "Xbcd");
  ApplyKey(line, K("Insert"), 1);
  ApplyKey(line, C('Y'), 1);
  EXPECT_EQ(line.text, "XYbcd");
  EXPECT_EQ(line.pos, 2u);
  ApplyKey(line, K("Right"), 1);  // a movement key ends insert mode
  // Right moved the cursor from 2 to 3, so Z replaces the c. Had insert mode survived, the text
  // would be "XYbZcd".
  ApplyKey(line, C('Z'), 1);
  EXPECT_EQ(line.text, "XYbZd");
}

TEST(ApplyKey, BackspaceAndDelKeepInsertModeTheEraseKeysEndIt) {
  LineEdit line = Typed("abcdef");
  ApplyKey(line, K("Left"), 1);
  ApplyKey(line, K("Insert"), 1);
  ApplyKey(line, K("Backspace"), 1);
  EXPECT_TRUE(line.insert) << "Backspace deletes; it neither moves nor erases";
  // Left put the cursor at 5 and Backspace removed the e, leaving "abcdf" with the cursor at 4. X
  // therefore goes in before the f.
  ApplyKey(line, C('X'), 1);
  EXPECT_EQ(line.text, "abcdXf");
  ApplyKey(line, K("Delete"), 1);
  EXPECT_TRUE(line.insert);
  ApplyKey(line, C('Y'), 1);
  EXPECT_EQ(line.text, "abcdXY");
  ApplyKey(line, K("Home"), 1);
  // Home has just ended insert mode, so it is turned on again here. Without this the check after
  // Ctrl+End would pass whatever that key did.
  ApplyKey(line, C(18), 1);  // Ctrl+R
  ApplyKey(line, K("CtrlEnd"), 1);
  EXPECT_FALSE(line.insert) << "Ctrl+End erases";
  ApplyKey(line, K("Insert"), 1);
  ApplyKey(line, K("Esc"), 1);
  EXPECT_FALSE(line.insert) << "Esc erases";
  ApplyKey(line, K("Insert"), 1);
  ApplyKey(line, K("Enter"), 1);
  EXPECT_FALSE(line.insert);
}

TEST(ApplyKey, DeletingAndErasing) {
  LineEdit line = Typed("hello world");
  ApplyKey(line, K("Backspace"), 1);
  EXPECT_EQ(line.text, "hello worl");
  ApplyKey(line, K("Home"), 1);
  ApplyKey(line, K("Delete"), 1);
  EXPECT_EQ(line.text, "ello worl");
  ApplyKey(line, K("CtrlRight"), 1);
  // The cursor lands on the first letter of the next word, the w at index 5, so Ctrl+End then
  // leaves the blank before it in place.
  EXPECT_EQ(line.pos, 5u);
  ApplyKey(line, K("CtrlEnd"), 1);
  EXPECT_EQ(line.text, "ello ");
  ApplyKey(line, K("Esc"), 1);
  EXPECT_EQ(line.text, "");
  EXPECT_EQ(line.pos, 0u);
}

TEST(ApplyKey, ControlLetterAliases) {
  LineEdit line = Typed("one two three");
  ApplyKey(line, C(2), 1);  // Ctrl+B: a word left
  EXPECT_EQ(line.pos, 8u);
  ApplyKey(line, C(2), 1);
  EXPECT_EQ(line.pos, 4u);
  ApplyKey(line, C(6), 1);  // Ctrl+F: a word right
  EXPECT_EQ(line.pos, 8u);
  ApplyKey(line, C(11), 1);  // Ctrl+K: home
  EXPECT_EQ(line.pos, 0u);
  ApplyKey(line, C(14), 1);  // Ctrl+N: end
  EXPECT_EQ(line.pos, line.text.size());
  // The cursor stands at the end, where erasing to the end would remove nothing, so it goes home
  // first.
  ApplyKey(line, C(11), 1);
  ApplyKey(line, C(5), 1);  // Ctrl+E: erase to end
  EXPECT_EQ(line.text, "");
  line = Typed("abc");
  ApplyKey(line, C(18), 1);  // Ctrl+R: insert mode
  EXPECT_TRUE(line.insert);
  ApplyKey(line, C(21), 1);  // Ctrl+U: erase the line, insert off
  EXPECT_EQ(line.text, "");
  EXPECT_FALSE(line.insert);
}

TEST(ApplyKey, TabFillsToNextStop) {
  LineEdit line = Typed("ab");
  // The last argument is the cursor's screen column, counted from 1, with stops at 1, 9, 17 and so
  // on. From 43 the next stop is 49, which takes 6 blanks; from 9 it is 17, which takes 8.
  EXPECT_EQ(ApplyKey(line, K("Tab"), 43), EditOutcome::Edited);
  EXPECT_EQ(line.text, "ab      ");  // columns 43 to 48 blank, the cursor at the stop 49
  LineEdit at = Typed("x");
  ApplyKey(at, K("Tab"), 9);
  EXPECT_EQ(at.text.size(), 9u) << "on a stop, a whole tab of blanks";
}

TEST(ApplyKey, FullLineBeepsAndStaysUnchanged) {
  LineEdit line = Typed(std::string(kMaxLine, '7'));
  ASSERT_EQ(line.text.size(), kMaxLine);
  EXPECT_EQ(ApplyKey(line, C('8'), 1), EditOutcome::Beep);
  EXPECT_EQ(line.text, std::string(kMaxLine, '7'));
  ApplyKey(line, K("Home"), 1);
  // The limit is on the length, not on typing: replacing a character adds none, while the insert
  // and the Tab below would lengthen the line.
  EXPECT_EQ(ApplyKey(line, C('8'), 1), EditOutcome::Edited) << "overwriting still works";
  ApplyKey(line, K("Insert"), 1);
  EXPECT_EQ(ApplyKey(line, C('9'), 1), EditOutcome::Beep);
  EXPECT_EQ(ApplyKey(line, K("Tab"), 1), EditOutcome::Beep);
}

TEST(KeyByName, CtrlLettersAreTheLetterKeyWithCtrl) {
  EXPECT_EQ(K("Ctrl+C"), (PcKey{3, 46, kCtrl}));
  // Ctrl+H, Ctrl+I and Ctrl+M type the codes of Backspace, Tab and Enter, but
  // they are pressed on the letter keys.
  EXPECT_EQ(K("Ctrl+H"), (PcKey{8, 35, kCtrl}));
  EXPECT_EQ(K("Ctrl+I"), (PcKey{9, 23, kCtrl}));
  EXPECT_EQ(K("Ctrl+M"), (PcKey{13, 50, kCtrl}));
  EXPECT_EQ(K("Backspace"), (PcKey{8, 14, 0}));
  EXPECT_EQ(K("Alt+X"), (PcKey{0, 45, kAlt}));
  EXPECT_FALSE(KeyByName("Ctrl+1").has_value());
}

TEST(ApplyKey, OtherControlKeysBeep) {
  LineEdit line = Typed("12");
  // Ctrl+G is in the list to show that a control letter without an editing function beeps and is
  // not typed into the text.
  for (const char* name : {"F1", "Up", "Down", "PageUp", "Alt+X", "Ctrl+G"}) {
    EXPECT_EQ(ApplyKey(line, K(name), 1), EditOutcome::Beep) << name;
  }
  EXPECT_EQ(line.text, "12");
  EXPECT_EQ(ApplyKey(line, K("Enter"), 1), EditOutcome::Finished);
  // Ctrl+C has an outcome of its own, so the caller can tell a break from a finished line. The
  // line still accepts it after Enter.
  EXPECT_EQ(ApplyKey(line, K("Ctrl+C"), 1), EditOutcome::Break);
}

}  // namespace
}  // namespace kelvara
