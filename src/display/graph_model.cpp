/*
 * Holds the axes, plots and cursors of a graph and reports changes through revision counters and
 * one listener. Set-up changes raise both the set-up and the data revision, while new data and
 * cursor changes raise the data revision alone, so a reader can tell when only the contents moved.
 * Data writers finish their work before notifying, but the Edit methods notify before the caller
 * writes through the returned reference. The listener should therefore only note that a repaint is
 * due and read the model later.
 */
#include "display/graph_model.h"

#include "shell/errors.h"

#include <algorithm>
#include <cstring>

namespace ignova {

namespace {

[[noreturn]] void NoSuchElement() { throw Error(err::kSubscriptOutOfRange, "Subscript out of range"); }

}  // namespace

// No method removes an axis, so index 0 stays valid for the callers that use the first axis
// unchecked.
GraphModel::GraphModel() {
  GraphAxis x;
  x.name = "XAxis";
  axes_.push_back(x);
}

// The index is checked before the revisions rise, so a failed call changes nothing. The reference
// is good only until AddAxis, which may move the elements.
GraphAxis& GraphModel::EditAxis(int index) {
  if (index < 0 || index >= static_cast<int>(axes_.size())) NoSuchElement();
  SetupChanged();
  return axes_[index];
}

GraphPlot& GraphModel::EditPlot(int index) {
  GraphPlot& plot = PlotAt(index);
  SetupChanged();
  return plot;
}

// Raises no revision, so the data writers can reach a plot without marking the set-up as changed.
GraphPlot& GraphModel::PlotAt(int index) {
  if (index < 0 || index >= static_cast<int>(plots_.size())) NoSuchElement();
  return plots_[index];
}

int GraphModel::FindAxis(std::string_view name) const {
  for (size_t i = 0; i < axes_.size(); ++i) {
    if (axes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int GraphModel::FindPlot(std::string_view name) const {
  for (size_t i = 0; i < plots_.size(); ++i) {
    if (plots_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int GraphModel::AddAxis() {
  axes_.emplace_back();
  SetupChanged();
  return static_cast<int>(axes_.size()) - 1;
}

int GraphModel::AddPlot() {
  plots_.emplace_back();
  SetupChanged();
  return static_cast<int>(plots_.size()) - 1;
}

void GraphModel::RemoveAllPlots() {
  plots_.clear();
  SetupChanged();
}

void GraphModel::ClearData() {
  for (GraphPlot& plot : plots_) {
    plot.x.clear();
    plot.y.clear();
    ++plot.revision;
    ++plot.keyRevision;
  }
  ++dataRevision_;
  if (listener_) listener_();
}

// A negative length becomes 0, meaning no limit. Points already beyond a shorter limit stay until
// the next ChartAppend.
void GraphModel::SetChartLength(int32_t points) {
  chartLength_ = points < 0 ? 0 : points;
  SetupChanged();
}

// Leaving equal keys alone keeps keyRevision steady, so it tells a reader whether X really
// changed. The test for n == 0 keeps memcmp away from the possibly null pointers of empty data.
void GraphModel::SetKeys(GraphPlot& plot, std::span<const double> x, size_t n) {
  // Compared bit for bit: -0 is not 0, and NaN is itself.
  if (plot.x.size() == n && (n == 0 || std::memcmp(plot.x.data(), x.data(), n * sizeof(double)) == 0)) return;
  plot.x.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  ++plot.keyRevision;
}

void GraphModel::PlotXvsY(int index, std::span<const double> x, std::span<const double> y) {
  GraphPlot& plot = PlotAt(index);
  const size_t n = std::min(x.size(), y.size());
  SetKeys(plot, x, n);
  plot.y.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
  DataChanged(plot);
}

void GraphModel::PlotXvsYTaking(int index, std::span<const double> x, std::vector<double>& y) {
  GraphPlot& plot = PlotAt(index);
  const size_t n = std::min(x.size(), y.size());
  SetKeys(plot, x, n);
  // The count n was taken before the swap, while y still held the new values. The resize can only
  // shorten: 5 values against 3 keys leave 3.
  plot.y.swap(y);
  plot.y.resize(n);
  DataChanged(plot);
}

void GraphModel::ChartStart(int index, double value) {
  GraphPlot& plot = PlotAt(index);
  plot.x.assign(1, 1.0);
  ++plot.keyRevision;
  plot.y.assign(1, value);
  DataChanged(plot);
}

void GraphModel::ChartAppend(int index, double value) {
  GraphPlot& plot = PlotAt(index);
  // X counts on from the last point and not from the number kept. With a limit of 3, the points 1,
  // 2, 3 become 2, 3, 4.
  const double x = plot.x.empty() ? 1.0 : plot.x.back() + 1.0;
  plot.x.push_back(x);
  ++plot.keyRevision;
  plot.y.push_back(value);
  if (chartLength_ > 0 && plot.x.size() > static_cast<size_t>(chartLength_)) {
    // Usually one point, but more after the limit was lowered: 10 points, one new and a limit of 4
    // drop 7.
    const auto drop = static_cast<std::ptrdiff_t>(plot.x.size() - static_cast<size_t>(chartLength_));
    plot.x.erase(plot.x.begin(), plot.x.begin() + drop);
    plot.y.erase(plot.y.begin(), plot.y.begin() + drop);
  }
  // A strip chart scrolls: the newest point stays in view on a fixed X range.
  if (plot.xAxis >= 0 && plot.xAxis < static_cast<int>(axes_.size())) {
    // Taken directly and not through EditAxis, so scrolling does not raise the set-up revision
    // with each point.
    GraphAxis& axis = axes_[plot.xAxis];
    if (!axis.autoScale && x > axis.maximum) {
      // Both ends move by the same amount, which keeps the width: 1 to 3 with a new point at 4
      // becomes 2 to 4.
      const double shift = x - axis.maximum;
      axis.minimum += shift;
      axis.maximum = x;
    }
  }
  DataChanged(plot);
}

void GraphModel::SetGraphVisible(bool visible) {
  // Repeated calls with the same state cause no repaint.
  if (visible_ == visible) return;
  visible_ = visible;
  SetupChanged();
}

void GraphModel::SetParametric(bool parametric) {
  parametric_ = parametric;
  SetupChanged();
}

int GraphModel::AddCursor() {
  cursors_.emplace_back();
  ShownChanged();
  return static_cast<int>(cursors_.size()) - 1;
}

GraphCursor& GraphModel::EditCursor(int index) {
  if (index < 0 || index >= static_cast<int>(cursors_.size())) NoSuchElement();
  ShownChanged();
  return cursors_[index];
}

void GraphModel::RemoveAllCursors() {
  if (cursors_.empty()) return;
  cursors_.clear();
  ShownChanged();
}

void GraphModel::ShownChanged() {
  ++dataRevision_;
  if (listener_) listener_();
}

// Raises the data revision too, so a reader that watches only that counter also notices set-up
// changes.
void GraphModel::SetupChanged() {
  ++setupRevision_;
  ++dataRevision_;
  if (listener_) listener_();
}

void GraphModel::DataChanged(GraphPlot& plot) {
  ++plot.revision;
  ++dataRevision_;
  if (listener_) listener_();
}

}  // namespace ignova
