#include "devices/tty_codes/key_decoder.h"

#include <algorithm>

#include "console/utf8.h"
#include "devices/tty_codes/key_reports.h"
#include "devices/tty_codes/keymap.h"

namespace kelvara {

namespace {

constexpr char kEsc = '\033';
constexpr std::string_view kPasteStart = "\033[200~";
constexpr std::string_view kPasteEnd = "\033[201~";
constexpr size_t kX10MouseLength = 6;  // Esc [ M, button, column, row
// Of a control sequence, this many bytes at most are kept while it goes on:
// every key and every reply the program looks at is shorter (a key report with
// its modifiers and event is some 16 bytes); a longer sequence is still
// followed to its final byte, its bytes dropped as they come.
constexpr size_t kKeptBytes = 32;

bool IsParameter(uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediate(uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsFinal(uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

uint8_t Byte(const std::string& s, size_t i) {
  return static_cast<uint8_t>(s[i]);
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
  // What waited past its delay is not continued by bytes that come later, nor
  // is a paste or a string the input paused in.
  if (!pending_.empty() && now >= Deadline()) Decode(true);
  if (now >= lastByte_ + escDelay_) {
    mode_ = Mode::kKeys;
    longHead_.clear();
  }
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
    if (mode_ == Mode::kString) {
      took = TakeString(flush);
    } else if (mode_ == Mode::kControl) {
      TakeControlRest();
    } else if (mode_ == Mode::kPaste && first == static_cast<uint8_t>(kEsc)) {
      took = TakePasteEscape(flush);
    } else if (mode_ == Mode::kPaste && (first < 0x20 || first == 0x7F) && first != '\t' &&
               first != '\r') {
      Take(1, std::nullopt);
    } else if (first == static_cast<uint8_t>(kEsc)) {
      took = TakeEscape(flush);
    } else if (first < 0x80) {
      Take(1, PcKeyForChar(first));
    } else if (utf8_) {
      took = TakeUtf8(flush);
    } else if (first < 0xA0) {
      TakeC1();
    } else {
      Take(1, std::nullopt);
    }
    if (!took) return;
  }
  // Everything delivered after the delay: the input has paused.
  if (flush) {
    mode_ = Mode::kKeys;
    longHead_.clear();
  }
}

size_t KeyDecoder::ControlSequenceRun() const {
  if (pending_.size() < 2) return 0;
  // Esc [, or Esc O with parameters (SS3 with a modifier): parameter bytes,
  // then intermediate bytes, then the final byte, however many there are.
  if (pending_[1] == 'O') {
    if (pending_.size() == 2) return 0;
    if (!IsParameter(Byte(pending_, 2))) return 0;
  } else if (pending_[1] != '[') {
    return 0;
  }
  size_t i = 2;
  while (i < pending_.size() && IsParameter(Byte(pending_, i))) ++i;
  while (i < pending_.size() && IsIntermediate(Byte(pending_, i))) ++i;
  return i;
}

size_t KeyDecoder::ControlSequenceLength() const {
  const size_t run = ControlSequenceRun();
  if (run == 0) return 0;
  if (run == pending_.size()) return kIncomplete;
  return IsFinal(Byte(pending_, run)) ? run + 1 : 0;
}

size_t KeyDecoder::Kept() const {
  return std::max(kKeptBytes, longest_ + 1);
}

namespace {

// A reply to one of the program's queries: notes what it says and returns
// whether the sequence is it.
bool NoteDeviceAttributes(std::string_view params, char final, TerminalReplies& replies) {
  if (!IsDeviceAttributesReply(params, final)) return false;
  replies.deviceAttributes = true;
  return true;
}

bool NoteKeyboardFlags(std::string_view params, char final, TerminalReplies& replies) {
  const std::optional<int> flags = KeyboardFlagsReply(params, final);
  if (flags) replies.keyboardFlags = *flags;
  return flags.has_value();
}

// The terminal's replies, in the order they are checked.
struct Reply {
  bool (*note)(std::string_view params, char final, TerminalReplies& replies);
  bool whenCut;  // still known by the kept start of a long sequence
};
constexpr Reply kReplies[] = {
    {NoteDeviceAttributes, true},  // Esc [ ? ... c
    {NoteKeyboardFlags, false},    // Esc [ ? flags u
};

}  // namespace

KeyDecoder::Finished KeyDecoder::FinishedSequence(std::string_view sequence, bool cut) {
  // `sequence`: Esc, the introducer, parameters, intermediates, the final byte.
  // Of a long one only the start counts, whether it came whole or in pieces.
  std::string clipped;
  if (sequence.size() > Kept() + 1) {
    clipped.assign(sequence.substr(0, Kept()));
    clipped += sequence.back();
    sequence = clipped;
    cut = true;
  }
  const char final = sequence.back();
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  const size_t paramsEnd = std::min(body.find_first_of(" !\"#$%&'()*+,-./"), body.size());
  const std::string_view params = body.substr(0, paramsEnd);
  const bool intermediates = paramsEnd < body.size();
  // SS3 with parameters: a key with its modifier.
  if (sequence[1] == 'O') {
    return {true, intermediates || cut ? std::nullopt : DecodeSs3Key(params, final).key};
  }
  if (intermediates) return {};
  for (const Reply& reply : kReplies) {
    if ((reply.whenCut || !cut) && reply.note(params, final, replies_)) return {true, std::nullopt};
  }
  return KeyReport(params, final, cut);
}

KeyDecoder::Finished KeyDecoder::KeyReport(std::string_view params, char final, bool cut) const {
  if (!reportKeys_) return {};
  // A report cut short still has its key and modifiers when only its text
  // (the third field) was cut.
  if (cut && (final != 'u' || std::count(params.begin(), params.end(), ';') < 2)) return {};
  const ReportedKey report = DecodeKeyReport(params, final);
  return {report.isReport, report.key};
}

void KeyDecoder::TakeControlRest() {
  // A control sequence too long to keep: its bytes go as they come, up to the
  // final byte; any other byte ends it and begins what follows.
  size_t i = 0;
  for (; i < pending_.size(); ++i) {
    const uint8_t b = Byte(pending_, i);
    const bool fits = IsIntermediate(b) || (IsParameter(b) && !longIntermediates_);
    if (!fits) break;
    if (IsIntermediate(b)) longIntermediates_ = true;
    if (longHead_.size() < Kept()) {
      longHead_ += static_cast<char>(b);
    } else {
      longCut_ = true;
    }
  }
  if (i == pending_.size()) {
    Take(i, std::nullopt);
    return;
  }
  mode_ = Mode::kKeys;
  if (!IsFinal(Byte(pending_, i))) {
    longHead_.clear();
    Take(i, std::nullopt);
    return;
  }
  longHead_ += pending_[i];
  const std::optional<PcKey> key = FinishedSequence(longHead_, longCut_).key;
  longHead_.clear();
  Take(i + 1, key);
}

void KeyDecoder::TakeC1() {
  // Outside UTF-8 the terminal may send the 8-bit forms of CSI, SS3 and the
  // string introducers: each is taken as its 7-bit form; the other C1
  // controls are dropped.
  const uint8_t b = Byte(pending_, 0);
  if (b == 0x9B || b == 0x8F) {
    pending_.replace(0, 1, b == 0x9B ? "\033[" : "\033O");
    fromC1_ = true;
    return;
  }
  const bool string = b == 0x90 || b == 0x98 || b == 0x9D || b == 0x9E || b == 0x9F;
  Take(1, std::nullopt);
  if (string) mode_ = Mode::kString;
}

bool KeyDecoder::TakeEscape(bool flush) {
  // The families in the order they are tried; an Esc none of them takes
  // stands alone.
  static constexpr Step (KeyDecoder::*kFamilies[])(bool) = {
      &KeyDecoder::TakeMouse,     &KeyDecoder::WaitForDefined,
      &KeyDecoder::TakeReply,     &KeyDecoder::TakeControlSequence,
      &KeyDecoder::TakeC1Remains, &KeyDecoder::TakeStringStart,
      &KeyDecoder::TakeAlt,
  };
  for (const auto family : kFamilies) {
    const Step step = (this->*family)(flush);
    if (step != Step::kPass) return step == Step::kTook;
  }
  Take(1, PcKeyForChar(U'\033'));
  return true;
}

KeyDecoder::Step KeyDecoder::TakeMouse(bool flush) {
  // The older mouse report, Esc [ M and three bytes of any value (button,
  // column, row), unless Esc [ M is a key of the PC on this terminal.
  if (!pending_.starts_with("\033[M")) return Step::kPass;
  const auto it = sequences_.find(std::string_view("\033[M"));
  if (it != sequences_.end() && it->second) return Step::kPass;
  if (pending_.size() < kX10MouseLength && !flush) return Step::kWait;
  Take(std::min(pending_.size(), kX10MouseLength), std::nullopt);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::WaitForDefined(bool flush) {
  // What is pending may still grow into a longer defined sequence: the ones
  // that begin with it follow it in order.
  auto after = sequences_.lower_bound(pending_);
  if (after != sequences_.end() && after->first == pending_) ++after;
  const bool mayGrow = after != sequences_.end() && after->first.starts_with(pending_);
  return mayGrow && !flush ? Step::kWait : Step::kPass;
}

KeyDecoder::Step KeyDecoder::TakeReply(bool /*flush*/) {
  // Replies to the program's queries and, with the keyboard protocol on, key
  // reports: before the defined sequences, which know the keys without it.
  if (pending_.size() < 2 || pending_[1] != '[') return Step::kPass;
  const size_t length = ControlSequenceLength();
  if (length == 0 || length == kIncomplete) return Step::kPass;
  const Finished finished = FinishedSequence(std::string_view(pending_).substr(0, length), false);
  if (!finished.handled) return Step::kPass;
  Take(length, finished.key);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::TakeControlSequence(bool flush) {
  // A defined sequence or a control sequence (Esc [ ..., SS3 with
  // parameters), whichever is longer, the defined one when they are as long.
  // A defined sequence that stops before a control sequence's final byte (as
  // the newer mouse report's Esc [ < does) gives way to the whole sequence.
  const auto [defined, definedKey] = LongestDefined();
  const size_t run = ControlSequenceRun();
  const size_t control = defined > run ? 0 : ControlSequenceLength();
  const bool complete = control != 0 && control != kIncomplete;
  if (run >= Kept() && !complete) return TakeLongSequence(run, control);
  if (control == kIncomplete && !flush) return Step::kWait;
  // Cut short by the delay after an 8-bit CSI or SS3: TakeC1Remains drops it.
  if (control == kIncomplete && fromC1_) return Step::kPass;
  if (defined && (!complete || control <= defined)) {
    Take(defined, definedKey);
    return Step::kTook;
  }
  if (!complete) return Step::kPass;
  const std::string_view sequence = std::string_view(pending_).substr(0, control);
  if (sequence == kPasteStart) mode_ = Mode::kPaste;
  Take(control, FinishedSequence(sequence, false).key);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::TakeLongSequence(size_t run, size_t control) {
  // Longer than any key: followed to its end without keeping it. Ended by a
  // byte outside its shape, it is dropped, and the byte begins what follows.
  if (control == 0) {
    Take(run, std::nullopt);
    return Step::kTook;
  }
  mode_ = Mode::kControl;
  longHead_ = pending_.substr(0, Kept());
  longCut_ = pending_.size() > Kept();
  longIntermediates_ = false;
  for (size_t i = 2; i < pending_.size(); ++i) {
    if (IsIntermediate(Byte(pending_, i))) longIntermediates_ = true;
  }
  Take(pending_.size(), std::nullopt);
  return Step::kTook;
}

std::pair<size_t, std::optional<PcKey>> KeyDecoder::LongestDefined() const {
  for (size_t length = std::min(pending_.size(), longest_); length >= 2; --length) {
    const auto it = sequences_.find(std::string_view(pending_).substr(0, length));
    if (it != sequences_.end()) return {length, it->second};
  }
  return {0, std::nullopt};
}

KeyDecoder::Step KeyDecoder::TakeC1Remains(bool /*flush*/) {
  // An 8-bit CSI or SS3 (see TakeC1) says a control sequence begins, whatever
  // follows: one that came to nothing is dropped, never typed; cut short by
  // the delay, all of it goes.
  if (!fromC1_) return Step::kPass;
  const bool cutShort = ControlSequenceLength() == kIncomplete;
  Take(cutShort ? pending_.size() : std::min<size_t>(2, pending_.size()), std::nullopt);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::TakeStringStart(bool flush) {
  // The start of a string, Esc ] (OSC), Esc P (DCS), Esc X (SOS), Esc ^ (PM)
  // or Esc _ (APC), once a byte follows it (TakeString drops the rest); Esc P
  // alone is Alt+Shift+P.
  if (pending_.size() < 2 ||
      std::string_view("]PX^_").find(pending_[1]) == std::string_view::npos) {
    return Step::kPass;
  }
  if (pending_.size() == 2) return flush ? Step::kPass : Step::kWait;
  mode_ = Mode::kString;
  Take(2, std::nullopt);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::TakeAlt(bool flush) {
  // Esc and a key typed with Alt held; an Esc alone waits for the key that
  // may follow, until the delay.
  if (pending_.size() == 1) return flush ? Step::kPass : Step::kWait;
  const std::optional<PcKey> alt = PcKeyForAlt(Byte(pending_, 1));
  if (!alt) return Step::kPass;
  Take(2, alt);
  return Step::kTook;
}

bool KeyDecoder::TakePasteEscape(bool flush) {
  if (pending_.starts_with(kPasteEnd)) {
    mode_ = Mode::kKeys;
    Take(kPasteEnd.size(), std::nullopt);
    return true;
  }
  if (kPasteEnd.starts_with(pending_) && !flush) return false;
  Take(1, std::nullopt);  // an Esc in the pasted text
  return true;
}

bool KeyDecoder::TakeString(bool flush) {
  // Ends at BEL or at an Esc (with the \ after it, if there), or outside
  // UTF-8 at the 8-bit string terminator; the string's bytes are dropped as
  // they come.
  const size_t end = pending_.find_first_of(utf8_ ? std::string_view("\a\033", 2)
                                                  : std::string_view("\a\033\x9c", 3));
  if (end == std::string::npos) {
    Take(pending_.size(), std::nullopt);
    return true;
  }
  if (pending_[end] != '\033') {
    mode_ = Mode::kKeys;
    Take(end + 1, std::nullopt);
    return true;
  }
  if (end + 1 == pending_.size()) {
    // The Esc may begin the string's end: it waits for the next byte, and
    // once the input has paused it goes with the string.
    Take(flush ? end + 1 : end, std::nullopt);
    if (flush) mode_ = Mode::kKeys;
    return flush;
  }
  mode_ = Mode::kKeys;
  Take(end + 1 < pending_.size() && pending_[end + 1] == '\\' ? end + 2 : end, std::nullopt);
  return true;
}

bool KeyDecoder::TakeUtf8(bool flush) {
  // Bytes that make no character are dropped, up to the byte that ends them
  // (which begins what follows); a character still to be completed waits, and
  // once the Esc delay has passed it is dropped too.
  const Utf8Front front = DecodeUtf8(pending_);
  switch (front.kind) {
    case Utf8Front::Kind::Character:
      Take(front.length, PcKeyForChar(front.ch));
      return true;
    case Utf8Front::Kind::Invalid:
      Take(front.length, std::nullopt);
      return true;
    case Utf8Front::Kind::Incomplete:
      if (!flush) return false;
      Take(front.length, std::nullopt);
      return true;
  }
  return true;
}

void KeyDecoder::Take(size_t length, std::optional<PcKey> key) {
  pending_.erase(0, length);
  fromC1_ = false;
  if (key && keys_.size() < kTypeAheadLimit) keys_.push_back(*key);
}

void KeyDecoder::ReportKeys(bool on) {
  reportKeys_ = on;
}

TerminalReplies KeyDecoder::TakeReplies() {
  const TerminalReplies r = replies_;
  replies_ = TerminalReplies{};
  return r;
}

}  // namespace kelvara
