// What saving and loading parameter and data files need of the subsystems built on top of the parameter
// set: the display windows, the calculations, the engine, the acquisition link and sensor table, the
// result output, the export and the About window.
//
// Every member has a neutral default. Where the shell already carries the operation in one of its own
// hook tables (MainCommands(), Startup(), StateInputs()), the default forwards there, so the files work
// as soon as that table is wired. The owners fill the rest when the program starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ignova {

// The result-output switches that the loader re-reads from [ResultsOutput] after a parameter or autosave
// file (their owner is the result output).
struct ResultOutputSettings {
  bool Seriell = false;
  bool SeriellControl = false;
  bool Log = false;
  bool AOT = false;
  bool Druckkanaele = false;
  int16_t UseAlternativeSaveName = 0;
  bool Acquilon = false;
  int32_t UseSchenkControlMode = 0;  // kept only while SeriellControl is on
  int16_t SchenkTransferMode = 0;
  bool operator==(const ResultOutputSettings&) const = default;
};

// What the automatic export after a data save did. Failed covers an export the user abandoned or that
// already told the user why it failed.
enum class AutoExportStatus { NotRun, Written, NoChannels, NothingToExport, Failed };
struct AutoExportReport {
  AutoExportStatus status = AutoExportStatus::NotRun;
  std::filesystem::path path;  // the file written (a DIAdem export: its header file)
};

struct DataFileHooks {
  // Display windows and layouts (the others are in ParamHooks()).
  std::function<void()> storeMainWindowSize = [] {};       // main window size into MessParameter
  std::function<void()> scaleLayoutsToWindow = [] {};      // does nothing while SuppressLayoutScaling
  std::function<void(bool isSetup)> updateWindowRange = [](bool) {};

  // Calculations and engine.
  std::function<void()> initResultKindTable;  // default: Startup().InitResultKindTable(false)
  std::function<void()> reCalculate;          // ReCalculate(0, -1); default: MainCommands().recalculate

  // Acquisition link. readAcquisitionSetup fills MotorData().AQSetupBlob with the current set-up of the
  // acquisition software or the module rack; storeAcquisitionSetup hands it back (IsAutosave, and true
  // for the acquisition software, false for the rack).
  std::function<bool()> acquisitionLinkActive;  // default: MainCommands().aqLinkActive
  std::function<void()> readAcquisitionSetup = [] {};
  std::function<void(bool isAutosave, bool toAcquisitionSoftware)> storeAcquisitionSetup = [](bool, bool) {};
  std::function<void()> setTXStatusbar;  // default: MainCommands().setTxStatusbar

  // Crank-angle sensor table.
  std::function<std::string()> activeSensorName;                   // default: StateInputs().activeSensorName
  std::function<void(const std::string&)> setActiveSensorName;    // default: MainCommands().setActiveSensorName
  std::function<std::string(int index)> sensorName;                // "" when there is no such entry
  std::function<int16_t(const std::string&)> findSensor = [](const std::string&) { return int16_t{0}; };
  // The sensor item of a file: encode the sensor in use (PutSensorRecord); take a stored one over
  // (GetSensorRecord). The default encoder writes a neutral definition under the active sensor's name.
  std::function<std::string()> sensorRecord;
  std::function<void(std::string_view stored)> getSensorRecord = [](std::string_view) {};
  // The sensor in use gets this many pulses per cycle and divider 1. Its pulse multiplier stays as the
  // file's sensor definition left it (`keepMultiplier`, a file that carries one) or becomes 0.
  std::function<void(int32_t pulsesPerCycle, bool keepMultiplier)> setActiveSensorClock = [](int32_t, bool) {};

  // Test-bed coupling and result output.
  std::function<void(const ResultOutputSettings&)> applyResultOutputSettings = [](const ResultOutputSettings&) {};
  std::function<void(bool show, bool log)> showSchenkModeButton = [](bool, bool) {};
  std::function<void()> setupAcquilonOutputChannels = [] {};

  // Display settings and export: writes the current data with the default export to `path` without a
  // dialog (frmGraphSettings_Init(-3, 3, 0, path)) and tells what it wrote.
  std::function<AutoExportReport(const std::filesystem::path& path)> autoExport = [](const std::filesystem::path&) {
    return AutoExportReport{};
  };

  // About window: close the start-up splash when it is shown. Default: Startup().HideSplash.
  std::function<void()> hideSplash;

  DataFileHooks();
};

DataFileHooks& FileHooks();

// The sensor item as the neutral default writes it: layout 3, a plain definition, `name`.
std::string NeutralSensorRecord(const std::string& name);

}  // namespace ignova
