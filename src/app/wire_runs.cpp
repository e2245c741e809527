// Wiring of the measurement runs: what the engine's run operations need of the displays, the files, the
// acquisition link, the job queue and the main window, and the engine's answers to the shell's commands,
// status bar and close.
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/sensor_table.h"
#include "display/display_hooks.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "engine/engine_hooks.h"
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/recalculate.h"
#include "engine/run_hooks.h"
#include "engine/simulation_recorder.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/call_stack.h"
#include "shell/errors.h"
#include "shell/main_commands.h"
#include "shell/main_state_inputs.h"
#include "shell/shell_hooks.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"

namespace ignova::app {

void WireRuns();

namespace {

// A speed for the status bar; a parameter set the limits cannot be worked out for shows no range.
float SpeedOrZero(float (*limit)(int16_t), int16_t pulsesPerSample) {
  try {
    return limit(pulsesPerSample);
  } catch (const std::exception&) {
    return 0.0F;
  }
}

void WireDisplays(RunHooks& h) {
  h.startMeasureAllLayouts = [] { StartMeasureAllLayouts(); };
  h.stopMeasureAllLayouts = [] { StopMeasureAllLayouts(); };
  h.rePlotData = [](int32_t cycle, int32_t mode, const std::string& layout, int32_t windowType, bool quiet) {
    RePlotData(cycle, mode, layout, windowType, quiet);
  };
  h.hideLayoutsForRecalculation = [] { HideLayoutsForRecalculation(); };
  h.showLayoutsAfterRecalculation = [] { ShowLayoutsAfterRecalculation(); };
  h.cursorInfoVisible = [] { return DisplayHook().cursorInfoVisible ? DisplayHook().cursorInfoVisible() : false; };
  DisplayHook().remoteStarted = [] { return MessenExists() && Messen().RemoteStarted; };
}

void WireAcquisition(RunHooks& h) {
  h.aqLinkActive = [] { return frmAcquilon().AQLinkActive(); };
  h.aqSetTachyxActSensor = [] { return frmAcquilon().AQSetTachyxActSensor(); };
  h.aqReadStatusTachyx = [] { return frmAcquilon().AQReadStatusTachyx(); };
  h.aqMeasure = [] {
    if (acquilon::Application* app = frmAcquilon().Application()) app->Measure(0);
  };
  h.aqStop = [] {
    if (acquilon::Application* app = frmAcquilon().Application()) app->Stop();
  };
  h.activeSensorMode = [] { return ActiveSensor().Mode; };
}

void WireMainWindow(RunHooks& h) {
  h.mainWindow = []() -> QObject* { return TheMainWindow(); };
  h.enableAndShowMainWindow = [] {
    if (MainWindow* w = TheMainWindow()) {
      w->setEnabled(true);
      w->show();
    }
  };
  h.activateMainWindow = [] {
    if (MainWindow* w = TheMainWindow()) {
      w->update();
      w->activateWindow();
    }
  };
  // The save of measured data with its header step, as the main window's command runs it.
  h.saveDataChecked = [](bool) { MainCommands().saveDataChecked(); };
}

void WireJobQueue() {
  EngineHooks& e = MessenHooks();
  e.callStackCount = [] { return static_cast<int32_t>(CallStack().StackCount()); };
  e.doStackJobs = [] { CallStack().DoStackJobs(); };
  e.clearCallStack = [] { CallStack().Clear(); };
}

void WireShellCommands() {
  MainCommandHooks& c = MainCommands();
  c.recalculate = [] { Messen().ReCalculate(kRecalcFull, -1); };
  c.firstCycleHasData = [] { return !Cycles().empty() && Cycles()[0].SampleStep >= 1; };
  c.setCyclesRecorded = [](int32_t cycles) { CyclesRecorded() = cycles; };
  c.recordSimulationData = [] { SaveBinData(); };

  MainStateInputs& in = StateInputs();
  in.minSpeed = [](int16_t a) { return SpeedOrZero(&GetMinDrehzahl, a); };
  in.maxSpeed = [](int16_t a) { return SpeedOrZero(&GetMaxDrehzahl, a); };

  ShellHooks& s = ShellHook();
  s.stopScope = [](int16_t mode) { Messen().StopScope(mode); };
  s.closeDriver = [] {
    if (MessenExists() && Messen().DriverCreated()) Messen().Driver().Close();
  };
  s.releaseMessen = [] { ReleaseMessen(); };
  s.currentCycle = [] { return CurrentCycle(); };
  s.setCurrentCycle = [](int32_t cycle) { CurrentCycle() = cycle; };
  s.scopeBuffer = [] { return static_cast<int32_t>(MessParameter().ScopeBuffer); };
  s.blockAverageDue = [] { return EngineState().BlockAverageDue; };
  s.rePlotData = [](int32_t cycle) { Messen().RePlotData(cycle, kReplotChosen, "", 4, false); };
  s.reCalculateBlockAverage = [] { Messen().ReCalculate(kRecalcReplot, -1); };
}

}  // namespace

void WireRuns() {
  RunHooks& h = RunHook();
  WireDisplays(h);
  WireAcquisition(h);
  WireMainWindow(h);
  WireJobQueue();
  WireShellCommands();
}

}  // namespace ignova::app
