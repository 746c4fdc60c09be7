// Which output each console host gets: the classic console cells with the PC's
// colour table, Windows Terminal and every other pseudoconsole host 24-bit VT
// colour, KELVARA_CONSOLE choosing within what the console can do.
#include "devices/windows/windows_output_choice.h"

#include <gtest/gtest.h>

namespace kelvara {
namespace {

constexpr ConsoleOutput A = ConsoleOutput::Automatic;
constexpr ConsoleOutput C = ConsoleOutput::Classic;
constexpr ConsoleOutput V = ConsoleOutput::Vt;

constexpr uint32_t kWindows10_1511 = 10586;  // VT processing, no 24-bit colour yet
constexpr uint32_t kWindows10_1809 = 17763;  // the first with pseudoconsoles
constexpr uint32_t kWindows11_22H2 = 22621;  // Windows Terminal the default terminal

struct Case {
  const char* host;
  ConsoleFacts facts;
  ConsoleOutput expected;
};

const Case kCases[] = {
    // host                                          asked  WT  VT     pty    build
    {"classic console, Windows 11", {A, false, true, false, kWindows11_22H2}, C},
    {"classic console, Windows 10 1809", {A, false, true, false, kWindows10_1809}, C},
    {"classic console without VT processing", {A, false, false, false, kWindows10_1809}, C},
    {"Windows Terminal started it (WT_SESSION)", {A, true, true, true, kWindows11_22H2}, V},
    {"Windows Terminal as the default terminal, exe double-clicked",
     {A, false, true, true, kWindows11_22H2},
     V},
    {"an editor's terminal (a pseudoconsole)", {A, false, true, true, kWindows10_1809}, V},
    {"WT_SESSION inherited by a classic console", {A, true, true, false, kWindows11_22H2}, V},
    {"a pseudoconsole that refuses VT processing", {A, false, false, true, kWindows11_22H2}, C},
    {"WT_SESSION set, VT processing refused", {A, true, false, true, kWindows11_22H2}, C},
    {"a Windows without 24-bit colour", {A, true, true, true, kWindows10_1511}, C},
    // wine 8 in a terminal: its own console window, Windows 7 (7601) reported.
    {"wine's console, WT_SESSION inherited", {A, true, true, false, 7601}, C},
    {"24-bit colour from its first build", {A, false, true, true, kTrueColourBuild}, V},
    {"one build before it", {A, false, true, true, kTrueColourBuild - 1}, C},
    {"the Windows version not known", {A, false, true, true, 0}, V},
    {"the version not known, classic console", {A, false, true, false, 0}, C},
    {"KELVARA_CONSOLE=classic in Windows Terminal", {C, true, true, true, kWindows11_22H2}, C},
    {"KELVARA_CONSOLE=classic, classic console", {C, false, true, false, kWindows11_22H2}, C},
    {"KELVARA_CONSOLE=vt, classic console", {V, false, true, false, kWindows11_22H2}, V},
    {"KELVARA_CONSOLE=vt, a Windows without 24-bit colour",
     {V, false, true, false, kWindows10_1511},
     V},
    {"KELVARA_CONSOLE=vt, VT processing refused", {V, false, false, false, kWindows11_22H2}, C},
};

const char* Name(ConsoleOutput output) {
  switch (output) {
    case ConsoleOutput::Automatic:
      return "automatic";
    case ConsoleOutput::Classic:
      return "classic";
    case ConsoleOutput::Vt:
      return "vt";
  }
  return "?";
}

TEST(ConsoleOutputChoice, EachHostGetsTheOutputThatShowsThePcColours) {
  for (const Case& c : kCases) {
    EXPECT_STREQ(Name(ChooseConsoleOutput(c.facts)), Name(c.expected)) << c.host;
  }
}

}  // namespace
}  // namespace kelvara
