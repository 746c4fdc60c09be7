// The program shell: start-up, title screen, main menu and exit.
#pragma once

namespace kelvara {

void StartUp();
void TitleScreen();
[[noreturn]] void MainMenu();
void ResetProgramValues();
[[noreturn]] void ExitProgram();

}  // namespace kelvara
