#include "devices/tty/key_decoder.h"

#include <algorithm>

#include "devices/tty/keymap.h"

namespace kelvara {

namespace {

constexpr char kEsc = '\033';

uint8_t Byte(const std::string& s, size_t i) {
  return static_cast<uint8_t>(s[i]);
}

// The length of a UTF-8 character by its first byte; 0 for a byte that cannot
// begin one.
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `b` may follow `lead` as the second byte: continuation bytes, less
// those that make over-long forms, surrogates or code points past U+10FFFF.
bool SecondByteFits(uint8_t lead, uint8_t b) {
  if ((b & 0xC0) != 0x80) return false;
  if (lead == 0xE0) return b >= 0xA0;
  if (lead == 0xED) return b < 0xA0;
  if (lead == 0xF0) return b >= 0x90;
  if (lead == 0xF4) return b < 0x90;
  return true;
}

}  // namespace

KeyDecoder::KeyDecoder(double escDelay, bool utf8) : escDelay_(escDelay), utf8_(utf8) {}

void KeyDecoder::Define(std::string_view bytes, std::optional<PcKey> key) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  sequences_.insert_or_assign(std::string(bytes), key);
  if (bytes.size() > longest_) longest_ = bytes.size();
}

void KeyDecoder::Feed(std::string_view bytes, double now) {
  if (bytes.empty()) return;
  // What waited past its delay is not continued by bytes that come later.
  if (!pending_.empty() && now >= Deadline()) Decode(true);
  pending_ += bytes;
  lastByte_ = now;
  Decode(false);
}

std::optional<PcKey> KeyDecoder::Next(double now) {
  if (!pending_.empty() && now >= Deadline()) Decode(true);
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

double KeyDecoder::Deadline() const {
  return pending_.empty() ? kForever : lastByte_ + escDelay_;
}

void KeyDecoder::Decode(bool flush) {
  while (!pending_.empty()) {
    const uint8_t first = Byte(pending_, 0);
    bool took = true;
    if (first == static_cast<uint8_t>(kEsc)) {
      took = TakeEscape(flush);
    } else if (first < 0x80) {
      Take(1, PcKeyForChar(first));
    } else if (utf8_) {
      took = TakeUtf8(flush);
    } else {
      Take(1, std::nullopt);
    }
    if (!took) return;
  }
}

bool KeyDecoder::TakeEscape(bool flush) {
  // The defined sequences that begin with what is pending follow it in order.
  const auto from = sequences_.lower_bound(pending_);
  auto after = from;
  if (after != sequences_.end() && after->first == pending_) ++after;
  const bool mayGrow = after != sequences_.end() && after->first.starts_with(pending_);
  if (mayGrow && !flush) return false;
  // The longest defined sequence at the front.
  for (size_t length = std::min(pending_.size(), longest_); length >= 2; --length) {
    const auto it = sequences_.find(std::string_view(pending_).substr(0, length));
    if (it != sequences_.end()) {
      Take(length, it->second);
      return true;
    }
  }
  if (pending_.size() == 1 && !flush) return false;  // Esc alone: Alt, or Esc after the delay
  if (pending_.size() >= 2) {
    if (auto alt = PcKeyForAlt(Byte(pending_, 1))) {
      Take(2, alt);
      return true;
    }
  }
  Take(1, PcKeyForChar(U'\033'));
  return true;
}

bool KeyDecoder::TakeUtf8(bool flush) {
  const uint8_t lead = Byte(pending_, 0);
  const size_t length = Utf8Length(lead);
  if (length == 0) {
    Take(1, std::nullopt);
    return true;
  }
  // A byte that cannot go on with the character ends it, dropped; the byte
  // itself begins what follows.
  size_t have = 1;
  for (; have < length && have < pending_.size(); ++have) {
    const uint8_t b = Byte(pending_, have);
    const bool fits = have == 1 ? SecondByteFits(lead, b) : (b & 0xC0) == 0x80;
    if (!fits) {
      Take(have, std::nullopt);
      return true;
    }
  }
  if (have < length) {
    if (!flush) return false;
    Take(have, std::nullopt);
    return true;
  }
  char32_t ch = static_cast<char32_t>(lead & (0x7F >> length));
  for (size_t i = 1; i < length; ++i) {
    ch = (ch << 6) | static_cast<char32_t>(Byte(pending_, i) & 0x3F);
  }
  Take(length, PcKeyForChar(ch));
  return true;
}

void KeyDecoder::Take(size_t length, std::optional<PcKey> key) {
  pending_.erase(0, length);
  if (key) keys_.push_back(*key);
}

}  // namespace kelvara
