/*
 * Reacts to cursor moves and clicks reported by diagram and bar-chart windows. Each move rebuilds
 * and refreshes the read-out. On a cycles axis the cursor's X is then turned into a buffer index,
 * which becomes the current cycle, drives the redraw and sets the cycle buttons.
 */
#include "display/cursor_selection.h"

#include "display/cursor_info.h"
#include "display/cursors.h"
#include "display/display_window.h"
#include "display/graph_setup.h"
#include "display/replot.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/main_controls.h"
#include "shell/texts.h"
#include "shell/utilities.h"

namespace ignova {

namespace {

// Cycle is zero-based while the axis counts from 1: with an axis maximum of 100, cycle 99 is the
// last and disables the forward buttons.
void SetCycleButtons(int32_t cycle, double axisMaximum) {
  bool back = true;
  bool forward = true;
  if (cycle == 0) {
    back = false;
  } else if (axisMaximum == cycle + 1) {
    forward = false;
  }
  Controls().SetButtonEnabled("Erster", back);
  Controls().SetButtonEnabled("Zurück", back);
  Controls().SetButtonEnabled("Vor", forward);
  Controls().SetButtonEnabled("Letzter", forward);
}

void RefreshReadout(GraphModel& graph, int32_t cursor) {
  CursorInfoInit(graph);
  CursorInfoRefresh(graph, cursor);
}

}  // namespace

std::optional<int32_t> CycleAtCursor(double x, double axisMaximum, int32_t buffer) {
  if (buffer <= 0) return std::nullopt;
  int64_t cycle = 0;
  if (axisMaximum <= buffer) {
    cycle = RoundHalfEven(x - 1);
  } else {
    // The axis is longer than the buffer, so positions wrap: with a buffer of 100 and an axis to
    // 250, X = 205 gives 204 % 100 = 4. X = 0 gives -1, as the remainder keeps its sign, and is
    // rejected below.
    cycle = (RoundHalfEven(x) - 1) % buffer;
  }
  if (cycle < 0 || cycle >= buffer) return std::nullopt;
  return static_cast<int32_t>(cycle);
}

void DiagramCursorMoved(DiagramWindow& window, int32_t cursor) {
  GraphModel& graph = window.Model();
  // Must run first: the refresh snaps the cursor, and the cycle is computed from the snapped X.
  RefreshReadout(graph, cursor);
  if (XAxisCaption(graph) != GetText(5008)) return;
  const int x = graph.FindAxis(kXAxisName);
  if (x < 0 || cursor < 1 || cursor > graph.CursorCount()) return;
  const double axisMaximum = graph.Axes()[x].maximum;
  const std::optional<int32_t> cycle =
      CycleAtCursor(graph.Cursors()[cursor - 1].x, axisMaximum, MessParameter().ScopeBuffer);
  if (!cycle) return;
  CurrentCycle() = *cycle;
  RePlotData(*cycle, kReplotCursor, "", 4, false);
  SetCycleButtons(*cycle, axisMaximum);
}

void BarChartCursorMoved(BarChartWindow& window, int32_t cursor) { RefreshReadout(*window.Graph(), cursor); }

void DiagramGraphClicked(DiagramWindow& window) {
  if (window.WindowState() != kStateMaximized && window.Model().CursorCount() >= 1) CursorInfoTopmost();
}

}  // namespace ignova
