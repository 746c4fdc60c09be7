// Fuzzes the key decoder with any bytes, in any pieces, at any times, against
// sequences of any shape: it never crashes, never makes more keys than it got
// bytes, decodes the same keys whether a piece comes whole or byte by byte, and
// once the input has paused (the Esc delay, a paste's or a string's pause, the
// deadline of an answer owed) nothing is left waiting.
//
// Input: a flags byte (bit 0: UTF-8, bit 1: the keyboard protocol's key
// reports on, bit 2: an answer owed until kAnswerDeadline), then sequences to
// define, each Esc
// followed by its bytes, separated by 0x01 and ended by 0x00 (the first byte of
// each picks its key: none, Up or Ctrl+Left); then pieces, each a header byte
// (low four bits: length - 1, high four: 5 ms steps after the one before) and
// its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/tty_codes/key_decoder.h"
#include "devices/tty_codes/keymap.h"

namespace {

using namespace kelvara;

constexpr double kDelay = 0.025;
constexpr double kAnswerDeadline = 0.2;

struct Piece {
  double at;
  std::string_view bytes;
};

// The keys as they come out when each piece is fed whole or byte by byte.
std::vector<PcKey> Run(bool utf8, bool reports, bool owed,
                       const std::vector<std::string>& sequences, const std::vector<Piece>& pieces,
                       bool byteByByte, double end) {
  KeyDecoder decoder(kDelay, utf8);
  decoder.ReportKeys(reports);
  if (owed) decoder.AwaitAnswer(kAnswerDeadline);
  for (const KeySequence& s : KnownSequences()) decoder.Define(s.bytes, s.key);
  for (const std::string& s : sequences) {
    const uint8_t pick = s.size() > 1 ? static_cast<uint8_t>(s[1]) % 3 : 0;
    std::optional<PcKey> key;
    if (pick == 1) key = PcKey{0, 72, 0};
    if (pick == 2) key = PcKey{0, 115, kCtrl};
    decoder.Define(s, key);
  }
  std::vector<PcKey> keys;
  size_t fed = 0;
  for (const Piece& p : pieces) {
    if (byteByByte) {
      for (size_t i = 0; i < p.bytes.size(); ++i) decoder.Feed(p.bytes.substr(i, 1), p.at);
    } else {
      decoder.Feed(p.bytes, p.at);
    }
    fed += p.bytes.size();
    while (auto key = decoder.Next(p.at)) keys.push_back(*key);
    if (keys.size() > fed) std::abort();
  }
  while (auto key = decoder.Next(end)) keys.push_back(*key);
  if (keys.size() > fed) std::abort();
  // The input has paused since the last byte: nothing waits.
  if (decoder.Deadline() != kForever || decoder.Next(kForever)) std::abort();
  if (decoder.AnswerOwed(end)) std::abort();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const bool reports = (data[0] & 2) != 0;
  const bool owed = (data[0] & 4) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = rest.find('\0');
  std::vector<std::string> sequences;
  if (split != std::string_view::npos) {
    std::string_view defs = rest.substr(0, split);
    while (!defs.empty()) {
      const size_t sep = defs.find('\1');
      sequences.push_back("\033" + std::string(defs.substr(0, sep)));
      defs = sep == std::string_view::npos ? std::string_view() : defs.substr(sep + 1);
    }
  }
  std::string_view stream = split == std::string_view::npos ? rest : rest.substr(split + 1);
  std::vector<Piece> pieces;
  double now = 0;
  while (!stream.empty()) {
    const auto header = static_cast<uint8_t>(stream[0]);
    now += (header >> 4) * 0.005;
    const size_t length = std::min<size_t>((header & 15u) + 1, stream.size() - 1);
    pieces.push_back(Piece{now, stream.substr(1, length)});
    stream.remove_prefix(1 + length);
  }
  const double end = std::max(now + std::max(kDelay, KeyDecoder::kModePause), kAnswerDeadline);
  if (Run(utf8, reports, owed, sequences, pieces, false, end) !=
      Run(utf8, reports, owed, sequences, pieces, true, end)) {
    std::abort();
  }
  return 0;
}
