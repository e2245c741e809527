// Where the program's start-up, close and main window call into the link and the clock module.
#pragma once

#include "acquisition/acquilon_link.h"

#include <functional>

namespace ignova {

// Start-up: frmAcquilon_Init, and a second time when the first try failed (not after the user was told
// the software is too old). `beforeSecondTry` runs between the tries.
LinkStartOutcome StartAcquisitionLink(const std::function<void()>& beforeSecondTry = {},
                                      FrmAcquilon& link = frmAcquilon());

// Program close, after the display windows: while a clock module is present switches it off, releases
// the acquisition software while the link runs, and while the module is present saves "Sensors.ini".
// Each step runs even when the one before failed.
void CloseAcquisition();

// The rescan entry m_TXRead (only while "Start" is enabled and the module is absent): detects the module
// again; when it is now present the sensor that fits the parameter set's sensor type becomes active.
// Then the sensor panel is refreshed.
void RescanClockModule();

// The clock-module dialogs may open: the module is present and no run is in progress.
bool ClockModuleDialogsAllowed();
// m_TXOptions and a click on status panel 3; m_TXParameter and a click on status panel 4.
void OpenTXOptions();
void OpenTXSettings();
// A click on a status-bar panel (1-based position): 3 opens the options, 4 the settings.
void OnStatusPanelClick(int panel);

}  // namespace ignova
