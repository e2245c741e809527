// Graph cursors without a display: placing them (ShowCursor), stepping them (MoveCursor), the read-out's
// rows, its keys and its closing, and the selection of a cycle with a cursor on a cycles diagram.
#include "display/cursor_info.h"
#include "display/cursor_selection.h"
#include "display/cursors.h"
#include "display/diagram_toolbar.h"
#include "display/init_layouts.h"
#include "display/install_display.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display_test_support.h"
#include "shell/main_state_inputs.h"
#include "shell/shell_hooks.h"

namespace ignova::test {
namespace {

// A read-out that counts how often it was brought to the front.
class CountingReadout final : public HeadlessCursorInfo {
 public:
  // Static because the display code gets its read-out from a factory and the test holds no pointer
  // to it. The count outlives the object and the test, so a test has to reset it before use.
  static inline int raised = 0;
  void BringToFront() override { ++raised; }
};

class CursorsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    MakeParameterSet(2, 1, 10);
    // The first window built counts as the active one unless a test sets another tag.
    DefaultHeadlessHost().SetActiveChildTag("0");
    ShellHook() = ShellHooks{};
    StateInputs() = MainStateInputs{};
  }
  void TearDown() override {
    // The read-out goes first, while the windows still exist, because closing it changes their
    // cursors and buttons. The factory and hooks are emptied afterwards so that nothing installed
    // by one test reaches the next.
    UnloadCursorInfo();
    InstallCursorInfoFactory({});
    ShellHook() = ShellHooks{};
    StateInputs() = MainStateInputs{};
    ParamHooks() = ParamsHooks{};
    DisplayTest::TearDown();
  }
  static void Build(std::vector<DisplayLayout> records) { BuildHidden(std::move(records)); }
  static DiagramWindow& Diagram(int index) { return BuiltDiagram(index); }
  static GraphModel& GraphOf(int index) { return Diagram(index).Model(); }
  // Draws cycle 0 into every window.
  static void DrawFirstCycle() {
    // Stores values that the tests can work out: the first channel holds 10 + sin(i / 50) at point
    // i, the third 2 more.
    StoreCycle(0, 10, 0);
    CyclesRecorded() = 0;
    CurrentCycle() = 0;
    RePlotData(0, kReplotChosen, "", 4, false);
  }
  static void SetXRange(GraphModel& g, double minimum, double maximum) {
    GraphAxis& x = g.EditAxis(0);
    x.minimum = minimum;
    x.maximum = maximum;
    // Fixes the limits just set, so the range is the test's and not one taken from the data.
    x.autoScale = false;
  }
  static const GraphCursor& CursorOf(int index) { return GraphOf(index).Cursors().at(0); }
  static std::string Caption(const std::string& label) {
    const CursorLabel* l = LoadedCursorInfo() != nullptr ? LoadedCursorInfo()->Label(label) : nullptr;
    return l != nullptr ? l->caption : std::string("<none>");
  }
};

TEST_F(CursorsTest, ShowCursorPlacesOneYellowCursorOnTheActiveDiagram) {
  struct Case {
    const char* title;
    double xMin, xMax;
    int16_t cdmPerCycle;
    double x;
    int32_t index;
  };
  // The window starts at -360, so the middle 100 is index 460 at one degree per point and 230 at
  // two. The range from -500 is cut to -360 and has its middle at -30, index 330. The middle 50.5
  // becomes 50, index 410, where ordinary rounding up would give 51.
  const std::vector<Case> cases = {
      {"the middle of the visible range", -100, 300, 720, 100, 460},
      {"two degrees per stored point", -100, 300, 360, 100, 230},
      {"a range wider than the window is cut to it", -500, 300, 720, -30, 330},
      {"a middle of .5 goes to the even neighbour", -100, 201, 720, 50, 410},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Build({Record("A", 1, {Channel(1, 0)}), Record("B", 1, {Channel(1, 0)})});
    // Puts a cursor on the other diagram, so that its removal can be seen below.
    Diagram(1).Model().AddCursor();
    MessParameter().CdmPerCycle = c.cdmPerCycle;
    SetXRange(GraphOf(0), c.xMin, c.xMax);
    // KEY3 and KEY5 start in the opposite of the state expected after ShowCursor; otherwise the
    // checks would pass without any change.
    Diagram(0).SetButtonPressed("KEY3", true);
    Diagram(0).SetButtonEnabled("KEY5", true);
    ShowCursor();
    // CursorOf reads the first cursor, so the count has to be right before the checks go on.
    ASSERT_EQ(GraphOf(0).CursorCount(), 1);
    EXPECT_EQ(CursorOf(0).x, c.x);
    EXPECT_EQ(CursorOf(0).pointIndex, c.index);
    // Yellow with red in the lowest byte: red and green are 255, blue is 0.
    EXPECT_EQ(CursorOf(0).color, 0x00FFFF);
    EXPECT_EQ(GraphOf(1).CursorCount(), 0) << "other diagrams lose their cursors";
    EXPECT_EQ(GraphOf(0).TrackMode(), 2);
    EXPECT_FALSE(Diagram(0).ButtonPressed("KEY3"));
    EXPECT_FALSE(Diagram(0).ButtonEnabled("KEY5"));
    EXPECT_TRUE(Diagram(0).ButtonEnabled("KEY6"));
    EXPECT_TRUE(Diagram(0).ButtonPressed("KEY6"));
    EXPECT_TRUE(CursorInfoVisible());
    // Each case starts without a read-out, so its being visible is the work of that case's own
    // ShowCursor.
    UnloadCursorInfo();
  }
}

TEST_F(CursorsTest, WithDataTheCursorStandsOnItsPoint) {
  Build({Record("A", 1, {Channel(1, 0)})});
  DrawFirstCycle();
  SetXRange(GraphOf(0), -100, 300);
  ShowCursor();
  // 100 + 360 = 460, one point per degree. A label with the curve's name shows the name, and the
  // same name with a V added holds the value, with three decimals.
  EXPECT_EQ(CursorOf(0).pointIndex, 460);
  EXPECT_EQ(CursorOf(0).x, 100);
  EXPECT_EQ(Caption("PositionV"), "100.000");
  EXPECT_EQ(Caption("P_Cyl_1V"), "10.223") << "10 + sin(460 / 50)";
}

TEST_F(CursorsTest, ShowCursorLeavesWindowsThatAreNotActiveOrHaveNoPlots) {
  Build({Record("A", 1, {Channel(1, 0)}), Record("B", 1, {Channel(1, 0)})});
  // The two windows have the tags 0 and 1, so with 7 none of them is active.
  DefaultHeadlessHost().SetActiveChildTag("7");
  ShowCursor();
  EXPECT_EQ(GraphOf(0).CursorCount() + GraphOf(1).CursorCount(), 0);
  DefaultHeadlessHost().SetActiveChildTag("0");
  // The window is active again but has nothing for a cursor to stand on. ShowCursor still loads
  // the read-out, without making it visible.
  GraphOf(0).RemoveAllPlots();
  ShowCursor();
  EXPECT_EQ(GraphOf(0).CursorCount(), 0);
  EXPECT_FALSE(CursorInfoVisible()) << "loaded, never shown";
  EXPECT_NE(LoadedCursorInfo(), nullptr);
}

TEST_F(CursorsTest, ACyclesDiagramGetsTheCurrentCycleButNothingDuringARun) {
  Build({Record("A", 1, {Channel(1, 0)}), Record("C", 5, {Channel(1, 10)})});
  DefaultHeadlessHost().SetActiveChildTag("1");
  GraphOf(0).AddCursor();
  // Stop enabled and Start disabled stands for a run here; the opposite below stands for its end.
  Controls().SetButtonEnabled("Stop", true);
  Controls().SetButtonEnabled("Start", false);
  ShowCursor();
  EXPECT_EQ(GraphOf(0).CursorCount(), 0) << "windows before it were handled";
  EXPECT_EQ(GraphOf(1).CursorCount(), 0);

  Controls().SetButtonEnabled("Stop", false);
  Controls().SetButtonEnabled("Start", true);
  CurrentCycle() = 3;
  ShowCursor();
  ASSERT_EQ(GraphOf(1).CursorCount(), 1);
  EXPECT_EQ(CursorOf(1).pointIndex, 3);
  EXPECT_EQ(CursorOf(1).x, 3) << "no chart points: the X position as given";
  // Five points for the cycles 0 to 4. Cycles count from 0 but the chart from 1, so the current
  // cycle 3 is found at X position 4.
  for (int k = 0; k < 5; ++k) GraphOf(1).ChartAppend(0, k);
  MoveCursor(0, 0);
  EXPECT_EQ(CursorOf(1).x, 4) << "on the chart the point of the cycle decides";
}

TEST_F(CursorsTest, AVolumeAxisKeepsTheIndexInsideTheStoredCurve) {
  Build({Record("V", 2, {Channel(1, 0)})});
  // A volume is not an angle, so the index cannot come from the simple shift by 360. The test asks
  // only that it stays among the 720 stored points, 0 to 719.
  SetXRange(GraphOf(0), 0.9, 1.0);
  ShowCursor();
  ASSERT_EQ(GraphOf(0).CursorCount(), 1);
  EXPECT_GE(CursorOf(0).pointIndex, 0);
  EXPECT_LE(CursorOf(0).pointIndex, 719);
}

TEST_F(CursorsTest, MoveCursorStepsAlongTheStoredCurve) {
  struct Case {
    const char* title;
    int32_t from;
    int16_t key, shift;
    int32_t to;
  };
  // U = 719: the window -360 .. 360 at one degree.
  const std::vector<Case> cases = {
      {"key 0 only refreshes", 100, 0, 0, 100},
      {"right one point", 100, kKeyRight, 0, 101},
      {"left one point", 100, kKeyLeft, 0, 99},
      {"shift: ten points", 100, kKeyRight, kShiftKey, 110},
      {"ctrl counts as a shift state too", 100, kKeyLeft, kCtrlKey, 90},
      {"any other key moves forward", 100, 65, 0, 101},
      {"left past the start wraps by U", 3, kKeyLeft, kShiftKey, 3 - 10 + 719},
      {"right past the end wraps by U", 715, kKeyRight, kShiftKey, 715 + 10 - 719},
  };
  // A step past an end moves by 719: 3 - 10 gives -7 and so 712, while 715 + 10 gives 725 and so
  // 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Build({Record("A", 1, {Channel(1, 0)})});
    DrawFirstCycle();
    ShowCursor();
    // The X position 0 does not fit the index on purpose. The check after the step then shows that
    // the position is taken anew from the angle table, even for key 0, which leaves the index
    // alone.
    PlaceCursor(GraphOf(0), 0, c.from, 0);
    MoveCursor(c.key, c.shift);
    EXPECT_EQ(CursorOf(0).pointIndex, c.to);
    EXPECT_EQ(CursorOf(0).x, VolumeTables().AngleAxis[c.to]);
    UnloadCursorInfo();
  }
}

TEST_F(CursorsTest, AStepOutsideTheVisibleRangeOrTheCurveLeavesTheCursor) {
  Build({Record("A", 1, {Channel(1, 0)})});
  SetXRange(GraphOf(0), -100, 300);
  ShowCursor();
  // Index 660 is 300 degrees, the right end of the visible range, so one more step right would
  // leave it. PlaceCursor does not touch the read-out, which still shows the 100 from ShowCursor;
  // that is how the test sees that the refused step refreshed nothing.
  PlaceCursor(GraphOf(0), 0, 660, 300);
  MoveCursor(kKeyRight, 0);
  EXPECT_EQ(CursorOf(0).pointIndex, 660);
  EXPECT_EQ(Caption("PositionV"), "100.000") << "the read-out was not refreshed";
  MoveCursor(kKeyLeft, 0);
  // One point left is 299 degrees, inside the range again, so the refusal before does not block
  // later steps.
  EXPECT_EQ(CursorOf(0).pointIndex, 659);

  // A stored curve of five points: ten points right stays outside after the wrap.
  Cycles().front().Curves.ReDim2(Cycles().front().Curves.Upper(0), 4);
  PlaceCursor(GraphOf(0), 0, 2, 0);
  MoveCursor(kKeyRight, kShiftKey);
  EXPECT_EQ(CursorOf(0).pointIndex, 2);
}

TEST_F(CursorsTest, TheReadOutHasAPositionRowAndOneRowPerCurveInItsColour) {
  Build({Record("A", 1, {Channel(1, 0, 0x0000FF), Channel(2, 0, 0x00FF00), Channel(3, 9, 0xFF0000)})});
  DrawFirstCycle();
  ShowCursor();
  CursorInfoWindow* info = LoadedCursorInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Geometry().height, 1600);
  const struct {
    const char* name;
    const char* caption;
    int32_t color;
    double top, left;
  } rows[] = {{"Position", "Position", 0xFFFFFF, 0, 50},     {"positionv", "0.000", 0xFFFFFF, 0, 1360},
              {"P_Cyl_1", "P_Cyl_1", 0x0000FF, 300, 50},     {"P_Cyl_2", "P_Cyl_2", 0x00FF00, 600, 50},
              {"AddChan_3V", "12.794", 0xFF0000, 900, 1360}};
  // Rows are 300 high, with the position in row 0 and the curves below in their order; names stand
  // at 50 and values at 1360. The cursor is in the middle of -360 to 360, index 360, so AddChan_3
  // reads 12 + sin(7.2) = 12.794. The lookup by "positionv" shows that the case of a name does not
  // matter.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const CursorLabel* label = info->Label(r.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->caption, r.caption);
    EXPECT_EQ(label->foreColor, r.color);
    EXPECT_EQ(label->top, r.top);
    EXPECT_EQ(label->left, r.left);
    EXPECT_EQ(label->height, 300);
    EXPECT_EQ(label->width, 1300);
  }
  EXPECT_TRUE(info->ControlExists("P_CYL_2V"));
  EXPECT_FALSE(info->ControlExists("P_Cyl_4"));
  // Four rows, one for the position and three for curves, each with a name and a value label.
  EXPECT_EQ(info->Labels().size(), 8U);

  // Each new cycle rewrites the same labels.
  StoreCycle(1, 20, 1);
  CurrentCycle() = 1;
  RePlotData(1, kReplotChosen, "", 4, false);
  EXPECT_EQ(Caption("AddChan_3V"), "22.794") << "20 + 2 + sin(360 / 50)";
  EXPECT_EQ(info->Labels().size(), 8U);
}

// The read-out shows only the curves of the graph it was opened for last: a shorter curve list leaves
// no rows (with their old values) of the longer one before.
TEST_F(CursorsTest, TheRowsOfAGraphShownBeforeGo) {
  GraphModel longer;
  for (const char* name : {"P_Cyl_1", "P_Cyl_2", "Max_1"}) longer.EditPlot(longer.AddPlot()).name = name;
  longer.AddCursor();
  CursorInfoInit(longer);
  // Cursors are numbered from 1 here, though EditCursor counts from 0.
  CursorInfoRefresh(longer, 1);
  ASSERT_EQ(LoadedCursorInfo()->Labels().size(), 8U);

  GraphModel shorter;
  shorter.EditPlot(shorter.AddPlot()).name = "max_1";  // the same curve by another case keeps its row
  shorter.AddCursor();
  CursorInfoInit(shorter);
  CursorInfoRefresh(shorter, 1);
  std::vector<std::string> names;
  for (const CursorLabel& l : LoadedCursorInfo()->Labels()) names.push_back(l.name);
  // The name labels come first and the value labels after them, because CursorInfoInit makes the
  // names and CursorInfoRefresh the values. The kept label has its old spelling, Max_1, not the
  // one in the new graph.
  EXPECT_EQ(names, (std::vector<std::string>{"Position", "Max_1", "PositionV", "Max_1V"}));
  // In the longer graph this curve was in row 3, at 900.
  EXPECT_EQ(LoadedCursorInfo()->Label("max_1")->top, 300) << "the curve moved up to row 1";
  EXPECT_EQ(LoadedCursorInfo()->Geometry().height, CursorInfoHeight(1));
}

TEST_F(CursorsTest, TheReadOutHeightIsCappedForManyCurves) {
  // The height is 700 plus 300 per curve: three curves give 1600. Thirty would give 9700 and are
  // cut to 8000; the limit takes effect from 25 curves on.
  EXPECT_EQ(CursorInfoHeight(3), 1600);
  EXPECT_EQ(CursorInfoHeight(0), 700);
  EXPECT_EQ(CursorInfoHeight(30), 8000);
  GraphModel graph;
  for (int p = 0; p < 40; ++p) graph.EditPlot(graph.AddPlot()).name = "C" + std::to_string(p);
  CursorInfoInit(graph);
  EXPECT_EQ(LoadedCursorInfo()->Geometry().height, 8000);
  // One position label and 40 names. The value labels are still missing, as no refresh has run
  // yet.
  EXPECT_EQ(LoadedCursorInfo()->Labels().size(), 41U);
  graph.AddCursor();
  CursorInfoRefresh(graph, 1);
  EXPECT_EQ(Caption("C39V"), "0.000") << "a curve without data reads 0";
  CursorInfoRefresh(graph, 2);  // no such cursor: nothing
}

TEST_F(CursorsTest, ClosingTheReadOutRemovesTheCursorsAndKeepsItsPlace) {
  Build({Record("A", 1, {Channel(1, 0)}), Record("B", 1, {Channel(1, 0)})});
  ShowCursor();
  ASSERT_TRUE(Diagram(0).ButtonPressed("KEY6"));
  Diagram(1).Model().AddCursor();
  // The first two numbers are top and left, as the checks at the end show.
  LoadedCursorInfo()->SetGeometry(TwipsRect{1500, 3000, 2850, 1600});
  UnloadCursorInfo();
  EXPECT_EQ(LoadedCursorInfo(), nullptr);
  EXPECT_EQ(GraphOf(0).CursorCount() + GraphOf(1).CursorCount(), 0);
  EXPECT_FALSE(Diagram(0).ButtonPressed("KEY6"));
  EXPECT_FALSE(Diagram(0).ButtonEnabled("KEY6"));
  // Loading again creates a new read-out, so the place must have been remembered outside the
  // closed one.
  const TwipsRect again = LoadCursorInfo().Geometry();
  EXPECT_EQ(again.top, 1500);
  EXPECT_EQ(again.left, 3000);
}

TEST_F(CursorsTest, FunctionKeysStepCyclesByShiftState) {
  int32_t current = 5;
  std::vector<int32_t> redrawn;
  // These functions refer to local variables of this test, so the hooks must not be used by a
  // later one; the fixture empties them.
  ShellHook().currentCycle = [&] { return current; };
  ShellHook().setCurrentCycle = [&](int32_t c) { current = c; };
  ShellHook().scopeBuffer = [] { return 100; };
  ShellHook().rePlotData = [&](int32_t c) { redrawn.push_back(c); };
  StateInputs().cyclesRecorded = [] { return 60; };
  // From cycle 20 a plain key moves by 1 and shift by 10, while ctrl goes to the end: 0 with F11
  // and 60, the last recorded, with F12, not the buffer size of 100. Shift state 4 is neither, and
  // the cycle stays.
  const struct {
    int16_t key, shift;
    int32_t to;
  } cases[] = {{kKeyF12, 0, 21}, {kKeyF12, kShiftKey, 30}, {kKeyF12, kCtrlKey, 60}, {kKeyF11, 0, 19},
               {kKeyF11, kShiftKey, 10}, {kKeyF11, kCtrlKey, 0}, {kKeyF11, 4, 20}};
  for (const auto& c : cases) {
    // Every case starts from 20 again with all four buttons enabled, so no case depends on the one
    // before.
    current = 20;
    redrawn.clear();
    for (const char* key : {"Erster", "Zurück", "Vor", "Letzter"}) Controls().SetButtonEnabled(key, true);
    CursorInfoKeyUp(c.key, c.shift);
    EXPECT_EQ(current, c.to) << c.key << " shift " << c.shift;
  }
}

TEST_F(CursorsTest, ACursorOnACyclesAxisSelectsTheCycleUnderIt) {
  struct Case {
    double axisMaximum, x;
    std::optional<int32_t> cycle;
    bool back, forward;
  };
  // With 100 cycles and an axis to 100 the cycle is x - 1, so 50 gives 49. On an axis to 200 the
  // last 100 positions count: 150 - 100 - 1 = 49. Positions 0.4 and 101 hit no cycle. Cycle 99
  // ends the way forward on the axis to 100, but the buttons stay enabled on the axis to 200.
  const std::vector<Case> cases = {
      {100, 1, 0, false, true},    {100, 100, 99, true, false}, {100, 50, 49, true, true},
      {200, 150, 49, true, true},  {200, 200, 99, true, true},  {100, 0.4, std::nullopt, true, true},
      {100, 101, std::nullopt, true, true},
  };
  MakeParameterSet(2, 1, 100);
  Build({Record("C", 5, {Channel(1, 10)}), Record("A", 1, {Channel(1, 0)})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(CycleAtCursor(c.x, c.axisMaximum, 100), c.cycle);
    for (const char* key : {"Erster", "Zurück", "Vor", "Letzter"}) Controls().SetButtonEnabled(key, true);
    // 7 is the result of none of the cases, so finding it afterwards proves that no cycle was
    // selected.
    CurrentCycle() = 7;
    GraphModel& g = GraphOf(0);
    // Cursors from the case before would otherwise take index 0, which is the one edited next.
    g.RemoveAllCursors();
    g.AddCursor();
    g.EditCursor(0).x = c.x;
    g.EditAxis(g.FindAxis("XAchse")).maximum = c.axisMaximum;
    DiagramCursorMoved(Diagram(0), 1);
    EXPECT_EQ(CurrentCycle(), c.cycle.value_or(7));
    EXPECT_EQ(Controls().ButtonEnabled("Erster"), c.back);
    EXPECT_EQ(Controls().ButtonEnabled("Zurück"), c.back);
    EXPECT_EQ(Controls().ButtonEnabled("Vor"), c.forward);
    EXPECT_EQ(Controls().ButtonEnabled("Letzter"), c.forward);
    EXPECT_TRUE(CursorInfoVisible()) << "every cursor movement shows the read-out";
  }
}

TEST_F(CursorsTest, TheSelectedCycleIsRedrawnInTheOtherWindows) {
  MakeParameterSet(2, 1, 10);
  Build({Record("C", 5, {Channel(1, 10)}), Record("A", 1, {Channel(1, 0)})});
  StoreCycle(0, 10, 0);
  StoreCycle(4, 50, 4);
  CyclesRecorded() = 4;
  GraphModel& g = GraphOf(0);
  g.AddCursor();
  // Position 5 is cycle 4, the second of the two stored cycles.
  g.EditCursor(0).x = 5;
  DiagramCursorMoved(Diagram(0), 1);
  EXPECT_EQ(CurrentCycle(), 4);
  ASSERT_FALSE(GraphOf(1).Plots()[0].y.empty());
  // The stored curve starts with 50 + sin(0) = 50, whereas cycle 0 would give 10.
  EXPECT_EQ(GraphOf(1).Plots()[0].y.front(), 50);
}

TEST_F(CursorsTest, ACrankAngleCursorSelectsNoCycle) {
  Build({Record("A", 1, {Channel(1, 0)})});
  CurrentCycle() = 2;
  GraphOf(0).AddCursor();
  // On a cycles axis, position 1 would select cycle 0. Here it is an angle: the cycle stays 2, and
  // the read-out just shows the position.
  GraphOf(0).EditCursor(0).x = 1;
  DiagramCursorMoved(Diagram(0), 1);
  EXPECT_EQ(CurrentCycle(), 2);
  EXPECT_EQ(Caption("PositionV"), "1.000");
}

TEST_F(CursorsTest, AClickRaisesTheReadOutUnlessTheWindowIsMaximised) {
  // Has to come before the read-out is first loaded, since the factory decides which kind is
  // created.
  InstallCursorInfoFactory([] { return new CountingReadout; });
  CountingReadout::raised = 0;
  Build({Record("A", 1, {Channel(1, 0)})});
  DiagramGraphClicked(Diagram(0));
  EXPECT_EQ(CountingReadout::raised, 0) << "no read-out loaded";
  ShowCursor();
  DiagramGraphClicked(Diagram(0));
  EXPECT_EQ(CountingReadout::raised, 1);
  // The read-out is still loaded, so the count staying at 1 is due to the window state alone.
  Diagram(0).SetWindowState(kStateMaximized);
  DiagramGraphClicked(Diagram(0));
  EXPECT_EQ(CountingReadout::raised, 1);
}

TEST_F(CursorsTest, ARebuildWithTheReadOutOpenPutsTheCursorOnTheNewWindow) {
  Build({Record("A", 1, {Channel(1, 0)})});
  ShowCursor();
  ASSERT_TRUE(CursorInfoVisible());
  // Rebuilds the windows while the read-out is open. References to the old window or its graph
  // must not be used after this, so the test looks the window up again.
  InitLayouts(std::nullopt, false, false, false);
  ASSERT_NE(FindLayout(0), nullptr);
  EXPECT_EQ(GraphOf(0).CursorCount(), 1);
  // Redraws once more, so that drawing into the rebuilt window with its new cursor is exercised
  // too.
  RePlotData(0, kReplotChosen, "", 4, false);
}

TEST_F(CursorsTest, StartMeasureOfACyclesWindowWithACursorUnloadsTheReadOut) {
  Build({Record("C", 5, {Channel(1, 10)})});
  ShowCursor();
  // Without a cursor there would be nothing for StartMeasure to remove, and the checks below would
  // prove nothing.
  ASSERT_EQ(GraphOf(0).CursorCount(), 1);
  Diagram(0).StartMeasure();
  EXPECT_EQ(LoadedCursorInfo(), nullptr);
  EXPECT_EQ(GraphOf(0).CursorCount(), 0);
  Diagram(0).StopMeasure();
  // The end of the measurement does not bring the cursor button back by itself.
  EXPECT_FALSE(Diagram(0).ButtonEnabled("KEY6"));
}

TEST_F(CursorsTest, TheProgramReachesTheCursorsThroughItsHooks) {
  // The fixture emptied the hooks, so the calls below reach the cursors only through what is
  // installed here.
  InstallDisplayHooks();
  Build({Record("C", 5, {Channel(1, 10)})});
  // Gives the chart a point for each cycle, so that the cursor has something to stand on at cycles
  // 1 and 3.
  for (int k = 0; k < 5; ++k) GraphOf(0).ChartAppend(0, k);
  CurrentCycle() = 1;
  MainCommands().showCursor();
  ASSERT_EQ(GraphOf(0).CursorCount(), 1);
  EXPECT_TRUE(ShellHook().cursorInfoVisible());
  EXPECT_TRUE(DisplayHook().cursorInfoVisible());
  CurrentCycle() = 3;
  ShellHook().refreshCursorInfo();  // the cycle stepping: MoveCursor(0, 0)
  EXPECT_EQ(CursorOf(0).pointIndex, 3);
  ParamHooks().closeCursorInfo();  // a loader closes the read-out
  EXPECT_EQ(LoadedCursorInfo(), nullptr);
  EXPECT_EQ(GraphOf(0).CursorCount(), 0);
  EXPECT_FALSE(ShellHook().cursorInfoVisible());
}

}  // namespace
}  // namespace ignova::test
