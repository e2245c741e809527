// The display refresh without a display: what each window type receives per mode, the filters, the
// status-bar text, the table rows and the failure rules.
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display_test_support.h"
#include "shell/messages.h"

namespace ignova::test {
namespace {

// The value GetResultValue answers: kind, channel and cycle readable from it.
double ResultOf(int kind, int channel, int cycle) { return kind * 1000.0 + channel * 10.0 + cycle; }

// The three windows built in SetUp are addressed by index throughout: 0 is A over crank angle, 1
// is V over volume, 2 is C over cycles. Changing their order in Layouts() breaks the expectations.
// Tests that need other windows replace the list.
class ReplotTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Two cylinders, one additional channel and a buffer of ten cycles. The curves array then
    // holds the cylinders in rows 0 and 1, the additional channel in row 2 and the speed in row 3;
    // ring index 10, behind the ten cycles, holds the average.
    MakeParameterSet(2, 1, 10);
    // The channel arrives counted from 0: channel 1 with kind 10 in cycle 2 asks for (10, 0, 2)
    // and gets 10002.
    DisplayHook().getResultValue = [](int16_t kind, int32_t channel, int32_t cycle) {
      return Variant(ResultOf(kind, channel, cycle));
    };
    Layouts() = {Record("A", 1, {Channel(1, 0), Channel(2, 0), Channel(3, 9), Channel(1, 7), Channel(1, 2)}),
                 Record("V", 2, {Channel(1, 0), Channel(3, 0)}),
                 Record("C", 5, {Channel(1, 10), Channel(2, 10), Channel(1, 42), Channel(1, 52)})};
    // With false as second argument the windows are built but stay empty, so what a test finds in
    // a plot comes from its own refresh. The Building tests further down pass true.
    InitLayouts(std::nullopt, false, false, false);
  }

  static GraphModel& GraphOf(int index) { return *FindLayout(index)->Graph(); }
  // The name must exist in the graph: a negative index from FindPlot would become a huge size_t,
  // which at() rejects instead of reading past the end.
  static const GraphPlot& Plot(int index, const std::string& name) {
    const GraphModel& g = GraphOf(index);
    return g.Plots().at(static_cast<size_t>(g.FindPlot(name)));
  }
  // Copies one row into a plain vector so that it compares directly with a plot's x or y; Count(1)
  // is the length of the second dimension.
  static std::vector<double> Row(const BoundedArray<double>& a, int row) {
    std::vector<double> out;
    for (int j = 0; j < a.Count(1); ++j) out.push_back(a(row, j));
    return out;
  }
  // A run: cycle k goes into ring index k, then the engine refreshes with mode 1.
  static void RunCycles(int count) {
    for (int k = 0; k < count; ++k) {
      // The stored values differ per cycle (10, 20, 30 and so on), so a curve drawn from the wrong
      // ring index cannot pass for the right one.
      StoreCycle(k, 10.0 * (k + 1), k);
      CurrentCycle() = k;
      // Holds the number of cycles before this one, hence 0 for the first, and that 0 makes the
      // charts restart. Setting it to k + 1 would leave old points standing.
      CyclesRecorded() = k;
      RePlotData(k, kReplotNewCycle, "", 4, false);
    }
  }
};

TEST_F(ReplotTest, NewCyclesRedrawCurvesAndGrowCyclesDiagrams) {
  RunCycles(3);
  // Curves show just the newest cycle, here ring index 2, while the charts over cycles still hold
  // the points of the earlier refreshes.
  const CycleRecord& last = Cycles()[2];
  // Over crank angle: each channel's row of its cycle over the angle axis.
  EXPECT_EQ(Plot(0, "P_Cyl_1").y, Row(last.Curves, 0));
  EXPECT_EQ(Plot(0, "P_Cyl_2").y, Row(last.Curves, 1));
  EXPECT_EQ(Plot(0, "AddChan_3").y, Row(last.Curves, 2));
  EXPECT_EQ(Plot(0, "P_Cyl_1").x, VolumeTables().AngleAxis.values());
  EXPECT_EQ(Plot(0, "P_Cyl_1").x.size(), 720U);
  EXPECT_EQ(Plot(0, "n").y, Row(last.Curves, 3)) << "speed: the last row";
  // Over volume: the additional channel is drawn over the first cylinder's volume.
  EXPECT_EQ(Plot(1, "P_Cyl_1").x, Row(VolumeTables().VolumeTable, 0));
  EXPECT_EQ(Plot(1, "P_Cyl_3").x, Row(VolumeTables().VolumeTable, 0));
  EXPECT_EQ(Plot(1, "P_Cyl_3").y, Row(last.Curves, 2));
  // Over cycles: one point per refresh, starting at X 1 with the first cycle of the run.
  EXPECT_EQ(Plot(2, "Max_1").x, (std::vector<double>{1, 2, 3}));
  // Channel 1 of kind 10 gives 10000, 10001 and 10002, so the cycle each point was read from can
  // be told from its last digit.
  EXPECT_EQ(Plot(2, "Max_1").y, (std::vector<double>{ResultOf(10, 0, 0), ResultOf(10, 0, 1), ResultOf(10, 0, 2)}));
  EXPECT_EQ(Plot(2, "Max_2").y.back(), ResultOf(10, 1, 2));
  EXPECT_TRUE(Plot(2, "EXSTD1").y.empty()) << "kind 42 never receives points";
  EXPECT_EQ(Plot(2, "SLMMOD21").y, (std::vector<double>{110, 120, 130})) << "acquisition channel 2, once per refresh";
  EXPECT_TRUE(Program().DisplaysRefreshed);
}

TEST_F(ReplotTest, TheFirstCycleOfARunRestartsTheCharts) {
  RunCycles(3);
  StoreCycle(5, 99, 5);
  // The restart depends on this count and not on the ring index: the cycle sits at index 5, yet
  // its point lands at X 1 with the value 10005, and the three older points are gone.
  CyclesRecorded() = 0;
  RePlotData(5, kReplotNewCycle, "", 4, false);
  EXPECT_EQ(Plot(2, "Max_1").x, (std::vector<double>{1}));
  EXPECT_EQ(Plot(2, "Max_1").y, (std::vector<double>{ResultOf(10, 0, 5)}));
}

TEST_F(ReplotTest, ChartsKeepTheBufferLengthAndScroll) {
  RunCycles(10);
  // The eleventh cycle wraps round to ring index 0, while the count of 10 goes on. Its point gets
  // X 11 and pushes out X 1, which leaves ten points from 2 to 11, and the X axis follows them.
  StoreCycle(0, 1, 10);
  CyclesRecorded() = 10;
  RePlotData(0, kReplotNewCycle, "", 4, false);
  const GraphPlot& p = Plot(2, "Max_1");
  ASSERT_EQ(p.x.size(), 10U);
  EXPECT_EQ(p.x.front(), 2);
  EXPECT_EQ(p.x.back(), 11);
  EXPECT_EQ(GraphOf(2).Axes()[0].minimum, 2);
  EXPECT_EQ(GraphOf(2).Axes()[0].maximum, 11);
}

TEST_F(ReplotTest, ChoosingACycleKeepsTheCyclesDiagrams) {
  RunCycles(3);
  // Cycle 0 is chosen although cycle 2 was drawn last, so the curve must really change for the
  // comparison to hold, while the chart stays at three points instead of gaining a fourth.
  for (int32_t mode : {kReplotChosen, kReplotCursor}) {
    RePlotData(0, mode, "", 4, false);
    EXPECT_EQ(Plot(2, "Max_1").y.size(), 3U);
    EXPECT_EQ(Plot(0, "P_Cyl_1").y, Row(Cycles()[0].Curves, 0));
  }
}

TEST_F(ReplotTest, NothingChangesWhileHiddenOrForAnEmptyRecord) {
  RunCycles(1);
  Controls().SetPanelText(2, "before");
  Program().ScopeVisible = false;
  // The new cycle carries 50 and the drawn one 10, so a refresh that slipped through while hidden
  // would show in the curve as well as in the panel text.
  StoreCycle(1, 50, 1);
  RePlotData(1, kReplotChosen, "", 4, false);
  EXPECT_EQ(Plot(0, "P_Cyl_1").y, Row(Cycles()[0].Curves, 0));
  EXPECT_EQ(Controls().PanelText(2), "before");

  // Visible again, so that the empty record alone accounts for the unchanged curve and text below.
  Program().ScopeVisible = true;
  RePlotData(4, kReplotChosen, "", 4, false);  // ring index 4 holds no cycle
  EXPECT_EQ(Plot(0, "P_Cyl_1").y, Row(Cycles()[0].Curves, 0));
  EXPECT_EQ(Controls().PanelText(2), "before");
}

TEST_F(ReplotTest, SwitchedOffCurvesKeepTheirData) {
  RunCycles(1);
  EXPECT_TRUE(Plot(0, "IH_1").y.empty()) << "heat release is off";
  MessParameter().HeatReleaseOn = true;
  // The heat release curves are kept apart from Curves; the null check stops the test here if the
  // record does not hold them as an array of double.
  auto* ih = Cycles()[0].IHCurves.ArrayIf<double>();
  ASSERT_NE(ih, nullptr);
  for (double& v : ih->values()) v = 7;
  RePlotData(0, kReplotChosen, "", 4, false);
  // This curve has WindowPoints points, not one for each of the 720 angle steps.
  ASSERT_EQ(Plot(0, "IH_1").y.size(), static_cast<size_t>(VolumeTables().WindowPoints));
  EXPECT_EQ(Plot(0, "IH_1").y.front(), 7);
}

// One filter setting and the windows expected to react. An empty layoutName leaves the name open
// and windowType 4 leaves the type open; refreshed follows the window indexes 0 to 2.
struct FilterCase {
  const char* title;
  std::string layoutName;
  int32_t windowType;
  std::vector<bool> refreshed;  // A, V, C
};

// The last case names V but asks for type 1, while V was recorded with type 2, so neither V nor A
// is refreshed: one matching condition is not enough.
TEST_F(ReplotTest, ModeFourRefreshesOnlyTheChosenWindows) {
  const std::vector<FilterCase> cases = {
      {"any window", "", 4, {true, true, true}},
      {"windows over cycles", "", 5, {false, false, true}},
      {"by name", "V", 4, {false, true, false}},
      {"name and type must both match", "V", 1, {false, false, false}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Clearing first makes "not empty" mean "refreshed in this case"; otherwise data from the case
    // before would count.
    for (int i = 0; i < 3; ++i) GraphOf(i).ClearData();
    StoreCycle(0, 5, 0);
    CyclesRecorded() = 0;
    RePlotData(0, kReplotFiltered, c.layoutName, c.windowType, false);
    EXPECT_EQ(!Plot(0, "P_Cyl_1").y.empty(), c.refreshed[0]);
    EXPECT_EQ(!Plot(1, "P_Cyl_1").y.empty(), c.refreshed[1]);
    EXPECT_EQ(!Plot(2, "Max_1").y.empty(), c.refreshed[2]);
    EXPECT_EQ(Controls().PanelText(2), "CycleNr. 1 (1)") << "the status is written even when nothing matched";
  }
}

// The text expected for a ring index, with the state of the Average button and of debug mode; it
// also labels the case when it fails.
struct StatusCase {
  int32_t cycle;
  bool averageEnabled;
  bool debug;
  const char* text;
};

TEST_F(ReplotTest, StatusBarNamesTheCurrentCycle) {
  // Eleven records, so that index 10 exists for the average. The third argument, 40 + k, differs
  // from the ring index to show which of the two numbers the text uses.
  for (int k = 0; k <= 10; ++k) StoreCycle(k, 1, 40 + k);
  // Shown numbers count from 1: current index 3 reads as 4, and 7 recorded cycles read as (8). The
  // cases pass index 2 and still expect 4, so the text follows CurrentCycle; with Average enabled
  // in debug mode it takes the stored 43 and shows 44.
  CurrentCycle() = 3;
  CyclesRecorded() = 7;
  const std::vector<StatusCase> cases = {
      {10, true, false, "Cycles average"},      {2, false, false, "CycleNr. 4"},
      {2, false, true, "CycleNr. 4 (8)"},       {2, true, false, "CycleNr. 4 (8)"},
      {2, true, true, "CycleNr. 44 (8)"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.text);
    Controls().SetButtonEnabled("Average", c.averageEnabled);
    Settings().DebugMode = c.debug;
    RePlotData(c.cycle, kReplotChosen, "", 4, false);
    EXPECT_EQ(Controls().PanelText(2), c.text);
  }
  Controls().SetPanelText(2, "kept");
  RePlotData(2, kReplotChosen, "", 4, true);
  EXPECT_EQ(Controls().PanelText(2), "kept") << "noStatus";
}

// A table window whose rows carry given tags and that records what it is shown.
class FakeTable : public TableWindow {
 public:
  explicit FakeTable(std::vector<std::string> tags) : tags_(std::move(tags)) {}
  std::string Caption() const override { return "T"; }
  void SetCaption(const std::string&) override {}
  TwipsRect Geometry() const override { return {}; }
  void SetGeometry(const TwipsRect&) override {}
  int WindowState() const override { return 0; }
  void SetWindowState(int) override {}
  bool Visible() const override { return true; }
  void SetVisible(bool) override {}
  void Unload() override {}
  // A row's position in this list is the row number that ShowValue gets back.
  std::vector<std::string> RowTags() const override { return tags_; }
  // Stores the calls in the order they come, so a test checks the sequence as well as the values.
  // The format is checked here because it is the same for the rows shown.
  void ShowValue(int row, const std::string& format, const Variant& value, int32_t cycle, int32_t) override {
    EXPECT_EQ(format, "000.000");
    shown.push_back({row, value.ToDouble(), cycle});
  }
  struct Shown {
    int row;
    double value;
    int32_t cycle;
    // Lets whole lists of calls be compared at once with EXPECT_EQ.
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;

 private:
  std::vector<std::string> tags_;
};

// Offers a fixed list of windows and creates none, which suffices for a refresh of windows that
// already exist. The host does not own them; they must outlive its use.
class ListHost : public WindowHost {
 public:
  DisplayWindow* Create(WindowKind) override { return nullptr; }
  const std::vector<DisplayWindow*>& LoadedWindows() const override { return windows; }
  double ClientWidthTwips() const override { return 0; }
  double ClientHeightTwips() const override { return 0; }
  std::vector<DisplayWindow*> windows;
};

TEST_F(ReplotTest, TableRowsGetTheValuesOfTheirChannels) {
  FakeTable table({"Max_1", "IMEP_2", "SLMMOD31", "Max_11", "Odd_x"});
  // The tag "0" equals the index of the table's record in Layouts().
  table.SetTag("0");
  ListHost host;
  host.windows = {&table};
  InstallWindowHost(&host);
  // Row 4 has the same channel and kind as row 0 but the tag "Odd_x", which ends in no channel
  // number, so no value is expected for it.
  Layouts() = {Record("T", 6, {Channel(1, 10), Channel(2, 33), Channel(1, 53), Channel(11, 10), Channel(1, 10)})};
  StoreCycle(4, 1, 4);
  RePlotData(4, kReplotChosen, "", 4, false);
  // The host is a local object, so it is taken out before the test ends and its address goes
  // stale.
  InstallWindowHost(nullptr);
  // The order is part of the check: the rows for n = 0 come first, then row 1 for n = 1. Row 3 is
  // reached at n = 0 through its ending, but its value 10104 is that of channel 11, index 10.
  const std::vector<FakeTable::Shown> expected = {
      {0, ResultOf(10, 0, 4), 4},   // channel 1 at n = 0
      {2, 201, 4},                  // acquisition channel 3, only while n = 0
      {3, ResultOf(10, 10, 4), 4},  // "Max_11" also ends in "1"
      {1, ResultOf(33, 1, 4), 4},   // channel 2 at n = 1
  };
  EXPECT_EQ(table.shown, expected);
}

class RecordingMessages : public MessageWindows {
 public:
  // The suffix " !" records that the message was to be shown, so one string comparison covers both
  // arguments.
  void AddMessage(const std::string& text, bool show) override { lines.push_back(text + (show ? " !" : "")); }
  void ClearMessages() override {}
  void SetPerformanceRow(int, const std::string&) override {}
  std::string PerformanceRow(int) const override { return {}; }
  std::vector<std::string> lines;
};

TEST_F(ReplotTest, FailuresFollowTheRefreshRules) {
  StoreCycle(0, 1, 0);
  int calls = 0;
  DisplayHook().getResultValue = [&](int16_t, int32_t, int32_t) -> Variant {
    ++calls;
    throw Error(err::kOverflow, "Overflow");
  };
  // Started by the host: the first failure goes to the message window and ends the refresh.
  RecordingMessages messages;
  InstallMessageWindows(&messages);
  DisplayHook().remoteStarted = [] { return true; };
  Controls().SetPanelText(2, "before");
  RePlotData(0, kReplotNewCycle, "", 4, false);
  // The 6 is the number of the overflow error thrown by the hook, and the "!" shows that the
  // window was asked to come up.
  EXPECT_EQ(messages.lines, std::vector<std::string>{"ClsMessen RePlotData ErrorNr:  6 !"});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Controls().PanelText(2), "before");

  // Otherwise the central handler asks; Ignore goes on with the next step.
  DisplayHook().remoteStarted = [] { return false; };
  calls = 0;
  // Each failing call uses up one answer, so the list is longer than the two calls required at
  // least. One question per call is what the size comparison below checks.
  user->answers = {MsgIgnore, MsgIgnore, MsgIgnore, MsgIgnore, MsgIgnore, MsgIgnore};
  RePlotData(0, kReplotNewCycle, "", 4, false);
  EXPECT_GE(calls, 2);
  EXPECT_EQ(user->messages.size(), static_cast<size_t>(calls));
  EXPECT_EQ(Controls().PanelText(2), "CycleNr. 1 (1)");

  // An index outside an array is skipped silently.
  user->messages.clear();
  // Also replaces the hook that refers to the local calls, so no reference to it remains installed
  // after the test.
  DisplayHook().getResultValue = [](int16_t, int32_t, int32_t) -> Variant {
    throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  };
  RePlotData(0, kReplotNewCycle, "", 4, false);
  EXPECT_TRUE(user->messages.empty());
  InstallMessageWindows(nullptr);
}

TEST_F(ReplotTest, BuildingFillsCyclesDiagramsWithAllStoredCycles) {
  // Written straight into the ring without a refresh, so the points found below can only come from
  // building the windows.
  for (int k = 0; k < 3; ++k) StoreCycle(k, k, k);
  CyclesRecorded() = 3;
  CurrentCycle() = 2;
  Layouts() = {Record("C", 5, {Channel(1, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  const GraphPlot& p = Plot(0, "Max_1");
  EXPECT_EQ(p.y, (std::vector<double>{ResultOf(10, 0, 0), ResultOf(10, 0, 1), ResultOf(10, 0, 2)}));
  EXPECT_EQ(GraphOf(0).Axes()[0].maximum, 3);
  EXPECT_TRUE(GraphOf(0).GraphVisible());
  // Filling goes through the stored cycles one by one but must leave the recorded count as it was,
  // or the next new cycle would get a wrong X.
  EXPECT_EQ(CyclesRecorded(), 3);
}

TEST_F(ReplotTest, BuildingShowsTheAverageWhileTheAverageIsPressed) {
  // Each record has a value of its own, 0 to 10, so a match with row 0 of index 10 shows that the
  // average was drawn and not the last cycle.
  for (int k = 0; k <= 10; ++k) StoreCycle(k, k, k);
  Controls().SetButtonPressed("Average", true);
  Layouts() = {Record("A", 1, {Channel(1, 0)})};
  InitLayouts(std::nullopt, true, false, false);
  EXPECT_EQ(Plot(0, "P_Cyl_1").y, Row(Cycles()[10].Curves, 0));
  EXPECT_EQ(Controls().PanelText(2), "Cycles average");
}

TEST_F(ReplotTest, NoFillDuringARun) {
  StoreCycle(0, 1, 0);
  // Start and Return both disabled stand for a running measurement. A cycle is stored and filling
  // is requested, so the empty plot is due to these buttons.
  Controls().SetButtonEnabled("Start", false);
  Controls().SetButtonEnabled("Return", false);
  Layouts() = {Record("A", 1, {Channel(1, 0)})};
  InitLayouts(std::nullopt, true, false, false);
  EXPECT_TRUE(Plot(0, "P_Cyl_1").y.empty());
}

}  // namespace
}  // namespace ignova::test
