/*
 * Lets the parameter code, the acquisition link and the main window read and write settings and
 * parameter records through callbacks, without including each other's headers. The records are
 * fetched anew at each call, so a newly loaded parameter set takes effect without wiring again.
 * Fields held as a Variant are read with 0 as the fallback for one without a number.
 */
#include "app/wiring.h"

#include "acquisition/acquisition_hooks.h"
#include "engine/engine_wiring.h"
#include "params/cycle_records.h"
#include "params/hooks.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/messages.h"
#include "shell/program_settings.h"
#include "shell/startup.h"

namespace ignova::app {
namespace {

void WireParamHooks() {
  ParamsHooks& h = ParamHooks();
  h.averageViewOn = [] { return AveragePressed(); };
  h.addMessage = [](const std::string& text, bool show) { AddMessage(text, show); };
  h.dataPath = [] { return Settings().DataPath; };
  h.exportPath = [] { return Settings().ExportPath; };
  h.setupPath = [] { return Settings().SetupPath; };
  h.showZEL = [] { return Settings().ShowZEL; };
}

// What the acquisition link reads and writes of the parameter records.
void WireAcquisitionRecords() {
  AcquisitionHooks& h = AcqHooks();
  h.CdmPerCycle = [] { return static_cast<int32_t>(MessParameter().CdmPerCycle); };
  h.TriggerPulses = [] { return static_cast<int32_t>(MessParameter().TriggerPulses.NumberOr(0)); };
  // The record keeps the count as a 16-bit Variant, so the pulses must lie between -32768 and
  // 32767 to read back unchanged. The same holds for SetSensorType.
  h.SetTriggerPulses = [](int32_t pulses) { MessParameter().TriggerPulses = Variant(static_cast<int16_t>(pulses)); };
  h.EngineType = [] { return static_cast<int32_t>(MotorData().EngineType.NumberOr(0)); };
  h.SensorType = [] { return static_cast<int32_t>(MessParameter().SensorType.NumberOr(0)); };
  h.SetSensorType = [](int32_t type) { MessParameter().SensorType = Variant(static_cast<int16_t>(type)); };
  // The channel count sits in the geometry record and the lists in the acquisition channel record.
  // They are reset together so that the count never refers to names, types or infos of the
  // previous channels.
  h.ResetAcquisitionChannels = [] {
    MotorGeometry().AQChannelCount = Variant(int16_t{0});
    AcquisitionChannelsRecord& a = AcquisitionChannels();
    a.ChannelName.ReDim(0, 0);
    a.ChannelType.ReDim(0, 0);
    a.ChannelInfo.ReDim(0, 0);
  };
  h.LoadWindowPlacement = [] {
    const AcquisitionChannelsRecord& a = AcquisitionChannels();
    AQWindowPlacement p;
    p.AQWindowLeft = a.AQWindowLeft;
    p.AQWindowTop = a.AQWindowTop;
    p.AQWindowWidth = a.AQWindowWidth;
    p.AQWindowHeight = a.AQWindowHeight;
    p.AQWindowState = a.AQWindowState;
    p.AQDisplayMode = a.AQDisplayValue1;
    p.AQFullScreen = a.AQDisplayValue2;
    return p;
  };
  // Mirror of LoadWindowPlacement: the same seven fields, with the display mode in AQDisplayValue1
  // and full screen in AQDisplayValue2. A field added to one side needs its counterpart in the
  // other, or it is lost between storing and loading.
  h.StoreWindowPlacement = [](const AQWindowPlacement& p) {
    AcquisitionChannelsRecord& a = AcquisitionChannels();
    a.AQWindowLeft = p.AQWindowLeft;
    a.AQWindowTop = p.AQWindowTop;
    a.AQWindowWidth = p.AQWindowWidth;
    a.AQWindowHeight = p.AQWindowHeight;
    a.AQWindowState = p.AQWindowState;
    a.AQDisplayValue1 = p.AQDisplayMode;
    a.AQDisplayValue2 = p.AQFullScreen;
  };
}

// What the main window's menu rules and status bar read of the records.
void WireStateInputs() {
  MainStateInputs& in = StateInputs();
  in.cyclesRecorded = [] { return CyclesRecorded(); };
  // No value means there is no current cycle, which differs from a resolution of 0. With 5 cycles
  // the indices 0 to 4 are valid; -1, 5 or an empty list give nullopt.
  in.currentCycleResolution = []() -> std::optional<float> {
    const auto& cycles = Cycles();
    const int32_t i = CurrentCycle();
    if (i < 0 || i >= static_cast<int32_t>(cycles.size())) return std::nullopt;
    return cycles[static_cast<size_t>(i)].Resolution;
  };
  in.simulationOn = [] { return MessParameter().SimulationOn.NumberOr(0); };
  in.sensorType = [] { return static_cast<int32_t>(MessParameter().SensorType.NumberOr(0)); };
  in.resolutionIndex = [] { return MessParameter().ResolutionIndex; };
  Startup().ResetZELProject = [] { ResetZELProject(); };
  // Only the number 1 counts as on here, whereas the state input above hands out the stored number
  // itself.
  Startup().SimulationOn = [] { return MessParameter().SimulationOn.NumberOr(0) == 1; };
}

}  // namespace

void WireParams() {
  WireParamHooks();
  WireAcquisitionRecords();
  WireStateInputs();
}

void WireEngine() { ConnectEngineToShell(); }

}  // namespace ignova::app
