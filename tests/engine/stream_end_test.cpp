// A stream run on the demo source: the driver records, the engine fetches the recording at its end.
#include "engine/run_test_support.h"

#include "engine/messen.h"
#include "engine/run_control.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/main_controls.h"
#include "shell/program_settings.h"
#include "shell/progress.h"
#include "support/event_loop_runs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

class StreamRun : public RunFixture {
 protected:
  void StartStream(int16_t buffer) {
    Configure(buffer);
    ASSERT_TRUE(StartRun(Variant(int16_t{2})));
    demo().ClearCallLog();
  }
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : demo_->CallLog()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  size_t Position(const std::string& call) const {
    const auto& log = demo_->CallLog();
    return static_cast<size_t>(std::find(log.begin(), log.end(), call) - log.begin());
  }
  void ExpectStoredInOrder(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const CycleRecord& rec = Cycles()[static_cast<size_t>(i)];
      ASSERT_EQ(rec.SampleStep, MessParameter().ResolutionIndex) << i;
      ASSERT_EQ(rec.CycleNumber, i);
    }
  }
  void ExpectUsableAfterwards() {
    EXPECT_FALSE(Messen().ScopeOn());
    EXPECT_FALSE(progress_->visible);
    EXPECT_EQ(neighbours_.Count("enableMain"), 1);
    EXPECT_TRUE(StartEnabled());
    EXPECT_EQ(Calls("Close()").size(), 1U);
  }
};

// The driver records one cycle more than the buffer: the first only leads into the second, and every
// record of the buffer gets a cycle.
TEST_F(StreamRun, AStreamOf250CyclesFillsTheBufferFromThreeGroups) {
  StartStream(250);
  EXPECT_EQ(demo().Sent().cycleCount, 251);
  TickAfterCycles(100.0);
  EXPECT_EQ(Controls().PanelText(1), "Stream");
  EXPECT_EQ(Controls().PanelText(2), "CycleNr. 100 (251)");
  TickAfterCycles(160.0);

  EXPECT_EQ(Calls("FetchGroup"), (std::vector<std::string>{"FetchGroup(101,0)", "FetchGroup(101,100)",
                                                           "FetchGroup(101,200)"}));
  EXPECT_TRUE(Calls("Stop()").empty()) << "the driver finished by itself";
  ExpectStoredInOrder(250);
  EXPECT_EQ(CurrentCycle(), 249);
  EXPECT_EQ(CyclesRecorded(), 249);
  EXPECT_TRUE(Controls().ButtonEnabled("Erster"));
  EXPECT_FALSE(Controls().ButtonEnabled("Vor"));
  EXPECT_FALSE(Controls().ButtonEnabled("Letzter"));
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  1"));
  EXPECT_EQ(progress_->texts.front(), "Transfering data ...");
  EXPECT_EQ(neighbours_.Count("save"), 0);
  EXPECT_EQ(neighbours_.Count("hide"), 1) << "recalculated once";
  ExpectUsableAfterwards();
}

// The transfer and the recalculation after a stream recording let messages run by the beat, not only
// when the bar moves a percent: with each cycle taking 40 ms on the beat's clock, the window gets its
// messages every seventh cycle at the latest, in either loop, from its first cycle to its last.
TEST_F(StreamRun, TheTransferAndTheRecalculationLetMessagesRunOncePerBeat) {
  StartStream(250);
  TickAfterCycles(100.0);
  int64_t now = 0;
  SetMessageBeatClock([&now] { return now += 40; });
  // The cycle each loop had reached whenever messages ran; the progress text tells the loops apart.
  std::map<std::string, std::vector<int32_t>> reached;
  test::EventLoopRuns runs([&] {
    if (progress_->texts.empty()) return;
    const bool recalculating = progress_->texts.back().rfind("Recalculate", 0) == 0;
    reached[recalculating ? "recalculation" : "transfer"].push_back(CurrentCycle());
  });
  TickAfterCycles(160.0);
  SetMessageBeatClock({});
  ExpectStoredInOrder(250);

  const int32_t most = static_cast<int32_t>((kMessageBeatMs + 39) / 40) + 1;
  for (const char* loop : {"transfer", "recalculation"}) {
    SCOPED_TRACE(loop);
    const std::vector<int32_t>& cycles = reached[loop];
    ASSERT_FALSE(cycles.empty());
    EXPECT_LE(cycles.front(), most);
    for (size_t k = 1; k < cycles.size(); ++k) EXPECT_LE(cycles[k] - cycles[k - 1], most) << k;
    EXPECT_GE(cycles.back(), 249 - most);
  }
}

// A scope run switched to stream records the buffer's cycles too, whatever cycle count its start sent.
TEST_F(StreamRun, AScopeRunSwitchedToStreamFillsTheWholeBuffer) {
  Configure(40);
  ASSERT_TRUE(StartRun());
  EXPECT_EQ(demo().Sent().cycleCount, 40);
  TickAfterCycles(3.0);
  Messen().ChangeToStream();
  EXPECT_EQ(demo().Sent().cycleCount, 41);
  EXPECT_EQ(Messen().Run().RecordCycles, 41);
  EXPECT_EQ(Messen().Run().RunState, run_state::kStream);
  TickAfterCycles(45.0);
  ExpectStoredInOrder(40);
  EXPECT_EQ(CurrentCycle(), 39);
  ExpectUsableAfterwards();
}

TEST_F(StreamRun, AUserStopFetchesWhatWasRecordedAndSavesWithTheSetting) {
  Settings().AutoSaveStream = true;
  StartStream(100);
  TickAfterCycles(30.0);
  EXPECT_EQ(Controls().PanelText(2), "CycleNr. 30 (101)");
  Messen().StopRequest = true;
  Tick();
  EXPECT_LT(Position("Stop()"), Position("RecordedCycleCount()"));
  ExpectStoredInOrder(29);
  EXPECT_EQ(CurrentCycle(), 28);
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  2"));
  EXPECT_EQ(neighbours_.Count("save"), 1);
  ExpectUsableAfterwards();
}

TEST_F(StreamRun, ARecordingLongerThanTheRingKeepsItsLastCycles) {
  StartStream(50);
  // The driver records more than the ring holds.
  demo().SetCycleCount(80);
  demo().InitHardware(0);
  TickAfterCycles(85.0);
  EXPECT_EQ(Calls("FetchGroup"), (std::vector<std::string>{"FetchGroup(101,29)"}));
  ExpectStoredInOrder(50);
  EXPECT_EQ(CurrentCycle(), 49);
  EXPECT_TRUE(messages_.Has("The stream recording holds 79 cycles, more than the cycle buffer (50): the last 50 "
                            "cycles are kept."));
  ExpectUsableAfterwards();
}

TEST_F(StreamRun, ExactlyOneValidCycleCountsLikeNone) {
  Settings().AutoSaveStream = true;
  StartStream(100);
  TickAfterCycles(2.0);
  Messen().StopRequest = true;
  Tick();
  EXPECT_TRUE(messages_.Has(
      "Stream Mode canceled since none of the recorded cycles match the Sensor-Settings -->(CDM/Cycle  1440) ?"));
  for (const char* key : {"Erster", "Zurück", "Vor", "Letzter", "Average"}) EXPECT_FALSE(Controls().ButtonEnabled(key));
  EXPECT_EQ(neighbours_.Count("save"), 0);
  EXPECT_EQ(CurrentCycle(), 0);
  ExpectUsableAfterwards();
}

// A stalled engine records nothing: the driver has no cycle and no block to deliver. The stop must still
// take effect, and the cycles the scope run took before the switch to stream stay in the buffer.
TEST_F(StreamRun, AStopBeforeTheRecordingHoldsACycleStopsAndKeepsTheScopeCycles) {
  Configure(40);
  ASSERT_TRUE(StartRun());
  for (int i = 0; i < 12; ++i) TickAfterCycles(1.0);
  const int32_t scopeCycles = CyclesRecorded();
  ASSERT_GE(scopeCycles, 10);
  demo().SetSpeed(0.0);
  Messen().ChangeToStream();
  TickAfterCycles(3.0);
  Messen().StopRequest = true;
  Tick();
  Tick();

  EXPECT_TRUE(messages_.Has("Stop Measuremode:  0"));
  EXPECT_FALSE(messages_.Has(
      "Stream Mode canceled since none of the recorded cycles match the Sensor-Settings -->(CDM/Cycle  1440) ?"));
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_TRUE(StartEnabled());
  int32_t kept = 0;
  for (size_t i = 0; i + 1 < Cycles().size(); ++i) kept += Cycles()[i].SampleStep >= 1 ? 1 : 0;
  EXPECT_EQ(kept, scopeCycles);
}

TEST_F(StreamRun, AStreamStartedOnAStalledEngineCanBeStopped) {
  Configure(40);
  demo().SetSpeed(0.0);
  ASSERT_TRUE(StartRun(Variant(int16_t{2})));
  TickAfterCycles(3.0);
  Messen().StopRequest = true;
  Tick();
  Tick();
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  0"));
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_TRUE(StartEnabled());
  EXPECT_EQ(StoredCycleCount(), 0);
}

// The driver's "recording complete" read carries the speed of the last cycle; it is no cycle to take, so
// the speed limit must not keep the recording from being fetched.
TEST_F(StreamRun, ARecordingEndsAndIsFetchedWhateverTheSpeedOfItsLastCycle) {
  StartStream(20);
  Messen().Run().MaxSpeed = 1500.0F;
  TickAfterCycles(25.0);
  Tick();
  ExpectStoredInOrder(20);
  EXPECT_FALSE(messages_.Has("The maximum engine speed was reached. Reduce the number of channels or the resolution."));
  ExpectUsableAfterwards();
}

TEST_F(StreamRun, AFailingGroupCanBeSkipped) {
  StartStream(250);
  demo().InjectCallFailure(NornCall::FetchGroup, 57, "transfer aborted", 1);
  ui().answers = {MsgIgnore};
  TickAfterCycles(260.0);
  ASSERT_EQ(ui().messages.size(), 1U);
  ExpectStoredInOrder(150);
  EXPECT_EQ(CurrentCycle(), 149);
  ExpectUsableAfterwards();
}

TEST_F(StreamRun, AnAbandonedFetchLeavesTheProgramUsable) {
  StartStream(250);
  demo().InjectCallFailure(NornCall::FetchGroup, 57, "transfer aborted", 1);
  ui().answers = {MsgAbort};
  TickAfterCycles(260.0);
  EXPECT_EQ(Calls("FetchGroup").size(), 0U);
  EXPECT_EQ(CurrentCycle(), 0);
  EXPECT_EQ(Cycles()[0].SampleStep, -1);
  EXPECT_TRUE(messages_.Has(
      "Stream Mode canceled since none of the recorded cycles match the Sensor-Settings -->(CDM/Cycle  1440) ?"));
  ExpectUsableAfterwards();
}

// Every fetched cycle of a stream recording gets its speed curve, at either speed.
class StreamRunAtSpeed : public StreamRun, public ::testing::WithParamInterface<double> {};

TEST_P(StreamRunAtSpeed, EveryFetchedCycleFillsItsSpeedCurve) {
  Configure(6, GetParam());
  ASSERT_TRUE(StartRun(Variant(int16_t{2})));
  TickAfterCycles(10.0);
  ExpectStoredInOrder(6);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ExpectSpeedCurve(Cycles()[i], GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(TwoSpeeds, StreamRunAtSpeed, ::testing::Values(1500.0, 3200.0));

}  // namespace
}  // namespace ignova::test
