// Which output the console gets: cells with the colour table set to the PC's,
// or text with 24-bit VT colour sequences. A pure function of the facts the
// device reads from the system, so every kind of host is tested anywhere.
#pragma once

#include <cstdint>

#include "devices/windows/windows_device.h"

namespace kelvara {

// What the device finds out before it draws.
struct ConsoleFacts {
  ConsoleOutput asked = ConsoleOutput::Automatic;  // KELVARA_CONSOLE
  bool windowsTerminal = false;                    // WT_SESSION is set: started by Windows Terminal
  bool vtProcessing = false;   // the screen buffer took ENABLE_VIRTUAL_TERMINAL_PROCESSING
  bool pseudoConsole = false;  // the console's window is a pseudoconsole's stand-in
  uint32_t windowsBuild = 0;   // the Windows build number; 0 when not known
};

// The first Windows build whose console shows 24-bit colour sequences in
// their own colours (Windows 10 1703); an earlier one rounds them to its
// sixteen, which the colour table does exactly.
inline constexpr uint32_t kTrueColourBuild = 15063;

// Automatic: VT wherever the host shows the console's sixteen colours in a
// scheme of its own, whatever the colour table says: Windows Terminal however
// it was started (WT_SESSION, or as the default terminal, where only the
// pseudoconsole tells), and every other pseudoconsole host; the classic
// console gets cells and the colour table. VT needs VT processing, and 24-bit
// colour a Windows that has it. KELVARA_CONSOLE=classic or vt chooses, vt
// still only where VT processing can be enabled.
ConsoleOutput ChooseConsoleOutput(const ConsoleFacts& facts);

}  // namespace kelvara
