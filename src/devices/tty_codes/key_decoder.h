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
// the rest as characters. A character cut short is dropped then, and so is a
// control sequence with a private marker (? > < =), which no key sends, with
// the rest of it when that comes. Nothing waits longer than the Esc delay
// (in a paste or a string: than the pause that ends it, below), but while the
// terminal owes the answer to a query (AwaitAnswer): an Esc, Esc [ and a
// sequence with a private marker wait for it up to the answer's deadline,
// however slowly its bytes come; an Esc or Esc [ that something else follows
// after its delay is what it would have been at its delay.
//
// What a terminal sends unasked is consumed whole and makes no key, however
// long it is: control sequences (Esc [, parameter bytes, intermediate bytes,
// a final byte) not defined as keys, such as focus, mouse and cursor reports
// and the replies to queries; the older mouse report (Esc [ M and three
// bytes); SS3 with parameters (Esc O 2 P, a key with its modifier, decoded as
// that key); and the strings Esc ] (OSC), Esc P (DCS), Esc X (SOS), Esc ^ (PM)
// and Esc _ (APC), up to BEL or Esc \. Of a sequence longer than any key only
// its start is kept while it goes on, so an endless one costs no memory.
// Outside UTF-8 the 8-bit forms of CSI, SS3 and the string introducers are
// taken as their 7-bit forms, and the other C1 controls are dropped. A
// bracketed paste (Esc [200~ ... Esc [201~) types its text as characters, its
// Esc and control bytes other than Tab and Enter dropped.
//
// A control sequence that breaks is dropped whole, at any length, as
// terminals' own parsers drop it: once Esc [ and a byte of a sequence (or an
// 8-bit CSI, or Esc O and a parameter byte) have come, a parameter byte after
// an intermediate one spoils it (it still ends at its final byte, and makes
// nothing); CAN and SUB end it and go with it; an Esc ends it and begins what
// follows, and so does any other byte outside its shape; NUL and DEL inside it
// are skipped. Only Esc [ followed at once by a byte that cannot begin a
// sequence is the keys typed. A string ends at CAN and SUB too.
//
// A paste, a string or a long sequence also ends when the input pauses, so a
// lost end leaves the keys as they were: a pause of kModePause, or of the Esc
// delay when that is longer, counted only while no keys decoded earlier wait
// to be taken (the time the program spends taking them is no pause of the
// input).
//
// With the progressive keyboard protocol on (ReportKeys), the terminal's key
// reports (key_reports.h) are the keys, a modifier pressed alone included.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/device.h"

namespace kelvara {

// The replies to the terminal device's queries seen since they were last taken.
struct TerminalReplies {
  std::optional<int> keyboardFlags;  // Esc [ ? flags u: the keyboard protocol is there
  bool deviceAttributes = false;     // Esc [ ? ... c
};

class KeyDecoder {
 public:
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
  // the Esc delay. Keys not taken wait up to kTypeAheadLimit; more are dropped.
  std::optional<PcKey> Next(double now);

  // When what waits is due if no more bytes come: kForever when nothing waits.
  double Deadline() const;

  // Whether the terminal sends key reports (the keyboard protocol is pushed).
  void ReportKeys(bool on);

  // The replies seen since the last call.
  TerminalReplies TakeReplies();

  // The terminal owes the answer to a query until `deadline` (seconds, as
  // Feed's): the device attributes reply, which ends every answer, pays it.
  void AwaitAnswer(double deadline);
  // Whether the answer is still owed at `now`.
  bool AnswerOwed(double now) const;

  // The shortest pause of the input that ends a paste, a string or a long
  // sequence.
  static constexpr double kModePause = 0.1;

  // The bytes held while a sequence goes on: never more than the longest
  // defined sequence or the kept start of a control sequence, however long
  // the sequence runs.
  size_t HeldBytes() const { return pending_.size() + longHead_.size(); }

 private:
  // Decodes from the front of pending_ until it must wait; `flush` delivers
  // everything instead of waiting.
  void Decode(bool flush);
  // Delivers what waits when its time has come by `now`; a paste, a string or
  // a long sequence that waited for its pause ends with it.
  void FlushIfDue(double now);
  void EndMode();
  double ModePause() const;
  // Whether what waits may be the start of an answer the terminal owes.
  bool MayBeAnswer() const;
  // Whether what waits, followed by `next`, may still be.
  bool ContinuesAnswer(char next) const;
  // Each takes one key (or one dropped byte) from the front of pending_, or
  // returns false to wait for more.
  bool TakeEscape(bool flush);
  bool TakePasteEscape(bool flush);
  bool TakeString(bool flush);
  bool TakeUtf8(bool flush);
  // In a control sequence too long to keep (or cut off), and an 8-bit control.
  void TakeControlRest();
  void TakeC1();
  // NUL and DEL inside the control sequence at the front of pending_ removed.
  void SkipIgnored();

  // The families of escape sequences TakeEscape tries in turn: each takes
  // what is at the front, waits for more bytes, or passes it to the next.
  enum class Step { kTook, kWait, kPass };
  Step TakeMouse(bool flush);
  Step WaitForDefined(bool flush);
  Step TakeReply(bool flush);
  Step TakeControlSequence(bool flush);
  Step TakeC1Remains(bool flush);
  Step TakeStringStart(bool flush);
  Step TakeAlt(bool flush);
  // The control sequence at the front, not ended yet, followed to its end
  // without keeping more than its start: one longer than any key, or (`cut`)
  // one cut off, which makes no key.
  Step FollowSequence(bool cut);
  // The longest defined sequence at the front: its length (0 for none) and
  // its key.
  std::pair<size_t, std::optional<PcKey>> LongestDefined() const;

  // What a complete control sequence (or the kept start of a long one,
  // `cut`) is: `handled` when it is a reply or a key report, with the key it
  // makes, if any.
  struct Finished {
    bool handled = false;
    std::optional<PcKey> key;
  };
  Finished FinishedSequence(std::string_view sequence, bool cut);
  // Esc [ `params` `final` as a key report, when they are on.
  Finished KeyReport(std::string_view params, char final, bool cut) const;
  // The bytes of a control sequence kept while it goes on.
  size_t Kept() const;
  // The control sequence (Esc [ ..., SS3 with parameters) at the front of
  // pending_: none, not ended yet, ended by its final byte, or broken by a
  // byte outside its shape. `length`: the bytes it takes (its final byte, or
  // the CAN or SUB that broke it, included); `run`: its introducer with the
  // parameter and intermediate bytes, where its final byte belongs.
  struct Shape {
    enum class Kind { kNone, kIncomplete, kComplete, kBroken } kind = Kind::kNone;
    size_t length = 0;
    size_t run = 0;
  };
  Shape ControlShape() const;

  enum class Mode { kKeys, kPaste, kString, kControl };
  void Take(size_t length, std::optional<PcKey> key);

  double escDelay_;
  bool utf8_;
  std::map<std::string, std::optional<PcKey>, std::less<>> sequences_;
  size_t longest_ = 0;  // the longest sequence defined
  std::string pending_;
  double lastByte_ = 0;
  // Since when the input counts as pausing: the last byte, or when the keys
  // decoded before it were all taken; kForever while keys wait.
  double idleFrom_ = 0;
  double answerDeadline_ = 0;  // while the terminal owes an answer; 0 when none
  Mode mode_ = Mode::kKeys;
  std::deque<PcKey> keys_;
  // A long control sequence: its start, whether more of it went, and whether
  // it was cut off (it makes no key).
  std::string longHead_;
  bool longCut_ = false;
  bool longNoKey_ = false;
  bool fromC1_ = false;  // the escape at the front came as an 8-bit control
  bool reportKeys_ = false;
  TerminalReplies replies_;
};

}  // namespace kelvara
