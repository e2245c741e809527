/*
 * Keeps a stack of axis ranges so that a zoomed graph can be stepped back to the ranges it started
 * from. ZoomCheck is the way in: it starts the stack when there is none and pushes a level when
 * the graph has moved away from the top one. PopZoomState drops the top level and writes the one
 * below back to the axes. The stack lives in the window's ZoomHistory, whose per-plot vectors are
 * sized by ApplyLayoutRanges, so that has to run before levels are pushed.
 */
#include "display/zoom_history.h"

#include "display/display_window.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"

#include <algorithm>

namespace ignova {

namespace {

// Plots of the graph that have a channel element in the record (the graph makes them in channel order).
int HandledPlots(DiagramWindow& window) {
  // A channel array that is not one-dimensional counts as no channels. With 3 channel elements and
  // 5 plots the result is 3. A result above 0 also means that the record exists, which
  // ApplyLayoutRanges relies on.
  const DisplayLayout* record = window.Record();
  if (record == nullptr || record->Channels.Rank() != 1) return 0;
  const int channels = static_cast<int>(record->Channels.Count());
  return std::min(channels, static_cast<int>(window.Model().Plots().size()));
}

// The Y axis of plot p, or nullptr when it has none.
GraphAxis* YAxisOf(GraphModel& graph, int p) {
  const int y = graph.Plots()[p].yAxis;
  if (y < 0 || y >= static_cast<int>(graph.Axes().size())) return nullptr;
  return &graph.EditAxis(y);
}

const GraphAxis* YAxisOf(const GraphModel& graph, int p) {
  const int y = graph.Plots()[p].yAxis;
  if (y < 0 || y >= static_cast<int>(graph.Axes().size())) return nullptr;
  return &graph.Axes()[y];
}

// Autoscaling goes off with the new range, because an axis that scales itself would replace that
// range at the next drawing.
void SetRange(GraphAxis& axis, float minimum, float maximum) {
  axis.minimum = minimum;
  axis.maximum = maximum;
  axis.autoScale = false;
}

// Sets the X axis and each handled plot's Y axis from one level.
void RestoreLevel(DiagramWindow& window, int level) {
  GraphModel& graph = window.Model();
  ZoomHistory& z = window.Zoom();
  SetRange(graph.EditAxis(0), z.xMin[level], z.xMax[level]);
  // Held to the rows the history was started with, since the record or the graph may count more
  // plots by now.
  const int plots = std::min(HandledPlots(window), static_cast<int>(z.yMin.size()));
  for (int p = 0; p < plots; ++p) {
    if (GraphAxis* y = YAxisOf(graph, p)) SetRange(*y, z.yMin[p][level], z.yMax[p][level]);
  }
}

// Passes on the width of the X axis, not its ends: 1 to 21 gives 20. It reads the graph, so the
// axis must have its new range first.
void FollowXSpan(DiagramWindow& window) {
  const GraphAxis& x = window.Model().Axes().front();
  window.SetXAxis("", x.maximum - x.minimum);
}

bool DiffersFrom(float stored, double current) { return static_cast<double>(stored) != current; }

}  // namespace

void ZoomCheck(DiagramWindow& window) {
  const int16_t mode = window.Model().TrackMode();
  if (mode < 6 || mode > 8) return;
  ZoomHistory& z = window.Zoom();
  // The first zoom stores two levels, the base and then the zoomed ranges, so depth goes from 0 to
  // 2 and one step back finds the base.
  if (z.depth < 1) {
    ApplyLayoutRanges(window);
    PushZoomState(window);
    return;
  }
  const GraphModel& graph = window.Model();
  const int top = z.depth - 1;
  const GraphAxis& x = graph.Axes().front();
  bool changed = DiffersFrom(z.xMin[top], x.minimum) || DiffersFrom(z.xMax[top], x.maximum);
  // yMin is empty when the history began without handled plots; X alone decides then. A change of
  // another plot's Y range adds no level by itself.
  if (HandledPlots(window) > 0 && !z.yMin.empty()) {
    if (const GraphAxis* y = YAxisOf(graph, 0)) {
      changed = changed || DiffersFrom(z.yMin[0][top], y->minimum) || DiffersFrom(z.yMax[0][top], y->maximum);
    }
  }
  if (changed) PushZoomState(window);
}

void ApplyLayoutRanges(DiagramWindow& window) {
  ZoomHistory& z = window.Zoom();
  window.SetButtonEnabled("KEY4", true);
  z.depth = 1;
  window.SetButtonPressed("KEY4", false);
  const DisplayLayout* record = window.Record();
  // For window type 5 the X range counts cycles: 20 recorded give 1 to 21, none give 1 to
  // ScopeBuffer. Without a record neither branch runs and level 0 keeps the X range it held.
  if (record != nullptr && record->WindowType == 5) {
    const int32_t recorded = CyclesRecorded();
    z.xMin[0] = 1;
    z.xMax[0] = recorded == 0 ? static_cast<float>(MessParameter().ScopeBuffer) : static_cast<float>(recorded + 1);
  } else if (record != nullptr) {
    z.xMin[0] = record->XStart;
    z.xMax[0] = record->XEnd;
  }
  const int plots = HandledPlots(window);
  z.yMin.assign(plots, ZoomHistory::Levels{});
  z.yMax.assign(plots, ZoomHistory::Levels{});
  z.plotAutoscale.assign(plots, false);
  GraphModel& graph = window.Model();
  for (int p = 0; p < plots; ++p) {
    const DisplayChannel& channel = record->Channels[record->Channels.Lower() + p];
    z.yMin[p][0] = channel.YMin;
    z.yMax[p][0] = channel.YMax;
    z.plotAutoscale[p] = channel.Autoscale;
    // The plot stops scaling itself and keeps the range it shows.
    if (GraphAxis* y = YAxisOf(graph, p)) y->autoScale = false;
  }
}

void PushZoomState(DiagramWindow& window) {
  ZoomHistory& z = window.Zoom();
  // Depth 5 grows to 6 and fills index 5. At depth 6 it stays, so index 5 is overwritten while
  // levels 0 to 4 remain for stepping back.
  if (z.depth - 1 < kZoomLevels - 1) ++z.depth;
  const int top = z.depth - 1;
  const GraphModel& graph = window.Model();
  const GraphAxis& x = graph.Axes().front();
  z.xMin[top] = static_cast<float>(x.minimum);
  z.xMax[top] = static_cast<float>(x.maximum);
  const int plots = std::min(HandledPlots(window), static_cast<int>(z.yMin.size()));
  for (int p = 0; p < plots; ++p) {
    if (const GraphAxis* y = YAxisOf(graph, p)) {
      z.yMin[p][top] = static_cast<float>(y->minimum);
      z.yMax[p][top] = static_cast<float>(y->maximum);
    }
  }
  FollowXSpan(window);
}

void PopZoomState(DiagramWindow& window) {
  ZoomHistory& z = window.Zoom();
  // From depth 3 this leaves 2 and level 1 is restored; from 2 it leaves 1, only the base, and the
  // reset takes over.
  --z.depth;
  if (z.depth < 2) {
    ResetZoomHistory(window);
    return;
  }
  RestoreLevel(window, z.depth - 1);
  FollowXSpan(window);
}

void ResetZoomHistory(DiagramWindow& window) {
  ZoomHistory& z = window.Zoom();
  GraphModel& graph = window.Model();
  SetRange(graph.EditAxis(0), z.xMin[0], z.xMax[0]);
  const int plots = std::min(HandledPlots(window), static_cast<int>(z.yMin.size()));
  for (int p = 0; p < plots; ++p) {
    GraphAxis* y = YAxisOf(graph, p);
    if (y == nullptr) continue;
    // SetRange clears autoScale, so the saved flag has to be put back after this call.
    SetRange(*y, z.yMin[p][0], z.yMax[p][0]);
    // An axis that scales itself takes its range from the data when it is drawn next.
    y->autoScale = z.plotAutoscale[p];
  }
  window.SetXAxis("", static_cast<double>(z.xMax[0]) - z.xMin[0]);
  window.SetButtonEnabled("KEY4", false);
  z.depth = 0;
  window.SetButtonPressed("KEY4", false);
  if (!window.ButtonPressed("KEY3")) window.SetButtonEnabled("KEY5", false);
}

}  // namespace ignova
