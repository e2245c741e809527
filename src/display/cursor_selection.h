// What a diagram window does when its graph reports cursor events: any cursor movement refreshes the
// read-out; on a cycles axis it also selects the cycle under the cursor, redraws the other windows for it
// and sets the main window's cycle buttons. A click keeps the read-out on top.
#pragma once

#include <cstdint>
#include <optional>

namespace ignova {

class DiagramWindow;
class BarChartWindow;

// The graph moved cursor `cursor` (1-based).
void DiagramCursorMoved(DiagramWindow& window, int32_t cursor);
void BarChartCursorMoved(BarChartWindow& window, int32_t cursor);
// A click on the graph.
void DiagramGraphClicked(DiagramWindow& window);

// The buffer index a cursor at X selects on a cycles axis that runs to `axisMaximum` over a buffer of
// `buffer` cycles; nothing when it lies outside the buffer.
std::optional<int32_t> CycleAtCursor(double x, double axisMaximum, int32_t buffer);

}  // namespace ignova
