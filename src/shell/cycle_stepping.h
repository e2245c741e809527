// Moving through the cycle buffer and switching the displays between the selected cycle and the block
// average: the main window's NextCycle, PreviousCycle, FirstCycle, LastCycle and ToggleCycleAverage.
//
// The toolbar buttons "Erster", "Zurück", "Vor" and "Letzter" are the navigation state: each operation
// does nothing while its own button is disabled and leaves them consistent with the new position; the
// check button "Average" pressed means the displays show the block average (record N of the buffer).
// Every operation redraws the display windows through RePlotData; the stepping operations also refresh
// the cursor read-out window when it is visible.
#pragma once

#include <cstdint>

namespace ignova {

// Forward or back by `step` (1 or 10), clamped to 0 and to the last reachable cycle, the smaller of
// CyclesRecorded and N - 1.
void NextCycle(int16_t step);
void PreviousCycle(int16_t step);
void FirstCycle();
void LastCycle();
// From the menu (fromToolbar false) the Average button is flipped first; from the toolbar it has already
// changed its own value.
void ToggleCycleAverage(bool fromToolbar);

}  // namespace ignova
