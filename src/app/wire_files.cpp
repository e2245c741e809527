// Wiring of the parameter and data files: the caption and recent-file lists, the autosave file at
// start-up and close, the File-menu commands, the repeat guard's rescue save, and what the files need of
// the display windows, the calculations and the crank-angle sensor table.
#include "app/wiring.h"

#include "acquisition/sensor_record.h"
#include "acquisition/sensor_table.h"
#include "calc/result_kinds.h"
#include "display/layout_registry.h"
#include "display/window_geometry.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "params/file_hooks.h"
#include "params/graph_files.h"
#include "params/header_editor.h"
#include "params/hooks.h"
#include "params/load_data.h"
#include "params/reload_setup.h"
#include "params/new_parameter_set.h"
#include "params/project_record.h"
#include "params/save_data.h"
#include "params/stored_text.h"
#include "params/ui/header_editor_window.h"
#include "shell/errors.h"
#include "shell/main_caption.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/shell_hooks.h"
#include "shell/startup.h"

namespace ignova::app {
namespace {

// Cycles kept because the program must end go to their file in time order, as a user's stop leaves them:
// the close stops a run without ordering the ring, and the repeat guard may end the program in the middle
// of one. The ring is put in order without the recalculation a stop adds, which would let messages run
// while the program ends; should the ordering fail, the cycles are kept as they are.
void SaveUnsavedCyclesInTimeOrder() {
  if (Program().DataUnsaved && MessenExists()) {
    try {
      OrderRing(Messen(), false);
    } catch (...) {
    }
  }
  SaveUnsavedCyclesForExit();
}

void WireCaptionAndCommands() {
  InstallMainCaption();
  CaptionInputs().projectPlant = [] { return TextOf(ZELProject().Plant); };
  CaptionInputs().projectCompression = [] { return TextOf(ZELProject().Compression); };

  StartupHooks& s = Startup();
  s.GetVersionString = GetVersionString;
  s.LoadAutosave = [] { LoadAutosave(); };

  MainCommandHooks& c = MainCommands();
  c.loadData = [](bool isSetup, const std::filesystem::path& file) { LoadData(isSetup, false, file, true, true); };
  c.saveDataAs = [](bool isSetup) { SaveData(isSetup, false, std::string(), false); };
  c.newParameterSet = [] { NewParameterSet(false); };
  c.reloadCurrentSetup = [] { ReloadCurrentSetup(); };
  c.loadGraphs = [] { LoadGraphs(); };
  c.saveGraphs = [] { SaveGraphs(); };
  // The global-header editor: the logic decides whether its window is shown.
  c.editGlobalHeader = [](int16_t mode) { EditGlobalHeader(mode); };
  ParamHooks().showHeaderEditor = [](int16_t mode) { frmEditGlobalHeader_Init(mode); };

  // The close procedure: the data file after its store question, and the autosave file.
  ShellHook().saveData = [](bool isSetup, bool isAutosave) { SaveData(isSetup, isAutosave, std::string(), false); };

  SetBeforeForcedExitHook([] { SaveUnsavedCyclesInTimeOrder(); });
  ShellHook().saveUnsavedCycles = [] { SaveUnsavedCyclesInTimeOrder(); };
}

// What the loader and the saver ask of the display windows and the calculations.
void WireDisplayAndCalculations() {
  DataFileHooks& f = FileHooks();
  f.storeMainWindowSize = [] { StoreMainWindowSize(); };
  f.scaleLayoutsToWindow = [] { ScaleLayoutsToWindow(); };
  f.updateWindowRange = [](bool) { UpdateWindowRange(); };
  f.initResultKindTable = [] { InitResultKindTable(0); };
}

void WireSensorTable() {
  DataFileHooks& f = FileHooks();
  f.findSensor = [](const std::string& name) { return FindSensor(name); };
  f.sensorRecord = [] {
    ByteSensorRecordWriter writer;
    PutSensorRecord(writer);
    return writer.bytes();
  };
  f.getSensorRecord = [](std::string_view stored) {
    ByteSensorRecordReader reader(stored);
    GetSensorRecord(reader);
  };
  f.setActiveSensorClock = [](int32_t pulsesPerCycle, bool keepMultiplier) {
    SensorTableState& table = SensorTable();
    if (table.Sensors.empty()) return;
    SensorDef& sensor = table.Sensors[static_cast<size_t>(FindSensor(table.ActiveSensorName))];
    sensor.CdmCount = pulsesPerCycle;
    if (!keepMultiplier) sensor.CDM_Multiplier = 0;
    sensor.CDM_Divider = 1;
  };
}

}  // namespace

void WireFiles() {
  WireCaptionAndCommands();
  WireDisplayAndCalculations();
  WireSensorTable();
}

}  // namespace ignova::app
