#include "display/ui/graph_view.h"

#include "display/cursors.h"
#include "display/default_colors.h"
#include "display/graph_model.h"
#include "display/trace_decimation.h"
#include "display/ui/axis_painting.h"
#include "display/ui/remembered_tick_labels.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ignova {

namespace {

QColor ToQColor(int32_t color) {
  const RgbColor c = ToRgb(color);
  return QColor(c.red, c.green, c.blue);
}

// More fixed ticks than this on one axis cannot be told apart; a range that would need them (only a
// damaged record stores one) gets automatic ticks instead of exhausting the memory with tick labels.
constexpr double kMostFixedTicks = 1000;

// Fixed intervals counted from 0: the major step as given, the minor ticks at the minor interval.
class FixedTicker : public QCPAxisTickerFixed {
 public:
  FixedTicker(double major, double minor) {
    setTickStep(major);
    setScaleStrategy(ssNone);
    subTicks_ = minor > 0 ? std::max(0, static_cast<int>(std::lround(major / minor)) - 1) : 0;
  }

 protected:
  double getTickStep(const QCPRange& range) override {
    automatic_ = !(range.size() / tickStep() <= kMostFixedTicks);
    return automatic_ ? QCPAxisTicker::getTickStep(range) : QCPAxisTickerFixed::getTickStep(range);
  }
  int getSubTickCount(double step) override {
    return automatic_ ? QCPAxisTicker::getSubTickCount(step) : subTicks_;
  }

 private:
  int subTicks_ = 0;
  bool automatic_ = false;
};

QSharedPointer<QCPAxisTicker> TickerFor(const GraphAxis& a) {
  if (a.logarithmic) return QSharedPointer<QCPAxisTicker>(new RememberedTickLabels<QCPAxisTickerLog>);
  if (!a.autoTickSpacing && a.majorInterval > 0) {
    return QSharedPointer<QCPAxisTicker>(new RememberedTickLabels<FixedTicker>(a.majorInterval, a.minorInterval));
  }
  if (a.discrete && a.discreteInterval > 0) {
    // Only whole multiples of the interval: the step may grow, but never below one interval.
    auto* t = new RememberedTickLabels<QCPAxisTickerFixed>;
    t->setTickStep(a.discreteInterval);
    t->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    return QSharedPointer<QCPAxisTicker>(t);
  }
  return QSharedPointer<QCPAxisTicker>(new RememberedTickLabels<QCPAxisTicker>);
}

void ApplyAxis(QCPAxis* axis, const GraphAxis& a) {
  axis->setObjectName(QString::fromStdString(a.name));
  axis->setLabel(QString::fromStdString(a.caption));
  axis->setVisible(a.visible);
  axis->setScaleType(a.logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  axis->setTicker(TickerFor(a));
  axis->setProperty("majorInterval", a.autoTickSpacing ? 0.0 : a.majorInterval);
  axis->setProperty("minorInterval", a.autoTickSpacing ? 0.0 : a.minorInterval);
  axis->setProperty("autoScale", a.autoScale);
  axis->grid()->setVisible(a.majorGrid);
  axis->grid()->setSubGridVisible(a.minorGrid);
  axis->grid()->setPen(QPen(ToQColor(a.majorGridColor), 0, Qt::DotLine));
  axis->grid()->setSubGridPen(QPen(ToQColor(a.minorGridColor), 0, Qt::DotLine));
  axis->grid()->setZeroLinePen(Qt::NoPen);
  const QColor ticks = ToQColor(a.majorTickColor);
  axis->setBasePen(QPen(ticks));
  axis->setTickPen(QPen(ticks));
  axis->setSubTickPen(QPen(ToQColor(a.minorTickColor)));
  axis->setTickLabelColor(ToQColor(a.labelColor));
  axis->setLabelColor(ToQColor(a.captionColor));
}

void ApplyRange(QCPAxis* axis, const GraphAxis& a) {
  if (a.autoScale) {
    axis->rescale(false);
    return;
  }
  double lower = a.minimum;
  double upper = a.maximum;
  // A range without extent cannot be drawn; it opens to one unit (a tenfold on a logarithmic axis).
  if (!(upper > lower)) upper = a.logarithmic ? lower * 10 : lower + 1;
  axis->setRange(lower, upper);
}

// A graph over crank angle or time that draws, per pixel column of its key axis, the first, smallest,
// largest and last sample of the column (display/trace_decimation.h): the lines a screen can show, with
// every extreme of the trace. The data stays whole (read-outs and exports see every sample); only the
// drawing is reduced, for the range the axis shows at that moment, so a zoom draws finer. On a
// logarithmic, reversed or vertical key axis QCustomPlot's own sampling draws it.
class ColumnGraph : public QCPGraph {
 public:
  ColumnGraph(QCPAxis* key, QCPAxis* value) : QCPGraph(key, value) {}

  // The keys of the data were written, not only its values: the runs per column found before are void.
  void KeysWritten() { ++keysWritten_; }

 protected:
  // The plain line, unselected and unfilled, draws the kept samples turned into pixels straight away:
  // the points and painter state of QCustomPlot's own drawing (its getLines: the visible data, reduced,
  // each point through its axes' coordToPixel), without the list of kept data points in between.
  // Everything else is drawn by QCustomPlot.
  void draw(QCPPainter* painter) override {
    const QCPAxis* key = mKeyAxis.data();
    const QCPAxis* value = mValueAxis.data();
    if (mLineStyle != lsLine || !mScatterStyle.isNone() || mBrush.style() != Qt::NoBrush || !selection().isEmpty() ||
        !ByColumn(key) || value == nullptr || value->axisRect() == nullptr) {
      QCPGraph::draw(painter);
      return;
    }
    if (key->range().size() <= 0 || mDataContainer->isEmpty()) return;
    thread_local QVector<QPointF> lines;
    // The range QCustomPlot draws the unselected data with: one beyond each end, cut to the data.
    PixelLines(&lines, QCPDataRange(0, dataCount()).adjusted(-1, 1));
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    drawLinePlot(painter, lines);
  }

  void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                            const QCPGraphDataContainer::const_iterator& end) const override {
    if (lineData == nullptr) return;
    if (!ByColumn(mKeyAxis.data())) {
      QCPGraph::getOptimizedLineData(lineData, begin, end);
      return;
    }
    const auto count = static_cast<size_t>(end - begin);
    if (count == 0) {
      lineData->clear();
      return;
    }
    const QCPGraphData* data = &*begin;
    const std::vector<size_t>* keep = KeptSamples(begin, count);
    if (keep == nullptr) {
      lineData->resize(static_cast<qsizetype>(count));
      std::copy(data, data + count, lineData->begin());
      return;
    }
    lineData->resize(static_cast<qsizetype>(keep->size()));
    QCPGraphData* out = lineData->data();  // one detach, not one per point
    for (const size_t i : *keep) *out++ = data[i];
  }

  // On the screen QCustomPlot's fast polylines draw every segment with a drawLine call of its own, each
  // setting up the line rasteriser again. The same segments, rounded the same way, go to the painter in
  // one drawLines call here, less those that add no pixel: the pixels are those of the segment-by-segment
  // drawing, at a fraction of the work. Printing, vector output and images (no fast polylines) keep
  // QCustomPlot's drawing.
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    if (!DrawsSegmentBySegment(*painter)) {
      QCPGraph::drawLinePlot(painter, lines);
      return;
    }
    if (painter->pen().color().alpha() == 0) return;
    applyDefaultAntialiasingHint(painter);
    // A one-pixel pen is drawn as the cosmetic pen of that width, as QCustomPlot does on the screen.
    if (qFuzzyCompare(painter->pen().widthF(), 1.0)) {
      QPen pen = painter->pen();
      pen.setWidth(0);
      painter->setPen(pen);
    }
    if (painter->antialiasing()) {
      thread_local QVector<QLineF> exact;
      exact.clear();
      ForEachSegment(lines, [](const QPointF& a, const QPointF& b, bool) { exact.append(QLineF(a, b)); });
      painter->QPainter::drawLines(exact);
    } else {
      thread_local QVector<QLine> rounded;
      rounded.clear();
      ForEachSegment(lines, [](const QPointF& a, const QPointF& b, bool continues) {
        AddRounded(rounded, QLineF(a, b).toLine(), continues);
      });
      painter->QPainter::drawLines(rounded);
    }
  }

 private:
  // The line's points in pixels, as QCPGraph::getLines gives them for the plain line on a key axis
  // drawn by columns.
  void PixelLines(QVector<QPointF>* lines, const QCPDataRange& dataRange) const {
    QCPGraphDataContainer::const_iterator begin, end;
    getVisibleDataBounds(begin, end, dataRange);
    if (begin == end) {
      lines->clear();
      return;
    }
    const QCPGraphData* data = &*begin;
    const auto count = static_cast<size_t>(end - begin);
    const std::vector<size_t>* keep = KeptSamples(begin, count);
    lines->resize(static_cast<qsizetype>(keep != nullptr ? keep->size() : count));
    QPointF* out = lines->data();  // one detach, not one per point
    const QCPAxis* value = mValueAxis.data();
    const LinearPixels toX(*mKeyAxis);
    // A vertical linear value axis is worked out here as the key axis is; any other is asked per point.
    if (value->scaleType() == QCPAxis::stLinear && value->orientation() == Qt::Vertical) {
      WritePixels(data, count, keep, toX, LinearPixels(*value), out);
    } else {
      WritePixels(data, count, keep, toX, [value](double v) { return value->coordToPixel(v); }, out);
    }
  }

  // QCPAxis::coordToPixel of a linear axis with the same operations in the same order, so the same
  // doubles, without a call per point.
  class LinearPixels {
   public:
    explicit LinearPixels(const QCPAxis& axis)
        : lower_(axis.range().lower),
          upper_(axis.range().upper),
          size_(axis.range().size()),
          reversed_(axis.rangeReversed()),
          horizontal_(axis.orientation() == Qt::Horizontal),
          start_(horizontal_ ? axis.axisRect()->left() : axis.axisRect()->bottom()),
          extent_(horizontal_ ? axis.axisRect()->width() : axis.axisRect()->height()) {}
    double operator()(double v) const {
      const double along = (reversed_ ? upper_ - v : v - lower_) / size_ * extent_;
      return horizontal_ ? along + start_ : start_ - along;
    }

   private:
    double lower_, upper_, size_;
    bool reversed_, horizontal_;
    double start_, extent_;
  };

  // Drawn by columns: a linear key axis from left to right in an axis rectangle.
  static bool ByColumn(const QCPAxis* key) {
    return key != nullptr && key->scaleType() == QCPAxis::stLinear && !key->rangeReversed() &&
           key->orientation() == Qt::Horizontal && key->axisRect() != nullptr;
  }

  // The indices of the samples to draw of the `count` from `begin` on, or nullptr when every sample is
  // drawn: a trace of at most four samples per pixel column keeps them all.
  const std::vector<size_t>* KeptSamples(const QCPGraphDataContainer::const_iterator& begin, size_t count) const {
    const QCPAxis* key = mKeyAxis.data();
    const double columns = key->axisRect()->width();
    if (!(columns > 0) || static_cast<double>(count) <= 4 * columns) return nullptr;
    const double origin = key->range().lower;
    const double width = key->range().size() / columns;
    if (!ColumnsUsable(origin, width)) return nullptr;
    const QCPGraphData* data = &*begin;
    const qsizetype first = begin - mDataContainer->constBegin();
    // The runs per column depend on the keys alone: a new cycle over the same keys, columns and visible
    // part only seeks the extremes of its values.
    if (runs_.keysWritten != keysWritten_ || runs_.first != first || runs_.count != count || runs_.origin != origin ||
        runs_.width != width) {
      ColumnRuns(count, [data](size_t i) { return data[i].key; }, origin, width, runs_.ends);
      runs_.keysWritten = keysWritten_;
      runs_.first = first;
      runs_.count = count;
      runs_.origin = origin;
      runs_.width = width;
    }
    thread_local std::vector<size_t> keep;
    DecimateRuns(runs_.ends, [data](size_t i) { return data[i].value; }, keep);
    return &keep;
  }

  // The pixels of the kept samples (all when `keep` is nullptr), in their order.
  template <typename ToX, typename ToY>
  static void WritePixels(const QCPGraphData* data, size_t count, const std::vector<size_t>* keep, const ToX& toX,
                          const ToY& toY, QPointF* out) {
    if (keep == nullptr) {
      for (size_t i = 0; i < count; ++i) *out++ = QPointF(toX(data[i].key), toY(data[i].value));
      return;
    }
    for (const size_t i : *keep) *out++ = QPointF(toX(data[i].key), toY(data[i].value));
  }

  // The runs per pixel column of the samples in view, with what they were found for.
  struct Runs {
    uint64_t keysWritten = 0;
    qsizetype first = -1;  // the first sample in view; -1 before any were found
    size_t count = 0;
    double origin = 0, width = 0;
    std::vector<size_t> ends;
  };
  mutable Runs runs_;
  uint64_t keysWritten_ = 0;

  bool DrawsSegmentBySegment(const QCPPainter& painter) const {
    return mParentPlot->plottingHints().testFlag(QCP::phFastPolylines) && painter.pen().style() == Qt::SolidLine &&
           !painter.modes().testFlag(QCPPainter::pmVectorized) && !painter.modes().testFlag(QCPPainter::pmNoCaching);
  }

  // Calls segment(a, b, continues) for the line between neighbouring points; a point that is not a number
  // breaks the line, which goes on from the next point after it. `continues` is true when the segment
  // starts where the one before it ended.
  template <typename Segment>
  static void ForEachSegment(const QVector<QPointF>& points, Segment&& segment) {
    auto missing = [](const QPointF& p) { return qIsNaN(p.x()) || qIsNaN(p.y()); };
    qsizetype i = 0;
    const qsizetype n = points.size();
    while (i < n && missing(points[i])) ++i;
    bool afterGap = false;
    bool continues = false;
    for (++i; i < n; ++i) {
      if (missing(points[i])) {
        afterGap = true;
      } else if (afterGap) {
        afterGap = false;
        continues = false;
      } else {
        segment(points[i - 1], points[i], continues);
        continues = true;
      }
    }
  }

  // Pixel lines of a run, without those that draw no pixel the run does not draw already: a segment of
  // no length after another, and a vertical or horizontal one that goes on in the direction of the one
  // before (the two become one line over the same pixels).
  static void AddRounded(QVector<QLine>& out, const QLine& line, bool continues) {
    if (continues && !out.isEmpty()) {
      QLine& last = out.back();
      if (line.p1() == line.p2()) return;
      const auto sign = [](int v) { return (v > 0) - (v < 0); };
      const bool vertical = line.dx() == 0 && last.dx() == 0 && sign(line.dy()) == sign(last.dy());
      const bool horizontal = line.dy() == 0 && last.dy() == 0 && sign(line.dx()) == sign(last.dx());
      if ((vertical || horizontal) && last.p2() == line.p1()) {
        last.setP2(line.p2());
        return;
      }
    }
    out.append(line);
  }
};

bool IsZoomMode(int16_t mode) { return mode >= 6 && mode <= 8; }

// The window's own pointer of zoom mode: a small circle.
QCursor CirclePointer() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 3));
  painter.drawEllipse(QPointF(8, 8), 5, 5);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawEllipse(QPointF(8, 8), 5, 5);
  return QCursor(picture, 8, 8);
}

// The lowest paint buffer of the graph control, cleared to the control's background colour instead of
// transparent: it stays an opaque image, so putting it on the screen is a copy rather than a blend, and
// nothing needs to be painted under it.
class BackgroundBuffer final : public QCPPaintBufferPixmap {
 public:
  BackgroundBuffer(const QSize& size, double ratio, QColor background)
      : QCPPaintBufferPixmap(size, ratio), background_(background) {}
  void clear(const QColor&) override { mBuffer.fill(background_); }
  void draw(QCPPainter* painter) const override {
    // Opaque: copied as it is, whatever the format of the pixmap.
    const QPainter::CompositionMode mode = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    QCPPaintBufferPixmap::draw(painter);
    painter->setCompositionMode(mode);
  }
  bool Covers(const QSize& size) const { return mBuffer.size() == size * mDevicePixelRatio; }

 private:
  QColor background_;
};

// A paint buffer of layers that usually draw nothing (the zoom rectangle while none is dragged): while
// it holds nothing, clearing it and putting it on the screen are skipped.
class SparseBuffer final : public QCPPaintBufferPixmap {
 public:
  SparseBuffer(const QSize& size, double ratio, std::function<bool()> drewNothing)
      : QCPPaintBufferPixmap(size, ratio), drewNothing_(std::move(drewNothing)) {}
  void clear(const QColor& color) override {
    if (empty_) return;
    QCPPaintBufferPixmap::clear(color);
    empty_ = true;
  }
  void donePainting() override { empty_ = empty_ && drewNothing_(); }
  void draw(QCPPainter* painter) const override {
    if (!empty_) QCPPaintBufferPixmap::draw(painter);
  }

 protected:
  void reallocateBuffer() override {
    QCPPaintBufferPixmap::reallocateBuffer();
    empty_ = false;  // a new pixmap holds anything until it is cleared
  }

 private:
  std::function<bool()> drewNothing_;
  bool empty_ = false;
};

// True when nothing on `layer` draws: its only drawing child is a zoom rectangle that is not dragged.
bool LayerDrawsNothing(const QCPLayer* layer) {
  if (layer == nullptr || !layer->visible()) return true;
  for (QCPLayerable* child : layer->children()) {
    if (!child->visible()) continue;
    const auto* rect = qobject_cast<const QCPSelectionRect*>(child);
    if (rect == nullptr || rect->isActive()) return false;
  }
  return true;
}

}  // namespace

// The graph control: QCustomPlot that tells its view about mouse actions once it has handled them.
class InteractivePlot final : public QCustomPlot {
 public:
  InteractivePlot(QWidget* parent, GraphView& view) : QCustomPlot(parent), view_(view) {}

  // Opaque paint buffers for a control whose background is `color`, with the layers QCustomPlot sets up:
  // all up to the legend in the lowest buffer, the overlay (the zoom rectangle) in its own.
  void UseOpaqueBackground(const QColor& color) {
    setBackground(QBrush(color));
    QCPLayer* overlay = layer(QStringLiteral("overlay"));
    mPaintBuffers.clear();
    const QSize size = viewport().size();
    background_ = new BackgroundBuffer(size, bufferDevicePixelRatio(), color);
    mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(background_));
    mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
        new SparseBuffer(size, bufferDevicePixelRatio(), [overlay] { return LayerDrawsNothing(overlay); })));
  }

 protected:
  // QCustomPlot fills the whole control with its background before it puts the buffers on the screen; the
  // opaque lowest buffer covers all of it already.
  void paintEvent(QPaintEvent* event) override {
    if (background_ == nullptr || mPaintBuffers.isEmpty() || mPaintBuffers.first().data() != background_ ||
        !background_->Covers(viewport().size()) || !qFuzzyCompare(bufferDevicePixelRatio(), devicePixelRatioF()) ||
        !mBackgroundPixmap.isNull()) {
      QCustomPlot::paintEvent(event);
      return;
    }
    QCPPainter painter(this);
    if (!painter.isActive()) return;
    for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : std::as_const(mPaintBuffers)) buffer->draw(&painter);
  }
  void mousePressEvent(QMouseEvent* event) override {
    view_.RememberRanges();
    QCustomPlot::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    if (view_.model_ != nullptr && event->button() == Qt::LeftButton &&
        view_.model_->TrackMode() == kTrackCursorMode && view_.NearCursor(pos.x()) &&
        axisRect()->rect().contains(pos)) {
      view_.dragging_ = true;
      view_.DragCursorTo(pos.x(), pos.y());
    }
    if (view_.events_.clicked) view_.events_.clicked();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    QCustomPlot::mouseMoveEvent(event);
    if (view_.dragging_) view_.DragCursorTo(event->position().toPoint().x(), event->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QCustomPlot::mouseReleaseEvent(event);
    view_.dragging_ = false;
    if (view_.model_ != nullptr && IsZoomMode(view_.model_->TrackMode())) view_.WriteBackRanges();
    if (view_.events_.mouseReleased) view_.events_.mouseReleased();
  }
  // A rectangle without extent along a zoomed direction (dragged out and back) zooms nothing; QCustomPlot
  // would zoom into the single pixel it still covers.
  void processRectZoom(QRect rect, QMouseEvent* event) override {
    const QRect r = rect.normalized();
    constexpr int kLeast = 3;
    const bool horizontal = !axisRect()->rangeZoomAxes(Qt::Horizontal).isEmpty();
    const bool vertical = !axisRect()->rangeZoomAxes(Qt::Vertical).isEmpty();
    if ((horizontal && r.width() < kLeast) || (vertical && r.height() < kLeast)) return;
    QCustomPlot::processRectZoom(rect, event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QCustomPlot::mouseDoubleClickEvent(event);
    if (view_.events_.doubleClicked) view_.events_.doubleClicked();
  }

 private:
  static constexpr int16_t kTrackCursorMode = 2;
  GraphView& view_;
  BackgroundBuffer* background_ = nullptr;  // owned by mPaintBuffers
};

GraphView::GraphView(QWidget* parent) : plot_(new InteractivePlot(parent, *this)) {
  plot_->setObjectName(QStringLiteral("CWGraph1"));
  plot_->setFocusPolicy(Qt::ClickFocus);  // a click makes it the graph the print command prints
  // Black from the plot's own background (the opaque paint buffer on the screen, QCustomPlot's fill in
  // images and prints): an axis rect filled black again would only cost time.
  plot_->UseOpaqueBackground(Qt::black);
  plot_->setNotAntialiasedElements(QCP::aeAll);
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  // The legend is never shown, but every item in it would have its text measured at each layout.
  plot_->setAutoAddPlottableToLegend(false);
  plot_->xAxis->setObjectName(QStringLiteral("XAxis"));
  plot_->yAxis->setVisible(false);
  for (QCPAxis* axis : plot_->axisRect()->axes()) InstallAxisPainter(axis);
  // The top and right axes are never shown; without ticks QCustomPlot works out none for them at each replot.
  for (QCPAxis* unused : {plot_->xAxis2, plot_->yAxis2}) {
    unused->setTicks(false);
    unused->setTickLabels(false);
  }
}

GraphView::~GraphView() = default;

QWidget* GraphView::Widget() const { return plot_; }
QCustomPlot* GraphView::Plot() const { return plot_; }

bool GraphView::Render(const GraphModel& model) {
  if (model.SetupRevision() == setupRevision_ && model.DataRevision() == dataRevision_) return false;
  const bool rebuild = model.SetupRevision() != setupRevision_;
  if (rebuild) Rebuild(model);
  SyncData(model, rebuild);
  ApplyRanges(model);
  SyncCursors(model);
  ApplyTrackMode(model);
  setupRevision_ = model.SetupRevision();
  dataRevision_ = model.DataRevision();
  modelVisible_ = model.GraphVisible();
  const bool hasArea = plot_->width() > 0 && plot_->height() > 0;
  plot_->setVisible(modelVisible_ && hasArea);
  plot_->setEnabled(model.Enabled());
  // A graph without area has nothing to paint; it paints again when it gets a size.
  if (hasArea) plot_->replot();
  return true;
}

void GraphView::Place(int left, int top, int width, int height) {
  const bool hasArea = width > 0 && height > 0;
  if (!hasArea) plot_->hide();  // before the resize, so that no paint of an empty buffer is attempted
  plot_->setGeometry(left, top, std::max(0, width), std::max(0, height));
  if (hasArea && modelVisible_) plot_->show();
}

void GraphView::Rebuild(const GraphModel& model) {
  plot_->clearPlottables();
  plottables_.clear();
  QCPAxisRect* rect = plot_->axisRect();
  for (QCPAxis* extra : rect->axes(QCPAxis::atLeft)) {
    if (extra != plot_->yAxis) rect->removeAxis(extra);
  }
  axes_.clear();
  const std::vector<GraphAxis>& axes = model.Axes();
  plot_->yAxis->setVisible(false);
  for (size_t i = 0; i < axes.size(); ++i) {
    QCPAxis* axis = nullptr;
    if (i == 0) {
      axis = plot_->xAxis;
    } else if (i == 1) {
      axis = plot_->yAxis;
    } else {
      axis = rect->addAxis(QCPAxis::atLeft);
      InstallAxisPainter(axis);
    }
    ApplyAxis(axis, axes[i]);
    axes_.push_back(axis);
  }

  for (const GraphPlot& p : model.Plots()) {
    QCPAxis* key = axes_.empty() ? nullptr : axes_[0];
    QCPAxis* value = (p.yAxis > 0 && p.yAxis < static_cast<int>(axes_.size())) ? axes_[p.yAxis] : nullptr;
    if (key == nullptr || value == nullptr) {
      plottables_.push_back(nullptr);
      continue;
    }
    QCPAbstractPlottable* plottable = nullptr;
    if (model.Parametric()) {
      plottable = new QCPCurve(key, value);
    } else {
      plottable = new ColumnGraph(key, value);
    }
    plottable->setObjectName(QString::fromStdString(p.name));
    plottable->setName(QString::fromStdString(p.name));
    plottable->setPen(QPen(ToQColor(p.lineColor)));
    plottables_.push_back(plottable);
  }
  plotRevisions_.assign(plottables_.size(), 0);
  keysInOrder_.assign(plottables_.size(), std::nullopt);
  extents_.assign(plottables_.size(), ValueExtent{});
}

namespace {

// The smallest and largest value of a trace, NaN left out (a comparison with NaN is false, so it never
// replaces a bound). Without branches, so that a long trace costs little more than its copy.
struct Extremes {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Note(double v) {
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  bool Found() const { return low <= high; }
};

// The same number of points as the container holds, in key order (a new cycle over the same axis), is
// written over the points already there, in one pass that also notes the extremes. False when the keys
// are out of order: the container must then be set anew.
bool WriteInPlace(const GraphPlot& p, size_t n, QCPGraphDataContainer& data, Extremes& extremes) {
  const double* x = p.x.data();
  const double* y = p.y.data();
  bool sorted = true;
  double previous = n > 0 ? x[0] : 0;
  auto point = data.begin();
  for (size_t j = 0; j < n; ++j, ++point) {
    point->key = x[j];
    point->value = y[j];
    sorted &= !(x[j] < previous);
    previous = x[j];
    extremes.Note(y[j]);
  }
  return sorted;
}

// Only the values, over the keys the container holds already in the plot's order: the same pass
// without the keys.
void WriteValuesInPlace(const GraphPlot& p, size_t n, QCPGraphDataContainer& data, Extremes& extremes) {
  const double* y = p.y.data();
  auto point = data.begin();
  for (size_t j = 0; j < n; ++j, ++point) {
    point->value = y[j];
    extremes.Note(y[j]);
  }
}

}  // namespace

void GraphView::SyncData(const GraphModel& model, bool all) {
  const std::vector<GraphPlot>& plots = model.Plots();
  for (size_t i = 0; i < plots.size() && i < plottables_.size(); ++i) {
    const GraphPlot& p = plots[i];
    if (!all && plotRevisions_[i] == p.revision) continue;
    plotRevisions_[i] = p.revision;
    const size_t n = std::min(p.x.size(), p.y.size());
    ValueExtent& extent = extents_[i];
    extent = ValueExtent{};
    if (auto* graph = qobject_cast<QCPGraph*>(plottables_[i])) {
      QSharedPointer<QCPGraphDataContainer> data = graph->data();
      Extremes extremes;
      const bool sameSize = static_cast<size_t>(data->size()) == n;
      std::optional<uint64_t>& keys = keysInOrder_[i];
      bool inPlace = sameSize && keys == p.keyRevision;
      if (inPlace) {
        WriteValuesInPlace(p, n, *data, extremes);
      } else {
        inPlace = sameSize && WriteInPlace(p, n, *data, extremes);
        if (auto* columns = dynamic_cast<ColumnGraph*>(graph)) columns->KeysWritten();
      }
      if (inPlace) {
        keys = p.keyRevision;
      } else {
        extremes = Extremes{};
        for (size_t j = 0; j < n; ++j) extremes.Note(p.y[j]);
        bool sorted = true;
        for (size_t j = 1; j < n && sorted; ++j) sorted = !(p.x[j] < p.x[j - 1]);
        QVector<QCPGraphData> points(static_cast<qsizetype>(n));
        for (size_t j = 0; j < n; ++j) points[static_cast<qsizetype>(j)] = QCPGraphData(p.x[j], p.y[j]);
        data->set(points, sorted);
        keys = sorted ? std::optional<uint64_t>(p.keyRevision) : std::nullopt;
      }
      extent.known = true;
      extent.found = extremes.Found();
      if (extent.found) {
        extent.low = extremes.low;
        extent.high = extremes.high;
      }
    } else if (auto* curve = qobject_cast<QCPCurve*>(plottables_[i])) {
      QVector<QCPCurveData> points(static_cast<qsizetype>(n));
      for (size_t j = 0; j < n; ++j) {
        points[static_cast<qsizetype>(j)] = QCPCurveData(static_cast<double>(j), p.x[j], p.y[j]);
      }
      curve->data()->set(points, true);
    }
  }
}

// QCPAxis::rescale for a linear value axis whose plots are all graphs with noted extents: the union of
// their extents, or, for a range without extent, the axis's present width around it. False when the
// axis is anything else; QCustomPlot then scans the data itself.
bool GraphView::RescaleFromExtents(QCPAxis* axis) {
  if (axis->scaleType() != QCPAxis::stLinear) return false;
  QCPRange range;
  bool haveRange = false;
  for (size_t i = 0; i < plottables_.size(); ++i) {
    const QCPAbstractPlottable* p = plottables_[i];
    if (p == nullptr || (p->keyAxis() != axis && p->valueAxis() != axis)) continue;
    if (p->keyAxis() == axis || !extents_[i].known) return false;
    if (!extents_[i].found) continue;
    const QCPRange own(extents_[i].low, extents_[i].high);
    if (haveRange) {
      range.expand(own);
    } else {
      range = own;
    }
    haveRange = true;
  }
  if (!haveRange) return true;
  if (!QCPRange::validRange(range)) {
    const double center = (range.lower + range.upper) * 0.5;
    const double width = axis->range().size();
    range = QCPRange(center - width / 2.0, center + width / 2.0);
  }
  axis->setRange(range);
  return true;
}

void GraphView::ApplyRanges(const GraphModel& model) {
  const std::vector<GraphAxis>& axes = model.Axes();
  for (size_t i = 0; i < axes.size() && i < axes_.size(); ++i) {
    if (axes[i].autoScale && RescaleFromExtents(axes_[i])) continue;
    ApplyRange(axes_[i], axes[i]);
  }
}

QPixmap GraphImage(QWidget* graph) {
  if (auto* plot = qobject_cast<QCustomPlot*>(graph)) return plot->toPixmap();
  return graph->grab();
}

void GraphView::Attach(GraphModel* model, GraphEvents events) {
  model_ = model;
  events_ = std::move(events);
}

void GraphView::ApplyTrackMode(const GraphModel& model) {
  const int16_t mode = model.TrackMode();
  if (!IsZoomMode(mode) || axes_.empty()) {
    plot_->setSelectionRectMode(QCP::srmNone);
    return;
  }
  QList<QCPAxis*> horizontal;
  QList<QCPAxis*> vertical;
  if (mode != 8) horizontal << axes_[0];
  if (mode != 7) {
    for (size_t i = 1; i < axes_.size(); ++i) vertical << axes_[i];
  }
  plot_->axisRect()->setRangeZoomAxes(horizontal, vertical);
  plot_->setSelectionRectMode(QCP::srmZoom);
}

void GraphView::SetPointer(int pointer) {
  if (pointer == 99) {
    static const QCursor circle = CirclePointer();
    plot_->setCursor(circle);
  } else {
    plot_->unsetCursor();
  }
}

void GraphView::CopyToClipboard() {
  const int w = std::max(1, plot_->width());
  const int h = std::max(1, plot_->height());
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(w, h));
    generator.setViewBox(QRect(0, 0, w, h));
    QCPPainter painter(&generator);
    plot_->toPainter(&painter, w, h);
  }
  auto* data = new QMimeData;
  data->setData(QStringLiteral("image/svg+xml"), svg.data());
  data->setImageData(plot_->toPixmap(w, h).toImage());
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setMimeData(data);
}

void GraphView::SyncCursors(const GraphModel& model) {
  const std::vector<GraphCursor>& cursors = model.Cursors();
  while (cursorLines_.size() > cursors.size()) {
    plot_->removeItem(cursorLines_.back());
    cursorLines_.pop_back();
  }
  while (cursorLines_.size() < cursors.size()) {
    auto* line = new QCPItemStraightLine(plot_);
    line->setClipToAxisRect(true);
    for (QCPItemPosition* p : {line->point1, line->point2}) {
      p->setAxes(plot_->xAxis, plot_->yAxis);
      p->setTypeX(QCPItemPosition::ptPlotCoords);
      p->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    cursorLines_.push_back(line);
  }
  for (size_t i = 0; i < cursors.size(); ++i) {
    const GraphCursor& c = cursors[i];
    QCPItemStraightLine* line = cursorLines_[i];
    line->setVisible(c.visible);
    line->setPen(QPen(ToQColor(c.color), 1));
    line->point1->setCoords(c.x, 0);
    line->point2->setCoords(c.x, 1);
  }
}

void GraphView::RememberRanges() {
  rangesAtPress_.clear();
  for (QCPAxis* axis : axes_) rangesAtPress_.emplace_back(axis->range().lower, axis->range().upper);
}

void GraphView::WriteBackRanges() {
  if (model_ == nullptr) return;
  const size_t n = std::min({axes_.size(), model_->Axes().size(), rangesAtPress_.size()});
  for (size_t i = 0; i < n; ++i) {
    const QCPRange shown = axes_[i]->range();
    if (!(shown.upper > shown.lower) || !std::isfinite(shown.lower) || !std::isfinite(shown.upper)) continue;
    const GraphAxis& a = model_->Axes()[i];
    const bool zoomed = shown.lower != rangesAtPress_[i].first || shown.upper != rangesAtPress_[i].second;
    // An axis that scales itself keeps doing so unless the zoom changed it; its model range becomes what
    // it shows, so that switching its scaling off keeps the picture.
    if (a.minimum == shown.lower && a.maximum == shown.upper && (!zoomed || !a.autoScale)) continue;
    GraphAxis& edit = model_->EditAxis(static_cast<int>(i));
    edit.minimum = shown.lower;
    edit.maximum = shown.upper;
    if (zoomed) edit.autoScale = false;
  }
}

bool GraphView::NearCursor(int pixelX) const {
  // The cursor is taken where it stands; a click elsewhere leaves it.
  constexpr double kGrip = 8;
  if (model_ == nullptr || model_->CursorCount() == 0 || axes_.empty()) return false;
  return std::abs(axes_[0]->coordToPixel(model_->Cursors().front().x) - pixelX) <= kGrip;
}

void GraphView::DragCursorTo(int pixelX, int pixelY) {
  if (model_ == nullptr || model_->CursorCount() == 0 || axes_.empty()) return;
  const double key = axes_[0]->pixelToCoord(pixelX);
  std::optional<int32_t> index;
  if (model_->Parametric() && !model_->Plots().empty() && !plottables_.empty() && plottables_[0] != nullptr) {
    // A curve over volume: the point nearest on screen.
    const GraphPlot& first = model_->Plots().front();
    QCPAxis* valueAxis = plottables_[0]->valueAxis();
    double best = 0;
    for (size_t j = 0; j < std::min(first.x.size(), first.y.size()); ++j) {
      const double dx = axes_[0]->coordToPixel(first.x[j]) - pixelX;
      const double dy = valueAxis->coordToPixel(first.y[j]) - pixelY;
      const double d = dx * dx + dy * dy;
      if (!index || d < best) {
        best = d;
        index = static_cast<int32_t>(j);
      }
    }
  } else {
    index = NearestPointIndex(*model_, key);
  }
  const GraphCursor before = model_->Cursors().front();
  if (index) {
    PlaceCursor(*model_, 0, *index, key);
  } else {
    model_->EditCursor(0).x = key;  // no points to stand on
  }
  const GraphCursor& after = model_->Cursors().front();
  if (after.x == before.x && after.pointIndex == before.pointIndex) return;
  if (events_.cursorMoved) events_.cursorMoved(1);
}

}  // namespace ignova
