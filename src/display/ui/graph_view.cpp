#include "display/ui/graph_view.h"

#include "display/default_colors.h"
#include "display/graph_model.h"

#include <qcustomplot.h>

#include <cmath>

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
  if (a.logarithmic) return QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog);
  if (!a.autoTickSpacing && a.majorInterval > 0) {
    return QSharedPointer<QCPAxisTicker>(new FixedTicker(a.majorInterval, a.minorInterval));
  }
  if (a.discrete && a.discreteInterval > 0) {
    // Only whole multiples of the interval: the step may grow, but never below one interval.
    auto* t = new QCPAxisTickerFixed;
    t->setTickStep(a.discreteInterval);
    t->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    return QSharedPointer<QCPAxisTicker>(t);
  }
  return QSharedPointer<QCPAxisTicker>(new QCPAxisTicker);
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

}  // namespace

GraphView::GraphView(QWidget* parent) : plot_(new QCustomPlot(parent)) {
  plot_->setObjectName(QStringLiteral("CWGraph1"));
  plot_->setFocusPolicy(Qt::ClickFocus);  // a click makes it the graph the print command prints
  plot_->setBackground(QBrush(Qt::black));
  plot_->axisRect()->setBackground(QBrush(Qt::black));
  plot_->setNotAntialiasedElements(QCP::aeAll);
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  plot_->xAxis->setObjectName(QStringLiteral("XAxis"));
  plot_->yAxis->setVisible(false);
}

GraphView::~GraphView() = default;

QWidget* GraphView::Widget() const { return plot_; }

bool GraphView::Render(const GraphModel& model) {
  if (model.SetupRevision() == setupRevision_ && model.DataRevision() == dataRevision_) return false;
  const bool rebuild = model.SetupRevision() != setupRevision_;
  if (rebuild) Rebuild(model);
  SyncData(model, rebuild);
  ApplyRanges(model);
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
      plottable = new QCPGraph(key, value);
    }
    plottable->setObjectName(QString::fromStdString(p.name));
    plottable->setName(QString::fromStdString(p.name));
    plottable->setPen(QPen(ToQColor(p.lineColor)));
    plottables_.push_back(plottable);
  }
  plotRevisions_.assign(plottables_.size(), 0);
}

void GraphView::SyncData(const GraphModel& model, bool all) {
  const std::vector<GraphPlot>& plots = model.Plots();
  for (size_t i = 0; i < plots.size() && i < plottables_.size(); ++i) {
    const GraphPlot& p = plots[i];
    if (!all && plotRevisions_[i] == p.revision) continue;
    plotRevisions_[i] = p.revision;
    const size_t n = std::min(p.x.size(), p.y.size());
    if (auto* graph = qobject_cast<QCPGraph*>(plottables_[i])) {
      QVector<QCPGraphData> points(static_cast<qsizetype>(n));
      bool sorted = true;
      for (size_t j = 0; j < n; ++j) {
        points[static_cast<qsizetype>(j)] = QCPGraphData(p.x[j], p.y[j]);
        if (j > 0 && p.x[j] < p.x[j - 1]) sorted = false;
      }
      graph->data()->set(points, sorted);
    } else if (auto* curve = qobject_cast<QCPCurve*>(plottables_[i])) {
      QVector<QCPCurveData> points(static_cast<qsizetype>(n));
      for (size_t j = 0; j < n; ++j) {
        points[static_cast<qsizetype>(j)] = QCPCurveData(static_cast<double>(j), p.x[j], p.y[j]);
      }
      curve->data()->set(points, true);
    }
  }
}

void GraphView::ApplyRanges(const GraphModel& model) {
  const std::vector<GraphAxis>& axes = model.Axes();
  for (size_t i = 0; i < axes.size() && i < axes_.size(); ++i) ApplyRange(axes_[i], axes[i]);
}

QPixmap GraphImage(QWidget* graph) {
  if (auto* plot = qobject_cast<QCustomPlot*>(graph)) return plot->toPixmap();
  return graph->grab();
}

}  // namespace ignova
