// The drawing operations every screen is built from.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "numbers/faults.h"

namespace kelvara {

// The corners of a framed box, rows and columns counted from 1.
struct Box {
  int top;
  int left;
  int bottom;
  int right;
};

// A text at a place in given colours; the cursor is left after it and the
// colours stay set. Texts are code page 437 bytes (see Cp437()).
void PrintAt(int row, int column, Colour fg, Colour bg, std::string_view text);
// A framed box filled with blanks, the title (code page 437) written over its
// top edge with a line end: the cursor is left at the start of the row below
// the top edge, the box's colours set.
void DrawBox(Box box, Colour fg, Colour bg, std::string_view title = "");
// The KVR block letters (five rows, 25 columns) and the caption two rows below.
void DrawLogo(int row, int column, Colour fg, Colour bg);
// The text, padded with a blank on each side, rotating left one character a
// frame until a key is pressed; the key is consumed.
void ScrollBanner(int row, int centreColumn, Colour fg, Colour bg, std::string_view text);
// A screen text at its place, written in the source as UTF-8.
struct PlacedText {
  int row;
  int column;
  Colour fg;
  Colour bg;
  const char* text;
};
// PrintAt of the text converted to code page 437; of each text in turn.
void PrintText(const PlacedText& text);
void PrintTexts(std::span<const PlacedText> texts);
// The "Press any key....." banner on row 25, bright white on the background,
// that ends a topic's screen or a page; until a key is pressed.
void PressAnyKeyBanner(Colour bg = Colour::DarkGrey);

// The two-tone warning.
void ErrorBeep();
// What a trapped Ctrl+C does: the warning, then back to the interrupted step.
void CtrlCHandler();

// The answer to a fault caused by what the user typed: the warning, row 25
// in bright white on red with the fault's message centred, for 2 seconds; then
// row 25 as it was.
void FaultNotice(const Fault& fault);

}  // namespace kelvara
