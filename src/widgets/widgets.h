// The drawing operations every screen is built from.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "numbers/faults.h"

namespace kelvara {

// A text at a place in given colours; the cursor is left after it and the
// colours stay set. Texts are code page 437 bytes (see Cp437()).
void PrintAt(int row, int column, int fg, int bg, std::string_view text);
// A framed box filled with blanks, the title written over its top edge.
void DrawBox(int top, int left, int bottom, int right, int fg, int bg, std::string_view title);
// The KVR block letters (five rows, 25 columns) and the caption two rows below.
void DrawLogo(int row, int column, int fg, int bg);
// The text, padded with a blank on each side, rotating left one character a
// frame until a key is pressed; the key is consumed.
void ScrollBanner(int row, int centreColumn, int fg, int bg, std::string_view text);
// A screen text at its place, written in the source as UTF-8.
struct PlacedText {
  int row;
  int column;
  int fg;
  int bg;
  const char* text;
};
// PrintAt of each text in turn (converted to code page 437).
void PrintTexts(std::span<const PlacedText> texts);

// InputLine at the cursor, then the value of the line.
double AskNumber(std::string_view prompt, bool questionMark = false);

// A sub-menu's choice: "Enter your choice > " at the place in the colours, and
// the value typed. A value above `lastItem`, or one that faults (after the
// fault notice), is asked again in the same place without blanking.
double AskMenuChoice(int row, int column, int fg, int bg, int lastItem);

// The two-tone warning.
void ErrorBeep();
// What a trapped Ctrl+C does: the warning, then back to the interrupted step.
void CtrlCHandler();

// The answer to a fault caused by what the user typed: the warning, row 25
// in bright white on red with the fault's message centred, for 2 seconds; then
// row 25 as it was.
void FaultNotice(const Fault& fault);

}  // namespace kelvara
