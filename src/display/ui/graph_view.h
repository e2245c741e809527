// Draws a GraphModel with QCustomPlot: the graph control "CWGraph1" of the display windows.
//
// Axes and plottables carry the model's names as object names (the X axis "XAchse", each Y axis and plot
// its channel's name), so tests and tools find them the way the refresh does. This is the only file of the
// display that includes QCustomPlot's header.
#pragma once

#include <cstdint>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPAbstractPlottable;
class QWidget;
class QRect;
class QPixmap;

namespace ignova {

class GraphModel;

class GraphView {
 public:
  explicit GraphView(QWidget* parent);
  ~GraphView();
  GraphView(const GraphView&) = delete;
  GraphView& operator=(const GraphView&) = delete;

  QCustomPlot* Plot() const { return plot_; }
  QWidget* Widget() const;

  // Brings the plot up to date with the model and repaints it; nothing happens when the model has not
  // changed since the last call. True when it repainted.
  bool Render(const GraphModel& model);

  // Places the graph inside its window. A graph without area is hidden rather than painted.
  void Place(int left, int top, int width, int height);

 private:
  void Rebuild(const GraphModel& model);
  void SyncData(const GraphModel& model, bool all);
  void ApplyRanges(const GraphModel& model);

  QCustomPlot* plot_ = nullptr;
  std::vector<QCPAxis*> axes_;                      // per model axis; axis 0 is the X axis
  std::vector<QCPAbstractPlottable*> plottables_;   // per model plot; nullptr when it cannot be drawn
  std::vector<uint64_t> plotRevisions_;
  uint64_t setupRevision_ = 0;
  uint64_t dataRevision_ = 0;
  bool modelVisible_ = true;
};

// The image of a graph's current content, drawn by the graph control at its size on the screen (a widget
// that is no graph gives its screen picture).
QPixmap GraphImage(QWidget* graph);

}  // namespace ignova
