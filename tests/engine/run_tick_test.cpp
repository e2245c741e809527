// A scope run on the demo source, tick by tick on its test clock: the ring, the statuses the driver
// reports, the stop and the after-run ordering.
#include "engine/run_test_support.h"

#include "calc/berechnungen.h"
#include "calc/curve_rows.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/timer_host.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ignova::test {
namespace {

class ScopeRun : public RunFixture {
 protected:
  // Starts a scope run and lets the demo complete its first cycle (count 0, never taken).
  void StartScopeRun(int16_t buffer) {
    Configure(buffer);
    ASSERT_TRUE(StartRun());
    TickAfterCycles(1.0);
    ASSERT_EQ(CyclesRecorded(), 0);
  }
  // Ticks until `cycles` cycles were taken (one new cycle per tick).
  void TakeCycles(int32_t cycles) {
    const int32_t target = CyclesRecorded() + cycles;
    for (int i = 0; i < cycles * 3 && CyclesRecorded() < target; ++i) TickAfterCycles(1.0);
    ASSERT_EQ(CyclesRecorded(), target);
  }
  std::vector<int32_t> CycleNumbers() const {
    std::vector<int32_t> numbers;
    for (size_t i = 0; i + 1 < Cycles().size(); ++i) numbers.push_back(Cycles()[i].CycleNumber);
    return numbers;
  }
};

TEST_F(ScopeRun, ABufferOfThreeAfterFiveCycles) {
  StartScopeRun(3);
  TakeCycles(5);
  EXPECT_EQ(CurrentCycle(), 2);
  EXPECT_EQ(CyclesRecorded(), 5);
  EXPECT_EQ(CycleNumbers(), (std::vector<int32_t>{3, 4, 2}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Cycles()[static_cast<size_t>(i)].SampleStep, 1);
    EXPECT_NEAR(Cycles()[static_cast<size_t>(i)].Speed.ToDouble(), 2000.0, 1e-3);
  }
  EXPECT_EQ(Cycles()[3].SampleStep, 0) << "the average record is never written by the run";
  EXPECT_TRUE(EngineState().CalculationsRun);
  EXPECT_EQ(neighbours_.Count("replot 0 1"), 2);
  EXPECT_EQ(neighbours_.Count("output 2"), 1);
  EXPECT_EQ(Controls().PanelText(1), "*");
  for (int row : {0, 1, 2, 3, 11, 12}) EXPECT_NE(messages_.rows[static_cast<size_t>(row)], kPerformanceInitialText) << row;
}

TEST_F(ScopeRun, TheFirstCycleTakenIsSyncCheckedAndTheDemoStaysInPhase) {
  StartScopeRun(5);
  TakeCycles(1);
  EXPECT_EQ(Cycles()[0].CycleNumber, 0);
  EXPECT_EQ(MessParameter().PhaseShift.ToDouble(), 0.0);
  EXPECT_EQ(Controls().PanelText(1), "SYNC ( 2000)");
}

TEST_F(ScopeRun, ABufferOfFiveAfterSevenCyclesIsPutIntoTimeOrderAtTheStop) {
  StartScopeRun(5);
  TakeCycles(7);
  EXPECT_EQ(CycleNumbers(), (std::vector<int32_t>{5, 6, 2, 3, 4}));
  EXPECT_EQ(CurrentCycle(), 2);
  // A marker per record that must travel with it.
  for (int i = 0; i < 5; ++i) {
    ResultSlots()(0, 0).Values[i] = Variant(static_cast<double>(Cycles()[static_cast<size_t>(i)].CycleNumber));
    CycleSummaries()[static_cast<size_t>(i)].IMEPMean = static_cast<float>(Cycles()[static_cast<size_t>(i)].CycleNumber);
  }
  const double curveOfCycle5 = Cycles()[0].Curves(0, 100);
  Messen().StopRequest = true;
  Tick();
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_EQ(CycleNumbers(), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(Cycles()[3].Curves(0, 100), curveOfCycle5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ResultSlots()(0, 0).Values[i].ToDouble(), 2 + i);
    EXPECT_EQ(CycleSummaries()[static_cast<size_t>(i)].IMEPMean, 2.0F + i);
  }
  EXPECT_EQ(CurrentCycle(), 4) << "the recalculation leaves the last record";
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  0"));
  EXPECT_EQ(neighbours_.Count("stopMeasure"), 1);
  EXPECT_EQ(neighbours_.Count("hide"), 1);
  EXPECT_EQ(neighbours_.Count("show"), 1);
  EXPECT_EQ(neighbours_.Count("save"), 0);
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(progress_->visible);
}

// A Stop handled while the displays refresh is seen at the end of the same tick: the cycle just taken is
// stored and calculated, the ring does not advance past it, and the after-run ordering keeps it as the
// newest cycle.
TEST_F(ScopeRun, AStopDuringTheDisplayRefreshKeepsTheCycleJustTaken) {
  StartScopeRun(3);
  TakeCycles(4);  // numbers 3, 1, 2 at positions 0, 1, 2; the next cycle goes to position 1
  ASSERT_EQ(CurrentCycle(), 1);
  auto replot = RunHook().rePlotData;
  RunHook().rePlotData = [replot](int32_t cycle, int32_t mode, const std::string& layout, int32_t type, bool quiet) {
    if (mode == 1) Messen().StopRequest = true;
    replot(cycle, mode, layout, type, quiet);
  };
  TickAfterCycles(1.0);
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_EQ(CycleNumbers(), (std::vector<int32_t>{2, 3, 4}));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Cycles()[i].SampleStep, 1) << i;
  EXPECT_EQ(CurrentCycle(), 2);
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  0"));
}

TEST_F(ScopeRun, ADriverCountRestartStillOrdersEveryCycleByWhenItWasTaken) {
  StartScopeRun(5);
  TakeCycles(4);  // numbers 0..3 at positions 0..3
  // The driver starts counting anew: count 0 is not taken, the next cycles are numbered from 0 again.
  demo().InitHardware(0);
  TickAfterCycles(1.0);
  for (int i = 0; i < 3; ++i) TickAfterCycles(1.0);
  ASSERT_EQ(CycleNumbers(), (std::vector<int32_t>{1, 2, 2, 3, 0}));
  const std::vector<double> markers = {Cycles()[2].Curves(0, 50), Cycles()[3].Curves(0, 50), Cycles()[4].Curves(0, 50),
                                       Cycles()[0].Curves(0, 50), Cycles()[1].Curves(0, 50)};
  Messen().StopScope(0);
  EXPECT_EQ(CycleNumbers(), (std::vector<int32_t>{2, 3, 0, 1, 2}));
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Cycles()[i].SampleStep, 1) << "every cycle kept";
    EXPECT_EQ(Cycles()[i].Curves(0, 50), markers[i]) << i;
  }
}

TEST_F(ScopeRun, AStopBeforeTheRingWrapsIsRecalculatedAndAutoSaved) {
  Settings().AutoSaveScope = true;
  StartScopeRun(5);
  TakeCycles(2);
  Messen().StopRequest = true;
  Tick();
  EXPECT_EQ(CycleNumbers(), (std::vector<int32_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(Cycles()[2].SampleStep, 0);
  EXPECT_EQ(CurrentCycle(), 1);
  EXPECT_EQ(CyclesRecorded(), 1);
  EXPECT_EQ(neighbours_.Count("save"), 1);
  EXPECT_EQ(neighbours_.Count("replot 5 2"), 0) << "the average is not shown";
  EXPECT_EQ(Controls().PanelText(2).rfind("CycleNr. 2", 0), 0U) << Controls().PanelText(2);
}

TEST_F(ScopeRun, AStopWithoutAnyCycleSavesNothing) {
  Settings().AutoSaveScope = true;
  StartScopeRun(5);
  Messen().StopRequest = true;
  Tick();
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_EQ(neighbours_.Count("save"), 0);
  EXPECT_EQ(neighbours_.Count("hide"), 0);
}

TEST_F(ScopeRun, NothingNewAndDataLostAreNotStored) {
  StartScopeRun(5);
  demo().InjectReadStatus(norn_status::kNothingNew, 3);
  for (int i = 0; i < 3; ++i) TickAfterCycles(1.0);
  EXPECT_EQ(CyclesRecorded(), 0);
  demo().InjectReadStatus(norn_status::kDataLost, 3);
  for (int i = 0; i < 3; ++i) TickAfterCycles(1.0);
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(EngineState().DataLostCount, 3);
  EXPECT_EQ(Controls().PanelText(1), "DataLost");
  demo().InjectReadStatus(norn_status::kCorrectionErrors, 1);
  TickAfterCycles(1.0);
  EXPECT_EQ(Controls().PanelText(1), "60-2corr, errors > 1%");
  demo().InjectReadStatus(norn_status::kClockCountLow, 1, 718.0F);
  TickAfterCycles(1.0);
  EXPECT_EQ(Controls().PanelText(1), "CDM/Cycle 718");
  EXPECT_EQ(CyclesRecorded(), 0);
  Messen().StopScope(0);
  EXPECT_TRUE(messages_.Has("DataLost while measure detected:  3"));
}

TEST_F(ScopeRun, TheClockModuleIsAskedOnEveryTenthTick) {
  Program().TachyxActive = true;
  int asked = 0;
  RunHook().aqReadStatusTachyx = [&asked] {
    ++asked;
    return std::string("Encoder lost");
  };
  StartScopeRun(5);
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(asked, 1) << "on the tenth live tick";
  TickAfterCycles(1.0);
  EXPECT_EQ(asked, 1);
  for (int i = 0; i < 9; ++i) TickAfterCycles(1.0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Controls().PanelText(1).rfind("CAcpu: Encoder lost / ", 0), 0U) << Controls().PanelText(1);
}

TEST_F(ScopeRun, ACycleAtTheSpeedLimitIsRefused) {
  StartScopeRun(5);
  Messen().Run().MaxSpeed = 1500.0F;
  TickAfterCycles(1.0);
  TickAfterCycles(1.0);
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(messages_.lines.back(), "The maximum engine speed was reached. Reduce the number of channels or the resolution.");
  EXPECT_TRUE(messages_.shown.back());
}

TEST_F(ScopeRun, AStoppedMachineIsReportedAfterTwoRevolutionsAtTheLowestSpeed) {
  StartScopeRun(5);
  TakeCycles(1);
  EXPECT_EQ(Controls().PanelText(1), "SYNC ( 2000)");
  // The same cycle again on every tick; the idle time is measured with the run stopwatch.
  Messen().IdleTime = 20000;
  Tick();
  EXPECT_EQ(Controls().PanelText(1), "machine stopped?");
  EXPECT_EQ(Messen().IdleTime, 0);
}

TEST_F(ScopeRun, ACycleTheKernelCannotTakeIsNotCountedAndTheNextOneTakesItsRecord) {
  StartScopeRun(5);
  TakeCycles(1);  // position 0
  // Replayed cycles: count 0 (the driver counts anew), one with too few channels, then good ones; a
  // good cycle after the bad one has no usable block before it either.
  const Array2D good = MakeBlock(ChannelOffsets(), [](int, double t) { return 10.0 + std::cos(t / 57.3); });
  demo().SetAcquisitionMode(norn_mode::kReplay);
  demo().PushReplayCycle(good, 2000.0F, 1);
  demo().PushReplayCycle(Array2D(2, good.Columns(), 1.0), 2000.0F, 1);
  demo().PushReplayCycle(good, 2000.0F, 1);
  demo().PushReplayCycle(good, 2000.0F, 1);
  Tick();  // count 0
  Tick();  // the bad cycle: not counted, its record holds no cycle
  EXPECT_EQ(CurrentCycle(), 1);
  EXPECT_EQ(Cycles()[1].SampleStep, 0);
  Tick();
  Tick();
  EXPECT_EQ(CurrentCycle(), 2);
  EXPECT_EQ(CyclesRecorded(), 1);
  EXPECT_EQ(Cycles()[0].SampleStep, 1) << "the cycle before is untouched";
  EXPECT_EQ(Cycles()[1].SampleStep, 1);
  EXPECT_EQ(Cycles()[1].CycleNumber, 0);
  EXPECT_EQ(Cycles()[2].SampleStep, 0);
}

// The run's calculation of a cycle takes the kernel's curves of that cycle instead of reading Curves
// back (the kernel's buffers then hold what the calculation read before); the offer is used up, and a
// later calculation of the record reads its table.
TEST_F(ScopeRun, EachCycleIsCalculatedFromTheKernelsCurvesAndLaterCallsReadTheTable) {
  Configure(5);
  MessParameterRecord& mp = MessParameter();
  mp.KnockOn = mp.StatisticsOn = mp.HeatReleaseOn = true;
  mp.DerivativeOn = Variant(int16_t{1});
  InitStructures(false);
  ASSERT_TRUE(StartRun());
  TickAfterCycles(1.0);
  TakeCycles(1);  // position 0
  const int32_t channels = MotorData().CylinderCount + MotorData().AdditionalChannels;
  const auto average = Cycles().size() - 1;
  // The calculation reads a record whose curves no cycle has: its buffers hold them afterwards.
  Cycles()[average] = Cycles()[0];
  for (double& v : Cycles()[average].Curves.values()) v += 0.5;
  Berechnungen(static_cast<int32_t>(average));
  TakeCycles(1);  // position 1
  std::vector<double> row;
  for (int32_t ch = 0; ch < channels; ++ch) {
    ReadTableRow(Cycles()[average].Curves, ch, row);
    EXPECT_TRUE(Messen().Workspace().channels[static_cast<size_t>(ch)].window == row) << "channel " << ch;
  }
  EXPECT_EQ(Messen().TakeFreshCurves().table, nullptr) << "used up";

  // Record 1 with other curves, and a copy of it in a record no cycle has reached: calculated alike.
  const double peakBefore = Cycles()[1].PressureMax[0].ToDouble();
  for (double& v : Cycles()[1].Curves.values()) v *= 1.25;
  Cycles()[3] = Cycles()[1];
  CycleSummaries()[3] = CycleSummaries()[1];  // the kernel's full-cycle values
  Berechnungen(1);
  Berechnungen(3);
  EXPECT_NE(Cycles()[1].PressureMax[0].ToDouble(), peakBefore);
  EXPECT_TRUE(Cycles()[1] == Cycles()[3]);
  EXPECT_TRUE(CycleSummaries()[1] == CycleSummaries()[3]);
}

TEST_F(ScopeRun, AChangedCountWithoutACompletedCycleIsNoCycle) {
  StartScopeRun(5);
  demo().SetAcquisitionMode(norn_mode::kReplay);
  const Array2D good = MakeBlock(ChannelOffsets(), [](int, double) { return 5.0; });
  demo().PushReplayCycle(good, 2000.0F, 1);
  demo().PushReplayCycle(good, 2000.0F, 0);
  demo().PushReplayCycle(good, 2000.0F, -2);
  demo().PushReplayCycle(good, 2000.0F, -20);
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(Cycles()[0].SampleStep, 0);
}

TEST_F(ScopeRun, ARunOnTheEnginesOwnTimer) {
  Configure(5);
  clock().SetAdvancePerReading(CycleMs() / 2);
  Messen().StartScope();
  ASSERT_TRUE(Messen().TimeControl().TimerEnabled());
  for (int i = 0; i < 100 && CyclesRecorded() < 3; ++i) WaitMs(20);
  EXPECT_GE(CyclesRecorded(), 3);
  Messen().StopRequest = true;
  for (int i = 0; i < 50 && Messen().ScopeOn(); ++i) WaitMs(20);
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_FALSE(Messen().TimeControl().TimerEnabled());
}

// The speed curve "n" holds the cycle's speed at every sample, whatever the speed; the channel rows
// before it keep their curves.
class ScopeRunAtSpeed : public ScopeRun, public ::testing::WithParamInterface<double> {};

TEST_P(ScopeRunAtSpeed, EveryCycleTakenFillsItsSpeedCurve) {
  const double rpm = GetParam();
  Configure(4, rpm);
  ASSERT_TRUE(StartRun());
  TickAfterCycles(1.0);
  TakeCycles(3);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CycleRecord& rec = Cycles()[i];
    ExpectSpeedCurve(rec, rpm);
    bool channelDiffers = false;
    for (int32_t s = 0; s < rec.Curves.Count(1) && !channelDiffers; ++s) channelDiffers = rec.Curves(0, s) != rec.Speed.ToDouble();
    EXPECT_TRUE(channelDiffers) << "cylinder 1 keeps its pressure curve";
  }
}

INSTANTIATE_TEST_SUITE_P(TwoSpeeds, ScopeRunAtSpeed, ::testing::Values(1500.0, 3200.0));

}  // namespace
}  // namespace ignova::test
