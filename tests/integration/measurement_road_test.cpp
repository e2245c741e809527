// The measurement road as a user at a test bed walks it: start-up, display windows, a scope run, its
// stop with the automatic save, loading the data back, a stream run.
#include "integration/program_fixture.h"

#include "calc/result_values.h"
#include "display/display_window.h"
#include "display/graph_model.h"
#include "display/ui/display_windows.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/save_data.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"
#include "shell/timer_host.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"
#include "shell/ui/performance_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace ignova::test {
namespace {

class MeasurementRoad : public ProgramFixture {
 protected:
  // The set-up of a test bed that wants mean effective pressures: the whole cycle in the window and the
  // mean-pressure switch on, applied as the parameter dialog applies it.
  static void MeasureWholeCycle() {
    MessParameter().WindowStart = -360;
    MessParameter().WindowEnd = 360;
    MessParameter().XmepOn = true;
    CyclesRecorded() = 0;
    Program().WindowEndInclusive = 1;
    Messen().InitStructures(false);
  }

  // The two diagrams of a test bed's screen: cylinder pressure over crank angle, and the peak pressure
  // and IMEP of cylinder 1 over the cycles.
  void AddDiagrams() {
    pmax_ = ResultCode("Max_");
    imep_ = ResultCode("IMEP_");
    angle_ = AddDiagram(1, {{1, 0}});
    cycles_ = AddDiagram(5, {{1, pmax_}, {1, imep_}});
  }

  // The cycle buffer resized as the program does when the number of cycles changes: nothing recorded,
  // the window end flag set, the structures built anew.
  static void SetScopeBuffer(int16_t cycles) {
    CyclesRecorded() = 0;
    Program().WindowEndInclusive = 1;
    MessParameter().ScopeBuffer = cycles;
    Messen().InitStructures(false);
  }

  static int16_t imepCode() { return ResultCode("IMEP_"); }
  static double Result(int16_t kind, int32_t record) { return GetResultValue(kind, 0, record).NumberOr(-12345.0); }

  // Every record of the ring that holds a cycle, in record order.
  struct StoredCycle {
    int32_t number = 0;
    std::vector<double> curve;   // cylinder 1's pressure
    std::vector<double> curves;  // every row of the record's curves, as stored
    double pmax = 0;
    double imep = 0;
    std::vector<double> results;  // a wider set of result values of cylinder 1
  };
  std::vector<StoredCycle> StoredCycles() const {
    std::vector<StoredCycle> out;
    const int32_t ring = MessParameter().ScopeBuffer;
    for (int32_t i = 0; i < ring; ++i) {
      const CycleRecord& r = Cycles().at(static_cast<size_t>(i));
      if (r.SampleStep < 1) continue;
      std::vector<double> results;
      for (const char* name : {"Max_", "AMax_", "IMEP_", "PMEP_", "NMEP_", "N"}) results.push_back(Result(ResultCode(name), i));
      out.push_back({r.CycleNumber, CurveRow(i, 0), r.Curves.values(), Result(pmax_, i), Result(imep_, i), results});
    }
    return out;
  }

  static void ExpectSensible(double pmax, double imep, const std::string& where) {
    EXPECT_TRUE(std::isfinite(pmax)) << where;
    EXPECT_GE(pmax, 30.0) << where << ": peak pressure [bar]";
    EXPECT_LE(pmax, 90.0) << where << ": peak pressure [bar]";
    EXPECT_TRUE(std::isfinite(imep)) << where;
    EXPECT_GT(imep, 0.0) << where << ": IMEP of a fired cylinder [bar]";
    EXPECT_LT(imep, 30.0) << where << ": IMEP [bar]";
  }

  int16_t pmax_ = 0;
  int16_t imep_ = 0;
  int32_t angle_ = -1;
  int32_t cycles_ = -1;
};

TEST_F(MeasurementRoad, StartUpInAnEmptyFolderAppliesANewParameterSet) {
  ASSERT_FALSE(std::filesystem::exists(programFolder() / kAutosaveFileName));
  EXPECT_EQ(StartProgram(), StartupOutcome::Completed);

  EXPECT_TRUE(Program().ProgramStarted);
  ASSERT_NE(TheMainWindow(), nullptr);
  EXPECT_TRUE(TheMainWindow()->isVisible());
  // The defaults of a new parameter set: one cylinder of a four-stroke engine, one free layout record.
  EXPECT_EQ(MotorData().CylinderCount, 1);
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, kFreeLayoutName);
  EXPECT_GT(MessParameter().ScopeBuffer, 0);
  EXPECT_EQ(static_cast<int32_t>(Cycles().size()), MessParameter().ScopeBuffer + 1);
  // The status bar names the sensor and the working mode.
  EXPECT_FALSE(Controls().PanelText(4).empty()) << "sensor panel";
  EXPECT_EQ(Controls().PanelText(6), GetText(60040)) << "mode panel: measuring";
  EXPECT_FALSE(Controls().PanelText(5).empty()) << "resolution panel";
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "start-up asked: " << m.text;
}

TEST_F(MeasurementRoad, EveryCycleOfAScopeRunReachesBothDiagrams) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MeasureWholeCycle();
  AddDiagrams();
  ASSERT_NE(Window(angle_), nullptr);
  ASSERT_NE(Window(cycles_), nullptr);
  EXPECT_TRUE(Window(angle_)->Visible());
  EXPECT_TRUE(Window(cycles_)->Visible());
  ASSERT_NE(PlotWidget(angle_), nullptr);

  ASSERT_TRUE(StartRun()) << "the run start switches the engine's timer on";
  EXPECT_TRUE(MainCommands().scopeOn());
  const int32_t ring = MessParameter().ScopeBuffer;
  size_t taken = 0;
  for (int tick = 0; tick < 12; ++tick) {
    const int32_t before = CyclesRecorded();
    TickOneCycle();
    if (CyclesRecorded() == before) continue;  // the driver had no new cycle yet
    ASSERT_EQ(CyclesRecorded(), before + 1) << "one cycle per tick";
    ++taken;
    const int32_t at = (CurrentCycle() + ring - 1) % ring;  // the record written by this tick
    const std::string where = "cycle " + std::to_string(taken);

    const std::vector<double> curve = CurveRow(at, 0);
    EXPECT_EQ(Plot(angle_, "P_Cyl_1").y, curve) << where;
    EXPECT_EQ(DrawnValues(angle_, "P_Cyl_1", false), curve) << where << ": what the plot draws";

    const GraphPlot& peak = Plot(cycles_, "Max_1");
    const GraphPlot& imep = Plot(cycles_, "IMEP_1");
    ASSERT_EQ(peak.y.size(), taken) << where;
    ASSERT_EQ(imep.y.size(), taken) << where;
    EXPECT_EQ(peak.y.back(), Result(pmax_, at)) << where;
    EXPECT_EQ(imep.y.back(), Result(imep_, at)) << where;
    ExpectSensible(peak.y.back(), imep.y.back(), where);
    EXPECT_EQ(DrawnValues(cycles_, "Max_1", false), peak.y) << where;
    EXPECT_EQ(Controls().PanelText(2).find(std::to_string(CyclesRecorded())) != std::string::npos, true)
        << where << ": panel 2 '" << Controls().PanelText(2) << "'";
  }
  EXPECT_GE(taken, 10U);
  EXPECT_FALSE(Controls().PanelText(1).empty());
  // Fetching, kernel, display, output, their sum and the total of the last cycle.
  for (int row : {0, 1, 2, 3, 11, 12}) {
    EXPECT_NE(PerformanceRow(row), kPerformanceInitialText) << "performance row " << row;
    ASSERT_NE(PerformanceWindow(), nullptr);
    EXPECT_EQ(PerformanceWindow()->Row(row), PerformanceRow(row));
  }
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "the run asked: " << m.text;
}

TEST_F(MeasurementRoad, StopOrdersRecalculatesSavesAndTheFileLoadsBack) {
  SetProgramIni("Settings", "AutoSaveScope", "1");
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  ASSERT_TRUE(Settings().AutoSaveScope);
  MeasureWholeCycle();
  AddDiagrams();
  SetScopeBuffer(20);
  ASSERT_TRUE(StartRun());
  TakeCycles(27);  // the ring wraps: the oldest cycles are overwritten
  const std::vector<StoredCycle> before = StoredCycles();
  ASSERT_EQ(before.size(), 20U);

  const std::filesystem::path file = Settings().DataPath / "bed4_run1.cad";
  user().fileAnswers.push_back(file);
  StopRun();
  EXPECT_FALSE(MainCommands().scopeOn());

  // The ring in time order, each cycle with the results it had while it was measured.
  const std::vector<StoredCycle> after = StoredCycles();
  ASSERT_EQ(after.size(), 20U);
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_LT(after[i - 1].number, after[i].number) << "record " << i;
  }
  for (const StoredCycle& c : after) {
    const auto same = std::find_if(before.begin(), before.end(), [&](const StoredCycle& b) { return b.number == c.number; });
    ASSERT_NE(same, before.end()) << "cycle " << c.number;
    EXPECT_EQ(c.curve, same->curve) << "cycle " << c.number;
    EXPECT_DOUBLE_EQ(c.pmax, same->pmax) << "cycle " << c.number << ": recalculated";
    EXPECT_DOUBLE_EQ(c.imep, same->imep) << "cycle " << c.number << ": recalculated";
    ExpectSensible(c.pmax, c.imep, "cycle " + std::to_string(c.number));
  }
  // The recalculation built the block average of the stored cycles.
  const std::vector<double> mean = CurveRow(MessParameter().ScopeBuffer, 0);
  ASSERT_EQ(mean.size(), after.front().curve.size());
  for (size_t j = 0; j < mean.size(); ++j) {
    double low = after.front().curve[j];
    double high = low;
    for (const StoredCycle& c : after) {
      low = std::min(low, c.curve[j]);
      high = std::max(high, c.curve[j]);
    }
    ASSERT_GE(mean[j], low - 1e-9) << "sample " << j;
    ASSERT_LE(mean[j], high + 1e-9) << "sample " << j;
  }
  EXPECT_GT(*std::max_element(mean.begin(), mean.end()), 30.0);
  // The automatic save after the stop asked where, and wrote the file there.
  ASSERT_EQ(user().fileRequests.size(), 1U);
  EXPECT_TRUE(user().fileRequests[0].save);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(Program().DataUnsaved);

  // Loaded back through the File menu's command: every stored curve and result as it was in memory.
  MainCommands().loadData(false, file);
  const std::vector<StoredCycle> loaded = StoredCycles();
  ASSERT_EQ(loaded.size(), after.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i].number, after[i].number) << "record " << i;
    EXPECT_EQ(loaded[i].curves, after[i].curves) << "record " << i;
    EXPECT_EQ(loaded[i].results, after[i].results) << "record " << i;
    EXPECT_DOUBLE_EQ(loaded[i].pmax, after[i].pmax) << "record " << i;
    EXPECT_DOUBLE_EQ(loaded[i].imep, after[i].imep) << "record " << i;
  }
  // Both windows again, showing the loaded data.
  ASSERT_NE(Window(angle_), nullptr);
  ASSERT_NE(Window(cycles_), nullptr);
  EXPECT_EQ(Plot(cycles_, "Max_1").y.size(), 20U);
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

TEST_F(MeasurementRoad, AStreamRunStoresAndCalculatesTheWholeBuffer) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MeasureWholeCycle();
  AddDiagrams();
  SetScopeBuffer(50);
  ASSERT_TRUE(StartRun(2));
  for (int i = 0; i < 80 && MainCommands().scopeOn(); ++i) TickOneCycle();
  EXPECT_FALSE(MainCommands().scopeOn()) << "the run ends when the recording was fetched";

  const std::vector<StoredCycle> stored = StoredCycles();
  ASSERT_EQ(stored.size(), 50U);
  EXPECT_EQ(StoredCycleCount(), 50);
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(stored[i - 1].number, stored[i].number) << "record " << i;
    }
    ExpectSensible(stored[i].pmax, stored[i].imep, "record " + std::to_string(i));
  }
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_EQ(Plot(cycles_, "Max_1").y.size(), 50U);
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

// A scope run switched to stream with the Measure button records the buffer's cycles from there on.
TEST_F(MeasurementRoad, TheMeasureButtonSwitchesARunningScopeToStream) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MeasureWholeCycle();
  AddDiagrams();
  SetScopeBuffer(30);
  ASSERT_TRUE(StartRun());
  TakeCycles(5);
  ASSERT_TRUE(RunToolbarCommand("Measure"));
  EXPECT_EQ(Messen().Run().RunState, run_state::kStream);
  for (int i = 0; i < 60 && MainCommands().scopeOn(); ++i) TickOneCycle();
  EXPECT_FALSE(MainCommands().scopeOn()) << "the run ends when the recording was fetched";
  const std::vector<StoredCycle> stored = StoredCycles();
  EXPECT_EQ(stored.size(), 30U);
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(stored[i - 1].number, stored[i].number) << "record " << i;
    }
    ExpectSensible(stored[i].pmax, stored[i].imep, "record " + std::to_string(i));
  }
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

// The run as the program runs it: the engine's timer ticks in the event loop, the demo source delivers a
// cycle per tick, the paint timer draws, and the Stop button ends the run at the next tick.
TEST_F(MeasurementRoad, ARunOnTheEngineTimerEndsWithTheStopButton) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MeasureWholeCycle();
  AddDiagrams();
  // Each reading of the clock moves it on by a cycle: every tick finds a new one.
  clock().SetAdvancePerReading(CycleMs());
  ASSERT_TRUE(RunToolbarCommand("Start"));
  ASSERT_TRUE(Messen().TimeControl().TimerEnabled());
  const int64_t paintsBefore = DisplayPaintCount();
  EXPECT_TRUE(RunEventsUntil([] { return CyclesRecorded() >= 8; })) << CyclesRecorded() << " cycles";
  EXPECT_GT(DisplayPaintCount(), paintsBefore) << "the windows were drawn while the run went on";
  ASSERT_TRUE(RunToolbarCommand("Stop"));
  EXPECT_TRUE(RunEventsUntil([] { return !MainCommands().scopeOn(); })) << "the next tick stops the run";
  clock().SetAdvancePerReading(0.0);
  EXPECT_FALSE(Messen().TimeControl().TimerEnabled());
  EXPECT_TRUE(StartEnabled());

  const std::vector<StoredCycle> stored = StoredCycles();
  ASSERT_GE(stored.size(), 8U);
  for (size_t i = 0; i < stored.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(stored[i - 1].number, stored[i].number) << "record " << i;
    }
    ExpectSensible(stored[i].pmax, stored[i].imep, "record " + std::to_string(i));
  }
  // The crank-angle diagram shows the record it was last given, drawn as it is.
  EXPECT_EQ(DrawnValues(angle_, "P_Cyl_1", false), Plot(angle_, "P_Cyl_1").y);
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

class FourCylinders : public MeasurementRoad {
 protected:
  // Four cylinders with the given firing offsets, as the channel page of the parameter dialog fills them in.
  static void SetUpFourCylinders(const std::array<int16_t, 4>& offsets) {
    MotorDataRecord& md = MotorData();
    md.CylinderCount = 4;
    MeasureWholeCycle();
    for (int32_t c = 0; c < 4; ++c) {
      md.IgnitionOffset[c] = offsets[static_cast<size_t>(c)];
      if (c == 0) continue;
      md.InputChannel[c] = Variant(static_cast<int16_t>(c));
      md.ScaleFactor[c] = md.ScaleFactor[0];
      md.ModuleType[c] = md.ModuleType[0];
      md.ModuleGain[c] = md.ModuleGain[0];
      md.CardOffset[c] = md.CardOffset[0];
    }
    MeasureWholeCycle();
  }

  // Runs five cycles and checks that every cylinder shows its peak just after TDC, sensible mean
  // pressures, and its own curve in the crank-angle diagram.
  void ExpectEachCylinderAtItsOwnTdc() {
    const int32_t angle = AddDiagram(1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    ASSERT_TRUE(StartRun());
    TakeCycles(5);
    const int32_t ring = MessParameter().ScopeBuffer;
    const int32_t at = (CurrentCycle() + ring - 1) % ring;
    const int16_t angleOfMax = ResultCode("AMax_");
    for (int32_t c = 0; c < 4; ++c) {
      const std::string where = "cylinder " + std::to_string(c + 1);
      ExpectSensible(GetResultValue(ResultCode("Max_"), c, at).NumberOr(-1),
                     GetResultValue(imepCode(), c, at).NumberOr(-1), where);
      const double peakAt = GetResultValue(angleOfMax, c, at).NumberOr(-999);
      EXPECT_GT(peakAt, 0.0) << where << ": peak after TDC";
      EXPECT_LT(peakAt, 30.0) << where << ": peak after TDC";
      EXPECT_EQ(Plot(angle, "P_Cyl_" + std::to_string(c + 1)).y, CurveRow(at, c)) << where;
    }
    for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
  }
};

// The test-clock demo fires every 180 degrees in channel order: with those offsets each channel's curve
// is brought to its own cylinder's firing TDC.
TEST_F(FourCylinders, EachCylinderIsShownAtItsOwnTdc) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  SetUpFourCylinders({0, 180, 360, 540});
  ExpectEachCylinderAtItsOwnTdc();
}

// The program's demo engine fires where the set-up says, here in the order 1-3-4-2, so any set-up a user
// loads shows each cylinder in its window.
TEST_F(FourCylinders, TheProgramsDemoEngineFiresAsTheSetUpSays) {
  demoFollowsSetUp_ = true;
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  SetUpFourCylinders({0, 540, 180, 360});
  ExpectEachCylinderAtItsOwnTdc();
}

}  // namespace
}  // namespace ignova::test
