// What the acquisition link and the clock module need of the parameter records, the engine, the display
// windows and the main window, reached through replaceable functions until those are wired in. Every
// member has a neutral default, so the link runs (and is tested) without them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ignova {

// Placement of the embedded acquisition software, stored with every parameter file.
struct AQWindowPlacement {
  int16_t AQWindowLeft = 0;      // twips
  int16_t AQWindowTop = 3000;
  int16_t AQWindowWidth = 8000;
  int16_t AQWindowHeight = 4550;
  int16_t AQWindowState = 0;     // 0 normal, 1 minimised, 2 maximised
  int16_t AQDisplayMode = 0;
  int16_t AQFullScreen = 1;
};

struct AcquisitionHooks {
  // Program settings ("Ignova.ini", read at start-up).
  std::function<bool()> AQEnabled = [] { return false; };
  std::function<bool()> DebugMode = [] { return false; };
  std::function<bool()> TXDebug = [] { return false; };
  std::function<std::string()> ADType = [] { return std::string("DEMO"); };

  // Parameter records.
  std::function<int32_t()> CdmPerCycle = [] { return 3600; };   // MessParameter.CdmPerCycle
  std::function<int32_t()> TriggerPulses = [] { return 0; };    // MessParameter.TriggerPulses, empty = 0
  std::function<void(int32_t)> SetTriggerPulses = [](int32_t) {};
  std::function<int32_t()> EngineType = [] { return 0; };       // MotorData.EngineType, 0 four-stroke
  std::function<int32_t()> SensorType = [] { return 0; };       // MessParameter.SensorType
  std::function<void(int32_t)> SetSensorType = [](int32_t) {};
  // MotorGeometry.AQChannelCount = 0 and the three AcquisitionChannels arrays back to one empty element.
  std::function<void()> ResetAcquisitionChannels = [] {};
  // The seven placement values inside AcquisitionChannels. The default keeps them here.
  std::function<AQWindowPlacement()> LoadWindowPlacement;
  std::function<void(const AQWindowPlacement&)> StoreWindowPlacement;

  // Engine and main window state.
  std::function<bool()> StartEnabled = [] { return true; };     // the toolbar's "Start": no run in progress

  // Main window.
  // The message window's AddMessage(text, show). Default: the program log.
  std::function<void(const std::string&, bool)> AddMessage;
  // Menu entries by control name: "TolvConfig", "ComPort", "Acquilon", "m_TXParameter", "m_TXOptions",
  // "m_TXRead".
  std::function<void(const std::string&, bool)> ShowMenuEntry = [](const std::string&, bool) {};
  // The toolbar "Toolbar1" and the five top-level menus "hm_Datei", "hm_Einstellungen", "hm_Programme",
  // "hm_Extras", "Fenster" (disabled during configuration mode).
  std::function<void(bool)> EnableMainToolbar = [](bool) {};
  std::function<void(bool)> EnableMainMenus = [](bool) {};
  // The main window as a whole (the rack window disables it while it is open).
  std::function<void(bool)> EnableMainWindow = [](bool) {};
  // Width of a status-bar panel (1-based position) in twips.
  std::function<void(int, int)> SetStatusPanelWidth = [](int, int) {};
  // The sensor panel of the status bar: its text (empty: keep the main window's own) and its tooltip.
  std::function<void(const std::string&, const std::string&)> SetSensorPanel = [](const std::string&, const std::string&) {};
  // The main window's inner width and height and its toolbar's height, in twips (centring).
  std::function<int()> MainInnerWidthTwips = [] { return 0; };
  std::function<int()> MainInnerHeightTwips = [] { return 0; };
  std::function<int()> MainToolbarHeightTwips = [] { return 0; };

  // Display windows.
  std::function<void()> HideAllLayouts = [] {};
  std::function<void()> ShowAllLayouts = [] {};

  // The hardware detection with the engine's driver (DetectHardware); the parameter dialog
  // (frmParameter_Init(page, 0)).
  std::function<void()> DetectHardware = [] {};
  std::function<void(int16_t page)> ShowParameterDialog = [](int16_t) {};

  // Windows of this subsystem: modal, returning when closed.
  std::function<void()> ShowHardwareDialog = [] {};             // frmHardwareSettings_init
  std::function<void()> ShowComPortDialog = [] {};              // frmComPort_init

  // Procedures of this subsystem reached from the link; wired to their implementations.
  std::function<void()> AddSLMChannelsInConfigMode = [] {};     // channel exchange
  std::function<void()> InitSetupScreen = [] {};                // module rack set-up control
  std::function<void()> ShowTXOptions = [] {};                  // routing dialog frmTXOptions
  std::function<void()> ShowTXSettings = [] {};                 // settings dialog frmTXSettings
};

// The hooks the program installed; members left empty fall back to their neutral default.
AcquisitionHooks& AcqHooks();

// Messages for the user: AcqHooks().AddMessage, or the program log when none is installed.
void AcquisitionMessage(const std::string& text, bool show);
AQWindowPlacement LoadWindowPlacement();
void StoreWindowPlacement(const AQWindowPlacement& placement);

// Back to the neutral defaults (tests).
void ResetAcquisitionHooks();

}  // namespace ignova
