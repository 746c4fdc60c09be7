// kelvara-icons DIR: the page's icons and its web app manifest, made from the
// program's own title screen. The program runs until it first looks for a key;
// the block-letter logo on that screen (its lower half blocks, in its colours)
// becomes the icons: the whole logo for the installed app, its first letter
// for the favicon. The manifest takes its colours from the same screen.
//
// kelvara-icons --ico FILE: the same drawing as the Windows program's icon
// (an .ico for its resources): the first letter at the sizes of Explorer's
// lists and the taskbar, the whole logo at the size of its large views.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/device.h"
#include "console/palette.h"
#include "console/screen.h"
#include "shell/program.h"

namespace {

using kelvara::kCols;
using kelvara::kRows;

// Runs the program to its first wait for a key, and no further.
class TitleDevice : public kelvara::Device {
 public:
  std::optional<kelvara::PcKey> LookForKey(double) override { throw kelvara::InputEnded{0}; }
  std::optional<kelvara::PcKey> Sleep(double) override { return std::nullopt; }
  double Now() override { return clock_ += 1; }
  void Present(const kelvara::Screen&, bool) override {}
  void Play(const kelvara::Sound&) override {}

 private:
  double clock_ = 0;
};

// The lower half block: the glyph the logo is made of. Its ink is the lower
// half of the 9x16 cell.
constexpr uint8_t kLowerHalf = 220;
constexpr int kGlyphW = 9, kGlyphH = 16;

struct Logo {
  int top = kRows, left = kCols, bottom = -1, right = -1;  // cells, 0-based, inclusive
  uint32_t ink = 0, paper = 0;                             // 0xRRGGBB
};

uint32_t Foreground(const kelvara::Cell& cell) {
  return kelvara::kPcPalette[kelvara::Attribute(cell) & 15];
}
uint32_t Background(const kelvara::Cell& cell) {
  return kelvara::kPcPalette[(kelvara::Attribute(cell) >> 4) & 7];
}

Logo FindLogo(const kelvara::Screen& screen) {
  Logo logo;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const kelvara::Cell& cell = screen.At(r + 1, c + 1);
      if (cell.ch != kLowerHalf) continue;
      logo.top = std::min(logo.top, r);
      logo.bottom = std::max(logo.bottom, r);
      logo.left = std::min(logo.left, c);
      logo.right = std::max(logo.right, c);
      logo.ink = Foreground(cell);
      logo.paper = Background(cell);
    }
  }
  return logo;
}

// The logo's first letter: its columns up to the first two blank in every row.
// A letter's strokes may stand one blank column apart (the arms of the K);
// letters stand further apart.
Logo FirstLetter(const kelvara::Screen& screen, Logo logo) {
  const auto blank = [&](int c) {
    for (int r = logo.top; r <= logo.bottom; ++r) {
      if (screen.At(r + 1, c + 1).ch == kLowerHalf) return false;
    }
    return true;
  };
  for (int c = logo.left + 1; c < logo.right; ++c) {
    if (blank(c) && blank(c + 1)) {
      logo.right = c - 1;
      break;
    }
  }
  return logo;
}

// Whether glyph pixel (x, y) of the logo's area has ink.
bool Ink(const kelvara::Screen& screen, const Logo& logo, int x, int y) {
  const int c = logo.left + x / kGlyphW, r = logo.top + y / kGlyphH;
  return screen.At(r + 1, c + 1).ch == kLowerHalf && y % kGlyphH >= kGlyphH / 2;
}

// --- PNG: two colours, one bit a pixel, compressed with the fixed Huffman
// codes and runs of the byte before (rows filtered against the row above, so
// that a repeated row is a run of zeros).
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    acc_ |= value << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(static_cast<char>(acc_ & 0xff));
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  // A Huffman code goes out from its highest bit.
  void Code(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    Bits(reversed, length);
  }
  std::string Finish() {
    if (used_ > 0) out_.push_back(static_cast<char>(acc_ & 0xff));
    return out_;
  }

 private:
  std::string out_;
  uint32_t acc_ = 0;
  int used_ = 0;
};

void Symbol(BitWriter& w, int symbol) {
  const auto s = static_cast<uint32_t>(symbol);
  if (symbol < 144)
    w.Code(0x30 + s, 8);
  else if (symbol < 256)
    w.Code(0x190 + s - 144, 9);
  else if (symbol < 280)
    w.Code(s - 256, 7);
  else
    w.Code(0xC0 + s - 280, 8);
}

std::string Deflate(const std::string& data) {
  static constexpr std::array<int, 29> kBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<int, 29> kExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  BitWriter w;
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  size_t i = 0;
  while (i < data.size()) {
    size_t run = 0;
    while (i > 0 && i + run < data.size() && run < 258 && data[i + run] == data[i - 1]) ++run;
    if (run >= 3) {
      size_t code = kBase.size() - 1;
      while (static_cast<size_t>(kBase[code]) > run) --code;
      Symbol(w, 257 + static_cast<int>(code));
      w.Bits(static_cast<uint32_t>(run - static_cast<size_t>(kBase[code])), kExtra[code]);
      w.Code(0, 5);  // distance 1
      i += run;
    } else {
      Symbol(w, static_cast<uint8_t>(data[i]));
      ++i;
    }
  }
  Symbol(w, 256);
  return w.Finish();
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xffffffffu;
  for (char ch : bytes) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xff),
          static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)};
}

std::string Chunk(const std::string& type, const std::string& body) {
  return BigEndian(static_cast<uint32_t>(body.size())) + type + body +
         BigEndian(Crc32(type + body));
}

std::string Rgb(uint32_t colour) {
  return {static_cast<char>(colour >> 16), static_cast<char>((colour >> 8) & 0xff),
          static_cast<char>(colour & 0xff)};
}

// A square of `size` pixels, row by row from the top: the logo's area centred
// on its paper colour, as wide as `share` of the square allows, each glyph
// pixel a rectangle of whole pixels. True is ink.
std::vector<bool> Picture(const kelvara::Screen& screen, const Logo& logo, int size, double share) {
  const int glyphsW = (logo.right - logo.left + 1) * kGlyphW;
  const int glyphsH = (logo.bottom - logo.top + 1) * kGlyphH;
  const double unit = size * share / std::max(glyphsW, glyphsH);
  const double x0 = (size - glyphsW * unit) / 2, y0 = (size - glyphsH * unit) / 2;
  std::vector<bool> ink(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    const int gy = static_cast<int>((y - y0) / unit + 1) - 1;
    for (int x = 0; x < size; ++x) {
      const int gx = static_cast<int>((x - x0) / unit + 1) - 1;
      const bool inside = gx >= 0 && gy >= 0 && gx < glyphsW && gy < glyphsH;
      ink[static_cast<size_t>(y * size + x)] = inside && Ink(screen, logo, gx, gy);
    }
  }
  return ink;
}

std::string Png(const kelvara::Screen& screen, const Logo& logo, int size, double share) {
  const std::vector<bool> ink = Picture(screen, logo, size, share);
  const size_t rowBytes = (static_cast<size_t>(size) + 7) / 8;
  std::string raw, previous(rowBytes, '\0');
  for (int y = 0; y < size; ++y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < size; ++x) {
      if (ink[static_cast<size_t>(y * size + x)]) {
        row[static_cast<size_t>(x / 8)] =
            static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
      }
    }
    raw.push_back(2);  // filter: Up
    for (size_t i = 0; i < rowBytes; ++i) raw.push_back(static_cast<char>(row[i] - previous[i]));
    previous = row;
  }
  uint32_t adlerA = 1, adlerB = 0;
  for (char ch : raw) {
    adlerA = (adlerA + static_cast<uint8_t>(ch)) % 65521;
    adlerB = (adlerB + adlerA) % 65521;
  }
  const std::string zlib =
      std::string{'\x78', '\x01'} + Deflate(raw) + BigEndian((adlerB << 16) | adlerA);
  const auto side = static_cast<uint32_t>(size);
  std::string header = BigEndian(side) + BigEndian(side) + std::string{1, 3, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) +
         Chunk("PLTE", Rgb(logo.paper) + Rgb(logo.ink)) + Chunk("IDAT", zlib) + Chunk("IEND", "");
}

// --- ICO: a directory of images, each a bitmap of 32-bit pixels (blue,
// green, red, alpha; rows from the bottom) followed by its mask of one bit a
// pixel, all clear: every pixel is opaque.
std::string LittleEndian(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return out;
}

struct IcoImage {
  int size;
  std::vector<bool> ink;
  uint32_t inkColour, paperColour;
};

std::string Ico(const std::vector<IcoImage>& images) {
  std::string directory = LittleEndian(0, 2) + LittleEndian(1, 2) +  // an icon
                          LittleEndian(static_cast<uint32_t>(images.size()), 2);
  std::string bodies;
  size_t offset = 6 + 16 * images.size();
  for (const IcoImage& image : images) {
    const auto side = static_cast<uint32_t>(image.size);
    const size_t maskRow = (side + 31) / 32 * 4;
    std::string body = LittleEndian(40, 4) + LittleEndian(side, 4) +
                       LittleEndian(2 * side, 4) +  // the pixels and the mask
                       LittleEndian(1, 2) + LittleEndian(32, 2) + LittleEndian(0, 4) +
                       LittleEndian(static_cast<uint32_t>(side * side * 4 + maskRow * side), 4) +
                       std::string(16, '\0');
    for (int y = image.size - 1; y >= 0; --y) {
      for (int x = 0; x < image.size; ++x) {
        const uint32_t colour = image.ink[static_cast<size_t>(y * image.size + x)]
                                    ? image.inkColour
                                    : image.paperColour;
        body += LittleEndian(0xff000000u | (colour & 0xffffffu), 4);
      }
    }
    body += std::string(maskRow * side, '\0');
    directory += std::string{static_cast<char>(side & 0xff), static_cast<char>(side & 0xff), 0, 0} +
                 LittleEndian(1, 2) + LittleEndian(32, 2) +
                 LittleEndian(static_cast<uint32_t>(body.size()), 4) +
                 LittleEndian(static_cast<uint32_t>(offset), 4);
    offset += body.size();
    bodies += body;
  }
  return directory + bodies;
}

std::string Hex(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour & 0xffffffu);
  return text;
}

// The same picture as an SVG: one rectangle a lower half block.
std::string Svg(const kelvara::Screen& screen, const Logo& logo) {
  const int w = (logo.right - logo.left + 1) * kGlyphW, h = (logo.bottom - logo.top + 1) * kGlyphH;
  const int side = std::max(w, h) * 5 / 4;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(side) + " " + std::to_string(side) + "\"><rect width=\"" +
                    std::to_string(side) + "\" height=\"" + std::to_string(side) + "\" fill=\"" +
                    Hex(logo.paper) + "\"/><g fill=\"" + Hex(logo.ink) +
                    "\" transform=\"translate(" + std::to_string((side - w) / 2) + " " +
                    std::to_string((side - h) / 2) + ")\">";
  for (int r = logo.top; r <= logo.bottom; ++r) {
    for (int c = logo.left; c <= logo.right; ++c) {
      if (screen.At(r + 1, c + 1).ch != kLowerHalf) continue;
      svg += "<rect x=\"" + std::to_string((c - logo.left) * kGlyphW) + "\" y=\"" +
             std::to_string((r - logo.top) * kGlyphH + kGlyphH / 2) + "\" width=\"" +
             std::to_string(kGlyphW) + "\" height=\"" + std::to_string(kGlyphH / 2) + "\"/>";
    }
  }
  return svg + "</g></svg>\n";
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  if (!out) std::cerr << "kelvara-icons: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc == 3 && std::string(argv[1]) == "--ico";
  if (argc != 2 && !ico) {
    std::cerr << "usage: kelvara-icons DIR | kelvara-icons --ico FILE\n";
    return 2;
  }
  TitleDevice device;
  kelvara::Screen title;
  kelvara::RunProgram(device, &title);
  const Logo logo = FindLogo(title);
  if (logo.bottom < 0) {
    std::cerr << "kelvara-icons: no logo on the title screen\n";
    return 1;
  }
  const Logo letter = FirstLetter(title, logo);
  if (ico) {
    std::vector<IcoImage> images;
    for (int size : {16, 32, 48}) {
      images.push_back({size, Picture(title, letter, size, 0.8), letter.ink, letter.paper});
    }
    images.push_back({256, Picture(title, logo, 256, 0.8), logo.ink, logo.paper});
    return Write(argv[2], Ico(images)) ? 0 : 1;
  }
  const std::string dir = argv[1];
  // The manifest's colours are the title screen's: the background most of it
  // has for the page, the next most common (its big box) for the window.
  std::array<int, 8> backgrounds{};
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) ++backgrounds[(kelvara::Attribute(title.At(r, c)) >> 4) & 7];
  }
  std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return backgrounds[static_cast<size_t>(a)] > backgrounds[static_cast<size_t>(b)];
  });
  const uint32_t page = kelvara::kPcPalette[static_cast<size_t>(order[0])];
  const uint32_t window = kelvara::kPcPalette[static_cast<size_t>(order[1])];
  const std::string manifest =
      "{\n"
      "  \"name\": \"Kelvara\",\n"
      "  \"short_name\": \"Kelvara\",\n"
      "  \"description\": \"An electronics calculator and formula reference on an 80x25 PC text "
      "screen\",\n"
      "  \"start_url\": \"./\",\n"
      "  \"scope\": \"./\",\n"
      "  \"display\": \"standalone\",\n"
      "  \"background_color\": \"" +
      Hex(page) +
      "\",\n"
      "  \"theme_color\": \"" +
      Hex(window) +
      "\",\n"
      "  \"icons\": [\n"
      "    {\"src\": \"icon-192.png\", \"sizes\": \"192x192\", \"type\": \"image/png\"},\n"
      "    {\"src\": \"icon-512.png\", \"sizes\": \"512x512\", \"type\": \"image/png\"},\n"
      "    {\"src\": \"icon.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\"}\n"
      "  ]\n"
      "}\n";
  const bool ok = Write(dir + "/icon-192.png", Png(title, logo, 192, 0.8)) &&
                  Write(dir + "/icon-512.png", Png(title, logo, 512, 0.8)) &&
                  Write(dir + "/icon.svg", Svg(title, logo)) &&
                  Write(dir + "/favicon.svg", Svg(title, letter)) &&
                  Write(dir + "/favicon-48.png", Png(title, letter, 48, 0.8)) &&
                  Write(dir + "/kelvara.webmanifest", manifest);
  return ok ? 0 : 1;
}
