// Connects the engine to the shell's hooks: the start-up's creation of the engine and its driver, and the
// main window's run commands; installs the run operations (run_control.h) into the engine object. The
// application calls it once before start-up.
#pragma once

namespace ignova {

void ConnectEngineToShell();

}  // namespace ignova
