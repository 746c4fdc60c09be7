// Turns the bytes a terminal sends into PC keys, fed as they arrive and in any
// pieces. Escape sequences are looked up among the sequences defined for the
// terminal (its terminfo key strings, the sequences known without them); other
// bytes are characters, in UTF-8 where the locale says so.
//
// An Esc may begin a sequence, an Alt key or stand alone, and only the time
// tells: while the bytes received could still grow into a longer sequence the
// decoder waits, and once the Esc delay has passed since the last byte,
// whatever waits is delivered as it stands: a lone Esc, Alt with a key for Esc
// followed by a letter or digit, the longest defined sequence at its start, and
// the rest as characters. A character cut short is dropped then. Nothing waits
// longer than the Esc delay.
//
// What a terminal sends unasked is consumed whole and makes no key: control
// sequences (Esc [ ...) not defined as keys, such as focus, mouse and cursor
// reports; the older mouse report (Esc [ M and three bytes); and the strings
// Esc ] (OSC), Esc P (DCS), Esc X, Esc ^ and Esc _, up to BEL or Esc \. A
// bracketed paste (Esc [200~ ... Esc [201~) types its text as characters, its
// Esc and control bytes other than Tab and Enter dropped. A string or a paste
// also ends when the input pauses for the Esc delay, so a lost end leaves the
// keys as they were.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/device.h"

namespace kelvara {

class KeyDecoder {
 public:
  // The keys decoded and not yet taken are at most this many: type-ahead
  // beyond them is dropped (the PC's keyboard buffer holds 15).
  static constexpr size_t kMaxPendingKeys = 256;

  // `escDelay` in seconds; `utf8` false: bytes from 128 up are no characters
  // (they are dropped) and only ASCII is typed.
  explicit KeyDecoder(double escDelay, bool utf8 = true);

  // A sequence the terminal sends for `key`; nullopt for a key the PC lacks,
  // whose sequence is then swallowed whole. Only sequences that begin with Esc
  // and go on are taken (other keys are characters already); a later
  // definition of the same sequence replaces the earlier one.
  void Define(std::string_view bytes, std::optional<PcKey> key);

  // Bytes received at `now` (seconds, any steady clock the caller keeps).
  void Feed(std::string_view bytes, double now);

  // The next key by `now`, in the order typed; first delivers what has waited
  // the Esc delay.
  std::optional<PcKey> Next(double now);

  // When what waits is due if no more bytes come: kForever when nothing waits.
  double Deadline() const;

 private:
  // Decodes from the front of pending_ until it must wait; `flush` delivers
  // everything instead of waiting.
  void Decode(bool flush);
  // Each takes one key (or one dropped byte) from the front of pending_, or
  // returns false to wait for more.
  bool TakeEscape(bool flush);
  bool TakePasteEscape(bool flush);
  bool TakeString(bool flush);
  bool TakeUtf8(bool flush);
  // The length of the control sequence (Esc [ ...) at the front of pending_;
  // 0 when there is none, kIncomplete when it has not ended yet.
  size_t ControlSequenceLength() const;
  static constexpr size_t kIncomplete = static_cast<size_t>(-1);

  enum class Mode { kKeys, kPaste, kString };
  void Take(size_t length, std::optional<PcKey> key);

  double escDelay_;
  bool utf8_;
  std::map<std::string, std::optional<PcKey>, std::less<>> sequences_;
  size_t longest_ = 0;  // the longest sequence defined
  std::string pending_;
  double lastByte_ = 0;
  Mode mode_ = Mode::kKeys;
  std::deque<PcKey> keys_;
};

}  // namespace kelvara
