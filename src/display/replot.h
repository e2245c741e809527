// The display refresh: the one operation that puts data into the open display windows.
#pragma once

#include <cstdint>
#include <string>

namespace ignova {

// Refresh modes.
inline constexpr int32_t kReplotNewCycle = 1;    // a new cycle during a run
inline constexpr int32_t kReplotChosen = 2;      // a chosen cycle, the average, or a rebuild
inline constexpr int32_t kReplotCursor = 3;      // a cycle chosen with the cursor of a cycles diagram
inline constexpr int32_t kReplotFiltered = 4;    // limited to `windowType` (4 = any) and `layoutName`

// Draws cycle `cycle` of Cycles (ScopeBuffer = the average record) into every open display window: the
// curves of diagrams over crank angle and volume, one more point per result plot of diagrams over cycles
// (modes 1 and 4; modes 2 and 3 keep their points), the table rows; then writes the cycle text into the
// main window's status bar unless `noStatus`. Windows only note that they must repaint: painting happens
// later, at most once per paint tick, and never inside this call.
//
// Failures: an unsupported operation ends the refresh silently; an index outside an array or an invalid
// argument skips the step; any other failure goes to the message window when the run was started by the
// test-bed host, otherwise to the central handler ("ClsMessen RePlotData").
void RePlotData(int32_t cycle, int32_t mode, const std::string& layoutName, int32_t windowType, bool noStatus);

// The standard redraw of every window for a cycle (mode 2, no filter).
inline void RePlotData(int32_t cycle) { RePlotData(cycle, kReplotChosen, "", 4, false); }

// The engine's hook for chart writes; it has nothing to do.
inline void CheckChartYWrite() {}

// True while RePlotData runs; windows hold back their painting until it is over.
bool DisplayRefreshActive();

// The text of status panel 2 for a refresh of `cycle`.
std::string CycleStatusText(int32_t cycle);

}  // namespace ignova
