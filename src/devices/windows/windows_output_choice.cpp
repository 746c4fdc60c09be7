// Which output the console gets, from the facts the device read.
#include "devices/windows/windows_output_choice.h"

namespace kelvara {

ConsoleOutput ChooseConsoleOutput(const ConsoleFacts& facts) {
  if (!facts.vtProcessing) return ConsoleOutput::Classic;
  switch (facts.asked) {
    case ConsoleOutput::Classic:
      return ConsoleOutput::Classic;
    case ConsoleOutput::Vt:
      return ConsoleOutput::Vt;
    case ConsoleOutput::Automatic:
      break;
  }
  const bool trueColour = facts.windowsBuild == 0 || facts.windowsBuild >= kTrueColourBuild;
  if (!trueColour) return ConsoleOutput::Classic;
  return facts.windowsTerminal || facts.pseudoConsole ? ConsoleOutput::Vt : ConsoleOutput::Classic;
}

}  // namespace kelvara
