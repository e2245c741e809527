// The diagram and bar-chart windows under the mouse and keyboard, offscreen: zoom rectangles dragged with
// QTest and the zoom history they build, the toolbar's buttons, the picture on the clipboard, cursors
// dragged over a cycles diagram, the read-out window, and the bar chart's graph.
#include "display/cursor_info.h"
#include "display/cursors.h"
#include "display/diagram_toolbar.h"
#include "display/graph_settings.h"
#include "display/init_layouts.h"
#include "display/install_display.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/ui/cursor_info_window.h"
#include "display/ui/display_windows.h"
#include "display/window_geometry.h"
#include "display_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <qcustomplot.h>

namespace ignova::test {
namespace {

// Drives real diagram windows in an offscreen MDI area with synthetic mouse and key events, then
// compares what the QCustomPlot widget shows with the window's model, its zoom history and the
// shared layout records. A test first calls Show, which builds one window per record, and then
// reaches the windows by record index through FindLayout. Toolbar commands go through Press and
// zoom rectangles through Drag, and both end with FlushDisplayPaint so that the checks see the
// result. The derived cursor fixture records cycles on top of this and relies on the globals
// CurrentCycle and CyclesRecorded, which count from zero while the displays count from one.
class DiagramInteractionTest : public DisplayTest {
 protected:
  // The base fixture runs first, and the area has its size and is shown before
  // InstallDisplayWindows receives it, so windows built later by Show have a visible parent to
  // open in.
  void SetUp() override {
    DisplayTest::SetUp();
    MakeParameterSet(2, 1, 10);
    area = std::make_unique<QMdiArea>();
    area->resize(1200, 800);
    area->show();
    InstallDisplayWindows(area.get());
  }
  // Mirrors SetUp in reverse. The display windows are released while the area still exists,
  // because InstallDisplayWindows was given only a raw pointer to it.
  void TearDown() override {
    ReleaseDisplayWindows();
    area.reset();
    DisplayTest::TearDown();
  }

  // Builds the records, shows them and paints them.
  static void Show(std::vector<DisplayLayout> records) {
    Layouts() = std::move(records);
    InitLayouts(std::nullopt, true, false, false);
    FlushDisplayPaint();
  }
  // The pointer cast yields null when the index has no window, but PlotOf and Button dereference
  // the result at once, so they may only be called for a window that is open.
  static QMdiSubWindow* Frame(int index) { return dynamic_cast<QMdiSubWindow*>(FindLayout(index)); }
  // A reference cast cannot report a missing window as null, so the caller must know that the
  // index holds a diagram. Tests that expect a closed window ask FindLayout instead.
  static DiagramWindow& Diagram(int index) { return dynamic_cast<DiagramWindow&>(*FindLayout(index)); }
  static QCustomPlot* PlotOf(int index) { return Frame(index)->findChild<QCustomPlot*>(QStringLiteral("CWGraph1")); }
  static QAction* Button(int index, const char* key) {
    return Frame(index)->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->findChild<QAction*>(key);
  }
  // The enabled check matters because triggering a disabled action does nothing, and the test
  // would then fail later at a confusing place. ASSERT_TRUE leaves only this helper, not the
  // calling test, so the test body carries on after a failure here.
  static void Press(int index, const char* key) {
    QAction* action = Button(index, key);
    ASSERT_TRUE(action->isEnabled()) << key;
    action->trigger();
    FlushDisplayPaint();
  }
  // Drags from one point of the axis rectangle to another, both as fractions of its size.
  static void Drag(QCustomPlot* plot, QPointF from, QPointF to, bool alsoBack = false) {
    const QRect r = plot->axisRect()->rect();
    // Converts a fraction to a widget pixel and cuts it to a whole number. In a rectangle starting
    // at 50 and 400 wide, the fraction 0.2 becomes 50 + 80 = 130. Because of this rounding, the
    // tests compare zoomed ranges with each other or with a bound, not with exact figures.
    const auto at = [&](QPointF f) {
      return QPoint(r.left() + static_cast<int>(f.x() * r.width()), r.top() + static_cast<int>(f.y() * r.height()));
    };
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, at(from));
    QTest::mouseMove(plot, at(to));
    // Returning to the start before the release leaves a rectangle of no size, although the mouse
    // did move. That differs from a plain click, where both points are equal from the beginning.
    if (alsoBack) QTest::mouseMove(plot, at(from));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, alsoBack ? at(from) : at(to));
    FlushDisplayPaint();
  }
  // Autoscaling is off and Y is pinned to 0..100, so a test knows the exact range the window
  // starts with and must come back to.
  static DisplayLayout FixedDiagram() {
    DisplayChannel c = Channel(1, 0);
    c.Autoscale = false;
    c.YMin = 0;
    c.YMax = 100;
    return Record("P", 1, {c});
  }

  // Owned by the fixture, while the installed display windows only borrow it. It must stay alive
  // until ReleaseDisplayWindows has run.
  std::unique_ptr<QMdiArea> area;
};

// The first zoom stores two levels, the record's own range and the zoomed one, so the depth reads
// 2, 3 and 4 after the three drags. Each drag keeps about 60 percent of the span, so X shrinks
// from 720 to roughly 432, 259 and 155. Zooming out three times then shows the second range, the
// first range and the record's range, and the last step empties the history.
TEST_F(DiagramInteractionTest, DraggedZoomsBuildTheHistoryAndZoomOutReturnsToTheRecord) {
  Show({FixedDiagram()});
  QCustomPlot* plot = PlotOf(0);
  DiagramWindow& w = Diagram(0);
  Press(0, "KEY3");
  EXPECT_TRUE(Button(0, "KEY3")->isChecked());
  EXPECT_TRUE(Button(0, "KEY5")->isEnabled());
  EXPECT_EQ(plot->cursor().shape(), Qt::BitmapCursor) << "zoom mode shows the circle pointer";

  std::vector<QCPRange> ranges;
  for (int k = 0; k < 3; ++k) {
    Drag(plot, {0.2, 0.2}, {0.8, 0.8});
    ranges.push_back(plot->xAxis->range());
    EXPECT_EQ(w.Zoom().depth, k + 2);
  }
  EXPECT_LT(ranges[2].size(), ranges[1].size());
  EXPECT_TRUE(Button(0, "KEY4")->isEnabled());
  QCPAxis* y = plot->axisRect()->axes(QCPAxis::atLeft).front();
  EXPECT_LT(y->range().size(), 100);

  Press(0, "KEY4");
  // Compared as floats because the history holds its limits in single precision, so a restored
  // limit can differ from the axis's earlier double in the last digits.
  EXPECT_FLOAT_EQ(plot->xAxis->range().lower, ranges[1].lower);
  Press(0, "KEY4");
  EXPECT_FLOAT_EQ(plot->xAxis->range().lower, ranges[0].lower);
  Press(0, "KEY4");
  EXPECT_EQ(plot->xAxis->range(), QCPRange(-360, 360));
  EXPECT_EQ(y->range(), QCPRange(0, 100));
  EXPECT_FALSE(Button(0, "KEY4")->isEnabled());
  EXPECT_EQ(w.Zoom().depth, 0);
}

// The history is capped at six levels. The opening click brings the depth to 2, the first four
// drags raise it to 6, and the last two overwrite the top entry at index 5 instead of growing the
// history.
TEST_F(DiagramInteractionTest, SixZoomsKeepSixLevelsAndReleasesWithoutARectangleAddNone) {
  Show({FixedDiagram()});
  QCustomPlot* plot = PlotOf(0);
  DiagramWindow& w = Diagram(0);
  Press(0, "KEY3");
  // A click starts the history although it changed nothing.
  Drag(plot, {0.5, 0.5}, {0.5, 0.5});
  EXPECT_EQ(w.Zoom().depth, 2);
  for (int k = 0; k < 6; ++k) Drag(plot, {0.1, 0.1}, {0.9, 0.9});
  EXPECT_EQ(w.Zoom().depth, 6);
  const float top = w.Zoom().xMin[5];
  EXPECT_FLOAT_EQ(top, plot->xAxis->range().lower) << "the last zoom is the top level";
  // A rectangle of no size, and a plain click, change nothing.
  Drag(plot, {0.3, 0.3}, {0.6, 0.6}, true);
  Drag(plot, {0.4, 0.4}, {0.4, 0.4});
  EXPECT_EQ(w.Zoom().depth, 6);
  EXPECT_EQ(w.Zoom().xMin[5], top);
}

// KEY5 steps the zoom type inside zoom mode. One press gives track mode 7, where a drag halves X
// and leaves Y at 0..100. The second press moves on to the Y-only type, so the X range saved in
// between must come through the next drag unchanged.
TEST_F(DiagramInteractionTest, AnXZoomLeavesTheYRangeAndAYZoomTheXRange) {
  Show({FixedDiagram()});
  QCustomPlot* plot = PlotOf(0);
  QCPAxis* y = plot->axisRect()->axes(QCPAxis::atLeft).front();
  Press(0, "KEY3");
  Press(0, "KEY5");
  EXPECT_EQ(Diagram(0).Model().TrackMode(), 7);
  Drag(plot, {0.25, 0.25}, {0.75, 0.75});
  EXPECT_LT(plot->xAxis->range().size(), 720);
  EXPECT_EQ(y->range(), QCPRange(0, 100));
  const QCPRange x = plot->xAxis->range();
  Press(0, "KEY5");
  Drag(plot, {0.25, 0.25}, {0.75, 0.75});
  EXPECT_EQ(plot->xAxis->range(), x);
  EXPECT_LT(y->range().size(), 100);
}

// One press leads to the state with major lines only, picture 16, and the choice is written back
// to the layout record as well as to the plot. KEY3 has to come before KEY5, which is disabled
// outside zoom mode.
TEST_F(DiagramInteractionTest, GridButtonRedrawsTheGridAndKeyFiveShowsItsPicture) {
  DisplayLayout r = FixedDiagram();
  Show({r});
  QCustomPlot* plot = PlotOf(0);
  Press(0, "KEY2");
  EXPECT_TRUE(plot->xAxis->grid()->visible());
  EXPECT_FALSE(plot->xAxis->grid()->subGridVisible());
  EXPECT_EQ(Button(0, "KEY2")->property("picture").toInt(), 16);
  EXPECT_EQ(Layouts()[0].MajorGrid, 1);
  Press(0, "KEY3");
  Press(0, "KEY5");
  EXPECT_EQ(Button(0, "KEY5")->property("picture").toInt(), 12);
}

TEST_F(DiagramInteractionTest, CopyPutsTheDiagramOnTheClipboardAsSvgAndImage) {
  Show({FixedDiagram()});
  // Text is put on the clipboard beforehand so that its absence after the copy proves the old
  // contents were removed, not just added to.
  QApplication::clipboard()->setText(QStringLiteral("old"));
  Press(0, "KEY7");
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(data->hasText()) << "the clipboard was cleared first";
}

// Five cycles recorded into a cycles diagram (window 0) and a crank-angle diagram (window 1).
class CursorInteractionTest : public DiagramInteractionTest {
 protected:
  // Cycle k is stored with the level 10 * (k + 1), so its curve tells which cycle is on screen:
  // cycle number 2 has k = 1 and level 20. The result hook returns 100 + k, which gives 101 for
  // the same cycle. After the loop the current cycle is 4, shown as number 5.
  void SetUp() override {
    DiagramInteractionTest::SetUp();
    Show({Record("C", 5, {Channel(1, 10)}), Record("A", 1, {Channel(1, 0)})});
    DisplayHook().getResultValue = [](int16_t, int32_t, int32_t cycle) { return Variant(100.0 + cycle); };
    StartMeasureAllLayouts();
    for (int k = 0; k < 5; ++k) {
      StoreCycle(k, 10.0 * (k + 1), k);
      CurrentCycle() = k;
      CyclesRecorded() = k;
      RePlotData(k, kReplotNewCycle, "", 4, false);
    }
    StopMeasureAllLayouts();
    FlushDisplayPaint();
  }
  // The read-out is unloaded while the area and the diagram windows still exist, since the base
  // TearDown destroys both.
  void TearDown() override {
    UnloadCursorInfo();
    DiagramInteractionTest::TearDown();
  }
  // ShowCursor takes no index, so the window it should act on is made active first. Events are
  // processed so that the activation has taken effect before the test goes on.
  void Activate(int index) {
    area->setActiveSubWindow(Frame(index));
    QApplication::processEvents();
  }
  CursorInfoFrame* Readout() const { return area->findChild<CursorInfoFrame*>(QStringLiteral("frmCursorInfo")); }
  static QString LabelText(QWidget* readout, const char* name) {
    auto* label = readout->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<none>");
  }
};

// Follows one drag through everything that depends on the selected cycle: cursor position, current
// cycle, the crank-angle curve in the other window, the status panel and the read-out. Cursor
// position 2 corresponds to CurrentCycle 1, as positions count from one.
TEST_F(CursorInteractionTest, DraggingTheCursorOverCyclesSelectsACycleForTheOtherWindows) {
  Activate(0);
  ShowCursor();
  FlushDisplayPaint();
  DiagramWindow& c = Diagram(0);
  ASSERT_EQ(c.Model().CursorCount(), 1);
  EXPECT_EQ(c.Model().Cursors()[0].x, 5) << "the current cycle, number 5";
  EXPECT_TRUE(Button(0, "KEY6")->isChecked());
  QCustomPlot* plot = PlotOf(0);
  const int y = plot->axisRect()->center().y();
  const auto px = [&](double x) { return static_cast<int>(plot->xAxis->coordToPixel(x)); };
  // A press away from the cursor does not take it.
  QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, QPoint(px(2), y));
  QTest::mouseMove(plot, QPoint(px(3), y));
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, QPoint(px(3), y));
  EXPECT_EQ(c.Model().Cursors()[0].x, 5);
  EXPECT_EQ(CurrentCycle(), 4);
  // Three pixels beside the line still takes hold of the cursor. The drag ends at 2.1, between two
  // points, so the later check for exactly 2 shows that the cursor snaps to the nearest cycle.
  QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, QPoint(px(5) + 3, y));
  QTest::mouseMove(plot, QPoint(px(3.2), y));
  QTest::mouseMove(plot, QPoint(px(2.1), y));
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, QPoint(px(2.1), y));
  FlushDisplayPaint();
  EXPECT_EQ(c.Model().Cursors()[0].x, 2) << "the cursor stands on a point";
  EXPECT_EQ(CurrentCycle(), 1);
  EXPECT_DOUBLE_EQ(PlotOf(1)->graph(0)->data()->at(0)->value, 20) << "cycle 2 redrawn over crank angle";
  EXPECT_TRUE(Controls().ButtonEnabled("Vor"));
  EXPECT_EQ(Controls().PanelText(2), "CycleNr. 2 (5)");
  auto* line = qobject_cast<QCPItemStraightLine*>(plot->item(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pen().color(), QColor(255, 255, 0));
  EXPECT_DOUBLE_EQ(line->point1->coords().x(), 2);
  EXPECT_EQ(LabelText(Readout(), "Max_1V"), "101.000");
}

// The cursor moves when an arrow key is released, by one point, or by ten with Shift. From the
// start index the steps are +1, -10, +10 and +1, so the expected offsets are 1, -9, 1 and 2.
// Neighbouring points lie one degree apart here, which is why the offset -9 reads as position
// -9.000.
TEST_F(CursorInteractionTest, TheReadOutListsTheCurvesFollowsTheKeysAndItsCloseRemovesTheCursors) {
  Activate(1);
  ShowCursor();
  FlushDisplayPaint();
  CursorInfoFrame* readout = Readout();
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->isVisible());
  EXPECT_TRUE(readout->windowFlags() & Qt::Tool);
  EXPECT_TRUE(readout->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(readout->height(), TwipsToPixels(1000)) << "room for the position and one curve";
  EXPECT_EQ(LabelText(readout, "Position"), "Position");
  EXPECT_EQ(LabelText(readout, "PositionV"), "0.000");
  EXPECT_EQ(LabelText(readout, "P_Cyl_1V"), "50.794") << "50 + sin(360 / 50)";
  const int32_t start = Diagram(1).Model().Cursors()[0].pointIndex;
  QTest::keyRelease(readout, Qt::Key_Right);
  EXPECT_EQ(Diagram(1).Model().Cursors()[0].pointIndex, start + 1);
  QTest::keyRelease(readout, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Diagram(1).Model().Cursors()[0].pointIndex, start - 9);
  EXPECT_EQ(LabelText(readout, "PositionV"), "-9.000");
  // A shift key seen going down counts even when the release reports no modifier.
  QTest::keyPress(readout, Qt::Key_Shift);
  QTest::keyRelease(readout, Qt::Key_Right);
  EXPECT_EQ(Diagram(1).Model().Cursors()[0].pointIndex, start + 1);
  QTest::keyRelease(readout, Qt::Key_Shift);
  QTest::keyRelease(readout, Qt::Key_Right);
  EXPECT_EQ(Diagram(1).Model().Cursors()[0].pointIndex, start + 2);

  // Closing the read-out has the same effect as removing the cursors: no cursor is left in the
  // model, no item on the plot, and KEY6 is both released and disabled because there is nothing to
  // drag.
  readout->close();
  FlushDisplayPaint();
  EXPECT_EQ(LoadedCursorInfo(), nullptr);
  EXPECT_EQ(Diagram(1).Model().CursorCount(), 0);
  EXPECT_FALSE(Button(1, "KEY6")->isChecked());
  EXPECT_FALSE(Button(1, "KEY6")->isEnabled());
  EXPECT_EQ(PlotOf(1)->itemCount(), 0);
}

// ShowCursor must come first, since KEY6 has to be enabled for Press to accept it. Entering zoom
// mode releases KEY6 but leaves it enabled, so the mouse can be switched back.
TEST_F(CursorInteractionTest, ZoomModeAndTheCursorButtonSwitchTheMouse) {
  Activate(1);
  ShowCursor();
  Press(1, "KEY3");
  EXPECT_FALSE(Button(1, "KEY6")->isChecked());
  QCustomPlot* plot = PlotOf(1);
  EXPECT_EQ(plot->selectionRectMode(), QCP::srmZoom);
  Press(1, "KEY6");
  EXPECT_TRUE(Button(1, "KEY6")->isChecked());
  EXPECT_FALSE(Button(1, "KEY3")->isChecked());
  EXPECT_EQ(plot->selectionRectMode(), QCP::srmNone);
  EXPECT_NE(plot->cursor().shape(), Qt::BitmapCursor);
}

// The zoom and cursor buttons pressed the way a screen reader presses them (the tool button toggled, no
// click) switch the mouse as a click does, and back.
TEST_F(CursorInteractionTest, ZoomAndCursorButtonsToggledWithoutAClickSwitchTheMouse) {
  Activate(1);
  ShowCursor();
  QToolBar* toolbar = Frame(1)->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  // Fetches the widget the toolbar made for the action. Calling toggle() on it flips the checked
  // state and emits toggled but not clicked, so a handler that listened to clicks alone would miss
  // it.
  const auto toolButton = [&](const char* key) {
    return qobject_cast<QAbstractButton*>(toolbar->widgetForAction(Button(1, key)));
  };
  QCustomPlot* plot = PlotOf(1);
  toolButton("KEY3")->toggle();
  FlushDisplayPaint();
  EXPECT_TRUE(Diagram(1).ButtonPressed("KEY3"));
  EXPECT_TRUE(Diagram(1).ButtonEnabled("KEY5"));
  EXPECT_EQ(plot->selectionRectMode(), QCP::srmZoom);
  toolButton("KEY6")->toggle();
  FlushDisplayPaint();
  EXPECT_TRUE(Diagram(1).ButtonPressed("KEY6"));
  EXPECT_FALSE(Diagram(1).ButtonPressed("KEY3"));
  EXPECT_FALSE(Button(1, "KEY3")->isChecked());
  EXPECT_EQ(plot->selectionRectMode(), QCP::srmNone);
  // Two toggles without a repaint between them switch zoom mode on and off again. The window
  // state, the action's check mark and KEY5 must all end in the off state.
  toolButton("KEY3")->toggle();
  toolButton("KEY3")->toggle();
  FlushDisplayPaint();
  EXPECT_FALSE(Diagram(1).ButtonPressed("KEY3"));
  EXPECT_FALSE(Button(1, "KEY3")->isChecked());
  EXPECT_FALSE(Diagram(1).ButtonEnabled("KEY5"));
}

TEST_F(DiagramInteractionTest, TheBarChartGraphFillsItsWindowAndOpensItsSettings) {
  DisplayLayout bars = Record("Bars", 7, {Channel(1, 10)}, 600, 600, 4500, 3000);
  Show({bars});
  QMdiSubWindow* frame = Frame(0);
  QCustomPlot* plot = PlotOf(0);
  ASSERT_NE(plot, nullptr);
  // A wide, a tall and a very small frame, so the graph has to follow its window both when it
  // grows and when it shrinks, with no minimum size or margin holding it back.
  for (const QSize size : {QSize(500, 300), QSize(220, 640), QSize(90, 60)}) {
    frame->resize(size);
    QApplication::processEvents();
    EXPECT_EQ(plot->geometry(), frame->widget()->rect()) << size.width() << "x" << size.height();
  }
  std::vector<std::tuple<int16_t, int16_t, bool, std::string>> opened;
  DisplayHook().graphSettings = [&](int16_t index, int16_t mode, bool isNew, const std::string& file) {
    opened.emplace_back(index, mode, isNew, file);
    return true;
  };
  QTest::mouseDClick(plot, Qt::LeftButton, Qt::NoModifier, plot->rect().center());
  ASSERT_EQ(opened.size(), 1U);
  // In the table mode, as the bar-chart mode is only for a new bar chart.
  EXPECT_EQ(opened[0], std::make_tuple(int16_t{0}, kSettingsTable, false, std::string("c:\\dummy.asc")));
}

// Closing removes the window but not its layout record. The maximised state is stored as 2, while
// Width and Top keep the values from before maximising, so the size of the full area does not
// replace the normal one.
TEST_F(DiagramInteractionTest, AMaximisedBarChartClosedByTheUserKeepsItsRecord) {
  Show({Record("Bars", 7, {Channel(1, 10)}, 600, 600, 4500, 3000)});
  Frame(0)->showMaximized();
  QApplication::processEvents();
  Frame(0)->close();
  QApplication::processEvents();
  EXPECT_EQ(FindLayout(0), nullptr);
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].WindowState.ToInt16(), 2);
  EXPECT_EQ(Layouts()[0].Width, 4500);
  EXPECT_EQ(Layouts()[0].Top, 600);
}

}  // namespace
}  // namespace ignova::test
