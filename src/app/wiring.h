// Wiring of the subsystems into the shell's start-up, commands and hooks. Each function fills the hooks
// of one subsystem; main() calls them in dependency order before start-up runs.
#pragma once

namespace ignova::app {

void WireMainWindow();
void WireAcquisition();
void WireParams();
void WireEngine();
void WireDisplay();
void WireShell();
void WireCalc();
void WireRuns();
void WireFiles();
void WireDialogs();
void WireTestbed();
void WireParamDialog();
// All of the above, in that order: what main() and the in-process integration tests call.
void WireProgram();
// After the event loop has ended, before the main window goes.
void ReleaseDisplay();

}  // namespace ignova::app
