// The graph cursor of the diagram windows: placing it on the active diagram (ShowCursor), stepping it
// with the keyboard and keeping it on the selected cycle (MoveCursor), and reading the curves at it.
//
// A cursor stands on a point index of the graph's first plot; where both an X position and an index are
// given, the index decides. Indices never leave the stored curve (0 to its last point).
#pragma once

#include "display/graph_model.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ignova {

// Key codes and shift states of the read-out's key handling.
inline constexpr int16_t kKeyLeft = 37;
inline constexpr int16_t kKeyRight = 39;
inline constexpr int16_t kKeyF11 = 122;
inline constexpr int16_t kKeyF12 = 123;
inline constexpr int16_t kShiftKey = 1;
inline constexpr int16_t kCtrlKey = 2;

// Puts a yellow cursor on the active diagram window (its middle of the visible range, or the current
// cycle on a cycles axis) and opens the read-out; every other diagram loses its cursors. Nothing on a
// cycles diagram while a run is in progress.
void ShowCursor();
// Moves the cursor of the first diagram that has one: key 0 follows the current cycle (cycles axis) or
// only refreshes; 37 steps back, any other key forward, one point or ten with a shift state above 0.
void MoveCursor(int16_t keyCode, int16_t shift);

// Sets the cursor on point `index` of the first plot: its X is that point's X, or `x` when the first plot
// has no such point.
void PlaceCursor(GraphModel& graph, int cursor, int32_t index, double x);
// The cursor's X from its point index (what the graph's snapping does when the cursor is moved).
void SnapCursor(GraphModel& graph, int cursor);
// Plot p's value at the cursor: its point at the cursor's X (a curve over volume: its point of the
// cursor's index); nothing when the plot has no data.
std::optional<double> PlotValueAtCursor(const GraphModel& graph, int plot, const GraphCursor& cursor);
// The index of the first plot's point nearest to `x`; nothing when the first plot has no data.
std::optional<int32_t> NearestPointIndex(const GraphModel& graph, double x);

// The caption of the graph's X axis "XAchse" (empty when there is none).
std::string XAxisCaption(const GraphModel& graph);

}  // namespace ignova
