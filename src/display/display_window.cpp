/*
 * Implements the widget-independent behaviour of the display windows: finding the layout record,
 * closing with the geometry stored, and the diagram's toolbar state and measuring cycle. The Tag
 * is parsed again on each lookup, so a changed Tag leads to another record at once. StartMeasure
 * and StopMeasure branch on that record's WindowType; for type 5 they prepare a scrolling chart
 * and lock and release the toolbar around the run. Setters of toolbar state end in ToolbarChanged,
 * which lets a derived window redraw.
 */
#include "display/display_window.h"

#include "display/channel_captions.h"
#include "display/display_hooks.h"
#include "display/graph_setup.h"
#include "display/window_geometry.h"
#include "params/parameter_records.h"
#include "shell/events.h"
#include "shell/utilities.h"

#include <charconv>

namespace ignova {

const char* DisplayWindow::ClassName() const {
  switch (Kind()) {
    case WindowKind::Diagram: return kDiagramClassName;
    case WindowKind::Table: return kTableClassName;
    case WindowKind::BarChart: return kBarChartClassName;
  }
  return "";
}

// The whole text must be one number: "12" gives 12, while "12a", " 12", "+12" and a value beyond
// 32 bits give nothing. "-3" does parse, so callers check the range themselves.
std::optional<int32_t> DisplayWindow::TagIndex() const {
  if (tag_.empty()) return std::nullopt;
  int32_t value = 0;
  const char* first = tag_.data();
  const char* last = tag_.data() + tag_.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

// The geometry is stored first, while the window still has the state the user left it in. Unload
// comes last because the host forgets the window there.
void DisplayWindow::UnloadAndSave() {
  Saveonly();
  if (WindowState() == kStateMaximized) SetWindowState(kStateNormal);
  Unload();
}

void DisplayWindow::Saveonly() { StoreLayoutGeometry(*this); }

void DisplayWindow::FormShow() {
  SetVisible(true);
  LetMessagesRun();
}

void DisplayWindow::FormHide() {
  SetVisible(false);
  LetMessagesRun();
}

void DisplayWindow::SetContentVisible(bool visible) {
  if (GraphModel* graph = Graph()) graph->SetGraphVisible(visible);
}

void BarChartWindow::UnloadAndSave() {
  StoreLayoutGeometry(*this);
  if (WindowState() == kStateMaximized) SetWindowState(kStateNormal);
  Unload();
}

DiagramWindow::DiagramWindow() {
  for (const char* key : {"KEY1", "KEY2", "KEY3", "KEY4", "KEY5", "KEY6", "KEY7"}) buttons_[key] = ButtonState{};
  // Cursor mode without cursors: no zoom history, no zoom type outside zoom mode.
  buttons_["KEY4"].enabled = false;
  buttons_["KEY5"].enabled = false;
  buttons_["KEY6"].enabled = false;
}

// The pointer leads into the layout list itself, so writes change the stored record. Fetch it anew
// after anything that may resize the list.
DisplayLayout* DiagramWindow::Record() {
  const std::optional<int32_t> index = TagIndex();
  std::vector<DisplayLayout>& layouts = Layouts();
  if (!index || *index < 0 || *index >= static_cast<int32_t>(layouts.size())) return nullptr;
  return &layouts[*index];
}

// A key without an entry reads as disabled, whereas the setters create the entry.
bool DiagramWindow::ButtonEnabled(const std::string& key) const {
  const auto it = buttons_.find(key);
  return it != buttons_.end() && it->second.enabled;
}

void DiagramWindow::SetButtonEnabled(const std::string& key, bool enabled) {
  buttons_[key].enabled = enabled;
  ToolbarChanged();
}

bool DiagramWindow::ButtonPressed(const std::string& key) const {
  const auto it = buttons_.find(key);
  return it != buttons_.end() && it->second.pressed;
}

void DiagramWindow::SetButtonPressed(const std::string& key, bool pressed) {
  buttons_[key].pressed = pressed;
  ToolbarChanged();
}

void DiagramWindow::SetZoomTypePicture(int picture) {
  zoomTypePicture_ = picture;
  ToolbarChanged();
}

void DiagramWindow::SetMousePointer(int pointer) {
  mousePointer_ = pointer;
  ToolbarChanged();
}

void DiagramWindow::ResetZoom() { ResetZoomHistory(*this); }

// The major grid decides first: without it the picture is 17, even if the minor flag is set.
int DiagramWindow::GridButtonPicture() const {
  const GraphAxis& x = graph_.Axes().front();
  if (!x.majorGrid) return 17;
  return x.minorGrid ? 15 : 16;
}

std::optional<TickSpacing> CrankAngleTickSpacing(double span) {
  static constexpr struct {
    double threshold, major, minor;
  } kRows[] = {{90, 90, 30}, {60, 60, 20}, {45, 45, 15}, {30, 30, 10},
               {15, 15, 5},  {10, 10, 2},  {5, 5, 1},    {1, 1, 0.2}};
  // A span of 720 gives 90 and the row 90/30. A span of 100 gives 12.5, rounded to 12, and so the
  // row 10/2. A span of 4 gives 0.5, rounded to 0, which matches no row.
  const double s = static_cast<double>(RoundHalfEven(span / 8.0));
  // The thresholds descend, so the first match is the widest spacing that fits; a new row must
  // keep this order.
  for (const auto& row : kRows) {
    if (s >= row.threshold) return TickSpacing{row.major, row.minor};
  }
  return std::nullopt;
}

void DiagramWindow::SetXAxis(const std::string& axisName, double span) {
  const int index = graph_.FindAxis(axisName.empty() ? kXAxisName : axisName);
  // FindAxis returns -1 for an unknown name, and EditAxis then throws instead of returning an
  // axis.
  GraphAxis& axis = graph_.EditAxis(index);
  const DisplayLayout* record = Record();
  if (record == nullptr || record->WindowType != 1) {
    axis.autoTickSpacing = true;
    return;
  }
  const std::optional<TickSpacing> spacing = CrankAngleTickSpacing(span);
  // With both bases at 0, fixed ticks fall on whole multiples of the interval, such as 0, 90 and
  // 180, wherever the visible range begins.
  axis.majorBase = 0;
  axis.minorBase = 0;
  if (!spacing) {
    axis.autoTickSpacing = true;
    return;
  }
  axis.autoTickSpacing = false;
  axis.majorInterval = spacing->major;
  axis.minorInterval = spacing->minor;
}

void DiagramWindow::StartMeasure() {
  DisplayLayout* record = Record();
  if (record == nullptr) return;
  if (record->WindowType == 1 || record->WindowType == 2) {
    graph_.ClearData();
    return;
  }
  if (record->WindowType != 5) return;

  // Leaves a zoomed view before the axis is set up anew. This also releases KEY3, so the next
  // block acts only when zoom mode was on without this reset.
  if (ButtonEnabled("KEY4") && HasZoomHistory()) {
    ResetZoom();
    SetButtonPressed("KEY3", false);
    graph_.SetTrackMode(2);
    SetMousePointer(0);
  }
  if (ButtonPressed("KEY3")) {
    SetButtonPressed("KEY3", false);
    graph_.SetTrackMode(2);
    SetMousePointer(0);
  }
  SetButtonEnabled("KEY3", false);
  SetButtonEnabled("KEY5", false);
  SetButtonEnabled("KEY6", false);
  graph_.ClearData();
  graph_.RemoveAllPlots();
  if (graph_.CursorCount() >= 1) DisplayHook().unloadCursorInfo();
  const int16_t buffer = MessParameter().ScopeBuffer;
  // The buffer size is both the number of points kept and the width of the fixed X range. With
  // 100, the range starts as 1 to 100, and point 101 makes ChartAppend drop the oldest point and
  // move the range to 2 to 101.
  graph_.SetChartLength(buffer);
  const int x = graph_.FindAxis(kXAxisName);
  if (x >= 0) {
    GraphAxis& axis = graph_.EditAxis(x);
    axis.minimum = 1;
    axis.maximum = buffer;
    axis.autoScale = false;
    axis.discrete = true;
    axis.discreteInterval = 1;
    axis.discreteBase = 0;
  }
  // Without a one-dimensional channel array there is nothing to plot; the chart stays empty but is
  // otherwise set up.
  if (record->Channels.Rank() != 1) return;
  for (int32_t k = record->Channels.Lower(); k <= record->Channels.Upper(); ++k) {
    const DisplayChannel& channel = record->Channels[k];
    AddNamedPlot(graph_, DiagramElementName(channel), channel.Color);
  }
}

void DiagramWindow::StopMeasure() {
  const DisplayLayout* record = Record();
  // Only type 5 had its buttons locked by StartMeasure, so the other types have nothing to
  // release.
  if (record == nullptr || record->WindowType != 5) return;
  SetButtonEnabled("KEY3", true);
  SetButtonEnabled("KEY5", true);
  SetButtonEnabled("KEY6", false);
}

}  // namespace ignova
