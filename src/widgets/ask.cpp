#include "widgets/ask.h"

#include <string>

#include "console/console.h"
#include "entry/entry_eraser.h"
#include "entry/input_line.h"
#include "numbers/checked_math.h"
#include "numbers/number_parse.h"

namespace kelvara {

namespace {

// Runs `step`; a fault out of it is answered with the notice. True when one was.
bool NoticedFault(const std::function<void()>& step) {
  // Only Fault is caught; an unrelated exception leaves the retry loops as well.
  try {
    step();
    return false;
  } catch (const Fault& fault) {
    FaultNotice(fault);
    return true;
  }
}

void Blank(int row, const Blanking& blanking) {
  PrintAt(row, blanking.column, blanking.fg, blanking.bg,
          std::string(static_cast<size_t>(blanking.width), ' '));
}

}  // namespace

// A pass that faults is taken off the screen before it begins again: what its
// entries echoed goes, the rows they wrapped onto outside their boxes included.
void RestartOnFault(const std::function<void()>& pass) {
  for (;;) {
    EntryEraser typed;
    if (!NoticedFault(pass)) return;
    typed.Erase();
  }
}

double AskNumber(std::string_view prompt, bool questionMark) {
  return ParseNumber(InputLine(prompt, questionMark));
}

void AskGivenValues(const GivenValuesEntry& entry, std::span<float> values) {
  const auto given = [&] {
    int count = 0;
    // Each comparison adds 0 or 1: {5, 0, 2} counts 2 and ends the loop, {5, 0, 0} counts 1 and
    // asks all three again.
    for (const float v : values) count += v != 0;
    return count;
  };
  RestartOnFault([&] {
    do {
      DrawBox(entry.box, entry.boxFg, entry.boxBg);
      SetColours(entry.fg, entry.bg);
      for (size_t i = 0; i < values.size(); ++i) {
        MoveCursor(entry.firstRow + static_cast<int>(i), entry.column);
        // The prompts are indexed by value, so there must be at least as many of them as values.
        values[i] = StoreSingle(AskNumber(entry.prompts[i]));
      }
    } while (given() < 2);
  });
}

double AskField(const NumberField& field) {
  const auto refuse = [&] {
    ErrorBeep();
    Blank(field.row, field.entry);
  };
  for (;;) {
    MoveCursor(field.row, field.column);
    SetColours(field.fg, field.bg);
    double value = 0;
    EntryEraser typed;
    if (NoticedFault([&] {
          value = AskNumber(field.prompt, field.questionMark);
          if (field.single) value = StoreSingle(value);
        })) {
      typed.Erase();
      Blank(field.row, field.entry);
      // Skips the checks below, which would otherwise judge a value that was never accepted,
      // perhaps the initial 0.
      continue;
    }
    bool refused = value == 0;
    if (refused && field.zeroBeeps) refuse();
    // A 0 still goes through the rules, so one that breaks on 0 shows its message as well.
    for (const FieldRule& rule : field.rules) {
      if (!rule.breaks(value)) continue;
      refused = true;
      if (rule.beeps) refuse();
      PrintText(rule.message);
      Pause(2);
      Blank(rule.message.row, rule.cleared);
      break;
    }
    if (!refused) return value;
  }
}

double AskMenuChoice(const ChoicePrompt& prompt, int lastItem) {
  double choice = 0;
  RestartOnFault([&] {
    // Only the upper bound is tested: with lastItem 5, 6 is asked again, while 0 or 2.5 is
    // returned for the caller to judge.
    do {
      MoveCursor(prompt.row, prompt.column);
      SetColours(prompt.fg, prompt.bg);
      choice = AskNumber("Enter your choice > ");
    } while (choice > lastItem);
  });
  return choice;
}

}  // namespace kelvara
