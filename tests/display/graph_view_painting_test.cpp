// What a graph puts on the screen, offscreen: traces drawn with the pixels of QCustomPlot's own
// segment-by-segment drawing, every narrow peak of a long trace kept, a black background to the edges,
// and the zoom rectangle shown while it is dragged and gone after the release.
#include "display/graph_model.h"
#include "display/trace_decimation.h"
#include "display/ui/graph_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <qcustomplot.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 300;
constexpr int32_t kTraceColor = 0x00FF00;  // green
const QRgb kTraceRgb = qRgb(0, 255, 0);

struct Trace {
  std::vector<double> x;
  std::vector<double> y;
};

// QCustomPlot's own way from data to pixels (its getLines, coordToPixel and segment-by-segment lines)
// for the samples a graph keeps per pixel column of a linear key axis from left to right: every sample
// of a trace of at most four per column, otherwise the first, smallest, largest and last of each column.
// Other key axes keep QCustomPlot's own sampling.
class KeptSamplesGraph : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;

 protected:
  void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                            const QCPGraphDataContainer::const_iterator& end) const override {
    const QCPAxis* key = keyAxis();
    if (key->scaleType() != QCPAxis::stLinear || key->rangeReversed()) {
      QCPGraph::getOptimizedLineData(lineData, begin, end);
      return;
    }
    const std::vector<QCPGraphData> samples(begin, end);
    const double columns = key->axisRect()->width();
    std::vector<size_t> keep;
    if (static_cast<double>(samples.size()) <= 4 * columns) {
      for (size_t i = 0; i < samples.size(); ++i) keep.push_back(i);
    } else {
      DecimateByColumn(
          samples.size(), [&](size_t i) { return samples[i].key; }, [&](size_t i) { return samples[i].value; },
          key->range().lower, key->range().size() / columns, keep);
    }
    lineData->clear();
    for (const size_t i : keep) lineData->append(samples[i]);
  }
};

// A graph of its own in a shown window, over one X and one fixed Y axis.
class GraphViewPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(kWidth, kHeight);
    view = std::make_unique<GraphView>(window.get());
    view->Place(0, 0, kWidth, kHeight);
    window->show();
    GraphAxis& x = model.EditAxis(0);
    x.autoScale = false;
    const int y = model.AddAxis();
    model.EditAxis(y).name = "Y";
    model.EditAxis(y).autoScale = false;
  }
  void TearDown() override {
    view.reset();
    window.reset();
  }

  void Show(const std::vector<Trace>& traces, double xMin, double xMax, double yMin, double yMax) {
    GraphAxis& x = model.EditAxis(0);
    x.minimum = xMin;
    x.maximum = xMax;
    GraphAxis& y = model.EditAxis(1);
    y.minimum = yMin;
    y.maximum = yMax;
    model.RemoveAllPlots();
    for (const Trace& t : traces) {
      const int p = model.AddPlot();
      model.EditPlot(p).name = "T" + std::to_string(p);
      model.EditPlot(p).yAxis = 1;
      model.EditPlot(p).lineColor = kTraceColor;
      model.PlotXvsY(p, t.x, t.y);
    }
    ASSERT_TRUE(view->Render(model));
  }
  QImage Screen() const { return view->Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
  QCustomPlot* Plot() const { return view->Plot(); }

  // The screen once QCustomPlot's own graph draws the same data in place of the graph's traces.
  QImage ScreenOfQCustomPlotsGraphs() {
    QCustomPlot* plot = Plot();
    const int count = plot->graphCount();
    for (int i = 0; i < count; ++i) {
      QCPGraph* own = plot->graph(i);
      auto* reference = new QCPGraph(own->keyAxis(), own->valueAxis());
      reference->setPen(own->pen());
      reference->setAdaptiveSampling(false);
      reference->setData(QSharedPointer<QCPGraphDataContainer>(new QCPGraphDataContainer(*own->data())));
      own->setVisible(false);
    }
    plot->replot();
    return Screen();
  }

  // The screen once QCustomPlot's own graph draws the samples the graph keeps, in place of its traces;
  // the graph's traces are back afterwards.
  QImage ScreenOfKeptSamplesDrawnByQCustomPlot() {
    QCustomPlot* plot = Plot();
    const int count = plot->graphCount();
    std::vector<QCPGraph*> references;
    for (int i = 0; i < count; ++i) {
      QCPGraph* own = plot->graph(i);
      auto* reference = new KeptSamplesGraph(own->keyAxis(), own->valueAxis());
      reference->setPen(own->pen());
      reference->setData(QSharedPointer<QCPGraphDataContainer>(new QCPGraphDataContainer(*own->data())));
      references.push_back(reference);
      own->setVisible(false);
    }
    plot->replot();
    const QImage screen = Screen();
    for (QCPGraph* reference : references) plot->removeGraph(reference);
    for (int i = 0; i < count; ++i) plot->graph(i)->setVisible(true);
    return screen;
  }

  static int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return differing;
  }
  static int PixelsOf(const QImage& image, QRgb color) {
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) found += image.pixel(x, y) == color ? 1 : 0;
    }
    return found;
  }

  GraphModel model;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<GraphView> view;
};

Trace Sampled(int n, double (*f)(int)) {
  Trace t;
  for (int i = 0; i < n; ++i) {
    t.x.push_back(i);
    t.y.push_back(f(i));
  }
  return t;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Short traces (no point left out) of every shape the joining of segments treats on its own: flat runs
// and steps become long horizontal and vertical lines, points on one pixel fall together, gaps break the
// line and a point alone between gaps draws nothing.
TEST_F(GraphViewPainting, TracesHaveThePixelsOfQCustomPlotsSegmentBySegmentDrawing) {
  struct Case {
    const char* shape;
    Trace trace;
    double yMin, yMax;
  };
  const Case cases[] = {
      {"steps", Sampled(300, [](int i) { return static_cast<double>((i / 37) % 5); }), -1, 5},
      {"saw teeth", Sampled(500, [](int i) { return static_cast<double>(i % 23); }), -2, 25},
      {"points on one pixel", Sampled(600, [](int i) { return std::floor(i / 4.0) * 0.001 + (i % 2) * 1e-5; }), -0.1, 0.3},
      {"spikes both ways", Sampled(400, [](int i) { return i % 41 == 0 ? 9.0 : (i % 59 == 0 ? -9.0 : 0.0); }), -10, 10},
      {"spikes inside a pixel column",
       Sampled(1200, [](int i) { return i % 41 == 0 ? 9.0 : (i % 59 == 0 ? -9.0 : (i % 2) * 0.5); }), -10, 10},
      {"gaps and lone points",
       Sampled(400, [](int i) { return (i % 50 == 10 || i % 50 == 12) ? kNaN : std::sin(i * 0.05) * 4; }), -5, 5},
      {"wave", Sampled(700, [](int i) { return std::sin(i * 0.021) * 3 + std::cos(i * 0.37); }), -5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Show({c.trace}, 0, static_cast<double>(c.trace.x.size() - 1), c.yMin, c.yMax);
    const QImage shown = Screen();
    EXPECT_GT(PixelsOf(shown, kTraceRgb), kWidth / 2) << "the trace is drawn";
    EXPECT_EQ(DifferingPixels(shown, ScreenOfQCustomPlotsGraphs()), 0);
  }
}

// A trace far longer than the graph is wide draws a few points per pixel column; a peak of one sample,
// up or down, must still reach its pixel.
TEST_F(GraphViewPainting, EveryOneSamplePeakOfALongTraceReachesItsPixel) {
  Trace t;
  std::vector<std::pair<double, double>> peaks;
  for (int i = 0; i < 60000; ++i) {
    double v = std::sin(i * 0.0003) * 0.5;
    if (i % 1999 == 1000) v = (i / 1999) % 2 == 0 ? 9.0 : -9.0;
    if (std::abs(v) > 1) peaks.emplace_back(i, v);
    t.x.push_back(i);
    t.y.push_back(v);
  }
  Show({t}, 0, 59999, -10, 10);
  const QImage shown = Screen();
  QCPAxis* key = Plot()->xAxis;
  QCPAxis* value = Plot()->graph(0)->valueAxis();
  ASSERT_GT(peaks.size(), 25U);
  for (const auto& [x, y] : peaks) {
    const int px = static_cast<int>(std::lround(key->coordToPixel(x)));
    const int py = static_cast<int>(std::lround(value->coordToPixel(y)));
    bool reached = false;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) reached = reached || shown.pixel(px + dx, py + dy) == kTraceRgb;
    }
    EXPECT_TRUE(reached) << "peak " << y << " at sample " << x;
  }
}

// Long traces, zoomed and not, with gaps, over linear, logarithmic and reversed axes: the graph draws
// the pixels QCustomPlot draws for the samples kept per pixel column, and a reversed key axis those of
// QCustomPlot's own sampling.
TEST_F(GraphViewPainting, LongTracesHaveThePixelsOfQCustomPlotsDrawingOfTheKeptSamples) {
  struct Case {
    const char* what;
    Trace trace;
    double xMin, xMax, yMin, yMax;
    bool logarithmic = false;
    bool reversedValues = false;
    bool reversedKeys = false;
  };
  const auto wave = [](int i) {
    return std::sin(i * 0.004) * 6 + std::sin(i * 0.9) + (i % 97 == 13 ? (i % 2 != 0 ? 3.5 : -3.5) : 0.0);
  };
  const Trace long3600 = Sampled(3600, wave);
  const Case cases[] = {
      {"over the whole range", long3600, 0, 3599, -10, 10},
      {"zoomed in, keys beyond both ends", long3600, 1000.5, 2900.25, -10, 10},
      {"zoomed in far, every sample in view drawn", long3600, 1000.3, 1200.7, -10, 10},
      {"a range wider than the trace", long3600, -500, 4100, -10, 10},
      {"a little more than four samples per column", Sampled(1700, wave), 0, 1699, -10, 10},
      {"gaps", Sampled(3600, [](int i) { return (i % 37 == 5 || (i > 2000 && i < 2100)) ? kNaN : std::cos(i * 0.01) * 7; }),
       0, 3599, -10, 10},
      {"a logarithmic value axis",
       Sampled(3600, [](int i) { return std::exp(std::sin(i * 0.003) * 5) + (i % 211 == 0 ? 500.0 : 0.0); }), 0, 3599, 0.001,
       2000, true},
      {"a reversed value axis", long3600, 0, 3599, -10, 10, false, true},
      {"a reversed key axis", long3600, 0, 3599, -10, 10, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.EditAxis(1).logarithmic = c.logarithmic;
    Show({c.trace}, c.xMin, c.xMax, c.yMin, c.yMax);
    Plot()->xAxis->setRangeReversed(c.reversedKeys);
    Plot()->graph(0)->valueAxis()->setRangeReversed(c.reversedValues);
    Plot()->replot();
    const QImage shown = Screen();
    EXPECT_GT(PixelsOf(shown, kTraceRgb), kWidth / 2) << "the trace is drawn";
    EXPECT_EQ(DifferingPixels(shown, ScreenOfKeptSamplesDrawnByQCustomPlot()), 0);
    Plot()->xAxis->setRangeReversed(false);
    Plot()->graph(0)->valueAxis()->setRangeReversed(false);
  }
}

// New cycles over the same keys find their columns as a first one does, also when values go missing,
// the graph gets wider, the view is zoomed or moved (as a zoom rectangle does, before the model hears of
// it) or the keys change under the same number of samples. The graph stays the same throughout.
TEST_F(GraphViewPainting, NewCyclesOverTheSameKeysDrawAsTheFirst) {
  struct Step {
    const char* what;
    bool newCycle;  // new data; otherwise only the view changes
    int cycle;      // changes the values
    double shift;   // of the keys from 1000 to 1999
    bool gaps;
    double xMin, xMax;
    int width;
  };
  const Step steps[] = {
      {"first cycle", true, 0, 0, false, 0, 3599, kWidth},
      {"next cycle", true, 1, 0, false, 0, 3599, kWidth},
      {"values go missing", true, 2, 0, true, 0, 3599, kWidth},
      {"and come back", true, 3, 0, false, 0, 3599, kWidth},
      {"wider", false, 3, 0, false, 0, 3599, kWidth + 90},
      {"zoomed in", false, 3, 0, false, 400.05, 3100.05, kWidth + 90},
      {"moved by less than a sample", false, 3, 0, false, 400.3, 3100.3, kWidth + 90},
      {"a new cycle", true, 4, 0, false, 0, 3599, kWidth + 90},
      {"other keys, as many", true, 5, 0.9, false, 0, 3599, kWidth + 90},
      {"the same keys again", true, 6, 0.9, true, 0, 3599, kWidth + 90},
  };
  Show({Sampled(10, [](int i) { return i * 1.0; })}, 0, 3599, -10, 10);
  const QCPGraph* graph = Plot()->graph(0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    window->resize(s.width, kHeight);
    view->Place(0, 0, s.width, kHeight);
    if (s.newCycle) {
      Trace t;
      for (int i = 0; i < 3600; ++i) {
        t.x.push_back(i + (i >= 1000 && i < 2000 ? s.shift : 0.0));
        const bool gap = s.gaps && (i % 41 == 7 || (i > 1000 && i < 1090));
        // Noise: every column's extremes at other samples, so that a column of the wrong samples shows.
        const double noise = static_cast<double>((i * 7919 + s.cycle * 104729) % 1000) / 250.0 - 2.0;
        t.y.push_back(gap ? kNaN : std::sin(i * 0.004 + s.cycle) * 6 + noise);
      }
      model.PlotXvsY(0, t.x, t.y);
      ASSERT_TRUE(view->Render(model));
    }
    Plot()->xAxis->setRange(s.xMin, s.xMax);
    Plot()->replot();
    ASSERT_EQ(Plot()->graph(0), graph) << "the same graph";
    const QImage shown = Screen();
    EXPECT_GT(PixelsOf(shown, kTraceRgb), kWidth / 2) << "the trace is drawn";
    EXPECT_EQ(DifferingPixels(shown, ScreenOfKeptSamplesDrawnByQCustomPlot()), 0);
  }
}

// The background is black to every edge of the graph, also after the graph got bigger.
TEST_F(GraphViewPainting, TheBackgroundIsBlackToTheEdges) {
  Show({Sampled(100, [](int i) { return i * 0.1; })}, 0, 99, 0, 10);
  for (const QSize size : {QSize(kWidth, kHeight), QSize(kWidth + 60, kHeight + 40)}) {
    window->resize(size);
    view->Place(0, 0, size.width(), size.height());
    model.EditPlot(0).lineColor = 0xFF0000;  // a change, so that it paints again
    ASSERT_TRUE(view->Render(model));
    const QImage shown = Screen();
    ASSERT_EQ(shown.size(), size);
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(size.width() - 1, size.height() - 1)}) {
      EXPECT_EQ(shown.pixel(corner), qRgb(0, 0, 0)) << corner.x() << "," << corner.y();
    }
  }
}

// The rectangle has a paint buffer of its own, skipped while it is empty: it must show while dragged, and
// once released, the next painting must leave nothing of it.
TEST_F(GraphViewPainting, AZoomRectangleShowsWhileDraggedAndGoesWithTheNextPainting) {
  model.SetTrackMode(6);
  const Trace ramp = Sampled(100, [](int i) { return i * 0.1; });
  Show({ramp}, 0, 99, 0, 10);
  const QImage before = Screen();
  const QRect r = Plot()->axisRect()->rect();
  const QPoint from(r.left() + r.width() / 4, r.top() + r.height() / 4);
  const QPoint to(r.left() + r.width() / 2, r.top() + r.height() / 2);
  for (int drag = 0; drag < 2; ++drag) {
    SCOPED_TRACE(drag);
    QTest::mousePress(Plot(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Plot(), to);
    EXPECT_GT(DifferingPixels(before, Screen()), r.width() / 4) << "the rectangle is on the screen";
    // Back to where it began: released without extent, the rectangle zooms nothing.
    QTest::mouseMove(Plot(), from);
    QTest::mouseRelease(Plot(), Qt::LeftButton, Qt::NoModifier, from);
    model.PlotXvsY(0, ramp.x, ramp.y);  // the same data again, as a new cycle
    ASSERT_TRUE(view->Render(model));
    EXPECT_EQ(DifferingPixels(before, Screen()), 0) << "nothing of the rectangle stays";
  }
}

}  // namespace
}  // namespace ignova::test
