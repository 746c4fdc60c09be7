// How every screen asks for a value, refuses it and begins again. A fault
// caused by what the user typed (a value that cannot be read, stored or
// computed with) is answered with FaultNotice, then:
// - the topic or solver runs its pass again from its first step (RestartOnFault);
// - a solve-for-the-missing screen asks its whole entry pass again at once,
//   without the remaining questions (AskGivenValues);
// - a refuse-zero field blanks its entry and asks it again (AskField);
// - a menu asks its choice again in place (AskMenuChoice).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "widgets/widgets.h"

namespace kelvara {

// Runs `pass`, one pass of a topic or solver, until it ends without a fault;
// each fault is answered with the notice before the pass begins again.
void RestartOnFault(const std::function<void()>& pass);

// InputLine at the cursor, then the value of the line.
double AskNumber(std::string_view prompt, bool questionMark = false);

// The entry pass of a solve-for-the-missing screen: a box drawn empty, then one
// question a row from `firstRow`, each value stored in single precision.
struct GivenValuesEntry {
  Box box;
  Colour boxFg;
  Colour boxBg;
  int firstRow;
  int column;
  Colour fg;
  Colour bg;
  std::span<const char* const> prompts;
};
// Asks the pass into `values` (one per prompt; 0 is a value left empty) until
// at least two are given.
void AskGivenValues(const GivenValuesEntry& entry, std::span<float> values);

// `width` blanks from `column` of a row, in the colours.
struct Blanking {
  int column;
  int width;
  Colour fg;
  Colour bg;
};

// A rule a field's value must meet besides not being 0, and what a value that
// breaks it shows.
struct FieldRule {
  bool (*breaks)(double value);
  bool beeps;          // the warning and the entry blanked, as for a refused 0
  PlacedText message;  // shown for 2 seconds,
  Blanking cleared;    // then blanked on its row
};

// A value typed at a place that is refused while it is 0 or breaks a rule.
struct NumberField {
  int row;
  int column;
  Colour fg;
  Colour bg;
  std::string_view prompt;
  bool questionMark = false;
  bool single = false;    // stored in single precision before it is judged
  bool zeroBeeps = true;  // else a 0 is asked again silently, left as it stands
  Blanking entry;         // what a refusal blanks on the field's row
  std::span<const FieldRule> rules = {};
};
// Asks the field until its value is accepted. A refused 0 beeps and blanks the
// entry (unless the field refuses silently); a broken rule does what it says,
// the first one broken only. A value that faults is blanked after the notice,
// whose warning stands for the beep.
double AskField(const NumberField& field);

// The place and colours of a sub-menu's "Enter your choice > ".
struct ChoicePrompt {
  int row;
  int column;
  Colour fg;
  Colour bg;
};
// The value typed at the prompt. A value above `lastItem`, or one that faults
// (after the notice), is asked again in the same place without blanking.
double AskMenuChoice(const ChoicePrompt& prompt, int lastItem);

}  // namespace kelvara
