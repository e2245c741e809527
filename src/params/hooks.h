// What the program-wide data need of the subsystems built on top of them.
//
// The parameter set is used by the calculations, the engine, the displays and the links, so it cannot
// call them directly. Each member here does nothing (or answers a neutral value) until the owning
// subsystem fills it in at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ignova {

struct ParamsHooks {
  // Display windows and layouts.
  std::function<std::vector<int32_t>()> defaultColors;  // DefaultColors: 65 RGB values (entry 64 is 0)
  std::function<void()> resetLayouts;                   // ResetLayouts: one free record, no window open
  std::function<void()> saveLayoutSetting;              // open windows store their geometry
  std::function<void()> unloadLayouts;                  // close every display window, storing its geometry
  std::function<void()> updateKanaldaten;               // rebuild channel captions from the channel names
  std::function<void(bool, bool, bool)> initLayouts;    // InitLayouts for all records with the three flags
  std::function<void()> closeCursorInfo;                // close the cursor read-out window when it is shown
  std::function<void(int32_t)> rePlotData;              // standard redraw of every window for a cycle index
  // Main window.
  std::function<bool()> averageViewOn;                  // the toolbar's "Average" is pressed
  std::function<void(const std::string&, bool)> addMessage;  // AddMessage(text, show): message window
  // Parameter dialog.
  std::function<void(int16_t, bool)> openParameterDialog;  // frmParameter_Init(page, CancelAllowed)
  // Acquisition link.
  std::function<bool()> acquisitionLinkActive;          // AQLinkActive
  std::function<void()> startNewRackConfiguration;      // rack configuration screen: new configuration
  // Calculations.
  std::function<void()> bindAnalysisControls;           // AnalysisArray, AnalysisDSP, AnalysisStat
  // Program settings (default folders and customer project mode).
  std::function<std::filesystem::path()> dataPath;      // DataPath
  std::function<std::filesystem::path()> exportPath;    // ExportPath
  std::function<std::filesystem::path()> setupPath;     // SetupPath
  std::function<bool()> showZEL;                        // ShowZEL
  // The global-header editor's window: frmEditGlobalHeader_Init(mode) once the editor did not confirm
  // without it (modal in modes 0 and 1, not blocking in mode 2).
  std::function<void(int16_t mode)> showHeaderEditor = [](int16_t) {};

  ParamsHooks();
};

ParamsHooks& ParamHooks();

}  // namespace ignova
