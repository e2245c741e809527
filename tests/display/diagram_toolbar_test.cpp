// The diagram toolbar's commands and the zoom history, without a display: zoom rectangles are stood in
// for by setting the graph's ranges as the graph control does before the zoom check runs.
#include "display/diagram_toolbar.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/zoom_history.h"
#include "display_test_support.h"
#include "shell/call_stack.h"

namespace ignova::test {
namespace {

// Runs the toolbar commands and the zoom history against hidden diagram windows, with no widgets
// or mouse involved. Build turns a record into a window, ClickDiagramButton issues a command, and
// Zoom writes ranges into the graph model and then calls ZoomCheck, which decides whether the
// history gains a level. The outcome is read from the window's buttons, its model and its history,
// and for grid settings also from the shared layout record. The call stack is shared between tests
// too, so it is emptied before and after each one.
class DiagramToolbarTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    MakeParameterSet(2, 1, 10);
    CallStack().Clear();
  }
  void TearDown() override {
    CallStack().Clear();
    DisplayTest::TearDown();
  }
  // Returns window 0 of a fresh build. A test that builds several times in a loop takes a new
  // reference each time, so no zoom history carries over from one round to the next.
  static DiagramWindow& Build(const DisplayLayout& record) {
    BuildHidden({record});
    return BuiltDiagram(0);
  }
  // A crank-angle diagram of two pressure channels with fixed Y ranges.
  static DiagramWindow& TwoChannelDiagram() {
    DisplayChannel a = Channel(1, 0);
    DisplayChannel b = Channel(2, 0);
    for (DisplayChannel* c : {&a, &b}) {
      c->Autoscale = false;
      c->YMin = 0;
      c->YMax = 100;
    }
    // The second channel goes back to autoscaling after the loop and only keeps its limits of
    // 0..100. With one fixed and one autoscaled channel, the tests can tell whether zooming
    // freezes the scaling and whether zooming out restores each channel's own setting.
    b.Autoscale = true;
    return Build(Record("P", 1, {a, b}));
  }
  // What a zoom rectangle leaves on the graph: the X range and the Y range of every plot.
  static void Zoom(DiagramWindow& w, double x0, double x1, double y0, double y1, double secondY0 = 0,
                   double secondY1 = 100) {
    GraphModel& g = w.Model();
    GraphAxis& x = g.EditAxis(0);
    x.minimum = x0;
    x.maximum = x1;
    // The first plot gets y0..y1 and the plots after it get the second pair, which defaults to
    // 0..100. Axes are found through the plot's yAxis index, since axis 0 is the X axis.
    for (int p = 0; p < static_cast<int>(g.Plots().size()); ++p) {
      GraphAxis& y = g.EditAxis(g.Plots()[p].yAxis);
      y.minimum = p == 0 ? y0 : secondY0;
      y.maximum = p == 0 ? y1 : secondY1;
    }
    // Has to come after the ranges are written, because the check compares what the graph shows
    // now with the history's newest level.
    ZoomCheck(w);
  }
  static double XMin(DiagramWindow& w) { return w.Model().Axes()[0].minimum; }
  static double XMax(DiagramWindow& w) { return w.Model().Axes()[0].maximum; }
  static const GraphAxis& YOf(DiagramWindow& w, int plot) {
    return w.Model().Axes()[w.Model().Plots()[plot].yAxis];
  }
};

// The button goes round from major lines only, to major and minor, to none. Each step must reach
// the visible axes and the record, while the axis of the hidden channel stays as it was. The key
// is given in lower case here and in upper case elsewhere, so both spellings have to work.
TEST_F(DiagramToolbarTest, GridButtonStepsThroughItsThreeStatesAndStoresThem) {
  DisplayChannel hidden = Channel(2, 0);
  hidden.AxisVisible = false;
  DiagramWindow& w = Build(Record("P", 1, {Channel(1, 0), hidden}));
  GraphModel& g = w.Model();
  const int hiddenAxis = g.Plots()[1].yAxis;
  ASSERT_FALSE(g.Axes()[hiddenAxis].visible);
  // Clears the grid on every axis so that the start is known. The hidden axis must still be clear
  // after the first two steps, which switch lines on elsewhere.
  for (int i = 0; i < static_cast<int>(g.Axes().size()); ++i) {
    g.EditAxis(i).majorGrid = false;
    g.EditAxis(i).minorGrid = false;
  }
  const struct {
    int picture;
    int16_t major, minor;
  } steps[] = {{16, 1, 0}, {15, 1, 1}, {17, 0, 0}};
  for (const auto& step : steps) {
    ClickDiagramButton(w, "key2");
    SCOPED_TRACE(step.picture);
    EXPECT_EQ(w.GridButtonPicture(), step.picture);
    EXPECT_EQ(Layouts()[0].MajorGrid, step.major);
    EXPECT_EQ(Layouts()[0].MinorGrid, step.minor);
    const GraphAxis& y = g.Axes()[g.Plots()[0].yAxis];
    EXPECT_EQ(y.majorGrid, step.major == 1) << "a visible Y axis follows";
    EXPECT_EQ(y.minorGrid, step.minor == 1);
    EXPECT_FALSE(g.Axes()[hiddenAxis].majorGrid) << "a hidden axis keeps its grid";
    EXPECT_FALSE(g.Axes()[hiddenAxis].minorGrid);
  }
}

// The zoom type runs through track modes 6, 7, 8 and back to 6, each with its own picture. Cursor
// mode is 2, which is also what leaving zoom mode returns to.
TEST_F(DiagramToolbarTest, ZoomTypeCyclesPictureAndTrackModeInsideZoomMode) {
  DiagramWindow& w = Build(Record("P", 1, {Channel(1, 0)}));
  EXPECT_EQ(w.Model().TrackMode(), 2) << "a new window is in cursor mode";
  EXPECT_FALSE(w.ButtonEnabled("KEY5"));
  EXPECT_FALSE(w.ButtonEnabled("KEY4"));
  ClickDiagramButton(w, "KEY3");
  EXPECT_TRUE(w.ButtonPressed("KEY3"));
  EXPECT_EQ(w.Model().TrackMode(), 6);
  EXPECT_EQ(w.MousePointer(), 99);
  EXPECT_TRUE(w.ButtonEnabled("KEY5"));
  const struct {
    int picture;
    int16_t mode;
  } steps[] = {{12, 7}, {13, 8}, {11, 6}};
  for (const auto& step : steps) {
    ClickDiagramButton(w, "KEY5");
    EXPECT_EQ(w.ZoomTypePicture(), step.picture);
    EXPECT_EQ(w.Model().TrackMode(), step.mode);
    EXPECT_TRUE(w.ButtonPressed("KEY3")) << "zoom mode stays on";
  }
  // The zoom type survives leaving and re-entering zoom mode.
  ClickDiagramButton(w, "KEY5");
  // Zoom mode is left while type 7 is chosen. Entering it again must give 7 and not the initial 6,
  // so the type is kept apart from the track mode, which was 2 in the meantime.
  ClickDiagramButton(w, "KEY3");
  EXPECT_EQ(w.Model().TrackMode(), 2);
  EXPECT_EQ(w.MousePointer(), 0);
  EXPECT_FALSE(w.ButtonEnabled("KEY5"));
  ClickDiagramButton(w, "KEY3");
  EXPECT_EQ(w.Model().TrackMode(), 7);
}

TEST_F(DiagramToolbarTest, ZoomAndCursorModeExcludeEachOther) {
  DiagramWindow& w = Build(Record("P", 1, {Channel(1, 0)}));
  // No cursor is placed in this test, so KEY6 is enabled and pressed by hand to stand for an
  // active cursor mode.
  w.SetButtonEnabled("KEY6", true);
  w.SetButtonPressed("KEY6", true);
  ClickDiagramButton(w, "KEY3");
  EXPECT_FALSE(w.ButtonPressed("KEY6"));
  EXPECT_TRUE(w.ButtonPressed("KEY3"));
  ClickDiagramButton(w, "KEY6");
  EXPECT_FALSE(w.ButtonPressed("KEY3"));
  EXPECT_FALSE(w.ButtonEnabled("KEY5"));
  EXPECT_TRUE(w.ButtonPressed("KEY6"));
  EXPECT_EQ(w.Model().TrackMode(), 2);
  EXPECT_EQ(w.MousePointer(), 0);
}

// The same click has three outcomes: the settings open at once when idle or between ticks of a
// scope run, a request is queued while jobs are busy, and nothing happens when a run is on and the
// Measure button is off.
TEST_F(DiagramToolbarTest, PropertiesOpenAtOnceWaitForTheTickOrAreIgnoredDuringARecording) {
  DiagramWindow& w = Build(Record("P", 1, {Channel(1, 0)}));
  w.SetTag("0");
  std::vector<std::tuple<int16_t, int16_t, bool, std::string>> opened;
  DisplayHook().graphSettings = [&](int16_t index, int16_t mode, bool isNew, const std::string& file) {
    opened.emplace_back(index, mode, isNew, file);
    return false;
  };
  // The hooks capture these two flags by reference, so changing a flag between clicks changes the
  // state the toolbar sees.
  bool running = false;
  bool busy = false;
  DisplayHook().scopeOn = [&] { return running; };
  DisplayHook().jobsBusy = [&] { return busy; };

  ClickDiagramButton(w, "KEY1");
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0], std::make_tuple(int16_t{0}, int16_t{1}, false, std::string("c:\\dummy.asc")));

  // A scope run: the Measure button is on; inside the tick the request waits in the queue.
  running = true;
  Controls().SetButtonEnabled("Measure", true);
  busy = true;
  ClickDiagramButton(w, "KEY1");
  EXPECT_EQ(opened.size(), 1U);
  ASSERT_EQ(CallStack().StackCount(), 1);
  EXPECT_EQ(CallStack().Callstack().front()->StackCall, "Display property call SCOPE");
  EXPECT_EQ(CallStack().Callstack().front()->Source, "0");
  // With the tick over, the click opens the settings directly even though the scope is still
  // running. The request queued earlier is not taken out by this, so the count is still 1 at the
  // end.
  busy = false;
  ClickDiagramButton(w, "KEY1");
  EXPECT_EQ(opened.size(), 2U);

  // A stream recording: the Measure button is off, nothing happens.
  Controls().SetButtonEnabled("Measure", false);
  ClickDiagramButton(w, "KEY1");
  EXPECT_EQ(opened.size(), 2U);
  EXPECT_EQ(CallStack().StackCount(), 1);
}

// Level 0 holds the record's ranges and the three zooms take levels 1 to 3, hence depth 4. Zooming
// out shows level 2 with X from -50, level 1 with -100, and then the base with -360..360. Reaching
// the base clears the history and hands the second channel back to autoscaling.
TEST_F(DiagramToolbarTest, ThreeZoomsThenThreeZoomOutsEndAtTheRecordsRanges) {
  DiagramWindow& w = TwoChannelDiagram();
  ClickDiagramButton(w, "KEY3");
  Zoom(w, -100, 100, 10, 90);
  Zoom(w, -50, 50, 20, 80);
  Zoom(w, -20, 20, 30, 70);
  EXPECT_EQ(w.Zoom().depth, 4);
  EXPECT_TRUE(w.ButtonEnabled("KEY4"));
  EXPECT_FALSE(YOf(w, 0).autoScale);
  EXPECT_FALSE(YOf(w, 1).autoScale) << "the history freezes every handled plot";

  ClickDiagramButton(w, "KEY4");
  EXPECT_EQ(XMin(w), -50);
  EXPECT_EQ(YOf(w, 0).maximum, 80);
  EXPECT_EQ(w.Model().Axes()[0].majorInterval, 10) << "tick spacing follows the span 100";
  ClickDiagramButton(w, "KEY4");
  EXPECT_EQ(XMin(w), -100);
  EXPECT_EQ(YOf(w, 0).minimum, 10);
  ClickDiagramButton(w, "KEY4");
  EXPECT_EQ(XMin(w), -360);
  EXPECT_EQ(XMax(w), 360);
  EXPECT_EQ(YOf(w, 0).minimum, 0);
  EXPECT_EQ(YOf(w, 0).maximum, 100);
  EXPECT_FALSE(YOf(w, 0).autoScale);
  EXPECT_TRUE(YOf(w, 1).autoScale) << "the channel's own scaling comes back";
  EXPECT_EQ(w.Zoom().depth, 0);
  EXPECT_FALSE(w.ButtonEnabled("KEY4"));
  EXPECT_TRUE(w.ButtonEnabled("KEY5")) << "zoom mode is still on";
  EXPECT_EQ(w.Model().Axes()[0].majorInterval, 90);
}

// Zoom k starts at -300 + 10 * k, so the first five give -290 to -250 on levels 1 to 5. The sixth
// finds the history full and writes -240 over -250. Zooming out therefore begins at level 4 with
// -260, and the value -250 is never seen again.
TEST_F(DiagramToolbarTest, ASixthLevelOverwritesTheTopAndZoomingOutWalksBack) {
  DiagramWindow& w = TwoChannelDiagram();
  ClickDiagramButton(w, "KEY3");
  for (int k = 1; k <= 6; ++k) Zoom(w, -300 + 10 * k, 300 - 10 * k, k, 100 - k);
  EXPECT_EQ(w.Zoom().depth, 6);
  EXPECT_EQ(w.Zoom().xMin[5], -240) << "the sixth zoom replaced the fifth";
  const double expected[] = {-260, -270, -280, -290};  // levels 4, 3, 2, 1
  for (double x : expected) {
    ClickDiagramButton(w, "KEY4");
    EXPECT_EQ(XMin(w), x);
  }
  ClickDiagramButton(w, "KEY4");
  EXPECT_EQ(XMin(w), -360);
  EXPECT_FALSE(w.ButtonEnabled("KEY4"));
}

// Only X and the first plot's Y decide whether a new level is added; a change confined to the
// second plot leaves the depth at 2. Outside zoom mode no level is added, however much the ranges
// differ.
TEST_F(DiagramToolbarTest, WhatCountsAsAChangeOfTheRanges) {
  struct Case {
    const char* title;
    std::function<void(DiagramWindow&)> second;  // the action after a first zoom to -100..100, 10..90
    int depth;
  };
  const std::vector<Case> cases = {
      {"the same ranges again", [](DiagramWindow& w) { Zoom(w, -100, 100, 10, 90); }, 2},
      {"only the second plot's Y", [](DiagramWindow& w) { Zoom(w, -100, 100, 10, 90, 40, 60); }, 2},
      {"the first plot's Y", [](DiagramWindow& w) { Zoom(w, -100, 100, 10, 89); }, 3},
      {"an X that single precision cannot hold", [](DiagramWindow& w) { Zoom(w, -100, 100.1, 10, 90); }, 3},
      {"a click outside zoom mode", [](DiagramWindow& w) {
         ClickDiagramButton(w, "KEY3");
         Zoom(w, -10, 10, 0, 1);
       }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case gets its own diagram, so the depth starts from nothing and the first zoom brings
    // it to 2 every time.
    DiagramWindow& w = TwoChannelDiagram();
    ClickDiagramButton(w, "KEY3");
    Zoom(w, -100, 100, 10, 90);
    ASSERT_EQ(w.Zoom().depth, 2);
    c.second(w);
    EXPECT_EQ(w.Zoom().depth, c.depth);
  }
}

// With an empty history there is nothing to compare against, so the first check stores the base
// and the current ranges even when they are equal. One zoom-out is then enough to empty the
// history again.
TEST_F(DiagramToolbarTest, TheFirstCheckPushesEvenWithoutAChange) {
  DiagramWindow& w = TwoChannelDiagram();
  ClickDiagramButton(w, "KEY3");
  ZoomCheck(w);
  EXPECT_EQ(w.Zoom().depth, 2);
  ClickDiagramButton(w, "KEY4");
  EXPECT_EQ(w.Zoom().depth, 0) << "from depth 2 straight back to the base";
  EXPECT_FALSE(w.ButtonEnabled("KEY4"));
}

// CyclesRecorded holds the zero-based number of the last cycle, so 4 means cycles 1 to 5 and the
// base ends at 5. With 0 the base covers the window's range up to 10.
TEST_F(DiagramToolbarTest, TheBaseOfACyclesWindowIsTheRecordedRange) {
  const struct {
    int32_t recorded;
    float end;
  } cases[] = {{0, 10}, {4, 5}};
  for (const auto& c : cases) {
    CyclesRecorded() = c.recorded;
    DiagramWindow& w = Build(Record("C", 5, {Channel(1, 10)}));
    ClickDiagramButton(w, "KEY3");
    ZoomCheck(w);
    EXPECT_EQ(w.Zoom().xMin[0], 1);
    EXPECT_EQ(w.Zoom().xMax[0], c.end) << c.recorded;
  }
}

// The extra plot has its own axis but no channel in the record. The history keeps one Y entry per
// channel, two here, so neither zooming nor returning to the base may touch the autoscaling of the
// third plot.
TEST_F(DiagramToolbarTest, PlotsBeyondTheRecordsChannelsKeepTheirRange) {
  DiagramWindow& w = TwoChannelDiagram();
  GraphModel& g = w.Model();
  const int extra = g.AddPlot();
  g.EditPlot(extra).yAxis = g.AddAxis();
  g.EditAxis(g.Plots()[extra].yAxis).autoScale = true;
  ClickDiagramButton(w, "KEY3");
  Zoom(w, -100, 100, 10, 90);
  ClickDiagramButton(w, "KEY4");
  EXPECT_TRUE(g.Axes()[g.Plots()[extra].yAxis].autoScale);
  EXPECT_EQ(w.Zoom().yMin.size(), 2U);
}

// With no plots there is no Y range to compare, so X alone has to drive the history. The first
// check gives depth 2, and moving only the lower limit from 0 to 1 gives 3. Two zoom-outs then
// pass 0..10 and reach the record's -360.
TEST_F(DiagramToolbarTest, AGraphWithoutPlotsZoomsItsXAxisOnly) {
  DiagramWindow& w = Build(Record("P", 1, {Channel(1, 0)}));
  w.Model().RemoveAllPlots();
  ClickDiagramButton(w, "KEY3");
  GraphAxis& x = w.Model().EditAxis(0);
  x.minimum = 0;
  x.maximum = 10;
  ZoomCheck(w);
  x.minimum = 1;
  ZoomCheck(w);
  EXPECT_EQ(w.Zoom().depth, 3);
  ClickDiagramButton(w, "KEY4");
  ClickDiagramButton(w, "KEY4");
  EXPECT_EQ(XMin(w), -360);
}

// A new measurement on a cycles window drops the old zoom and also leaves zoom mode, so track
// mode, pointer and KEY3 all return to their cursor-mode values.
TEST_F(DiagramToolbarTest, StartMeasureOfACyclesWindowResetsItsZoom) {
  DiagramWindow& w = Build(Record("C", 5, {Channel(1, 10)}));
  ClickDiagramButton(w, "KEY3");
  Zoom(w, 2, 5, 0, 1);
  ASSERT_TRUE(w.HasZoomHistory());
  w.StartMeasure();
  EXPECT_FALSE(w.HasZoomHistory());
  EXPECT_FALSE(w.ButtonPressed("KEY3"));
  EXPECT_EQ(w.Model().TrackMode(), 2);
  EXPECT_EQ(w.MousePointer(), 0);
}

}  // namespace
}  // namespace ignova::test
