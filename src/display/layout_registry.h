// The display-window registry: the layout array `Layouts` (params/layout_records.h) together with the open
// window of each record, found by the record index in the window's Tag.
//
// Invariants kept here and by the build (init_layouts.h): the array holds at least one record; the free
// record (Name "FREI") has no window; record i has at most one open window, tagged i.
#pragma once

#include "display/display_window.h"

#include <cstdint>

namespace ignova {

// The open display window whose Tag is `index`; nullptr when none is open.
DisplayWindow* FindLayout(int32_t index);

// Adds a record for a new diagram (1), result table (2) or bar chart (3), opens the display-settings
// dialog for it, drops it again when the dialog is cancelled and shows its window when confirmed.
void AddLayout(int32_t kind);

// Removes record `index`: unloads its window, moves the later records down (re-tagging their windows) and
// rebuilds. The sole remaining record is not removed but becomes the free record. Failures are skipped.
void RemoveLayout(int32_t index);

// Replaces all records by one free record and closes all display windows.
void ResetLayouts();

// Keeps the export ranges of ExportLayout inside the measurement window and the cycle buffer.
void UpdateWindowRange();

// Loops over the windows of all records.
void SaveLayoutSetting();       // every window stores its geometry ("Saveonly")
void UnloadLayouts();           // every window stores its geometry and closes ("UnloadAndSave")
void StartMeasureAllLayouts();  // "StartMeasure"; failures reach the caller
void StopMeasureAllLayouts();   // "StopMeasure"; failures reach the caller
void HideAllLayouts();          // remembers a maximised window, hides all
void ShowAllLayouts();          // shows all, the acquisition and message windows, restores the maximised one

// The maximised window remembered between HideAllLayouts and ShowAllLayouts (state 0 or 2, record index).
int16_t HiddenWindowState();
int16_t HiddenMaxIndex();

// The recalculation of all stored cycles hides every display window before it starts (a cycles diagram
// loses its points and gets the X range of the recorded cycles) and shows each again at its end.
void HideLayoutsForRecalculation();
void ShowLayoutsAfterRecalculation();

}  // namespace ignova
