/*
 * Draws boxes, texts, banners and notices through one shared console cursor and colour setting,
 * which the drawing calls leave changed and FaultNotice puts back. Placed texts pass from
 * PrintTexts through PrintText, where UTF-8 becomes code page 437, to PrintAt, which converts
 * nothing. ScrollBanner is also a wait: it holds its caller until a key arrives.
 */
#include "widgets/widgets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/console.h"
#include "console/cp437.h"

namespace kelvara {

using enum Colour;

void PrintAt(int row, int column, Colour fg, Colour bg, std::string_view text) {
  MoveCursor(row, column);
  SetColours(fg, bg);
  WriteText(text, false);
}

void PrintText(const PlacedText& text) {
  PrintAt(text.row, text.column, text.fg, text.bg, Cp437(text.text));
}

void PrintTexts(std::span<const PlacedText> texts) {
  for (const PlacedText& text : texts) PrintText(text);
}

void DrawBox(Box box, Colour fg, Colour bg, std::string_view title) {
  const auto [top, left, bottom, right] = box;
  static const std::string kTopLeft = Cp437("╔"), kTopRight = Cp437("╗"), kBottomLeft = Cp437("╚"),
                           kBottomRight = Cp437("╝"), kSide = Cp437("║");
  // A code page 437 glyph is one byte, so the edge can be built by repeating a char.
  static const char kEdge = Cp437("═")[0];
  SetColours(fg, bg);
  const auto corner = [](int row, int column, const std::string& glyph) {
    MoveCursor(row, column);
    WriteText(glyph, true);
  };
  corner(top, left, kTopLeft);
  corner(top, right, kTopRight);
  corner(bottom, left, kBottomLeft);
  corner(bottom, right, kBottomRight);
  // The columns strictly between the sides: left 1 and right 80 give 78. right must exceed left,
  // or the conversion to size_t yields a huge length.
  const auto n = static_cast<size_t>(right - left - 1);
  const std::string edge(n, kEdge);
  MoveCursor(top, left + 1);
  WriteText(edge, false);
  MoveCursor(bottom, left + 1);
  WriteText(edge, false);
  const std::string inside(n, ' ');
  for (int r = top + 1; r <= bottom - 1; ++r) {
    MoveCursor(r, left + 1);
    WriteText(inside, true);
    MoveCursor(r, left);
    WriteText(kSide, true);
    MoveCursor(r, right);
    WriteText(kSide, true);
  }
  // Written last, since the top edge would overwrite it; starting at left + 2 keeps the corner and
  // one edge character visible.
  MoveCursor(top, left + 2);
  WriteText(title, true);
}

namespace {

// The block letters K, V and R in lower half blocks. The second row is drawn
// again as the fourth.
const std::array<std::string, 4>& LogoRows() {
  static const std::array<std::string, 4> rows = {
      Cp437("▄    ▄   ▄     ▄   ▄▄▄▄▄ "),
      Cp437("▄  ▄      ▄   ▄    ▄    ▄"),
      Cp437("▄▄        ▄   ▄    ▄▄▄▄▄ "),
      Cp437("▄    ▄     ▄▄▄     ▄    ▄"),
  };
  return rows;
}

}  // namespace

void DrawLogo(int row, int column, Colour fg, Colour bg) {
  const auto& p = LogoRows();
  const std::string* order[] = {&p[0], &p[1], &p[2], &p[1], &p[3]};
  for (int k = 0; k < 5; ++k) PrintAt(row + k, column, fg, bg, *order[k]);
  PrintAt(row + 6, column, LightCyan, bg, " KELVARA");
}

void ScrollBanner(int row, int centreColumn, Colour fg, Colour bg, std::string_view text) {
  std::string t(text.size() + 2, ' ');
  text.copy(t.data() + 1, text.size());
  const double n = static_cast<double>(t.size());
  SetColours(fg, bg);
  std::string key;
  // The key is polled after drawing, so at least one frame appears even if a key is already
  // waiting.
  do {
    // One step to the left: the first character goes to the end.
    std::rotate(t.begin(), t.begin() + 1, t.end());
    // A 23-character text is padded to 25, so centre 59 gives 46.5, which the default rounding
    // mode takes to the even column 46.
    MoveCursor(row, static_cast<int>(std::nearbyint(centreColumn - n / 2)));
    WriteText(t, false);
    key = ReadKey();
    DelayLoop(65);
  } while (key.empty());
}

void PressAnyKeyBanner(Colour bg) {
  ScrollBanner(25, 40, BrightWhite, bg, "Press any key.....");
}

void ErrorBeep() {
  Tone(1000, 1, Sound::Cue::WarningOpens);
  Tone(750, 1, Sound::Cue::WarningGoesOn);
}

void CtrlCHandler() {
  ErrorBeep();
}

void FaultNotice(const Fault& fault) {
  // The row, cursor and colours are captured before the notice overwrites them, so the interrupted
  // screen can resume where it was.
  const BottomRow saved = TakeBottomRow();
  const CursorAndColours was = CurrentCursorAndColours();
  ErrorBeep();
  // The whole bottom row becomes the notice, so nothing left there from a banner
  // runs into the message.
  const std::string_view message = fault.Message();
  std::string line(kCols, ' ');
  // On an 80-column row a 20-character message starts after 30 blanks. It must not be longer than
  // kCols, because the unsigned subtraction would wrap.
  line.replace((kCols - message.size()) / 2, message.size(), message);
  PrintAt(kRows, 1, BrightWhite, Red, line);
  Pause(2);
  PutBackBottomRow(saved);
  MoveCursor(was.row, was.column);
  SetColours(was.fg, was.bg);
}

}  // namespace kelvara
