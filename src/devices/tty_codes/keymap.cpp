#include "devices/tty_codes/keymap.h"

#include <array>
#include <cstring>

#include "console/pc_keys.h"

namespace kelvara {

namespace {

using Kind = KeyPress::Kind;
constexpr HeldModifiers kPlain{};
constexpr HeldModifiers kShift{.shift = true};
constexpr HeldModifiers kCtrlHeld{.ctrl = true};

// A key of the PC by its name and the modifiers its sequence says are held.
struct Capability {
  const char* capability;
  PcNamedKey key;
  HeldModifiers held = kPlain;
};
constexpr Capability kCapabilities[] = {
    {"kf1", PcNamedKey::F1},
    {"kf2", PcNamedKey::F2},
    {"kf3", PcNamedKey::F3},
    {"kf4", PcNamedKey::F4},
    {"kf5", PcNamedKey::F5},
    {"kf6", PcNamedKey::F6},
    {"kf7", PcNamedKey::F7},
    {"kf8", PcNamedKey::F8},
    {"kf9", PcNamedKey::F9},
    {"kf10", PcNamedKey::F10},
    {"kf11", PcNamedKey::F11},
    {"kf12", PcNamedKey::F12},
    {"kcuu1", PcNamedKey::Up},
    {"kcud1", PcNamedKey::Down},
    {"kcub1", PcNamedKey::Left},
    {"kcuf1", PcNamedKey::Right},
    {"khome", PcNamedKey::Home},
    {"kend", PcNamedKey::End},
    {"kich1", PcNamedKey::Insert},
    {"kdch1", PcNamedKey::Delete},
    {"kpp", PcNamedKey::PageUp},
    {"knp", PcNamedKey::PageDown},
    // The keypad's corner keys, and the names some terminals give Home and End.
    {"ka1", PcNamedKey::Home},
    {"ka3", PcNamedKey::PageUp},
    {"kc1", PcNamedKey::End},
    {"kc3", PcNamedKey::PageDown},
    {"kfnd", PcNamedKey::Home},
    {"kslt", PcNamedKey::End},
    // Shifted keys.
    {"kLFT", PcNamedKey::Left, kShift},
    {"kRIT", PcNamedKey::Right, kShift},
    {"kHOM", PcNamedKey::Home, kShift},
    {"kEND", PcNamedKey::End, kShift},
    {"kcbt", PcNamedKey::Tab, kShift},
    {"kbs", PcNamedKey::Backspace},
    {"kent", PcNamedKey::Enter},
    // Ctrl with the cursor keys: extended capabilities, in the entries of
    // xterm's descendants.
    {"kLFT5", PcNamedKey::Left, kCtrlHeld},
    {"kRIT5", PcNamedKey::Right, kCtrlHeld},
    {"kEND5", PcNamedKey::End, kCtrlHeld},
};

struct Sequence {
  const char* bytes;
  PcNamedKey key;
  HeldModifiers held;
};
constexpr Sequence kSequences[] = {
    // xterm's
    {"\033[1;5D", PcNamedKey::Left, kCtrlHeld},
    {"\033[1;5C", PcNamedKey::Right, kCtrlHeld},
    {"\033[1;5F", PcNamedKey::End, kCtrlHeld},
    // rxvt's
    {"\033Od", PcNamedKey::Left, kCtrlHeld},
    {"\033Oc", PcNamedKey::Right, kCtrlHeld},
    {"\033[8^", PcNamedKey::End, kCtrlHeld},
};

PcKey NamedPress(PcNamedKey key, HeldModifiers held) {
  return PcKeyFor({.kind = Kind::Named, .named = key, .held = held}).value_or(PcKey{});
}

}  // namespace

std::optional<PcKey> PcKeyForChar(char32_t ch) {
  // A terminal's Backspace key sends 127 (some send 8, which is Ctrl+H too:
  // taken as the Backspace key, as the PC types 8 with it).
  if (ch == 127) return NamedPress(PcNamedKey::Backspace, kPlain);
  return PcKeyFor(PressTyping(ch));
}

std::optional<PcKey> PcKeyForAlt(char32_t ch) {
  // Esc and a printable character: Alt with its key. Not the blank, nor a sign
  // typed with Shift: which key typed it depends on the layout (and Esc #,
  // Esc ( and the like begin the terminal's own sequences).
  if (ch <= ' ' || ch >= 127) return std::nullopt;
  KeyPress press = PressTyping(ch);
  const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  if (press.held.shift && !letter) return std::nullopt;
  press.held.alt = true;
  return PcKeyFor(press);
}

std::optional<PcKey> PcKeyForCapability(const char* capability) {
  for (const Capability& c : kCapabilities) {
    if (std::strcmp(c.capability, capability) == 0) return NamedPress(c.key, c.held);
  }
  return std::nullopt;
}

std::span<const KeySequence> KnownSequences() {
  static const auto kKnown = [] {
    std::array<KeySequence, std::size(kSequences)> known{};
    for (size_t i = 0; i < known.size(); ++i) {
      known[i] = {kSequences[i].bytes, NamedPress(kSequences[i].key, kSequences[i].held)};
    }
    return known;
  }();
  return kKnown;
}

}  // namespace kelvara
