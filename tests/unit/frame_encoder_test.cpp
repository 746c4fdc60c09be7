// The terminal's frames as bytes, from the model and the strings of a
// terminal's entry: the clear, the cells that changed, blanks erased or
// written, the cursor's moves, the attributes and colours, the screen centred
// in a larger terminal, the bottom-right cell and the size notice.
#include "devices/tty_codes/frame_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/palette.h"

namespace kelvara {
namespace {

// The parameters of the strings below filled in: %i (both from 1), %p1%d and
// %p2%d, as the terminal database does for these strings.
std::string Fill(const std::string& cap, int p1, int p2) {
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap.compare(i, 2, "%i") == 0) {
      ++p1;
      ++p2;
      ++i;
    } else if (cap.compare(i, 5, "%p1%d") == 0) {
      out += std::to_string(p1);
      i += 4;
    } else if (cap.compare(i, 5, "%p2%d") == 0) {
      out += std::to_string(p2);
      i += 4;
    } else {
      out += cap[i];
    }
  }
  return out;
}

// An xterm's strings, with a plain SGR for sgr0 (xterm's own is in the case
// that needs it).
FrameCapabilities Xterm() {
  FrameCapabilities c;
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.cuf = "\033[%p1%dC";
  c.hpa = "\033[%i%p1%dG";
  c.el = "\033[K";
  c.ech = "\033[%p1%dX";
  c.clear = "\033[H\033[2J";
  c.sgr0 = "\033[m";
  c.bold = "\033[1m";
  c.blink = "\033[5m";
  c.rev = "\033[7m";
  c.setaf = "\033[38;5;%p1%dm";
  c.setab = "\033[48;5;%p1%dm";
  c.civis = "\033[?25l";
  c.cnorm = "\033[?25h";
  c.withParameters = Fill;
  return c;
}

// A VT100's: no colours, no column move, no erasing of characters, no
// cursor hiding.
FrameCapabilities Vt100() {
  FrameCapabilities c;
  c.cup = "\033[%i%p1%d;%p2%dH";
  c.cuf = "\033[%p1%dC";
  c.el = "\033[K";
  c.clear = "\033[H\033[J";
  c.sgr0 = "\033[m";
  c.bold = "\033[1m";
  c.blink = "\033[5m";
  c.rev = "\033[7m";
  c.withParameters = Fill;
  return c;
}

// The PC attributes as a terminal shows them: its colour numbers as the PC's
// (16 colours), the PC palette in 24-bit colour, or no colours (bright in
// bold, a coloured background in reverse video).
TermAttr Numbered(uint8_t a) {
  return TermAttr{a & 15, (a >> 4) & 7, false, false, (a & 0x80) != 0, false};
}
TermAttr Exact(uint8_t a) {
  return TermAttr{static_cast<int>(kPcPalette[a & 15]),
                  static_cast<int>(kPcPalette[(a >> 4) & 7]),
                  true,
                  false,
                  (a & 0x80) != 0,
                  false};
}
TermAttr Mono(uint8_t a) {
  return TermAttr{-1, -1, false, (a & 8) != 0, (a & 0x80) != 0, ((a >> 4) & 7) != 0};
}

struct Terminal {
  FrameCapabilities caps;
  TermAttr (*rule)(uint8_t) = Numbered;
  bool erasesInBackground = true;
  bool skipLastCell = false;
  int rows = kRows;
  int cols = kCols;
};

FrameEncoder EncoderFor(const Terminal& t) {
  CellLooks looks;
  for (size_t a = 0; a < 256; ++a) {
    looks.attrs[a] = t.rule(static_cast<uint8_t>(a));
    looks.glyphs[a] = GlyphUtf8(static_cast<uint8_t>(a));
  }
  looks.erasesInBackground = t.erasesInBackground;
  looks.skipLastCell = t.skipLastCell;
  FrameEncoder encoder(t.caps, looks);
  encoder.SetSize(t.rows, t.cols);
  return encoder;
}

// A cell of the PC attribute `attr`: the foreground in its low four bits,
// the background in the next three, blinking in the top one.
Cell C(uint8_t ch, uint8_t attr) {
  return Cell{ch, static_cast<Colour>(attr & 15), static_cast<Colour>((attr >> 4) & 7),
              (attr & 0x80) != 0 ? Blink::On : Blink::Off};
}

// `text` from (row, col), 1-based, in `attr`.
void Text(ModelCells& m, int row, int col, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    m[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)] =
        C(static_cast<uint8_t>(ch), attr);
    ++col;
  }
}

uint32_t ChangedRows(const ModelCells& before, const ModelCells& after) {
  uint32_t rows = 0;
  for (int r = 0; r < kRows; ++r) {
    if (before[static_cast<size_t>(r)] != after[static_cast<size_t>(r)]) rows |= 1u << r;
  }
  return rows;
}

struct Cursor {
  int row = 1;
  int col = 1;
  bool visible = false;
};

struct Case {
  const char* name;
  Terminal terminal;
  // The model of the frame before, whose bytes are not looked at (none: the
  // frame looked at is the first, on a terminal whose screen is not known).
  void (*before)(ModelCells&);
  void (*after)(ModelCells&);  // from the model before
  Cursor cursor;
  std::string bytes;
};

void Blank(ModelCells&) {}

TEST(FrameEncoder, TheBytesOfAFrame) {
  Terminal vt100{Vt100(), Mono, false};
  Terminal wide{Xterm(), Numbered, true, false, 30, 100};
  Terminal onlyCup{Xterm()};
  onlyCup.caps.cuf.clear();
  onlyCup.caps.hpa.clear();
  Terminal xtermSgr0{Xterm()};
  xtermSgr0.caps.sgr0 = "\033(B\033[m";
  Terminal scrolls{Xterm(), Numbered, true, true};
  const Case cases[] = {
      // The clear in the background most blanks want (SGR 0 first: nothing
      // is known of the attributes), then the cells that are not blank.
      {"FirstFrame",
       {Xterm()},
       nullptr,
       [](ModelCells& m) { Text(m, 1, 1, "Hi", 0x07); },
       {},
       "\033[0m\033[48;5;0m\033[H\033[2J\033[1;1H\033[38;5;7mHi\033[?25l"},
      // More blanks blue than black: the clear in blue, the black rows erased.
      {"FirstFrameMostlyBlue",
       {Xterm()},
       nullptr,
       [](ModelCells& m) {
         for (int r = 1; r <= 13; ++r) Text(m, r, 1, std::string(80, ' '), 0x1F);
       },
       {},
       "\033[0m\033[48;5;1m\033[H\033[2J\033[14;1H\033[48;5;0m\033[K\033[15;1H\033[K"
       "\033[16;1H\033[K\033[17;1H\033[K\033[18;1H\033[K\033[19;1H\033[K\033[20;1H\033[K"
       "\033[21;1H\033[K\033[22;1H\033[K\033[23;1H\033[K\033[24;1H\033[K\033[25;1H\033[K"
       "\033[?25l"},
      // A terminal whose erasing does not fill in the background: the clear in
      // its own colours, the blanks that differ from them written.
      {"FirstFrameWithoutErasingInColour",
       vt100,
       nullptr,
       [](ModelCells& m) { Text(m, 2, 79, "  ", 0x70); },
       {},
       "\033[0m\033[H\033[J\033[2;79H\033[7m  "},
      // A row of blanks in another background, erased to the end.
      {"ErasedToTheEnd",
       {Xterm()},
       Blank,
       [](ModelCells& m) { Text(m, 3, 1, std::string(80, ' '), 0x1F); },
       {},
       "\033[3;1H\033[48;5;1m\033[K"},
      // Erased by count, then a move past the erased run.
      {"ErasedByCount",
       {Xterm()},
       Blank,
       [](ModelCells& m) {
         Text(m, 4, 1, std::string(40, ' '), 0x1E);
         Text(m, 4, 41, "Z", 0x1E);
       },
       {},
       "\033[4;1H\033[48;5;1m\033[40X\033[40C\033[38;5;14mZ"},
      // Three blanks: erasing them and moving past would take more bytes.
      {"ShortBlankRunWritten",
       {Xterm()},
       Blank,
       [](ModelCells& m) {
         Text(m, 5, 1, "a", 0x07);
         Text(m, 5, 2, "   ", 0x17);
         Text(m, 5, 5, "b", 0x07);
       },
       {},
       "\033[5;1H\033[38;5;7ma\033[48;5;1m   \033[48;5;0mb"},
      // Ten blanks and a move past them take as many bytes as writing them:
      // written; eleven are erased.
      {"TenBlanksWritten",
       {Xterm()},
       Blank,
       [](ModelCells& m) { Text(m, 8, 1, std::string(10, ' ') + "Z", 0x17); },
       {},
       "\033[8;1H\033[48;5;1m" + std::string(10, ' ') + "\033[38;5;7mZ"},
      {"ElevenBlanksErased",
       {Xterm()},
       Blank,
       [](ModelCells& m) { Text(m, 8, 1, std::string(11, ' ') + "Z", 0x17); },
       {},
       "\033[8;1H\033[48;5;1m\033[11X\033[11C\033[38;5;7mZ"},
      // Without erasing in colour every blank is written.
      {"NoEraseWithoutErasingInColour",
       vt100,
       Blank,
       [](ModelCells& m) { Text(m, 6, 1, std::string(20, ' '), 0x10); },
       {},
       "\033[6;1H\033[7m" + std::string(20, ' ')},
      // Blanks show only their background: another foreground, or code 0 for
      // 32, changes nothing.
      {"BlanksDifferOnlyInTheirBackground",
       {Xterm()},
       Blank,
       [](ModelCells& m) {
         Text(m, 7, 1, "    ", 0x0E);
         m[7][0] = C(0, 0x07);
       },
       {},
       ""},
      // Along the row: the relative move, shorter than the cursor position;
      // the unchanged blanks between two changes written again instead of a
      // move.
      {"RelativeMoveAndABridge",
       {Xterm()},
       [](ModelCells& m) { Text(m, 25, 1, "Press any key", 0x07); },
       [](ModelCells& m) {
         Text(m, 25, 30, "ab", 0x07);
         Text(m, 25, 34, "c", 0x07);
       },
       {},
       "\033[16Cab  c"},
      // Four unchanged cells are written again; five are moved past.
      {"BridgeOfFour",
       {Xterm()},
       [](ModelCells& m) { Text(m, 1, 1, "abcdefgh", 0x07); },
       [](ModelCells& m) {
         Text(m, 1, 1, "A", 0x07);
         Text(m, 1, 6, "F", 0x07);
       },
       {},
       "\033[1GAbcdeF"},
      {"NoBridgeOfFive",
       {Xterm()},
       [](ModelCells& m) { Text(m, 1, 1, "abcdefgh", 0x07); },
       [](ModelCells& m) {
         Text(m, 1, 1, "A", 0x07);
         Text(m, 1, 7, "G", 0x07);
       },
       {},
       "\033[1GA\033[5CG"},
      // Without moves along the row: the cursor position.
      {"CursorPositionOnly",
       onlyCup,
       [](ModelCells& m) { Text(m, 25, 1, "Press any key", 0x07); },
       [](ModelCells& m) {
         Text(m, 25, 30, "ab", 0x07);
         Text(m, 25, 34, "c", 0x07);
       },
       {},
       "\033[25;30Hab  c"},
      // No bridge over a cell of other colours, nor over a glyph of more
      // than one byte: a move.
      {"NoBridgeOverAColourChange",
       {Xterm()},
       [](ModelCells& m) {
         Text(m, 1, 1, "abcdef", 0x07);
         Text(m, 1, 3, "c", 0x04);
       },
       [](ModelCells& m) {
         Text(m, 1, 1, "A", 0x07);
         Text(m, 1, 4, "D", 0x07);
       },
       {},
       "\033[1GA\033[2CD"},
      {"NoBridgeOverAWideGlyph",
       {Xterm()},
       [](ModelCells& m) {
         Text(m, 1, 1,
              "ab\xCD"
              "def",
              0x07);
       },
       [](ModelCells& m) {
         Text(m, 1, 1, "A", 0x07);
         Text(m, 1, 4, "D", 0x07);
       },
       {},
       "\033[1GA\033[2CD"},
      // Attributes are switched off only all together; the changes of one
      // cell go out in one SGR sequence.
      {"AttributesOnAndOff",
       vt100,
       Blank,
       [](ModelCells& m) {
         Text(m, 1, 1, "A", 0x8F);
         Text(m, 1, 2, "B", 0x17);
         Text(m, 1, 3, "C", 0x07);
       },
       {},
       "\033[1;1H\033[1;5mA\033[0;7mB\033[0mC"},
      // An sgr0 that is not one SGR sequence goes out by itself, the colours
      // after it joined.
      {"Sgr0OfItsOwn",
       xtermSgr0,
       Blank,
       [](ModelCells& m) {
         Text(m, 1, 1, "A", 0x9E);
         Text(m, 1, 2, "B", 0x07);
       },
       {},
       "\033[1;1H\033[5;38;5;14;48;5;1mA\033(B\033[m\033[38;5;7;48;5;0mB"},
      // 24-bit colours written out.
      {"Exact24BitColours",
       {Xterm(), Exact},
       Blank,
       [](ModelCells& m) { Text(m, 10, 10, "A", 0x16); },
       {},
       "\033[10;10H\033[38;2;170;85;0;48;2;0;0;170mA"},
      // Centred in a larger terminal; the cursor shown where the model has it.
      {"Centred",
       wide,
       Blank,
       [](ModelCells& m) { Text(m, 5, 10, "Q", 0x07); },
       {25, 80, true},
       "\033[7;20H\033[38;5;7mQ\033[27;90H\033[?25h"},
      // Written in the last column, the cursor's place is not sure: the next
      // move is a cursor position, not a column move.
      {"AfterTheLastColumn",
       {Xterm()},
       Blank,
       [](ModelCells& m) { Text(m, 25, 79, "yz", 0x07); },
       {25, 1, true},
       "\033[25;79H\033[38;5;7myz\033[25;1H\033[?25h"},
      // Where writing the bottom-right cell scrolls, it stays unwritten.
      {"BottomRightCellSkipped",
       scrolls,
       Blank,
       [](ModelCells& m) { Text(m, 25, 79, "yz", 0x07); },
       {},
       "\033[25;79H\033[38;5;7my"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameEncoder encoder = EncoderFor(c.terminal);
    ModelCells model{};
    std::string out;
    if (c.before) {
      c.before(model);
      encoder.Frame(model, 0, 1, 1, false, out);
      out.clear();
    }
    const ModelCells before = model;
    c.after(model);
    encoder.Frame(model, ChangedRows(before, model), c.cursor.row, c.cursor.col, c.cursor.visible,
                  out);
    EXPECT_EQ(out, c.bytes);
    EXPECT_TRUE(encoder.Known());
  }
}

// The same model presented again gives nothing; the cursor is shown and
// hidden once each; a frame after Forget clears and draws every row.
TEST(FrameEncoder, WhatIsKnownIsNotSentAgain) {
  FrameEncoder encoder = EncoderFor({Xterm()});
  ModelCells model{};
  Text(model, 2, 1, "x", 0x07);
  std::string out;
  encoder.Frame(model, 0, 1, 1, true, out);
  EXPECT_EQ(out, "\033[0m\033[48;5;0m\033[H\033[2J\033[2;1H\033[38;5;7mx\033[1;1H\033[?25h");
  out.clear();
  encoder.Frame(model, ~0u, 1, 1, true, out);
  EXPECT_EQ(out, "");
  encoder.Frame(model, 0, 1, 5, true, out);
  EXPECT_EQ(out, "\033[4C");
  out.clear();
  encoder.Frame(model, 0, 1, 5, false, out);
  encoder.Frame(model, 0, 1, 5, false, out);
  EXPECT_EQ(out, "\033[?25l");
  out.clear();
  encoder.Forget();
  EXPECT_FALSE(encoder.Known());
  encoder.Frame(model, 0, 1, 1, false, out);
  EXPECT_EQ(out, "\033[0m\033[48;5;0m\033[H\033[2J\033[2;1H\033[38;5;7mx\033[?25l");
}

// The notice from the top left of the cleared terminal in its own colours,
// the cursor hidden; a frame after it starts again with the clear.
TEST(FrameEncoder, TheSizeNotice) {
  Terminal t{Xterm()};
  t.rows = 10;
  t.cols = 40;
  FrameEncoder encoder = EncoderFor(t);
  std::string out;
  encoder.SizeNotice({"Too small", "q to quit"}, out);
  EXPECT_EQ(out, "\033[m\033[H\033[2J\033[1;1HToo small\033[2;1Hq to quit\033[?25l");
  EXPECT_FALSE(encoder.Known());
  out.clear();
  encoder.SetSize(kRows, kCols);
  ModelCells model{};
  encoder.Frame(model, 0, 1, 1, false, out);
  EXPECT_EQ(out, "\033[0m\033[48;5;0m\033[H\033[2J\033[?25l");
}

// Given back and taken again, the terminal's cursor and attributes are not
// known: the move is a cursor position, and the attributes start from SGR 0.
TEST(FrameEncoder, AfterTheTerminalWasGivenBack) {
  FrameEncoder encoder = EncoderFor({Xterm()});
  ModelCells model{};
  std::string out;
  encoder.Frame(model, 0, 1, 1, false, out);
  out.clear();
  encoder.MoveTo(24, 0, out);
  EXPECT_EQ(out, "\033[25;1H");
  out.clear();
  encoder.ForgetCursorAndAttributes();
  Text(model, 25, 2, "k", 0x07);
  encoder.Frame(model, 1u << 24, 1, 1, false, out);
  EXPECT_EQ(out, "\033[25;2H\033[0;38;5;7;48;5;0mk");
}

}  // namespace
}  // namespace kelvara
