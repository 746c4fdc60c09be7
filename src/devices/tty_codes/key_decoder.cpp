#include "devices/tty_codes/key_decoder.h"

#include <algorithm>

#include "console/utf8.h"
#include "devices/tty_codes/key_reports.h"
#include "devices/tty_codes/keymap.h"

namespace kelvara {

namespace {

constexpr char kEsc = '\033';
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;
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
// Inside a control sequence: part of it, or skipped (NUL and DEL).
bool InSequence(uint8_t b) {
  return IsParameter(b) || IsIntermediate(b);
}
bool Skipped(uint8_t b) {
  return b == 0x00 || b == 0x7F;
}
// ? > < =, which mark a sequence as the terminal's own (a reply, a report).
bool IsPrivateMarker(uint8_t b) {
  return b >= 0x3C && b <= 0x3F;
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
  // is a paste, a string or a long sequence the input paused in.
  FlushIfDue(now);
  if (mode_ != Mode::kKeys && now >= idleFrom_ + ModePause()) EndMode();
  // An Esc or Esc [ that waited past its delay for an answer, and is not
  // one: it goes as it would have gone at its delay.
  if (MayBeAnswer() && now >= lastByte_ + escDelay_ && !ContinuesAnswer(bytes[0])) {
    const double owed = answerDeadline_;
    answerDeadline_ = 0;
    Decode(true);
    answerDeadline_ = owed;
  }
  pending_ += bytes;
  lastByte_ = now;
  Decode(false);
  idleFrom_ = keys_.empty() ? now : kForever;
}

std::optional<PcKey> KeyDecoder::Next(double now) {
  // Every key taken: from now on the input may pause.
  if (keys_.empty() && idleFrom_ == kForever) idleFrom_ = now;
  FlushIfDue(now);
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

double KeyDecoder::Deadline() const {
  if (pending_.empty()) return kForever;
  if (mode_ != Mode::kKeys) return idleFrom_ + ModePause();
  const double delay = lastByte_ + escDelay_;
  return MayBeAnswer() ? std::max(delay, answerDeadline_) : delay;
}

void KeyDecoder::FlushIfDue(double now) {
  if (!pending_.empty() && now >= Deadline()) {
    const bool inMode = mode_ != Mode::kKeys;
    Decode(true);
    if (inMode) EndMode();
  }
  if (now >= answerDeadline_) answerDeadline_ = 0;
}

void KeyDecoder::EndMode() {
  mode_ = Mode::kKeys;
  longHead_.clear();
}

double KeyDecoder::ModePause() const {
  return std::max(kModePause, escDelay_);
}

bool KeyDecoder::MayBeAnswer() const {
  // An answer begins Esc [ and a private marker.
  if (answerDeadline_ == 0 || pending_.empty() || pending_[0] != kEsc) return false;
  if (pending_.size() == 1) return true;
  if (pending_[1] != '[') return false;
  return pending_.size() == 2 || IsPrivateMarker(Byte(pending_, 2));
}

bool KeyDecoder::ContinuesAnswer(char next) const {
  if (pending_.size() == 1) return next == '[';
  return pending_.size() > 2 || IsPrivateMarker(static_cast<uint8_t>(next));
}

void KeyDecoder::AwaitAnswer(double deadline) {
  answerDeadline_ = deadline;
}

bool KeyDecoder::AnswerOwed(double now) const {
  return answerDeadline_ != 0 && now < answerDeadline_;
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
}

namespace {

// Where the bytes of a control sequence begin after Esc and `introducer`
// (`c1`: it came as an 8-bit control, which begins one whatever follows):
// whether `b`, the byte after them, can begin one. After Esc [ every byte of a
// sequence can; SS3 has parameters only as a key's modifier (and after an
// 8-bit SS3, CAN and SUB end what has begun).
bool BeginsSequence(char introducer, uint8_t b, bool c1) {
  if (introducer == '[') return c1 || IsParameter(b) || IsIntermediate(b) || IsFinal(b);
  return IsParameter(b) || (c1 && (b == kCan || b == kSub));
}

}  // namespace

KeyDecoder::Shape KeyDecoder::ControlShape() const {
  using Kind = Shape::Kind;
  if (pending_.size() < 2 || pending_[0] != kEsc || (pending_[1] != '[' && pending_[1] != 'O')) {
    return {};
  }
  // Esc [ alone may still begin one; Esc O alone is a key's start or Alt.
  if (pending_.size() == 2) return pending_[1] == '[' ? Shape{Kind::kIncomplete, 0, 2} : Shape{};
  if (!BeginsSequence(pending_[1], Byte(pending_, 2), fromC1_)) return {};
  // Parameter and intermediate bytes, in any order (the order is for the
  // sequence's meaning), then the final byte.
  size_t i = 2;
  while (i < pending_.size() && InSequence(Byte(pending_, i))) ++i;
  if (i == pending_.size()) return {Kind::kIncomplete, 0, i};
  const uint8_t end = Byte(pending_, i);
  if (IsFinal(end)) return {Kind::kComplete, i + 1, i};
  return {Kind::kBroken, end == kCan || end == kSub ? i + 1 : i, i};
}

void KeyDecoder::SkipIgnored() {
  // After the byte that begins a control sequence (after an 8-bit CSI: from
  // the first), NUL and DEL are no part of it and are skipped.
  if (pending_.size() < 3 || pending_[0] != kEsc || (pending_[1] != '[' && pending_[1] != 'O')) {
    return;
  }
  size_t from = 2;
  if (!fromC1_ || pending_[1] == 'O') {
    const uint8_t first = Byte(pending_, 2);
    if (!BeginsSequence(pending_[1], first, false) || IsFinal(first)) return;
    from = 3;
  }
  size_t end = from;
  while (end < pending_.size() &&
         (InSequence(Byte(pending_, end)) || Skipped(Byte(pending_, end)))) {
    ++end;
  }
  const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(from);
  const auto last = pending_.begin() + static_cast<std::ptrdiff_t>(end);
  pending_.erase(
      std::remove_if(first, last, [](char c) { return Skipped(static_cast<uint8_t>(c)); }), last);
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
  bool whenCut;     // still known by the kept start of a long sequence
  bool endsAnswer;  // the last reply the terminal owes
};
constexpr Reply kReplies[] = {
    {NoteDeviceAttributes, true, true},  // Esc [ ? ... c
    {NoteKeyboardFlags, false, false},   // Esc [ ? flags u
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
    if ((reply.whenCut || !cut) && reply.note(params, final, replies_)) {
      if (reply.endsAnswer) answerDeadline_ = 0;
      return {true, std::nullopt};
    }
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
  // A control sequence too long to keep, or cut off: its bytes go as they
  // come, up to the final byte, NUL and DEL skipped; CAN and SUB end it and go
  // with it, any other byte ends it and begins what follows.
  size_t i = 0;
  for (; i < pending_.size(); ++i) {
    const uint8_t b = Byte(pending_, i);
    if (Skipped(b)) continue;
    if (!InSequence(b)) break;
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
  const uint8_t end = Byte(pending_, i);
  if (!IsFinal(end)) {
    longHead_.clear();
    Take(end == kCan || end == kSub ? i + 1 : i, std::nullopt);
    return;
  }
  longHead_ += static_cast<char>(end);
  const std::optional<PcKey> key = FinishedSequence(longHead_, longCut_).key;
  longHead_.clear();
  Take(i + 1, longNoKey_ ? std::nullopt : key);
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
  SkipIgnored();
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
  const Shape shape = ControlShape();
  if (shape.kind != Shape::Kind::kComplete) return Step::kPass;
  const Finished finished =
      FinishedSequence(std::string_view(pending_).substr(0, shape.length), false);
  if (!finished.handled) return Step::kPass;
  Take(shape.length, finished.key);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::TakeControlSequence(bool flush) {
  // A defined sequence or a control sequence (Esc [ ..., SS3 with
  // parameters), whichever is longer, the defined one when they are as long.
  // A defined sequence that stops before a control sequence's final byte (as
  // the newer mouse report's Esc [ < does) gives way to the whole sequence.
  using Kind = Shape::Kind;
  const auto [defined, definedKey] = LongestDefined();
  const Shape shape = ControlShape();
  if (shape.kind == Kind::kNone || defined > shape.run) {
    if (!defined) return Step::kPass;
    Take(defined, definedKey);
    return Step::kTook;
  }
  if (shape.kind == Kind::kIncomplete) {
    if (pending_.size() >= Kept()) return FollowSequence(false);
    if (!flush) return Step::kWait;
    // Cut off: a sequence no key sends (a private one, or while an answer is
    // owed what may begin it) is dropped, with the rest of it when that
    // comes; an 8-bit CSI or SS3 is dropped by TakeC1Remains.
    if ((shape.run > 2 && IsPrivateMarker(Byte(pending_, 2))) || MayBeAnswer()) {
      return FollowSequence(true);
    }
    if (fromC1_ || !defined) return Step::kPass;
    Take(defined, definedKey);
    return Step::kTook;
  }
  if (shape.kind == Kind::kBroken) {
    // A defined sequence the breaking byte follows (rxvt's Esc [ 2 $, Shift
    // and Insert) is its key; else the bytes go, CAN or SUB with them.
    if (defined == shape.run) {
      Take(defined, definedKey);
    } else {
      Take(shape.length, std::nullopt);
    }
    return Step::kTook;
  }
  const std::string_view sequence = std::string_view(pending_).substr(0, shape.length);
  if (sequence == kPasteStart) mode_ = Mode::kPaste;
  Take(shape.length, FinishedSequence(sequence, false).key);
  return Step::kTook;
}

KeyDecoder::Step KeyDecoder::FollowSequence(bool cut) {
  // Followed to its end without keeping it; all that is pending is of it.
  mode_ = Mode::kControl;
  longHead_ = pending_.substr(0, Kept());
  longCut_ = pending_.size() > Kept();
  longNoKey_ = cut;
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
  const bool cutShort = ControlShape().kind == Shape::Kind::kIncomplete;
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
  // Ends at BEL, CAN or SUB or at an Esc (with the \ after it, if there), or
  // outside UTF-8 at the 8-bit string terminator; the string's bytes are
  // dropped as they come. An Esc not followed by \ begins what follows.
  const size_t end = pending_.find_first_of(utf8_ ? std::string_view("\a\033\x18\x1a", 4)
                                                  : std::string_view("\a\033\x18\x1a\x9c", 5));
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
