// Wiring of the measurement runs: what the engine's run operations need of the displays, the files, the
// acquisition link, the job queue and the main window, and the engine's answers to the shell's commands,
// status bar and average view.
#include "app/wiring.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_channels.h"
#include "acquisition/acquisition_setup.h"
#include "acquisition/hardware_detection.h"
#include "acquisition/rack_setup.h"
#include "acquisition/sensor_table.h"
#include "display/cursor_info.h"
#include "display/display_hooks.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "engine/engine_hooks.h"
#include "engine/hardware_limits.h"
#include "engine/messen.h"
#include "engine/recalculate.h"
#include "engine/run_hooks.h"
#include "engine/simulation_recorder.h"
#include "engine/ui/tdc_dialog.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/header_editor.h"
#include "shell/call_stack.h"
#include "shell/main_commands.h"
#include "shell/main_state_inputs.h"
#include "shell/program_settings.h"
#include "shell/shell_hooks.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"

#include <algorithm>
#include <cstdint>
#include <variant>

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
  h.setCursorInfoVisible = SetCursorInfoVisible;
  DisplayHook().remoteStarted = [] { return MessenExists() && Messen().RemoteStarted; };
  DisplayHook().scopeOn = [] { return MessenExists() && Messen().ScopeOn(); };
  DisplayHook().jobsBusy = [] { return MessenExists() && Messen().JobsBusy; };
}

void WireAcquisition(RunHooks& h) {
  h.aqLinkActive = [] { return frmAcquilon().AQLinkActive(); };
  h.aqSetTachyxActSensor = [] { return frmAcquilon().AQSetTachyxActSensor(); };
  h.aqReadStatusTachyx = [] { return frmAcquilon().AQReadStatusTachyx(); };
  h.aqMeasure = [] { AQMeasure(); };
  h.aqStop = [] {
    if (acquilon::Application* app = frmAcquilon().Application()) app->Stop();
  };
  h.activeSensorMode = [] { return ActiveSensor().Mode; };
  h.aqCheckSLMChannelsActive = [] { return AQCheckSLMChannelsActive(); };
  h.aqDaqTypeCheckOk = [](bool showMessage) { return AQDaqTypeCheckOk(showMessage); };
  h.aqChangeADType = [](int16_t type, int16_t channels, bool force) { AQChangeADType(type, channels, force); };
  h.aqGetData = [] {
    const auto values = GetData();
    return Variant::Array(BoundedArray<float>::FromValues(std::vector<float>(values.begin(), values.end())));
  };
  h.rackOperation24 = [] { TolvSetupScreen().StopActivity(); };
  h.rackRestart = [] {
    rack::SetupScreen& rack = TolvSetupScreen();
    rack.SetBusy(false);
    rack.ApplySetup();
    rack.SetBusy(true);
  };
  h.hardware = [] {
    const HardwareState& found = Hardware();
    HardwareDescription d;
    d.adType = Settings().ADType;
    d.present = found.HardwarePresent;
    d.channels = found.HardwareChannels;
    d.maxSampleRate = found.MaxSampleRate;
    d.nimxFullRate = found.NimxFullRate != 0;
    d.boardChannelLimit = found.BoardChannelLimit;
    return d;
  };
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
  // The save of measured data after a run; who started the run changes nothing.
  h.saveDataChecked = [](bool) { SaveDataChecked(); };
}

// The run start drops the jobs queued while it ran (the tick's use of the queue is wired with the
// shell).
void WireJobQueue() { MessenHooks().clearCallStack = [] { CallStack().Clear(); }; }

void WireShellCommands() {
  MainCommandHooks& c = MainCommands();
  c.recalculate = [] { Messen().ReCalculate(kRecalcFull, -1); };
  c.firstCycleHasData = [] { return !Cycles().empty() && Cycles()[0].SampleStep >= 1; };
  c.setCyclesRecorded = [](int32_t cycles) { CyclesRecorded() = cycles; };
  c.recordSimulationData = [] { SaveBinData(); };
  // The toolbar's Save data: the same save of measured data as after a run.
  c.saveDataChecked = [] { SaveDataChecked(); };

  // The phase-shift button and the hardware command's correction of a CDM sensor on both edges.
  c.phaseShift = [] { return MessParameter().PhaseShift.NumberOr(0.0); };
  c.setPhaseShift = [](std::variant<int16_t, double> shift) {
    MessParameter().PhaseShift = std::visit([](auto value) { return Variant(value); }, shift);
  };
  c.cycleEndAngle = [] { return static_cast<int32_t>(EngineCycle().CycleEndAngle); };
  c.cdmPerCycle = [] { return static_cast<double>(MessParameter().CdmPerCycle); };
  c.setCdmPerCycle = [](int32_t pulses) {
    MessParameter().CdmPerCycle = static_cast<int16_t>(std::clamp<int32_t>(pulses, INT16_MIN, INT16_MAX));
  };
  c.cdmBothEdges = [] { return BerechnungsParameter().CdmBothEdges.NumberOr(0) != 0; };
  c.setCdmBothEdges = [](bool on) { BerechnungsParameter().CdmBothEdges = Variant::Bool(on); };

  MainStateInputs& in = StateInputs();
  in.minSpeed = [](int16_t a) { return SpeedOrZero(&GetMinDrehzahl, a); };
  in.maxSpeed = [](int16_t a) { return SpeedOrZero(&GetMaxDrehzahl, a); };

  // The cycle stepping's average view (the rest of the stepping and the close are wired with the shell).
  ShellHooks& s = ShellHook();
  s.blockAverageDue = [] { return EngineState().BlockAverageDue; };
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
  InstallTdcDialog();
}

}  // namespace ignova::app
