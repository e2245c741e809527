// The commands behind the main window's menu entries, toolbar buttons and status panels.
//
// The window only maps its controls to RunMenuCommand / RunToolbarCommand / RunButtonMenuCommand /
// RunStatusPanelClick; the commands' own guards and steps live here, so they run and are tested without
// a display. What a command asks of another subsystem goes through MainCommands(): each subsystem fills
// its members when it starts; until then a member does nothing (answers false), except closeApp, which
// ends the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ignova {

// Ends the program through the application's event loop; true.
bool QuitApplication();

enum class ArrangeKind { TileVertical, TileHorizontal, Cascade, ArrangeIcons };

struct MainCommandHooks {
  // Display windows and layouts.
  std::function<void(int16_t kind)> addLayout = [](int16_t) {};  // AddLayout: 1 diagram, 2 result table
  std::function<void()> resetLayouts = [] {};
  std::function<void()> hideAllLayouts = [] {};
  std::function<void()> showAllLayouts = [] {};
  std::function<void()> showCursor = [] {};

  // Parameter set and files.
  std::function<void()> newParameterSet = [] {};  // NewParameterSet(false)
  // LoadData(isSetup, IsAutosave false, ReadLayouts true, file, RestoreSetup true, RebuildDisplays true);
  // an empty file shows the open dialog.
  std::function<void(bool isSetup, const std::filesystem::path& file)> loadData =
      [](bool, const std::filesystem::path&) {};
  std::function<void(bool isSetup)> saveDataAs = [](bool) {};  // SaveData(isSetup, false, "", false)
  std::function<void()> saveDataChecked = [] {};  // the save of measured data with its header step
  std::function<void()> loadGraphs = [] {};
  std::function<void()> saveGraphs = [] {};
  std::function<void()> reloadCurrentSetup = [] {};  // Return to Measure
  std::function<void()> recordSimulationData = [] {};  // SaveBinData
  std::function<void(int16_t mode)> editGlobalHeader = [](int16_t) {};  // 1 entry mode, 0 definition mode
  std::function<void()> showProject = [] {};  // frmZEL_Project_Init
  std::function<void()> showCompare = [] {};  // frmZEL_Compare_Init
  // MessParameter.PhaseShift and the engine's cycle end angle (360 four-stroke, 180 otherwise).
  std::function<double()> phaseShift = [] { return 0.0; };
  std::function<void(std::variant<int16_t, double>)> setPhaseShift = [](std::variant<int16_t, double>) {};
  std::function<int32_t()> cycleEndAngle = [] { return 360; };
  // MessParameter.CdmPerCycle and BerechnungsParameter.CdmBothEdges, for the hardware command.
  std::function<double()> cdmPerCycle = [] { return 0.0; };
  std::function<void(int32_t)> setCdmPerCycle = [](int32_t) {};
  std::function<bool()> cdmBothEdges = [] { return false; };
  std::function<void(bool)> setCdmBothEdges = [](bool) {};

  // Program close.
  // CloseApp: true when the program ends, false when the user kept it open. Until the close procedure
  // is filled in, closing ends the program at once.
  std::function<bool()> closeApp = QuitApplication;

  // Parameter dialog: frmParameter_Init(page, CancelAllowed).
  std::function<void(int16_t page, bool cancelAllowed)> showParameterDialog = [](int16_t, bool) {};

  // Measurement engine.
  std::function<void(std::optional<int16_t> mode)> startScope = [](std::optional<int16_t>) {};  // nothing: scope
  std::function<bool()> scopeOn = [] { return false; };
  std::function<void()> changeToStream = [] {};
  std::function<void()> requestStop = [] {};  // StopRequest = true
  std::function<bool()> firstCycleHasData = [] { return false; };  // valid count of Cycles(0) > 0
  std::function<void()> recalculate = [] {};  // ReCalculate(0, -1)
  std::function<void()> showTdcDialog = [] {};  // shows frmOTBestimmung non-modal
  std::function<void(int32_t)> setCyclesRecorded = [](int32_t) {};

  // Cycle stepping and average view.
  std::function<void()> firstCycle = [] {};
  std::function<void()> lastCycle = [] {};
  std::function<void(int16_t step)> previousCycle = [](int16_t) {};
  std::function<void(int16_t step)> nextCycle = [](int16_t) {};
  std::function<void(bool fromToolbar)> toggleCycleAverage = [](bool) {};

  // Acquisition link and crank-angle clock.
  std::function<bool()> aqLinkActive = [] { return false; };
  std::function<void()> aqRunAsConfig = [] {};
  std::function<void()> showRackConfig = [] {};  // frmTolvconfig_init
  std::function<bool()> showComPortDialog = [] { return false; };  // frmComPort_init: ComPortChanged
  std::function<void()> setAcquisitionComPort = [] {};
  std::function<void()> aqHardwareScreen = [] {};  // AQSETHardwareScreen
  std::function<bool()> showHardwareSettings = [] { return false; };  // ShowHardwareSettings: HardwareTypeChanged
  std::function<void()> showTxOptions = [] {};  // frmTXOptions, modal
  std::function<void()> showTxSettings = [] {};  // frmTXSettings, modal
  std::function<void()> readActTachyx = [] {};  // AQReadActTachyx: sets Program().TachyxActive
  std::function<std::string(int index)> sensorName = [](int) { return std::string(); };  // Sensors(index).Name
  std::function<void(const std::string&)> setActiveSensorName = [](const std::string&) {};
  std::function<void()> setTxStatusbar = [] {};  // mdi.SetTXStatusbar: panel 3
  std::function<void()> readTachyxStatus = [] {};  // AQReadStatusTachyx

  // Test-bed coupling and result output.
  std::function<void()> showResultOutput = [] {};  // frmResultatausgabe_init

  // Display settings and export.
  std::function<void()> showExportSettings = [] {};  // frmGraphSettings_Init(-1, 3, 0, "c:\dummy.asc")
  std::function<void()> defineDefaultExport = [] {};  // frmGraphSettings_Init(-2, 3, 0, "c:\dummy.asc")
  std::function<void()> showColors = [] {};  // frmColors_Init(true)

  // Shell: options dialog and About window.
  std::function<void()> showOptions = [] {};  // frmOptionen_Init
  std::function<void()> showAbout = [] {};  // ShowAbout(FillOnly false)

  // Filled by the main window itself.
  std::function<void(ArrangeKind)> arrangeWindows = [](ArrangeKind) {};
  std::function<void()> showPerformanceWindow = [] {};
  std::function<void()> showMessageWindow = [] {};
  std::function<void()> showHelpContents = [] {};
};

MainCommandHooks& MainCommands();

// Runs the command of a menu entry (control name, index of a control array). False when the entry has no
// command. Failures of the operations called reach the caller.
bool RunMenuCommand(std::string_view name, int index = 0);
// Runs the command of a toolbar button; the key is compared without letter case. False for a key without
// a command (SCHENK_MODE pressed on its face, a placeholder).
bool RunToolbarCommand(std::string_view key);
// An entry of a button's drop-down menu (SCHENK_MODE: "CONT", "SINGLE", without letter case).
bool RunButtonMenuCommand(std::string_view buttonKey, std::string_view itemKey);
// A click on status panel 1..7.
void RunStatusPanelClick(int panel);
// The user's close request (close box, system menu): true when the window may close. Refused (with a
// message line) while the TDC dialog is open or inside an operation on the cycle buffer that lets
// messages run; the user closes once it has ended.
bool RequestMainWindowClose();

// The phase shift after `current` (C43): 0, E/2, E, 3E/2 with the half-cycle setting, else 0, E.
std::variant<int16_t, double> NextPhaseShift(double current, int32_t cycleEndAngle, bool halfCycle);

}  // namespace ignova
