// Draws a GraphModel with QCustomPlot: the graph control "CWGraph1" of the display windows.
//
// Axes and plottables carry the model's names as object names (the X axis "XAchse", each Y axis and plot
// its channel's name), so tests and tools find them the way the refresh does. Of the display, only its
// source and the axes' painting (axis_painting.cpp, remembered_tick_labels.h) include QCustomPlot's header.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPAbstractPlottable;
class QCPItemStraightLine;
class QWidget;
class QRect;
class QPixmap;

namespace ignova {

class GraphModel;
class InteractivePlot;

// What the user does on the graph, reported after the graph has acted on it.
struct GraphEvents {
  std::function<void()> mouseReleased;           // any zoom rectangle is applied and written to the model
  std::function<void(int cursor)> cursorMoved;   // a cursor (1-based) was dragged to another place
  std::function<void()> clicked;
  std::function<void()> doubleClicked;
};

class GraphView {
 public:
  explicit GraphView(QWidget* parent);
  ~GraphView();
  GraphView(const GraphView&) = delete;
  GraphView& operator=(const GraphView&) = delete;

  QCustomPlot* Plot() const;
  QWidget* Widget() const;

  // Brings the plot up to date with the model and repaints it; nothing happens when the model has not
  // changed since the last call. True when it repainted.
  bool Render(const GraphModel& model);

  // Places the graph inside its window. A graph without area is hidden rather than painted.
  void Place(int left, int top, int width, int height);

  // The model the mouse acts on (zoom ranges written back, cursors dragged), and who hears of it.
  void Attach(GraphModel* model, GraphEvents events);
  // Mouse handling by the model's track mode: 2 drags cursors, 6/7/8 draw a zoom rectangle over both
  // axes, the X axis or the Y axes. Also done by Render.
  void ApplyTrackMode(const GraphModel& model);
  // 0 the default pointer, 99 a small circle.
  void SetPointer(int pointer);
  // Puts the graph on the clipboard as SVG and as an image.
  void CopyToClipboard();

 private:
  friend class InteractivePlot;
  void SyncCursors(const GraphModel& model);
  void RememberRanges();
  void WriteBackRanges();
  bool NearCursor(int pixelX) const;
  void DragCursorTo(int pixelX, int pixelY);

  void Rebuild(const GraphModel& model);
  void SyncData(const GraphModel& model, bool all);
  void ApplyRanges(const GraphModel& model);

  InteractivePlot* plot_ = nullptr;
  std::vector<QCPAxis*> axes_;                      // per model axis; axis 0 is the X axis
  std::vector<QCPAbstractPlottable*> plottables_;   // per model plot; nullptr when it cannot be drawn
  std::vector<uint64_t> plotRevisions_;
  // Per model plot: the key revision of the keys its graph's data holds in the plot's order (none when
  // they were sorted into another order or the plot is no graph), so that a new cycle over the same keys
  // writes only its values.
  std::vector<std::optional<uint64_t>> keysInOrder_;
  // Per model plot: the smallest and largest value of its data (NaN left out), noted as the data is
  // written, so that an axis that scales itself need not scan every trace again.
  struct ValueExtent {
    bool known = false;  // noted for the plot's current data
    bool found = false;  // the data holds a value that is a number
    double low = 0, high = 0;
  };
  std::vector<ValueExtent> extents_;
  bool RescaleFromExtents(QCPAxis* axis);
  uint64_t setupRevision_ = 0;
  uint64_t dataRevision_ = 0;
  bool modelVisible_ = true;
  GraphModel* model_ = nullptr;
  GraphEvents events_;
  std::vector<QCPItemStraightLine*> cursorLines_;
  std::vector<std::pair<double, double>> rangesAtPress_;
  bool dragging_ = false;
};

// The image of a graph's current content, drawn by the graph control at its size on the screen (a widget
// that is no graph gives its screen picture).
QPixmap GraphImage(QWidget* graph);

}  // namespace ignova
