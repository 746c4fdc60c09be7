// The progressive keyboard protocol: a terminal that has it reports every key
// as a control sequence, a Shift, Ctrl or Alt pressed alone included, which is
// what a Pause needs to end as on the PC. At the start the device asks for it
// (Esc [ ? u), followed by the primary device attributes request (Esc [ c),
// which every terminal answers: a terminal without the protocol answers only
// the second. Nothing waits for the answers; they come as input, and one that
// comes too late (a terminal that answers nothing, a slow line) is not taken.
// Until the answers have come, or their deadline has passed, the key decoder
// knows them as owed (an answer's bytes are never keys, however slowly they
// come), and the device reads them before it gives the terminal back, so that
// the shell is left none.
// When the protocol is there the device pushes its flags and pops them on
// every way the terminal is given back: at the end, and at a stop for the
// shell (pushed again on continuing). KELVARA_KEYBOARD=legacy asks nothing.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "devices/tty/tty_impl.h"

namespace kelvara {

namespace {

// The query and the device attributes request that ends its answer.
constexpr std::string_view kAskKeyboard = "\033[?u\033[c";
// Disambiguated keys (1), event types (2), the shifted key of the layout (4)
// and every key as a report (8), Enter, Tab, Backspace and the modifiers alone
// among them.
constexpr std::string_view kPushKeyboard = "\033[>15u";
constexpr std::string_view kPopKeyboard = "\033[<u";
// Answers later than this after the query are not taken.
constexpr double kAnswerTime = 0.5;

}  // namespace

void TtyDevice::Impl::AskKeyboardProtocol() {
  const char* mode = std::getenv("KELVARA_KEYBOARD");
  if (mode && std::strcmp(mode, "legacy") == 0) {
    keyboard = Keyboard::Legacy;
    return;
  }
  keyboard = Keyboard::Asked;
  keyboardAskedAt = SecondsSinceStart();
  // Written as the last words are: a terminal that takes nothing is found
  // at the first frame.
  Write(kAskKeyboard.data(), kAskKeyboard.size(), true);
  keys->AwaitAnswer(keyboardAskedAt + kAnswerTime);
}

void TtyDevice::Impl::TakeOwedAnswer() {
  // Read and dropped, whatever it says: the protocol is not pushed now.
  const double deadline = keyboardAskedAt + kAnswerTime;
  while (keys && keys->AnswerOwed(SecondsSinceStart()) && ReadBefore(deadline)) {
    keys->TakeReplies();
  }
}

void TtyDevice::Impl::TakeReplies() {
  const TerminalReplies replies = keys->TakeReplies();
  if (keyboard != Keyboard::Asked) return;
  if (!replies.keyboardFlags && !replies.deviceAttributes) return;
  if (SecondsSinceStart() > keyboardAskedAt + kAnswerTime) {
    keyboard = Keyboard::Legacy;
  } else if (replies.keyboardFlags) {
    keyboard = Keyboard::Pushed;
    keys->ReportKeys(true);
    out.append(kPushKeyboard);
    Flush();
  } else {
    keyboard = Keyboard::Legacy;
  }
}

void TtyDevice::Impl::PushKeyboard() {
  if (keyboard == Keyboard::Pushed) out.append(kPushKeyboard);
}

void TtyDevice::Impl::PopKeyboard() {
  if (keyboard == Keyboard::Pushed) out.append(kPopKeyboard);
}

}  // namespace kelvara
