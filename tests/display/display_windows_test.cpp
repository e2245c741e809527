// The display windows in an MDI area, offscreen: placement and captions, the QCustomPlot axes and plots,
// a run of cycles reaching every window's plot, coalesced painting, the close box and the new-window command.
#include "display/channel_captions.h"
#include "display/graph_settings.h"
#include "display/init_layouts.h"
#include "display/install_display.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/ui/display_windows.h"
#include "display/window_geometry.h"
#include "display_test_support.h"

#include <cmath>
#include <limits>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <qcustomplot.h>

namespace ignova::test {
namespace {

// Checks the Qt side of the displays: layout records go in, real sub-windows and plots come out,
// and the tests read them back. A test fills Layouts(), calls InitLayouts to build the windows,
// sends cycles through RePlotData where it needs data, and paints before it reads that data from a
// plot, since a refresh leaves the plots alone until then. Records, hooks and counters are
// program-wide, so set-up resets them and installs the windows on a fresh area, and tear-down
// undoes this in reverse order. Frames are found by record index, axes and plots by object name.
class DisplayWindowsTest : public DisplayTest {
 protected:
  void SetUp() override {
    // The base set-up goes first: it clears the hooks, so a getResultValue set before it would be
    // lost.
    DisplayTest::SetUp();
    MakeParameterSet(2, 1, 10);
    area = std::make_unique<QMdiArea>();
    area->resize(1200, 800);
    // The area has to be shown, because Qt reports a child as visible only when its ancestors are.
    area->show();
    InstallDisplayWindows(area.get());
    // Gives a value that tells kind, channel and cycle apart: kind 10, channel index 1, cycle 3
    // yields 10013. The channel is zero-based here, so index 1 belongs to Max_2.
    DisplayHook().getResultValue = [](int16_t kind, int32_t channel, int32_t cycle) {
      return Variant(kind * 1000.0 + channel * 10.0 + cycle);
    };
  }
  void TearDown() override {
    // The display code was given a plain pointer to the area, so it is released while the area
    // still exists.
    ReleaseDisplayWindows();
    area.reset();
    DisplayTest::TearDown();
  }

  static QMdiSubWindow* Frame(int index) { return dynamic_cast<QMdiSubWindow*>(FindLayout(index)); }
  static QCustomPlot* PlotOf(int index) {
    QMdiSubWindow* frame = Frame(index);
    return frame != nullptr ? frame->findChild<QCustomPlot*>(QStringLiteral("CWGraph1")) : nullptr;
  }
  static QCPAxis* AxisNamed(QCustomPlot* plot, const QString& name) {
    for (QCPAxis* axis : plot->axisRect()->axes()) {
      if (axis->objectName() == name) return axis;
    }
    return nullptr;
  }
  static QCPAbstractPlottable* PlottableNamed(QCustomPlot* plot, const QString& name) {
    for (int i = 0; i < plot->plottableCount(); ++i) {
      if (plot->plottable(i)->objectName() == name) return plot->plottable(i);
    }
    return nullptr;
  }
  // -1 tells a missing plot from one that exists without points, which counts 0.
  static int DataCount(QCPAbstractPlottable* p) { return p != nullptr ? p->interface1D()->dataCount() : -1; }
  static double LastValue(QCPAbstractPlottable* p) {
    return p->interface1D()->dataMainValue(p->interface1D()->dataCount() - 1);
  }

  std::unique_ptr<QMdiArea> area;
};

TEST_F(DisplayWindowsTest, WindowsArePlacedAndCaptionedAsStored) {
  DisplayLayout a = Record("Pressure", 1, {Channel(1, 0)}, 1500, 3000, 7500, 4500);
  DisplayLayout t = Record("Results", 6, {Channel(1, 10)}, 300, 150, 6000, 3000);
  DisplayLayout b = Record("Bars", 7, {Channel(1, 10)}, 600, 600, 4500, 3000);
  Layouts() = {a, t, b};
  InitLayouts(std::nullopt, true, false, false);
  ASSERT_EQ(area->subWindowList().size(), 3);

  // Records hold twips, 15 to a pixel, and Record takes top before left while QRect takes x first:
  // left 3000 and top 1500 become x 200 and y 100, width 7500 becomes 500.
  const struct {
    int index;
    const char* objectName;
    const char* caption;
    QRect pixels;
  } expected[] = {{0, "frmScopeCommon", "Pressure", QRect(200, 100, 500, 300)},
                  {1, "frmTabelle", "Results", QRect(10, 20, 400, 200)},
                  {2, "frmBarCommon", "Bars", QRect(40, 40, 300, 200)}};
  for (const auto& e : expected) {
    QMdiSubWindow* frame = Frame(e.index);
    ASSERT_NE(frame, nullptr) << e.caption;
    EXPECT_EQ(frame->objectName(), e.objectName);
    EXPECT_EQ(frame->windowTitle(), e.caption);
    EXPECT_EQ(frame->geometry(), e.pixels) << e.caption;
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->parentWidget(), area->viewport());
  }
}

TEST_F(DisplayWindowsTest, ASavedSetUpReloadsToTheSamePlaces) {
  Layouts() = {Record("A", 1, {Channel(1, 0)}, 1500, 3000, 7500, 4500), Record("B", 5, {Channel(1, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  // Whole pixels convert to twips and back without loss (123 * 15 = 1845), so a difference after a
  // reload comes from the save and load steps.
  Frame(1)->setGeometry(QRect(123, 45, 420, 310));
  QApplication::processEvents();
  std::vector<QRect> first;
  for (int round = 0; round < 3; ++round) {
    // What saving and loading a parameter file do with the windows.
    SaveLayoutSetting();
    // The size is stored and the layouts are scaled to it with no resize in between, so scaling
    // must leave the rectangles as they were.
    StoreMainWindowSize();
    UnloadLayouts();
    QApplication::processEvents();
    ScaleLayoutsToWindow();
    InitLayouts(std::nullopt, true, false, false);
    std::vector<QRect> now = {Frame(0)->geometry(), Frame(1)->geometry()};
    if (round == 0) {
      first = now;
      EXPECT_EQ(now[1], QRect(123, 45, 420, 310));
    } else {
      EXPECT_EQ(now, first) << "round " << round;
    }
  }
  EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(DisplayWindowsTest, MaximisedRecordComesBackMaximised) {
  DisplayLayout a = Record("A", 1, {Channel(1, 0)});
  a.WindowState = Variant(int16_t{2});
  Layouts() = {a, Record("B", 1, {Channel(1, 0)})};
  InitLayouts(std::nullopt, true, false, false);
  EXPECT_TRUE(Frame(0)->isMaximized());
  EXPECT_FALSE(Frame(1)->isMaximized());
  // Unloading must not write the size of the maximised frame into the record, or the window would
  // have no normal size to return to.
  UnloadLayouts();
  EXPECT_EQ(Layouts()[0].WindowState.ToInt16(), 2);
  EXPECT_EQ(Layouts()[0].Width, 6000) << "a maximised window keeps its normal geometry";
}

TEST_F(DisplayWindowsTest, AxesRangesAndTicksOnThePlotObjects) {
  DisplayLayout crank = Record("A", 1, {Channel(1, 0, Rgb(255, 0, 0)), Channel(2, 0)});
  crank.MajorGrid = 1;
  crank.MinorGrid = 1;
  crank.XStart = -180;
  crank.XEnd = 180;
  DisplayChannel fixed = Channel(1, 0);
  fixed.Autoscale = false;
  fixed.YMin = 1;
  fixed.YMax = 80;
  DisplayLayout volume = Record("V", 2, {fixed});
  volume.XStart = 0;
  volume.XEnd = 0.6F;
  volume.LogScale = 1;
  DisplayLayout cycles = Record("C", 5, {Channel(1, 10)});
  Layouts() = {crank, volume, cycles};
  // Fills in the channel units before the axes are built; the [bar] in the labels comes from
  // there.
  UpdateKanaldaten();
  InitLayouts(std::nullopt, true, false, false);
  FlushDisplayPaint();

  QCustomPlot* a = PlotOf(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->xAxis->objectName(), "XAchse");
  EXPECT_EQ(a->xAxis->label(), "Crankangle");
  EXPECT_EQ(a->xAxis->range(), QCPRange(-180, 180));
  auto fixedTicks = a->xAxis->ticker().dynamicCast<QCPAxisTickerFixed>();
  ASSERT_FALSE(fixedTicks.isNull());
  EXPECT_EQ(fixedTicks->tickStep(), 45);
  EXPECT_EQ(a->xAxis->property("minorInterval").toDouble(), 15);
  EXPECT_TRUE(a->xAxis->grid()->visible());
  EXPECT_TRUE(a->xAxis->grid()->subGridVisible());
  EXPECT_EQ(a->xAxis->grid()->pen().color(), QColor(69, 69, 69));
  QCPAxis* y1 = AxisNamed(a, "P_Cyl_1");
  QCPAxis* y2 = AxisNamed(a, "P_Cyl_2");
  ASSERT_NE(y1, nullptr);
  ASSERT_NE(y2, nullptr);
  EXPECT_EQ(y1->label(), "Zyl_1 [bar]");
  EXPECT_EQ(y1->tickLabelColor(), QColor(255, 0, 0));
  EXPECT_EQ(y1->labelColor(), QColor(255, 0, 0));
  EXPECT_EQ(y2->tickLabelColor(), QColor(0, 255, 0)) << "colour 0 takes the channel's default colour";
  EXPECT_TRUE(y1->grid()->visible());
  EXPECT_FALSE(y2->grid()->visible());
  QCPAbstractPlottable* p1 = PlottableNamed(a, "P_Cyl_1");
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->keyAxis(), a->xAxis);
  EXPECT_EQ(p1->valueAxis(), y1);
  EXPECT_EQ(p1->pen().color(), QColor(255, 0, 0));

  QCustomPlot* v = PlotOf(1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->xAxis->label(), "Volume [dm³]");
  EXPECT_EQ(v->xAxis->scaleType(), QCPAxis::stLogarithmic);
  EXPECT_DOUBLE_EQ(v->xAxis->range().lower, 0.01);
  QCPAxis* vy = AxisNamed(v, "P_Cyl_1");
  ASSERT_NE(vy, nullptr);
  EXPECT_EQ(vy->scaleType(), QCPAxis::stLogarithmic);
  EXPECT_EQ(vy->range(), QCPRange(1, 80));
  // A QCPGraph keeps its points sorted by key, which would tear the p-V loop apart, since the same
  // volume is passed more than once; a QCPCurve keeps the order of the samples.
  EXPECT_NE(qobject_cast<QCPCurve*>(PlottableNamed(v, "P_Cyl_1")), nullptr) << "p-V is a curve, not a function";

  QCustomPlot* c = PlotOf(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->xAxis->label(), "Cycles");
  EXPECT_EQ(c->xAxis->range(), QCPRange(1, 10));
  EXPECT_NE(AxisNamed(c, "Max_1"), nullptr);
}

TEST_F(DisplayWindowsTest, EveryWindowsPlotReceivesEachNewCycle) {
  Layouts() = {Record("A", 1, {Channel(1, 0), Channel(3, 9)}), Record("V", 2, {Channel(2, 0)}),
               Record("C", 5, {Channel(1, 10), Channel(2, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  StartMeasureAllLayouts();
  for (int k = 0; k < 4; ++k) {
    // The record has to be complete before RePlotData reads it. The counters below take the index
    // of the newest cycle, so they are 0 after the first one.
    StoreCycle(k, 10.0 * (k + 1), k);
    CurrentCycle() = k;
    CyclesRecorded() = k;
    RePlotData(k, kReplotNewCycle, "", 4, false);
    FlushDisplayPaint();
    const double base = 10.0 * (k + 1);
    QCPAbstractPlottable* pa = PlottableNamed(PlotOf(0), "P_Cyl_1");
    // 720 degrees at one sample per degree; the crank-angle plot holds the newest cycle alone, so
    // the count stays the same.
    ASSERT_EQ(DataCount(pa), 720);
    // sin(0) is 0, so sample 0 equals the base plus the row: in cycle 2 the three channels start
    // at 30, 31 and 32.
    EXPECT_DOUBLE_EQ(pa->interface1D()->dataMainValue(0), base) << "sample 0 of channel 1 of cycle " << k;
    EXPECT_DOUBLE_EQ(PlottableNamed(PlotOf(0), "AddChan_3")->interface1D()->dataMainValue(0), base + 2);
    QCPAbstractPlottable* pv = PlottableNamed(PlotOf(1), "P_Cyl_2");
    ASSERT_EQ(DataCount(pv), 720);
    EXPECT_DOUBLE_EQ(pv->interface1D()->dataMainValue(0), base + 1);
    for (int channel : {0, 1}) {
      QCPAbstractPlottable* pc = PlottableNamed(PlotOf(2), QString("Max_%1").arg(channel + 1));
      // The cycles plot grows by one point per refresh; after cycle 3 it has 4 points and Max_2
      // ends at 10013.
      ASSERT_EQ(DataCount(pc), k + 1);
      EXPECT_DOUBLE_EQ(LastValue(pc), 10000 + channel * 10 + k);
    }
  }
  StopMeasureAllLayouts();
}

// An axis that scales itself takes its range from the extremes noted while the data is written: the
// range QCustomPlot's own rescale gives, also with a sample that is not a number and for a flat trace
// (centred in the axis's present width).
TEST_F(DisplayWindowsTest, SelfScalingAxesTakeTheRangeQCustomPlotWouldGive) {
  Layouts() = {Record("A", 1, {Channel(1, 0), Channel(2, 0), Channel(3, 9)})};
  InitLayouts(std::nullopt, true, false, false);
  StartMeasureAllLayouts();
  for (int k = 0; k < 3; ++k) {
    StoreCycle(k, 10.0 * (k + 1), k);
    CycleRecord& r = Cycles().at(k);
    // Puts a gap into channel 1, and the next line makes channel 3 flat; channel 2 stays an
    // ordinary wave for comparison.
    r.Curves(0, 5) = std::numeric_limits<double>::quiet_NaN();
    for (int32_t j = 0; j < r.Curves.Count(1); ++j) r.Curves(2, j) = 7.0 + k;
    CurrentCycle() = k;
    CyclesRecorded() = k;
    RePlotData(k, kReplotNewCycle, "", 4, false);
    FlushDisplayPaint();
    for (const char* name : {"P_Cyl_1", "P_Cyl_2", "AddChan_3"}) {
      QCPAxis* axis = AxisNamed(PlotOf(0), name);
      ASSERT_NE(axis, nullptr) << name;
      // Copied before rescale changes the axis. For a flat trace QCustomPlot keeps the present
      // width and centres it, so rescaling a range that is already right leaves it as it is.
      const QCPRange shown = axis->range();
      EXPECT_TRUE(std::isfinite(shown.lower) && std::isfinite(shown.upper)) << name;
      axis->rescale(false);
      EXPECT_EQ(axis->range(), shown) << name << ", cycle " << k;
    }
  }
  StopMeasureAllLayouts();
}

TEST_F(DisplayWindowsTest, PaintingIsCoalescedAndNeverInsideTheRefresh) {
  Layouts() = {Record("A", 1, {Channel(1, 0)}), Record("C", 5, {Channel(1, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  FlushDisplayPaint();
  const int64_t before = DisplayPaintCount();
  // No event loop runs in here, so a paint timer can't fire between the refreshes.
  for (int k = 0; k < 5; ++k) {
    StoreCycle(k, k + 1, k);
    CyclesRecorded() = k;
    RePlotData(k, kReplotNewCycle, "", 4, false);
  }
  // The refresh only changed the data; the plots have not been touched yet.
  EXPECT_EQ(DisplayPaintCount(), before);
  EXPECT_EQ(DataCount(PlottableNamed(PlotOf(1), "Max_1")), 0);
  QTest::qWait(3 * kPaintIntervalMs);
  EXPECT_EQ(DisplayPaintCount(), before + 2) << "each window painted once for five refreshes";
  // Skipping paints must not skip cycles: the single paint brings all five points.
  EXPECT_EQ(DataCount(PlottableNamed(PlotOf(1), "Max_1")), 5);
  QTest::qWait(2 * kPaintIntervalMs);
  EXPECT_EQ(DisplayPaintCount(), before + 2) << "nothing changed, nothing painted";
}

TEST_F(DisplayWindowsTest, ANarrowWindowKeepsAGraphOfNoNegativeWidth) {
  Layouts() = {Record("A", 1, {Channel(1, 0)})};
  InitLayouts(std::nullopt, true, false, false);
  QMdiSubWindow* frame = Frame(0);
  QCustomPlot* plot = PlotOf(0);
  QToolBar* toolbar = frame->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->actions().size(), 7);
  // The graph fills the inner width less the toolbar but reaches 135 / 15 = 9 pixels under it.
  const int inner = frame->widget()->width();
  EXPECT_EQ(plot->width(), inner - toolbar->width() + 9) << "135 twips under the toolbar";
  frame->widget()->resize(5, 200);
  QApplication::processEvents();
  // 5 pixels less the toolbar plus 9 is below zero for a toolbar wider than 14 pixels, and the
  // width has to stop at 0.
  EXPECT_EQ(plot->width(), 0);
  EXPECT_GE(toolbar->x(), 5 - toolbar->width());
  FlushDisplayPaint();  // painting a graph without width must not fail
}

TEST_F(DisplayWindowsTest, AHugeStoredAngleRangeStillPaints) {
  // A damaged file may carry any X range; fixed ticks every 90 degrees over it would be countless.
  DisplayLayout huge = Record("A", 1, {Channel(1, 0)});
  // Ticks every 90 degrees over a span of 2e12 would number about 22 billion.
  huge.XStart = -1e12F;
  huge.XEnd = 1e12F;
  Layouts() = {huge};
  InitLayouts(std::nullopt, true, false, false);
  QElapsedTimer clock;
  clock.start();
  FlushDisplayPaint();
  EXPECT_LT(clock.elapsed(), 2000);
  QCustomPlot* plot = PlotOf(0);
  ASSERT_NE(plot, nullptr);
  // The stored range itself is kept; it is the tick spacing that gives way. The float suffix
  // matters, since 1e12 isn't exact as a float.
  EXPECT_EQ(plot->xAxis->range(), QCPRange(-1e12F, 1e12F));
  EXPECT_LT(plot->xAxis->tickVector().size(), 1000);

  // Nor does a negative size break the window.
  Layouts() = {Record("N", 1, {Channel(1, 0)}, -3000, -3000, -6000, -4000)};
  // The records were exchanged without unloading, so the build also has to replace the window of
  // the earlier record.
  InitLayouts(std::nullopt, true, false, false);
  FlushDisplayPaint();
  ASSERT_NE(Frame(0), nullptr);
  EXPECT_GE(PlotOf(0)->width(), 0);

  // An ordinary range keeps its fixed ticks.
  DisplayLayout normal = Record("B", 1, {Channel(1, 0)});
  Layouts() = {normal};
  InitLayouts(std::nullopt, true, false, false);
  FlushDisplayPaint();
  ASSERT_NE(PlotOf(0), nullptr);
  EXPECT_EQ(PlotOf(0)->xAxis->tickVector().size(), 9) << "-360 .. 360 every 90 degrees";
}

TEST_F(DisplayWindowsTest, CloseBoxAsksBeforeTheDiagramIsRemoved) {
  Layouts() = {Record("A", 1, {Channel(1, 0)}), Record("B", 1, {Channel(1, 0)})};
  InitLayouts(std::nullopt, true, false, false);
  user->answers = {MsgNo};
  Frame(0)->close();
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Do you really want to delete the diagramm ?");
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(Layouts().size(), 2U);
  EXPECT_NE(Frame(0), nullptr);

  user->answers = {MsgYes};
  Frame(0)->close();
  QApplication::processEvents();
  // Outside a running event loop processEvents leaves deferred deletions pending, so they are sent
  // explicitly before the frames are counted.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Layouts().size(), 1U);
  // Record B moves up to index 0, and the lookup by index has to follow it.
  EXPECT_EQ(Layouts()[0].Name, "B");
  ASSERT_NE(Frame(0), nullptr);
  EXPECT_EQ(Frame(0)->windowTitle(), "B");
  EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(DisplayWindowsTest, NewDiagramCommandOpensAVisibleWindowAndClearAllClosesEverything) {
  // Set-up emptied the main commands, so the hooks must be installed before one is called.
  InstallDisplayHooks();
  MainCommands().addLayout(1);
  // The new diagram takes the place of the free record that set-up left; appending would give 2.
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "Diagram_1");
  QMdiSubWindow* frame = Frame(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->windowTitle(), "Diagram_1");
  FlushDisplayPaint();
  EXPECT_NE(PlottableNamed(PlotOf(0), "P_Cyl_1"), nullptr);

  // The command's number isn't the stored window type: 3 opens a bar chart, which is type 7.
  MainCommands().addLayout(2);
  MainCommands().addLayout(3);
  ASSERT_EQ(Layouts().size(), 3U);
  EXPECT_EQ(Frame(1)->objectName(), "frmTabelle");
  EXPECT_EQ(Frame(2)->objectName(), "frmBarCommon");
  EXPECT_EQ(Layouts()[2].WindowType, 7);

  MainCommands().resetLayouts();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area->subWindowList().isEmpty());
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "FREI");
}

TEST_F(DisplayWindowsTest, HideAndShowAllKeepTheMaximisedWindow) {
  Layouts() = {Record("A", 1, {Channel(1, 0)}), Record("B", 1, {Channel(1, 0)})};
  InitLayouts(std::nullopt, true, false, false);
  // Maximised after the build, so the state checked at the end can't come from the build.
  Frame(1)->showMaximized();
  HideAllLayouts();
  EXPECT_FALSE(Frame(0)->isVisible());
  EXPECT_FALSE(Frame(1)->isVisible());
  ShowAllLayouts();
  EXPECT_TRUE(Frame(0)->isVisible());
  EXPECT_TRUE(Frame(1)->isVisible());
  EXPECT_TRUE(Frame(1)->isMaximized());
}

}  // namespace
}  // namespace ignova::test
