// Which menu entries and toolbar buttons of the main window may be used in the idle, analysis and run
// states. One pass brings them all into line; it is called whenever a run starts or ends, a file was
// loaded, the set-up was reloaded or a new parameter set was made.
#pragma once

#include <string_view>

namespace ignova {

// `idle`: no run is active. `analysisMode`: the cycle buffer holds the cycles of a loaded data file.
// Menu entries are set first, then the toolbar. A control that does not exist raises Error
// (kElementNotFound) to the caller's guarded procedure; what was set before keeps its new value.
void SetMenuState(bool idle, bool analysisMode);

// The menu entries (by name, every index) and toolbar buttons (by key, in any case) that start, stop,
// recalculate, load, save or resize the cycle buffer, or step through it: while an operation on the
// cycle buffer runs (shell/buffer_operation.h) the main window does not offer them, whatever state the
// program set for them, and a command of theirs that comes meanwhile is refused.
bool HeldDuringBufferOperation(std::string_view control);

}  // namespace ignova
