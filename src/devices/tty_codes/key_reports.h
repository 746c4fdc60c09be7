// The key reports of the progressive keyboard protocol (kitty's, also spoken by
// foot, WezTerm, Ghostty, Alacritty and others): with it switched on, a
// terminal reports every key as a control sequence, a modifier pressed alone
// included, each with its modifiers and whether it was pressed, repeated or
// released:
//   Esc [ key[:shifted[:base]] ; modifiers[:event] [; text] u
//   Esc [ number ; modifiers[:event] ~        (Insert, Delete, PageUp, F5...)
//   Esc [ 1 ; modifiers[:event] A..D H F P Q S (the arrows, Home, End, F1 F2 F4)
// This says which key of the PC a report's number is, with the modifiers and
// locks it reports, and the PC's table (console/pc_keys.h) gives the press, as
// it does for every device. Also the older form of a modified key that some
// terminals send with SS3, Esc O modifiers final (Esc O 2 P for Shift+F1).
// Pure functions: no terminal needed.
#pragma once

#include <optional>
#include <string_view>

#include "console/device.h"

namespace kelvara {

// What a control sequence says as a key report.
struct ReportedKey {
  bool isReport = false;     // it is a key report (or the SS3 form of a key)
  std::optional<PcKey> key;  // the PC's press; nullopt: none (a release, a key the PC lacks)
};

// The control sequence Esc [ `params` `final` (parameter bytes only, no
// intermediates) as a key report; isReport false for any other sequence.
ReportedKey DecodeKeyReport(std::string_view params, char final);

// Esc O `params` `final`, the SS3 form of a key with its modifier ("2" in
// Esc O 2 P); isReport false for a final byte that names no key.
ReportedKey DecodeSs3Key(std::string_view params, char final);

// A reply to the query of the keyboard protocol's flags (Esc [ ? flags u):
// the flags, or nullopt when the sequence is none.
std::optional<int> KeyboardFlagsReply(std::string_view params, char final);

// A reply to the primary device attributes request (Esc [ ? ... c).
bool IsDeviceAttributesReply(std::string_view params, char final);

}  // namespace kelvara
