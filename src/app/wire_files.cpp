// Wiring of the parameter and data files: the caption and recent-file lists, the autosave file at
// start-up and close, the File-menu commands, the repeat guard's rescue save, and what the files need of
// the program settings and the crank-angle sensor table.
#include "app/wiring.h"

#include "acquisition/sensor_record.h"
#include "acquisition/sensor_table.h"
#include "params/file_hooks.h"
#include "params/hooks.h"
#include "params/load_data.h"
#include "params/project_record.h"
#include "params/save_data.h"
#include "params/stored_text.h"
#include "params/unsaved_data.h"
#include "shell/errors.h"
#include "shell/main_caption.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/startup.h"

namespace ignova::app {
namespace {

// A folder setting that start-up has not read yet falls back to the default under the program folder.
std::filesystem::path Folder(const std::filesystem::path& setting, const char* fallback) {
  return setting.empty() ? Program().ProgramFolder / fallback : setting;
}

void WireShell() {
  InstallMainCaption();
  CaptionInputs().projectPlant = [] { return TextOf(ZELProject().Plant); };
  CaptionInputs().projectCompression = [] { return TextOf(ZELProject().Compression); };

  StartupHooks& s = Startup();
  s.GetVersionString = GetVersionString;
  s.LoadAutosave = [] { LoadAutosave(); };

  MainCommandHooks& c = MainCommands();
  c.loadData = [](bool isSetup, const std::filesystem::path& file) { LoadData(isSetup, false, file, true, true); };
  c.saveDataAs = [](bool isSetup) { SaveData(isSetup, false, std::string(), false); };
  // Until the close procedure exists: the files' part of it, then the end of the program.
  c.closeApp = [] { return SaveFilesBeforeClose() && QuitApplication(); };

  SetBeforeForcedExitHook([] { SaveUnsavedCyclesForExit(); });
}

void WireSettings() {
  ParamsHooks& p = ParamHooks();
  p.dataPath = [] { return Folder(Settings().DataPath, "Data"); };
  p.exportPath = [] { return Folder(Settings().ExportPath, "Data/Export"); };
  p.setupPath = [] { return Folder(Settings().SetupPath, "Setups"); };
  p.showZEL = [] { return Settings().ShowZEL; };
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
  f.setActiveSensorClock = [](int32_t pulsesPerCycle) {
    SensorTableState& table = SensorTable();
    if (table.Sensors.empty()) return;
    SensorDef& sensor = table.Sensors[static_cast<size_t>(FindSensor(table.ActiveSensorName))];
    sensor.CdmCount = pulsesPerCycle;
    sensor.CDM_Multiplier = 0;
    sensor.CDM_Divider = 1;
  };
}

}  // namespace

void WireFiles() {
  WireShell();
  WireSettings();
  WireSensorTable();
}

}  // namespace ignova::app
