/*
 * Keeps one cursor read-out window and fills it with rows of labels, a name and a value for the X
 * position and for each curve. The window sits in a single static slot that loading fills and
 * unloading or forgetting clears. CursorInfoInit lays out the name labels for a graph and sizes
 * the window, then CursorInfoRefresh writes the numbers into value labels found by the curve's
 * name. Both go through ControlProperty, so a repeated call overwrites labels instead of adding
 * more. Closing the window also takes the cursors off the diagrams.
 */
#include "display/cursor_info.h"

#include "display/cursors.h"
#include "display/graph_model.h"
#include "display/skip_failures.h"
#include "display/window_geometry.h"
#include "display/window_host.h"
#include "shell/cycle_stepping.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ignova {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// The four-iterator form of std::equal makes names of different length unequal. The characters are
// taken as unsigned because std::tolower is undefined for negative values, which umlauts can have
// as plain char.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// A static inside the function is built on first use, so a factory can be installed from another
// file's static initialisation.
std::function<CursorInfoWindow*()>& Factory() {
  static std::function<CursorInfoWindow*()> factory;
  return factory;
}

// Returned by reference so that loading, unloading and forgetting all write the same slot. The
// pointer does not own the window, which goes through Dispose.
CursorInfoWindow*& Loaded() {
  static CursorInfoWindow* window = nullptr;
  return window;
}

// One row: the name label on the left, the value label on the right.
void WriteRow(CursorInfoWindow& info, int row, const std::string& name, const std::string& caption,
              int32_t color) {
  // Row 0 is the position and curve p has row p + 1, so the second curve (p = 1) stands at 600
  // twips.
  const double top = kCursorRowHeight * row;
  info.ControlProperty("Caption", Variant(caption), "Label", name, kCursorRowHeight, kCursorColumnWidth, top,
                       kCursorNameLeft);
  info.ControlProperty("ForeColor", Variant(color), "Label", name, kCursorRowHeight, kCursorColumnWidth, top,
                       kCursorNameLeft);
}

void WriteValue(CursorInfoWindow& info, int row, const std::string& name, double value, int32_t color) {
  const double top = kCursorRowHeight * row;
  // The suffix must match the names CursorInfoInit puts in its list of rows, or its clean-up would
  // remove the value labels.
  const std::string label = name + "V";
  info.ControlProperty("Caption", Variant(FormatWithPoint(value, "0.000")), "Label", label, kCursorRowHeight,
                       kCursorColumnWidth, top, kCursorValueLeft);
  info.ControlProperty("ForeColor", Variant(color), "Label", label, kCursorRowHeight, kCursorColumnWidth, top,
                       kCursorValueLeft);
}

}  // namespace

void CursorInfoWindow::ControlProperty(const std::string& property, const Variant& value, const std::string& kind,
                                       const std::string& name, double height, double width, double top,
                                       double left) {
  // Any other kind of control is ignored without an error.
  if (!SameName(kind, "Label")) return;
  auto it = std::find_if(labels_.begin(), labels_.end(), [&](const CursorLabel& l) { return SameName(l.name, name); });
  if (it == labels_.end()) {
    CursorLabel made;
    made.name = name;
    labels_.push_back(made);
    // push_back may move the vector's storage, so the iterator is taken anew.
    it = labels_.end() - 1;
  }
  CursorLabel& label = *it;
  label.top = top;
  label.left = left;
  label.height = height;
  label.width = width;
  label.visible = true;
  // A value that cannot be converted leaves the old caption or colour. The label has its new place
  // by then, and LabelChanged still runs.
  SkipOnFailure([&] {
    if (SameName(property, "Caption")) {
      label.caption = value.ToText();
    } else if (SameName(property, "ForeColor")) {
      label.foreColor = static_cast<int32_t>(value.ToDouble());
    }
  });
  LabelChanged(label);
}

void CursorInfoWindow::RemoveLabelsExcept(const std::vector<std::string>& kept) {
  const auto stays = [&](const CursorLabel& l) {
    return std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return SameName(l.name, k); });
  };
  // Every removal is announced before the erase, while the label passed to LabelRemoved still
  // exists.
  for (const CursorLabel& l : labels_) {
    if (!stays(l)) LabelRemoved(l);
  }
  std::erase_if(labels_, [&](const CursorLabel& l) { return !stays(l); });
}

bool CursorInfoWindow::ControlExists(const std::string& name) const { return Label(name) != nullptr; }

// The pointer leads into the label vector, so it holds only until a label is added or removed.
const CursorLabel* CursorInfoWindow::Label(const std::string& name) const {
  const auto it =
      std::find_if(labels_.begin(), labels_.end(), [&](const CursorLabel& l) { return SameName(l.name, name); });
  return it != labels_.end() ? &*it : nullptr;
}

CursorInfoWindow* LoadedCursorInfo() { return Loaded(); }

CursorInfoWindow& LoadCursorInfo() {
  if (Loaded() != nullptr) return *Loaded();
  CursorInfoWindow* window = Factory() ? Factory()() : new HeadlessCursorInfo;
  Loaded() = window;
  window->SetCaption(GetText(40750));
  // A damaged store keeps the design position.
  SkipOnFailure([&] { window->SetGeometry(RestoreFormPosition(kCursorInfoName, window->Geometry())); });
  return *window;
}

bool CursorInfoVisible() { return Loaded() != nullptr && Loaded()->Visible(); }

// Three curves give 300 * 5 + 100 = 1600 twips. 24 curves give 7900, and from 25 on the limit of
// 8000 applies.
double CursorInfoHeight(int curves) {
  return std::min(kCursorRowHeight * (curves + 2) + 100, kCursorInfoMostHeight);
}

void CursorInfoInit(GraphModel& graph) {
  CursorInfoWindow& info = LoadCursorInfo();
  WriteRow(info, 0, "Position", GetText(40751), kWhite);
  // PositionV is kept although only name labels are written here, so an existing value label stays
  // until the next refresh overwrites it.
  std::vector<std::string> rows{"Position", "PositionV"};
  const std::vector<GraphPlot>& plots = graph.Plots();
  for (size_t p = 0; p < plots.size(); ++p) {
    WriteRow(info, static_cast<int>(p) + 1, plots[p].name, plots[p].name, plots[p].lineColor);
    rows.push_back(plots[p].name);
    rows.push_back(plots[p].name + "V");
  }
  // Rows of a graph shown before would stand below (or under) the new ones with their old values.
  info.RemoveLabelsExcept(rows);
  // Only the height changes; the position and width the window has now are kept.
  TwipsRect g = info.Geometry();
  g.height = CursorInfoHeight(static_cast<int>(plots.size()));
  info.SetGeometry(g);
  info.SetTopMost();
  info.Show();
}

void CursorInfoRefresh(GraphModel& graph, int32_t cursor) {
  const int index = cursor - 1;
  // An unknown cursor number returns before the window would be loaded.
  if (index < 0 || index >= graph.CursorCount()) return;
  CursorInfoWindow& info = LoadCursorInfo();
  // Snapping comes first, so the rounding below starts from the point's exact X and does not build
  // up over repeated refreshes.
  SnapCursor(graph, index);
  if (XAxisCaption(graph) != GetText(5005)) {
    // The position shows one decimal, as the cursor keeps it.
    const double x = std::round(graph.Cursors()[index].x * 10.0) / 10.0;
    if (x != graph.Cursors()[index].x) graph.EditCursor(index).x = x;
  }
  WriteValue(info, 0, "Position", graph.Cursors()[index].x, kWhite);
  const std::vector<GraphPlot>& plots = graph.Plots();
  for (size_t p = 0; p < plots.size(); ++p) {
    // A curve without a value at the cursor shows 0.000.
    const double value = PlotValueAtCursor(graph, static_cast<int>(p), graph.Cursors()[index]).value_or(0.0);
    WriteValue(info, static_cast<int>(p) + 1, plots[p].name, value, plots[p].lineColor);
  }
  if (!plots.empty() && graph.Cursors()[index].plot != static_cast<int>(plots.size()) - 1) {
    graph.EditCursor(index).plot = static_cast<int>(plots.size()) - 1;
  }
}

void CursorInfoTopmost() {
  if (Loaded() != nullptr) Loaded()->BringToFront();
}

// F11 and F12 compare the shift state exactly, so a state of 3 steps no cycles. The arrows pass it
// on to MoveCursor, where anything above 0 means ten points.
void CursorInfoKeyUp(int16_t keyCode, int16_t shift) {
  if (keyCode == kKeyLeft || keyCode == kKeyRight) {
    MoveCursor(keyCode, shift);
  } else if (keyCode == kKeyF11) {
    if (shift == 0) PreviousCycle(1);
    if (shift == kShiftKey) PreviousCycle(10);
    if (shift == kCtrlKey) FirstCycle();
  } else if (keyCode == kKeyF12) {
    if (shift == 0) NextCycle(1);
    if (shift == kShiftKey) NextCycle(10);
    if (shift == kCtrlKey) LastCycle();
  }
}

void UnloadCursorInfo() {
  CursorInfoWindow* info = Loaded();
  if (info == nullptr) return;
  // Cleared before the work below, so a nested call finds no loaded window and returns at once.
  Loaded() = nullptr;
  const std::vector<DisplayWindow*> windows = Host().LoadedWindows();
  for (DisplayWindow* w : windows) {
    // The class name is checked before the cast further down, which is valid only for diagram
    // windows.
    if (std::string_view(w->ClassName()) != kDiagramClassName || w->Graph()->CursorCount() < 1) continue;
    auto& diagram = static_cast<DiagramWindow&>(*w);
    diagram.Model().RemoveAllCursors();
    if (diagram.ButtonPressed("KEY6")) {
      diagram.SetButtonPressed("KEY6", false);
      diagram.SetButtonEnabled("KEY6", false);
    }
  }
  // The geometry has to be read before Dispose, which may delete the object. A failed save does
  // not keep the window open.
  SkipOnFailure([&] { SaveFormPosition(kCursorInfoName, info->Geometry()); });
  info->Dispose();
}

void SetCursorInfoVisible(bool visible) {
  CursorInfoWindow* info = Loaded();
  if (info == nullptr) return;
  if (visible) {
    info->Show();
  } else {
    info->Hide();
  }
}

void ForgetCursorInfo(CursorInfoWindow* window) {
  // The comparison keeps a late report from an old window from clearing a newer one.
  if (Loaded() == window) Loaded() = nullptr;
}

// Takes effect at the next load; a window already loaded stays as it is.
void InstallCursorInfoFactory(std::function<CursorInfoWindow*()> factory) { Factory() = std::move(factory); }

}  // namespace ignova
