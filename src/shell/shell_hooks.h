// What the program close, the cycle stepping, the job queue and the data grids need of the subsystems
// above the shell: the measurement engine, the files, the display windows, the acquisition link and the
// display-settings dialog. Each owner fills its members when the program is wired together; until then
// every member does nothing or gives a neutral answer (no cycle, no channel, no cursor window).
#pragma once

#include "shell/grid_columns.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ignova {

struct ShellHooks {
  // ---- Program close ----
  // Messen.StopScope(mode); the close passes 2 (no re-ordering, recalculation or saving).
  std::function<void(int16_t mode)> stopScope = [](int16_t) {};
  // SaveData(isSetup, isAutosave, no file name, dialog allowed). Whether a data file was stored is read
  // from Program().DataUnsaved afterwards (the save clears it once the cycles are written).
  std::function<void(bool isSetup, bool isAutosave)> saveData = [](bool, bool) {};
  // An unattended close: measured cycles not yet stored go to a new data file of their own, as before
  // the repeat guard ends the program.
  std::function<void()> saveUnsavedCycles = [] {};
  // UnloadLayouts: every display window stores its geometry into its layout record and closes.
  std::function<void()> unloadLayouts = [] {};
  // InitLayouts with no window index and the flags true, false, false.
  std::function<void()> initLayouts = [] {};
  // Closes the engine's acquisition driver object (nothing when it was never created).
  std::function<void()> closeDriver = [] {};
  // Releasing the program-wide objects that other subsystems own: the engine, the export object, the
  // host link (its serial port closes with the process) and the references to the analysis controls.
  std::function<void()> releaseMessen = [] {};
  std::function<void()> releaseImpEx = [] {};
  std::function<void()> releasePHost = [] {};
  std::function<void()> releaseAnalysisControls = [] {};
  // Acquisition link: AQLinkActive, switching the clock module off (AQSetTachyxOff), closing the
  // acquisition software's window (ends the link) and writing "Sensors.ini" (SaveSensors).
  std::function<bool()> aqLinkActive = [] { return false; };
  std::function<void()> tachyxOff = [] {};
  std::function<void()> unloadAcquisitionWindow = [] {};
  std::function<void()> saveSensors = [] {};
  // Ends the process once the main window is gone. Default: QuitApplication.
  std::function<void()> endProcess;

  // ---- Cycle stepping and average view ----
  // CurrentCycle, MessParameter.ScopeBuffer (N) and BlockAverageDue. CyclesRecorded is read through
  // StateInputs().cyclesRecorded, which the menu state shares.
  std::function<int32_t()> currentCycle = [] { return 0; };
  std::function<void(int32_t)> setCurrentCycle = [](int32_t) {};
  std::function<int32_t()> scopeBuffer = [] { return 0; };
  std::function<bool()> blockAverageDue = [] { return false; };
  // Messen.RePlotData(cycle, 2, "", 4, false): every open display window and the buffer-position panel.
  std::function<void(int32_t cycle)> rePlotData = [](int32_t) {};
  // Messen.ReCalculate(1, -1): brings the block average up to date.
  std::function<void()> reCalculateBlockAverage = [] {};
  // The cursor read-out window frmCursorInfo: visible?, and MoveCursor(0, 0), which only rewrites the
  // read-out for the current cycle.
  std::function<bool()> cursorInfoVisible = [] { return false; };
  std::function<void()> refreshCursorInfo = [] {};

  // ---- Deferred job queue ----
  // frmGraphSettings_Init(layoutIndex, kind (1 diagram, 2 table), 0, "c:\dummy.asc"): modal, returns
  // when the dialog has closed.
  std::function<void(int16_t layoutIndex, int16_t kind)> showGraphSettings = [](int16_t, int16_t) {};

  // ---- Data grids ----
  // HardwareChannels of the detected A/D hardware.
  std::function<int16_t()> hardwareChannels = [] { return int16_t{0}; };
  // AQGetAvailChannelList: the list is empty on entry; while the link is enabled the acquisition link
  // adds one entry (stored value and shown text) per channel the acquisition software offers.
  std::function<void(std::vector<GridValueItem>& items)> availableChannels = [](std::vector<GridValueItem>&) {};

  ShellHooks();
};

ShellHooks& ShellHook();

}  // namespace ignova
