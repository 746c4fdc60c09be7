// Tables of bytes a terminal sends and the keys the decoder makes of them, run
// as the bytes come and again one byte at a time (any split within the Esc
// delay gives the same keys). The keys are taken when the case says (readAt),
// and where a delivery has no bytes, at its time too.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "devices/tty_codes/key_decoder.h"
#include "devices/tty_codes/keymap.h"

namespace kelvara {

// Failures show the keys as code/scan/shifts (and "alone" for a modifier alone).
inline void PrintTo(const PcKey& key, std::ostream* os) {
  *os << int(key.code) << "/" << int(key.scan) << "/" << int(key.shifts)
      << (key.modifierAlone ? " alone" : "");
}

namespace decoder_table {

// Bytes arriving at a time (seconds); none: the keys taken then.
struct Delivery {
  double at;
  std::string bytes;
};

struct DecodeCase {
  const char* name;
  std::vector<Delivery> deliveries;
  double readAt;  // when the keys are taken
  std::vector<PcKey> want;
};

inline constexpr double kDelay = 0.025;

// The press that types `c`, and a key of the replay scripts by its name.
inline PcKey Ch(char c) {
  return KeyForChar(static_cast<uint8_t>(c));
}
inline PcKey Named(const char* name) {
  return KeyByName(name).value_or(PcKey{});
}

// A decoder with the key strings of xterm's terminfo entry (keys the PC lacks
// among them: F13, which is Shift+F1 there, and Ctrl+Up) and those known
// without an entry.
inline KeyDecoder XtermDecoder(bool utf8 = true, double escDelay = kDelay) {
  static constexpr struct {
    const char* capability;
    const char* bytes;
  } kXterm[] = {
      {"kcuu1", "\033OA"},   {"kcud1", "\033OB"}, {"kcub1", "\033OD"}, {"kcuf1", "\033OC"},
      {"khome", "\033OH"},   {"kend", "\033OF"},  {"kf1", "\033OP"},   {"kf2", "\033OQ"},
      {"kf3", "\033OR"},     {"kf4", "\033OS"},   {"kf5", "\033[15~"}, {"kich1", "\033[2~"},
      {"kdch1", "\033[3~"},  {"kpp", "\033[5~"},  {"knp", "\033[6~"},  {"kf13", "\033[1;2P"},
      {"kUP5", "\033[1;5A"}, {"kmous", "\033[<"},
  };
  KeyDecoder decoder(escDelay, utf8);
  for (const auto& k : kXterm) decoder.Define(k.bytes, PcKeyForCapability(k.capability));
  for (const KeySequence& s : KnownSequences()) decoder.Define(s.bytes, s.key);
  return decoder;
}

inline std::vector<PcKey> Decode(KeyDecoder& decoder, const std::vector<Delivery>& deliveries,
                                 double readAt) {
  std::vector<PcKey> keys;
  for (const Delivery& d : deliveries) {
    if (d.bytes.empty()) {
      while (auto key = decoder.Next(d.at)) keys.push_back(*key);
    }
    decoder.Feed(d.bytes, d.at);
  }
  while (auto key = decoder.Next(readAt)) keys.push_back(*key);
  return keys;
}

inline std::vector<Delivery> ByteByByte(const std::vector<Delivery>& deliveries) {
  std::vector<Delivery> bytes;
  for (const Delivery& d : deliveries) {
    if (d.bytes.empty()) bytes.push_back(d);
    for (char b : d.bytes) bytes.push_back({d.at, std::string(1, b)});
  }
  return bytes;
}

// Every case with a decoder from `make`: the bytes as they come, or one byte
// at a time.
template <size_t N>
void RunWhole(const DecodeCase (&cases)[N], const std::function<KeyDecoder()>& make) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder = make();
    EXPECT_EQ(Decode(decoder, c.deliveries, c.readAt), c.want);
  }
}
template <size_t N>
void RunByteByByte(const DecodeCase (&cases)[N], const std::function<KeyDecoder()>& make) {
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder = make();
    EXPECT_EQ(Decode(decoder, ByteByByte(c.deliveries), c.readAt), c.want);
  }
}

}  // namespace decoder_table
}  // namespace kelvara
