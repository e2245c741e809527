// The zoom history of a diagram window: level 0 holds the ranges of the layout record, levels 1 to 5 the
// zoom states the user went through; "KEY4" steps back one level, and reaching the base clears the history.
//
// Ranges are kept in single precision and compared exactly with the graph's current ones, so a range a
// float cannot hold exactly counts as changed. Only plots that have a channel element in the record take
// part; any other plot keeps its range.
#pragma once

#include <array>
#include <vector>

namespace ignova {

class DiagramWindow;

inline constexpr int kZoomLevels = 6;

struct ZoomHistory {
  using Levels = std::array<float, kZoomLevels>;
  int depth = 0;  // stored levels: 0 no history, 1 base only; the top level is depth - 1
  Levels xMin{};
  Levels xMax{};
  std::vector<Levels> yMin;  // per plot
  std::vector<Levels> yMax;
  std::vector<bool> plotAutoscale;  // per plot, as the channel had it when the history started
};

// Runs after each mouse action on the graph (the graph has applied any zoom rectangle): in zoom mode
// (track mode 6, 7 or 8) it starts the history or adds a level when the X range or the first plot's Y
// range changed.
void ZoomCheck(DiagramWindow& window);
// Starts the history: depth 1, level 0 from the layout record; the handled plots stop scaling themselves.
void ApplyLayoutRanges(DiagramWindow& window);
// Stores the graph's ranges as a new top level (at depth 6 the top level is overwritten).
void PushZoomState(DiagramWindow& window);
// Zoom out one level; from depth 2 or less back to the base.
void PopZoomState(DiagramWindow& window);
// Back to level 0 and no history.
void ResetZoomHistory(DiagramWindow& window);

}  // namespace ignova
