// What a diagram shows, without any widget: the axes and plots of the graph `CWGraph1` of a display
// window, looked up by the names the build gives them, and the data of every plot.
//
// The build (graph_setup.h) and the refresh (replot.h) change this model; the window draws it. Every change
// raises the revision counters and calls the change listener, so a window can note that it must repaint
// and do so later, at most once per paint tick (the engine never waits for painting).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// Colours as the records store them: red + 256 x green + 65536 x blue.
inline constexpr int32_t kMajorGridColor = 0x454545;  // grey 69
inline constexpr int32_t kMinorGridColor = 0x333333;  // grey 51

struct GraphAxis {
  std::string name;
  std::string caption;
  double minimum = 0;
  double maximum = 10;
  bool autoScale = true;
  bool visible = true;
  bool logarithmic = false;
  // Discrete values: the axis only takes whole multiples of `discreteInterval` from `discreteBase`.
  bool discrete = false;
  double discreteInterval = 1;
  double discreteBase = 0;
  bool majorGrid = false;
  bool minorGrid = false;
  int32_t majorGridColor = kMajorGridColor;
  int32_t minorGridColor = kMinorGridColor;
  int32_t majorTickColor = 0xFFFFFF;
  int32_t minorTickColor = 0xFFFFFF;
  int32_t labelColor = 0xFFFFFF;
  int32_t captionColor = 0xFFFFFF;
  // Tick spacing: automatic, or fixed intervals counted from the bases.
  bool autoTickSpacing = true;
  double majorInterval = 0;
  double minorInterval = 0;
  double majorBase = 0;
  double minorBase = 0;
};

// A graph cursor: a vertical marker on point `pointIndex` of the plots. `x` is its X position; where a
// cursor sits on a point of the first plot, that point's X decides (CursorSnap).
struct GraphCursor {
  int32_t color = 0x00FFFF;  // yellow
  bool visible = true;
  double x = 0;
  int32_t pointIndex = 0;
  int plot = 0;  // the plot the cursor reads its Y position from
};

struct GraphPlot {
  std::string name;
  int32_t lineColor = 0;
  int xAxis = -1;  // index into the axes, -1 when not tied
  int yAxis = -1;
  std::vector<double> x;
  std::vector<double> y;
  uint64_t revision = 0;     // raised with every change of the data
  uint64_t keyRevision = 0;  // raised with every change of x
};

class GraphModel {
 public:
  // The design-time state: one X axis named "XAxis", no plots.
  GraphModel();

  // The listener runs after every change (the window schedules a repaint); empty for none.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

  const std::vector<GraphAxis>& Axes() const { return axes_; }
  const std::vector<GraphPlot>& Plots() const { return plots_; }
  // Mutable access counts as a change of the set-up.
  GraphAxis& EditAxis(int index);
  GraphPlot& EditPlot(int index);

  // Index of the first axis or plot of that name, -1 when there is none.
  int FindAxis(std::string_view name) const;
  int FindPlot(std::string_view name) const;

  // Appends an element and returns its index (`Add` of the collections).
  int AddAxis();
  int AddPlot();
  void RemoveAllPlots();
  // Empties the data of every plot; plots and axes stay (`ClearData`).
  void ClearData();

  // Points kept per plot in chart mode (0: no limit).
  int32_t ChartLength() const { return chartLength_; }
  void SetChartLength(int32_t points);

  // Replaces the plot's data by the pairs (x(i), y(i)) of the common length of both.
  void PlotXvsY(int plot, std::span<const double> x, std::span<const double> y);
  // The same, with the values taken over from `y` without a copy; `y` gets the storage of the plot's
  // former values back (its content unspecified), to be filled again for the next call.
  void PlotXvsYTaking(int plot, std::span<const double> x, std::vector<double>& y);
  // Replaces the plot's data by one value at X 1 (start of a chart).
  void ChartStart(int plot, double value);
  // Adds one value as the next point (X one beyond the last). Beyond the chart length the oldest point
  // goes; when the new point lies beyond a fixed X range, the range moves along with it.
  void ChartAppend(int plot, double value);

  bool GraphVisible() const { return visible_; }
  void SetGraphVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // 2: dragging cursors (the measuring state sets it back; the zoom and cursor commands change it).
  int16_t TrackMode() const { return trackMode_; }
  void SetTrackMode(int16_t mode) { trackMode_ = mode; }
  // Cursors placed on the graph (the cursor module places them).
  int CursorCount() const { return static_cast<int>(cursors_.size()); }
  const std::vector<GraphCursor>& Cursors() const { return cursors_; }
  int AddCursor();
  // Mutable access counts as a change of what is shown (not of the set-up).
  GraphCursor& EditCursor(int index);
  void RemoveAllCursors();

  // True for diagrams over volume: each plot is a curve in the order of its points, not a function of X.
  bool Parametric() const { return parametric_; }
  void SetParametric(bool parametric);

  // Raised by every change of axes, plots or their set-up, and by every change of any data.
  uint64_t SetupRevision() const { return setupRevision_; }
  uint64_t DataRevision() const { return dataRevision_; }

 private:
  void SetupChanged();
  void DataChanged(GraphPlot& plot);
  // Sets the plot's X values to the first `n` of `x`; the same values (a new cycle over the same axis)
  // are left as they are, with their revision.
  static void SetKeys(GraphPlot& plot, std::span<const double> x, size_t n);
  void ShownChanged();
  GraphPlot& PlotAt(int index);

  std::vector<GraphAxis> axes_;
  std::vector<GraphPlot> plots_;
  int32_t chartLength_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool parametric_ = false;
  int16_t trackMode_ = 2;
  std::vector<GraphCursor> cursors_;
  uint64_t setupRevision_ = 1;
  uint64_t dataRevision_ = 1;
  std::function<void()> listener_;
};

}  // namespace ignova
