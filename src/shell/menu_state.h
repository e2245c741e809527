// Which menu entries and toolbar buttons of the main window may be used in the idle, analysis and run
// states. One pass brings them all into line; it is called whenever a run starts or ends, a file was
// loaded, the set-up was reloaded or a new parameter set was made.
#pragma once

namespace ignova {

// `idle`: no run is active. `analysisMode`: the cycle buffer holds the cycles of a loaded data file.
// Menu entries are set first, then the toolbar. A control that does not exist raises Error
// (kElementNotFound) to the caller's guarded procedure; what was set before keeps its new value.
void SetMenuState(bool idle, bool analysisMode);

}  // namespace ignova
