// What each PC attribute shows as on the terminal: the colour mode chosen from
// what the terminal says of its colours and the colours the user asks for, and
// its rule (terminal_quirks.cpp). The frames turn these into SGR sequences
// (devices/tty_codes/frame_encoder.cpp).
#include <cstdlib>
#include <optional>
#include <string>

#include "console/quoted.h"
#include "devices/tty/tty_impl.h"

namespace kelvara {

ColourPreference ColourPreferenceFromEnvironment(std::string& warning) {
  const char* value = std::getenv("KELVARA_COLOURS");
  if (const std::optional<ColourPreference> p = ParseColourPreference(value)) return *p;
  warning = UnknownSettingLine("KELVARA_COLOURS", value ? value : "", "pc", "terminal",
                               "the PC's colours are shown");
  return ColourPreference::Pc;
}

std::array<TermAttr, 256> TtyDevice::Impl::AttributesShown(const FrameCapabilities& caps) const {
  TerminalColours colours;
  colours.colours = caps.setaf.empty() || caps.setab.empty() ? 0 : Number("colors");
  colours.direct = HasFlag("RGB") || HasFlag("Tc");
  const char* colorterm = std::getenv("COLORTERM");
  colours.colorterm = colorterm ? colorterm : "";
  const ColourRule rule = ColourRuleFor(ChooseColourMode(colours, colourPreference));
  std::array<TermAttr, 256> attrs{};
  for (size_t a = 0; a < 256; ++a) attrs[a] = rule(static_cast<uint8_t>(a));
  return attrs;
}

}  // namespace kelvara
