// Connects the engine to the shell's hooks: the start-up's creation of the engine and its driver, and the
// main window's run commands. The application calls it once before start-up.
#pragma once

namespace ignova {

void ConnectEngineToShell();

}  // namespace ignova
