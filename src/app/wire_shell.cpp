// Wiring of the shell's close procedure, cycle stepping, job queue and data grids into the main window's
// commands, and of what they need from the subsystems already built.
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/sensors_ini.h"
#include "display/display_hooks.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "engine/engine_hooks.h"
#include "engine/messen.h"
#include "engine/run_hooks.h"
#include "export/impex.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "platform/norn/norn_driver.h"
#include "shell/call_stack.h"
#include "shell/close_app.h"
#include "shell/cycle_stepping.h"
#include "shell/main_commands.h"
#include "shell/shell_hooks.h"

namespace ignova::app {

void WireShell();

namespace {

void WireMainCommands() {
  MainCommandHooks& c = MainCommands();
  c.closeApp = [] { return CloseApp(); };
  c.firstCycle = [] { FirstCycle(); };
  c.lastCycle = [] { LastCycle(); };
  c.previousCycle = [](int16_t step) { PreviousCycle(step); };
  c.nextCycle = [](int16_t step) { NextCycle(step); };
  c.toggleCycleAverage = [](bool fromToolbar) { ToggleCycleAverage(fromToolbar); };
}

// The close's acquisition steps: the clock module off and "Sensors.ini" while one is in use, the
// acquisition software released while the link runs (CloseApp tests the conditions).
void WireCloseAcquisition() {
  ShellHooks& h = ShellHook();
  h.aqLinkActive = [] { return frmAcquilon().AQLinkActive(); };
  h.tachyxOff = [] { frmAcquilon().AQSetTachyxOff(); };
  h.unloadAcquisitionWindow = [] { frmAcquilon().Unload(); };
  h.saveSensors = [] { SaveSensors(); };
}

// The engine's tick runs the job queue when it holds a job; close stops the run and releases the engine.
void WireEngineAndQueue() {
  MessenHooks().callStackCount = [] { return static_cast<int32_t>(CallStack().StackCount()); };
  MessenHooks().doStackJobs = [] { CallStack().DoStackJobs(); };
  ShellHooks& h = ShellHook();
  h.stopScope = [](int16_t mode) {
    if (MessenExists()) Messen().StopScope(mode);
  };
  h.closeDriver = [] {
    if (MessenExists() && Messen().DriverCreated()) Messen().Driver().Close();
  };
  h.releaseMessen = [] { ReleaseMessen(); };
  h.releaseImpEx = [] { ReleaseImpEx(); };
}

void WireStepping() {
  ShellHooks& h = ShellHook();
  h.currentCycle = [] { return CurrentCycle(); };
  h.setCurrentCycle = [](int32_t cycle) { CurrentCycle() = cycle; };
  h.scopeBuffer = [] { return static_cast<int32_t>(MessParameter().ScopeBuffer); };
  h.rePlotData = [](int32_t cycle) { RePlotData(cycle); };
  h.unloadLayouts = [] { UnloadLayouts(); };
  h.initLayouts = [] { InitLayouts(std::nullopt, true, false, false); };
}

// A queued display-properties request opens the display-settings dialog as the window itself would
// (its layout, its kind, no choice of another kind); the grids' channel list follows the hardware found.
void WireQueueJobsAndGrids() {
  ShellHooks& h = ShellHook();
  h.showGraphSettings = [](int16_t layoutIndex, int16_t kind) {
    if (DisplayHook().graphSettings) DisplayHook().graphSettings(layoutIndex, kind, false, "c:\\dummy.asc");
  };
  h.hardwareChannels = [] { return RunHook().hardware ? RunHook().hardware().channels : int16_t{0}; };
}

}  // namespace

void WireShell() {
  WireMainCommands();
  WireCloseAcquisition();
  WireEngineAndQueue();
  WireStepping();
  WireQueueJobsAndGrids();
}

}  // namespace ignova::app
