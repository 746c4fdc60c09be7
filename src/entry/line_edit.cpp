// The editing of one typed line, key by key, and the reading of its one item.
#include "entry/line_edit.h"

#include <cctype>
#include <cstdint>

#include "console/pc_keys.h"

namespace kelvara {

namespace {

// Character codes of the editing keys.
enum Code : uint8_t {
  kCtrlB = 2,
  kCtrlC = 3,
  kCtrlE = 5,
  kCtrlF = 6,
  kBackspace = 8,
  kTab = 9,
  kCtrlK = 11,
  kEnter = 13,
  kCtrlN = 14,
  kCtrlR = 18,
  kCtrlU = 21,
  kEsc = 27,
};

// The cast matters: characters above 127 can be in the line and may be negative as `char`, which
// isalnum must not be given.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Skips the rest of the word under the cursor, then the gap after it: in "ab, cd", 0 goes to 4.
// With no further word it stops at the line's end.
size_t NextWord(const std::string& t, size_t pos) {
  while (pos < t.size() && IsWordChar(t[pos])) ++pos;
  while (pos < t.size() && !IsWordChar(t[pos])) ++pos;
  return pos;
}

// Gap first, then word, so it lands on a word's first character: in "ab, cd", 5 goes to 4, and 4
// goes to 0.
size_t PreviousWord(const std::string& t, size_t pos) {
  while (pos > 0 && !IsWordChar(t[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(t[pos - 1])) --pos;
  return pos;
}

// A key that moves the cursor or erases ends insert mode; Backspace and Del,
// which delete one character, keep it.
EditOutcome Moved(LineEdit& line) {
  line.insert = false;
  return EditOutcome::Edited;
}

EditOutcome Type(LineEdit& line, char c) {
  if (line.insert || line.pos == line.text.size()) {
    // Only a growing line is held to the limit; overtyping within a full line still works.
    if (line.text.size() >= kMaxLine) return EditOutcome::Beep;
    line.text.insert(line.pos, 1, c);
  } else {
    line.text[line.pos] = c;
  }
  ++line.pos;
  return EditOutcome::Edited;
}

// What an editing key does.
enum class Edit {
  ToggleInsert,
  DeleteHere,
  DeleteLeft,
  Left,
  Right,
  WordLeft,
  WordRight,
  Home,
  End,
  EraseToEnd,
  EraseAll,
  Tab,
  Finish,
  Break,
};

// The editing keys: the keys without a character by their scan code, and the
// control characters, several of which stand in for a keypad key.
struct EditKey {
  bool byScan;  // matched by scan code (a key without a character)
  uint8_t value;
  Edit edit;
};
// clang-format off
constexpr EditKey kEditKeys[] = {
    {true,  kScanInsert,    Edit::ToggleInsert}, {false, kCtrlR,     Edit::ToggleInsert},
    {true,  kScanDelete,    Edit::DeleteHere},   {false, kBackspace, Edit::DeleteLeft},
    {true,  kScanLeft,      Edit::Left},         {true,  kScanRight, Edit::Right},
    {true,  kScanCtrlLeft,  Edit::WordLeft},     {false, kCtrlB,     Edit::WordLeft},
    {true,  kScanCtrlRight, Edit::WordRight},    {false, kCtrlF,     Edit::WordRight},
    {true,  kScanHome,      Edit::Home},         {false, kCtrlK,     Edit::Home},
    {true,  kScanEnd,       Edit::End},          {false, kCtrlN,     Edit::End},
    {true,  kScanCtrlEnd,   Edit::EraseToEnd},   {false, kCtrlE,     Edit::EraseToEnd},
    {false, kEsc,           Edit::EraseAll},     {false, kCtrlU,     Edit::EraseAll},
    {false, kTab,           Edit::Tab},          {false, kEnter,     Edit::Finish},
    {false, kCtrlC,         Edit::Break},
};
// clang-format on

std::optional<Edit> EditFor(const PcKey& key) {
  // Code 0 marks a key without a character. Matching one kind at a time keeps a control character
  // from being taken for a scan code of equal value.
  const bool byScan = key.code == 0;
  for (const EditKey& k : kEditKeys) {
    if (k.byScan == byScan && k.value == (byScan ? key.scan : key.code)) return k.edit;
  }
  return std::nullopt;
}

}  // namespace

// Keeps `pos` within 0 and the text's length, which the erasing and inserting rely on. `column` is
// the cursor's screen column from 1, needed only by Tab. A Beep leaves the line unchanged.
EditOutcome ApplyKey(LineEdit& line, const PcKey& key, int column) {
  const std::optional<Edit> edit = EditFor(key);
  if (!edit) {
    // Keys without a character that the table lacks end here too, as their code is 0. Codes from
    // 128 up are typed as characters.
    if (key.code < 32 || key.code == 127) return EditOutcome::Beep;
    return Type(line, static_cast<char>(key.code));
  }
  switch (*edit) {
    case Edit::ToggleInsert:
      line.insert = !line.insert;
      return EditOutcome::Edited;
    case Edit::DeleteHere:
      if (line.pos < line.text.size()) line.text.erase(line.pos, 1);
      return EditOutcome::Edited;
    case Edit::DeleteLeft:
      if (line.pos > 0) line.text.erase(--line.pos, 1);
      return EditOutcome::Edited;
    case Edit::Left:
      if (line.pos > 0) --line.pos;
      return Moved(line);
    case Edit::Right:
      if (line.pos < line.text.size()) ++line.pos;
      return Moved(line);
    case Edit::WordLeft:
      line.pos = PreviousWord(line.text, line.pos);
      return Moved(line);
    case Edit::WordRight:
      line.pos = NextWord(line.text, line.pos);
      return Moved(line);
    case Edit::Home:
      line.pos = 0;
      return Moved(line);
    case Edit::End:
      line.pos = line.text.size();
      return Moved(line);
    case Edit::EraseToEnd:
      line.text.erase(line.pos);
      return Moved(line);
    case Edit::EraseAll:
      line.text.clear();
      line.pos = 0;
      return Moved(line);
    // Stops count from the screen's edge, prompt included: column 6 gives 3 blanks, column 9 gives
    // 8. The blanks go in all or none, and push the rest right even when overtyping.
    case Edit::Tab: {
      // Blanks up to the next tab stop (columns 9, 17, 25, ...).
      const auto blanks = static_cast<size_t>(8 - (column - 1) % 8);
      if (line.text.size() + blanks > kMaxLine) return EditOutcome::Beep;
      line.text.insert(line.pos, blanks, ' ');
      line.pos += blanks;
      return EditOutcome::Edited;
    }
    case Edit::Finish:
      line.insert = false;
      return EditOutcome::Finished;
    case Edit::Break:
      return EditOutcome::Break;
  }
  return EditOutcome::Beep;
}

// Null means refused, and InputLine then asks again; an empty line is accepted as an empty item.
std::optional<std::string> ReadItem(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  if (i < line.size() && line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    // Without a closing quote the rest is the item, commas and trailing blanks included.
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    for (size_t k = close + 1; k < line.size(); ++k) {
      if (line[k] != ' ') return std::nullopt;
    }
    return std::string(line.substr(i + 1, close - i - 1));
  }
  // Outside a leading quote any comma refuses the line, even one between later quotes, as in
  // a"b,c".
  const size_t comma = line.find(',', i);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string item(line.substr(i));
  while (!item.empty() && item.back() == ' ') item.pop_back();
  return item;
}

}  // namespace kelvara
