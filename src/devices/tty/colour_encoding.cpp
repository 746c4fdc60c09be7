// A cell's attributes and colours as the terminal's codes: the colour mode
// chosen from what the terminal says, what each PC attribute shows as in it
// (terminal_quirks.cpp), and the changes from one cell's attributes to the
// next's gathered into as few SGR sequences as they allow, 24-bit colours
// written out where the entry has no string for them.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/quoted.h"
#include "devices/tty/tty_impl.h"

namespace kelvara {

namespace {

// Whether `s` is one SGR sequence, "ESC [ parameters m": such sequences join
// into one.
bool PlainSgr(const std::string& s) {
  if (s.size() < 3 || s[0] != '\033' || s[1] != '[' || s.back() != 'm') return false;
  for (size_t i = 2; i + 1 < s.size(); ++i) {
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  }
  return true;
}

// Attribute changes gathered into as few sequences as they allow.
class SgrJoiner {
 public:
  explicit SgrJoiner(std::string& out) : out_(out) {}
  ~SgrJoiner() { Flush(); }
  SgrJoiner(const SgrJoiner&) = delete;
  SgrJoiner& operator=(const SgrJoiner&) = delete;
  void Add(const std::string& s) {
    if (s.empty()) return;
    if (!PlainSgr(s)) {
      Flush();
      out_ += s;
      return;
    }
    if (any_) params_ += ';';
    any_ = true;
    if (s.size() == 3) {
      params_ += '0';
    } else {
      params_.append(s, 2, s.size() - 3);
    }
  }

 private:
  void Flush() {
    if (!any_) return;
    out_ += "\033[";
    out_ += params_;
    out_ += 'm';
    params_.clear();
    any_ = false;
  }
  std::string& out_;
  std::string params_;
  bool any_ = false;
};

std::string RgbSgr(int base, int rgb) {
  return "\033[" + std::to_string(base) + ";2;" + std::to_string((rgb >> 16) & 255) + ";" +
         std::to_string((rgb >> 8) & 255) + ";" + std::to_string(rgb & 255) + "m";
}

// What a blank cell in `a` shows: its background (-1 the terminal's own), or
// in reverse video the cell's own attribute, kept apart from every other.
int32_t BlankLook(const TermAttr& a, uint8_t pcAttr) {
  if (a.reverse) return -2 - pcAttr;
  return a.bg;
}

}  // namespace

ColourPreference ColourPreferenceFromEnvironment(std::string& warning) {
  const char* value = std::getenv("KELVARA_COLOURS");
  if (const std::optional<ColourPreference> p = ParseColourPreference(value)) return *p;
  warning = "kelvara: KELVARA_COLOURS=" + Escaped(value) +
            " is not known (\"pc\" or \"terminal\"); the PC's colours are shown\n";
  return ColourPreference::Pc;
}

void TtyDevice::Impl::SetUpColours() {
  TerminalColours colours;
  colours.colours = setaf.empty() || setab.empty() ? 0 : Number("colors");
  colours.direct = HasFlag("RGB") || HasFlag("Tc");
  const char* colorterm = std::getenv("COLORTERM");
  colours.colorterm = colorterm ? colorterm : "";
  colourMode = ChooseColourMode(colours, colourPreference);
  colourRule = ColourRuleFor(colourMode);
  for (size_t a = 0; a < 256; ++a) {
    const auto pc = static_cast<uint8_t>(a);
    termAttrs[a] = colourRule(pc);
    blankLooks[a] = BlankLook(termAttrs[a], pc);
    blankGlyph[a] = glyphs[a] == " ";
  }
}

void TtyDevice::Impl::SetAttr(const TermAttr& want) {
  if (attrKnown && attr == want) return;
  SgrJoiner sgr(out);
  // Attributes are switched off only all together, colours with them.
  if (!attrKnown || (attr.bold && !want.bold) || (attr.blink && !want.blink) ||
      (attr.reverse && !want.reverse) || (want.fg < 0 && attr.fg >= 0) ||
      (want.bg < 0 && attr.bg >= 0)) {
    sgr.Add(sgr0);
    attr = TermAttr{};
    attrKnown = true;
  }
  if (want.bold && !attr.bold) sgr.Add(bold);
  if (want.blink && !attr.blink) sgr.Add(blink);
  if (want.reverse && !attr.reverse) sgr.Add(rev);
  if (want.fg != attr.fg && want.fg >= 0) {
    sgr.Add(want.rgb ? RgbSgr(38, want.fg) : WithParameters(setaf, want.fg));
  }
  if (want.bg != attr.bg && want.bg >= 0) {
    sgr.Add(want.rgb ? RgbSgr(48, want.bg) : WithParameters(setab, want.bg));
  }
  attr = want;
}

void TtyDevice::Impl::SetBlankAttr(uint8_t pcAttr) {
  TermAttr want = termAttrs[pcAttr];
  if (attrKnown && !want.reverse && !attr.reverse) {
    if (attr.bg == want.bg) return;
    want.fg = attr.fg;
    want.bold = attr.bold;
    want.blink = attr.blink;
  }
  SetAttr(want);
}

}  // namespace kelvara
