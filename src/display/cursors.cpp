/*
 * Places, steps and reads the cursor of the diagram windows. The text of the X axis caption
 * decides the kind of axis, and with it where a new cursor goes and how a key moves it. Both ways
 * end in PlaceCursor, which stores a point index and X and lets SnapCursor take the X from the
 * first plot. CursorInfoRefresh then shows the result and reads the curves back through
 * PlotValueAtCursor. The stored curves and volume tables bound the index.
 */
#include "display/cursors.h"

#include "display/cursor_info.h"
#include "display/diagram_toolbar.h"
#include "display/display_window.h"
#include "display/graph_setup.h"
#include "display/window_host.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cmath>

namespace ignova {

namespace {

constexpr const char* kSource = "ModLayout ShowCursor";
constexpr int32_t kYellow = 0x00FFFF;

enum class XKind { Cycles, CrankAngle, Volume, Other };

XKind KindOfXAxis(const GraphModel& graph) {
  const std::string caption = XAxisCaption(graph);
  if (caption == GetText(5008)) return XKind::Cycles;
  if (caption == GetText(5004)) return XKind::CrankAngle;
  if (caption == GetText(5005)) return XKind::Volume;
  return XKind::Other;
}

const GraphAxis* XAxis(const GraphModel& graph) {
  const int x = graph.FindAxis(kXAxisName);
  return x >= 0 ? &graph.Axes()[x] : nullptr;
}

// The last point index of the stored curves (U).
int32_t LastStoredPoint() {
  // The second dimension of Curves runs over the points. Without stored curves the window's point
  // count stands in, and the result is never below 0 in that case.
  if (!Cycles().empty() && Cycles().front().Curves.Rank() == 2) return Cycles().front().Curves.Upper(1);
  return std::max(0, VolumeTables().WindowPoints - 1);
}

// Degrees per stored point.
double PointResolution() {
  const MessParameterRecord& mp = MessParameter();
  // Zero avoids the division and tells the caller that no resolution is known. Otherwise, 720
  // degrees, a ResolutionIndex of 1 and a CdmPerCycle of 1440 give 0.5 degrees per point.
  if (mp.CdmPerCycle == 0) return 0;
  return static_cast<double>(EngineCycle().DegreesPerCycle) * mp.ResolutionIndex / mp.CdmPerCycle;
}

// The point of the first n keys nearest to x. Keys over crank angle and cycles ascend; the refresh reads
// every curve at the cursor once per channel and cycle, so this must not walk the whole curve.
size_t NearestKey(const std::vector<double>& keys, size_t n, double x) {
  // Needs n to be no larger than the number of keys. For keys 10, 20, 30 and x = 24 the search
  // stops at 30, and 20 wins with a distance of 4 against 6. A tie goes to the lower index.
  const auto end = keys.begin() + static_cast<std::ptrdiff_t>(n);
  const size_t j = static_cast<size_t>(std::lower_bound(keys.begin(), end, x) - keys.begin());
  if (j == 0) return 0;
  if (j >= n) return n - 1;
  return std::abs(keys[j] - x) < std::abs(keys[j - 1] - x) ? j : j - 1;
}

// Read from the main window's buttons: a run counts as going on while Stop is enabled and Start is
// not.
bool RunInProgress() { return Controls().ButtonEnabled("Stop") && !Controls().ButtonEnabled("Start"); }

// X position and point index of a new cursor in the middle of the visible crank-angle range.
std::pair<double, int32_t> MiddleOfVisibleRange(const GraphModel& graph) {
  // With an axis from 0 to 180, a window from -100 to 200 and 0.5 degrees per point, the middle is
  // 90 and the index (90 + 100) / 0.5 = 380. The graph must have at least one plot and one axis.
  const MessParameterRecord& mp = MessParameter();
  const GraphPlot& first = graph.Plots().front();
  const int xIndex = first.xAxis >= 0 && first.xAxis < static_cast<int>(graph.Axes().size()) ? first.xAxis : 0;
  const GraphAxis& axis = graph.Axes()[xIndex];
  const double xmin = std::max(axis.minimum, static_cast<double>(mp.WindowStart));
  const double xmax = std::min(axis.maximum, static_cast<double>(mp.WindowEnd));
  const double xmid = static_cast<double>(RoundHalfEven(xmin + (xmax - xmin) / 2));
  const double resolution = PointResolution();
  int64_t index = resolution > 0 ? RoundHalfEven((xmid - mp.WindowStart) / resolution) : 0;
  // On a volume axis the crank-angle arithmetic can leave the stored curve.
  index = std::clamp<int64_t>(index, 0, LastStoredPoint());
  return {xmid, static_cast<int32_t>(index)};
}

// Places the cursor on one diagram window; false ends ShowCursor (a cycles diagram during a run).
bool ShowCursorOn(DiagramWindow& window, const std::string& activeTag) {
  GraphModel& graph = window.Model();
  // Comes before the tag check, so each diagram visited loses its old cursors, active or not.
  graph.RemoveAllCursors();
  if (window.Tag() != activeTag || graph.Plots().empty()) return true;
  double x = 0;
  int32_t index = 0;
  if (KindOfXAxis(graph) == XKind::Cycles) {
    if (RunInProgress()) return false;
    x = CurrentCycle();
    index = CurrentCycle();
  } else {
    std::tie(x, index) = MiddleOfVisibleRange(graph);
  }
  const int cursor = graph.AddCursor();
  CursorInfoInit(graph);
  GraphCursor& c = graph.EditCursor(cursor);
  c.color = kYellow;
  c.visible = true;
  // On a volume axis the X passed here is not a real volume; the snap to the point index replaces
  // it with the plot's own X.
  PlaceCursor(graph, cursor, index, x);
  graph.SetTrackMode(kTrackCursors);
  // AddCursor returns a zero-based index, while the read-out counts cursors from 1.
  CursorInfoRefresh(graph, cursor + 1);
  if (window.ButtonPressed("KEY3")) {
    window.SetButtonPressed("KEY3", false);
    window.SetButtonEnabled("KEY5", false);
  }
  window.SetMousePointer(kPointerDefault);
  window.SetButtonEnabled("KEY6", true);
  // UnloadCursorInfo looks for this pressed state to release and disable the button again.
  window.SetButtonPressed("KEY6", true);
  return true;
}

// A step of the cursor along the stored curve; false when it stays.
bool StepCursor(GraphModel& graph, XKind kind, int16_t keyCode, int16_t shift) {
  int32_t step = shift > 0 ? 10 : 1;
  if (keyCode == kKeyLeft) step = -step;
  const int32_t last = LastStoredPoint();
  int32_t i = graph.Cursors().front().pointIndex + step;
  if (i < 0) {
    i += last;
  } else if (i > last) {
    i -= last;
  }
  if (i < 0 || i > last) return false;  // a curve shorter than the step
  double x = 0;
  if (kind == XKind::CrankAngle) {
    const BoundedArray<double>& angles = VolumeTables().AngleAxis;
    // The angle table can be shorter than the stored curve, so the index is checked against it
    // separately.
    if (!angles.Has(i)) return false;
    x = angles[i];
  } else {
    const BoundedArray<double>& volumes = VolumeTables().VolumeTable;
    if (volumes.Rank() != 2 || i > volumes.Upper(1)) return false;
    // The volume is read from the table's first row, whatever its lower bound is.
    x = volumes(volumes.Lower(0), i);
  }
  const GraphAxis* axis = XAxis(graph);
  // A target outside the visible axis range is refused before anything is written, so the cursor
  // keeps its place.
  if (axis == nullptr || x < axis->minimum || x > axis->maximum) return false;
  PlaceCursor(graph, 0, i, x);
  return true;
}

}  // namespace

std::string XAxisCaption(const GraphModel& graph) {
  const GraphAxis* axis = XAxis(graph);
  return axis != nullptr ? axis->caption : std::string();
}

std::optional<int32_t> NearestPointIndex(const GraphModel& graph, double x) {
  if (graph.Plots().empty()) return std::nullopt;
  const GraphPlot& first = graph.Plots().front();
  // Only points with both an X and a Y count, so the shorter of the two lists sets the limit.
  const size_t n = std::min(first.x.size(), first.y.size());
  if (n == 0) return std::nullopt;
  return static_cast<int32_t>(NearestKey(first.x, n, x));
}

void PlaceCursor(GraphModel& graph, int cursor, int32_t index, double x) {
  GraphCursor& c = graph.EditCursor(cursor);
  c.pointIndex = index;
  c.x = x;
  // The X stored above stays only if the first plot has no point with this index.
  SnapCursor(graph, cursor);
}

void SnapCursor(GraphModel& graph, int cursor) {
  if (graph.Plots().empty()) return;
  const GraphPlot& first = graph.Plots().front();
  const int32_t index = graph.Cursors().at(cursor).pointIndex;
  if (index < 0 || static_cast<size_t>(index) >= std::min(first.x.size(), first.y.size())) return;
  if (graph.Cursors()[cursor].x == first.x[index]) return;
  graph.EditCursor(cursor).x = first.x[index];
}

std::optional<double> PlotValueAtCursor(const GraphModel& graph, int plot, const GraphCursor& cursor) {
  if (plot < 0 || plot >= static_cast<int>(graph.Plots().size())) return std::nullopt;
  const GraphPlot& p = graph.Plots()[plot];
  const size_t n = std::min(p.x.size(), p.y.size());
  if (n == 0) return std::nullopt;
  // Over volume the X values rise and fall within a cycle, so one X can belong to several points
  // and the binary search does not apply. The point index is unambiguous.
  if (graph.Parametric()) {
    if (cursor.pointIndex < 0 || static_cast<size_t>(cursor.pointIndex) >= n) return std::nullopt;
    return p.y[cursor.pointIndex];
  }
  // Searches this plot's own X values, so curves with different point spacing are each read at
  // their nearest point.
  return p.y[NearestKey(p.x, n, cursor.x)];
}

void ShowCursor() {
  GuardedStep(kSource, [] {
    LoadCursorInfo();
    const std::string activeTag = Host().ActiveChildTag();
    // A copy: nothing here loads or unloads windows, but the list must not move under the loop.
    const std::vector<DisplayWindow*> windows = Host().LoadedWindows();
    for (DisplayWindow* w : windows) {
      if (std::string_view(w->ClassName()) != kDiagramClassName) continue;
      // The return leaves the whole step, so no later window is handled once a cycles diagram is
      // met during a run.
      if (!ShowCursorOn(static_cast<DiagramWindow&>(*w), activeTag)) return;
    }
  });
}

void MoveCursor(int16_t keyCode, int16_t shift) {
  GuardedStep(kSource, [&] {
    DiagramWindow* window = nullptr;
    for (DisplayWindow* w : Host().LoadedWindows()) {
      // Checks the class name first, as the cast below is valid only for a diagram window.
      if (std::string_view(w->ClassName()) == kDiagramClassName && w->Graph()->CursorCount() >= 1) {
        window = static_cast<DiagramWindow*>(w);
        break;
      }
    }
    if (window == nullptr) return;
    GraphModel& graph = window->Model();
    const XKind kind = KindOfXAxis(graph);
    // The key is ignored on a cycles axis: the cursor goes to the current cycle, which is changed
    // elsewhere.
    if (kind == XKind::Cycles) {
      PlaceCursor(graph, 0, CurrentCycle(), CurrentCycle());
      CursorInfoRefresh(graph, 1);
      return;
    }
    if (kind == XKind::Other) return;
    // A step that was refused leaves the read-out untouched.
    if (keyCode == 0 || StepCursor(graph, kind, keyCode, shift)) CursorInfoRefresh(graph, 1);
  });
}

}  // namespace ignova
