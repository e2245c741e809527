/*
 * Brings the acquisition link up and down and connects the main window's clock-module entries to
 * it. Start-up tries the link at most twice; closing runs its steps one after another, each with
 * its own error guard. A rescan updates the shared program state and the sensor table before it
 * refreshes the status bar, and the dialog entries consult that same state before they open
 * anything.
 */
#include "acquisition/acquisition_entries.h"

#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensor_table.h"
#include "acquisition/sensors_ini.h"
#include "acquisition/tachyx_status.h"
#include "shell/log.h"
#include "shell/program.h"
#include "shell/prompt.h"

namespace ignova {

LinkStartOutcome StartAcquisitionLink(const std::function<void()>& beforeSecondTry, FrmAcquilon& link) {
  const LinkStartOutcome first = link.frmAcquilon_Init();
  if (first != LinkStartOutcome::Failed) return first;
  if (beforeSecondTry) beforeSecondTry();
  return link.frmAcquilon_Init();
}

void CloseAcquisition() {
  // An exception ends only its own step: it is logged under the step's name and the next step
  // still runs.
  const auto step = [](const char* source, const std::function<void()>& call) {
    try {
      call();
    } catch (const std::exception& e) {
      WriteLog(e.what(), source, 0);
    }
  };
  // Read once before the switch-off, so the save at the end depends on the state at entry.
  const bool modulePresent = Program().TachyxActive;
  if (modulePresent) step("CloseApp AQSetTachyxOff", [] { frmAcquilon().AQSetTachyxOff(); });
  if (frmAcquilon().AQLinkActive()) step("CloseApp Unload frmAcquilon", [] { frmAcquilon().Unload(); });
  // Without a module the table cannot have changed since start-up: every change that needs no module
  // is written to the file at once.
  if (modulePresent) step("CloseApp SaveSensors", [] { SaveSensors(); });
}

void RescanClockModule() {
  if (!AcqHooks().StartEnabled() || Program().TachyxActive) return;
  UI().SetBusyPointer(true);
  frmAcquilon().AQReadActTachyx();
  SensorTableState& table = SensorTable();
  // The size check comes before the fixed positions 0 to 2 are used; with the module still absent,
  // position 0 becomes active.
  if (table.Sensors.size() >= kFixedSensorCount) {
    size_t index = 0;
    if (Program().TachyxActive) {
      switch (AcqHooks().SensorType()) {
        case 1: index = 2; break;
        case 2: index = 1; break;
        default: index = 0; break;
      }
    }
    table.ActiveSensorName = table.Sensors[index].Name;
  }
  SetTXStatusbar();
  UI().SetBusyPointer(false);
}

bool ClockModuleDialogsAllowed() { return Program().TachyxActive && AcqHooks().StartEnabled(); }

void OpenTXOptions() {
  if (ClockModuleDialogsAllowed()) AcqHooks().ShowTXOptions();
}

void OpenTXSettings() {
  if (ClockModuleDialogsAllowed()) AcqHooks().ShowTXSettings();
}

void OnStatusPanelClick(int panel) {
  if (panel == 3) OpenTXOptions();
  if (panel == 4) OpenTXSettings();
}

}  // namespace ignova
