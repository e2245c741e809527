// The demo source as a measurement driver: timing, counts, statuses, modes and the conditions on demand.
#include "platform/norn/demo_source.h"

#include <gtest/gtest.h>

#include <functional>

#include "demo_rig.h"
#include "platform/norn/norn_factory.h"
#include "shell/errors.h"

namespace ignova {
namespace {

using testing::DemoRig;
using testing::RunConfig;

// Runs the call and returns the number of the Error it throws, or 0 if it throws nothing.
// Exceptions of other types pass through and fail the test.
int32_t ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// Follows one run from before initialisation to a slow reader. Counts start at 0 with the first
// complete cycle, and a read gives the newest complete cycle, not the next unread one.
TEST(DemoSourceTest, DeliversTheNewestCycleAsItCompletesInRealTime) {
  DemoRig rig;  // 2000 rpm, four-stroke: one cycle every 60 ms
  EXPECT_EQ(rig.source->ReadCycle().status, norn_status::kNothingNew);  // not initialised
  ASSERT_EQ(rig.Start({.cylinders = 4, .additional = 1}), "");
  EXPECT_DOUBLE_EQ(rig.CycleMs(), 60.0);

  NornRead read = rig.source->ReadCycle();
  EXPECT_EQ(read.status, norn_status::kNothingNew);
  EXPECT_TRUE(read.block.Empty());
  // Stops just short of the 60 ms cycle; the further 0.2 ms below takes the clock to 60.1 and
  // completes it.
  rig.clock->Advance(59.9);
  EXPECT_EQ(rig.source->ReadCycle().status, norn_status::kNothingNew);

  rig.clock->Advance(0.2);
  read = rig.source->ReadCycle();
  EXPECT_EQ(read.status, 1);  // the clock pulses per sample
  EXPECT_EQ(read.count, 0);
  EXPECT_FLOAT_EQ(read.speed, 2000.0f);
  ASSERT_EQ(read.block.Rows(), 5u);  // rows in channel-list order: 4 cylinders, 1 additional channel
  ASSERT_EQ(read.block.Columns(), 720u);
  ASSERT_EQ(read.previous.Rows(), 5u);
  ASSERT_EQ(read.previous.Columns(), 720u);

  // Nothing newer: the same cycle again with the same count.
  const NornRead again = rig.source->ReadCycle();
  // A repeated read is told by its unchanged count, not by its status, which stays positive.
  EXPECT_EQ(again.count, 0);
  EXPECT_GT(again.status, 0);
  EXPECT_EQ(again.block, read.block);

  rig.RunCycles(1);
  const NornRead next = rig.source->ReadCycle();
  EXPECT_EQ(next.count, 1);
  EXPECT_EQ(next.previous, read.block);  // the previous block continues the signal

  // A slow reader skips cycles; the previous block is still the cycle just before the newest.
  rig.RunCycles(10);
  const NornRead later = rig.source->ReadCycle();
  // The newest cycle was 1 and ten more have passed, so the count is 11. In a first run the count
  // equals the model's cycle number, so the previous block is cycle 10.
  EXPECT_EQ(later.count, 11);
  EXPECT_EQ(later.previous, rig.source->Model()->Block(10, 2000.0));
}

TEST(DemoSourceTest, ANewRunStartsCountingAgainOnAnEngineThatRanOn) {
  DemoRig rig;
  ASSERT_EQ(rig.Start(), "");
  rig.RunCycles(5);
  const NornRead firstRun = rig.source->ReadCycle();
  // Five complete cycles are numbered 0 to 4.
  ASSERT_EQ(firstRun.count, 4);
  rig.source->Stop();
  // The clock has not moved since the stop, so the engine stands right after cycle 4 when the new
  // run starts.
  ASSERT_EQ(rig.Start(), "");
  rig.RunCycles(1);
  const NornRead secondRun = rig.source->ReadCycle();
  EXPECT_EQ(secondRun.count, 0);
  // Two numberings are at work: the engine's cycle 5 is the new run's count 0. Its previous block
  // is therefore engine cycle 4, the last block of the first run.
  EXPECT_EQ(rig.source->RunFirstCycle(), 5);
  EXPECT_EQ(secondRun.previous, firstRun.block);  // the cycle after the last one read
}

TEST(DemoSourceTest, StatusIsTheClockPulsesPerSampleAndBlocksHoldPulsesPerCycleOverThat) {
  DemoRig rig;
  ASSERT_EQ(rig.Start({.cylinders = 2, .additional = 0, .pulsesPerCycle = 3600, .pulsesPerSample = 4}), "");
  rig.RunCycles(2);
  const NornRead read = rig.source->ReadCycle();
  EXPECT_EQ(read.status, 4);
  // 3600 pulses at 4 per sample make 900 columns.
  EXPECT_EQ(read.block.Columns(), 900u);
}

TEST(DemoSourceTest, TheSameSeedGivesTheSameCyclesAnotherSeedOthers) {
  DemoRig first, second;
  DemoSourceSettings other;
  other.seed = 7;
  DemoRig third(other);
  // The three rigs get the same run and clock steps, so the seed is the one difference between
  // them.
  for (DemoRig* rig : {&first, &second, &third}) {
    ASSERT_EQ(rig->Start(), "");
    rig->RunCycles(4);
  }
  const NornRead a = first.source->ReadCycle();
  const NornRead b = second.source->ReadCycle();
  const NornRead c = third.source->ReadCycle();
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.block, b.block);
  EXPECT_EQ(a.previous, b.previous);
  EXPECT_NE(a.block, c.block);
}

TEST(DemoSourceTest, ASpeedOfZeroStopsTheEngineAndSpeedChangesTakeEffectAtOnce) {
  DemoRig rig;
  ASSERT_EQ(rig.Start(), "");
  rig.RunCycles(3);
  EXPECT_EQ(rig.source->ReadCycle().count, 2);
  rig.source->SetSpeed(0.0);
  // Ten seconds at speed 0 complete no cycle, so the read returns the last one again.
  rig.clock->Advance(10000.0);
  const NornRead stopped = rig.source->ReadCycle();
  EXPECT_EQ(stopped.count, 2);  // the engine found no new cycle: "machine stopped?"
  EXPECT_GT(stopped.status, 0);
  rig.source->SetSpeed(6000.0);  // 20 ms per cycle
  // At 6000 rpm this covers two cycles, taking the count from 2 to 4. The time already spent is
  // not recalculated at the new speed; otherwise the count would jump by hundreds.
  rig.clock->Advance(40.001);
  const NornRead fast = rig.source->ReadCycle();
  EXPECT_EQ(fast.count, 4);
  EXPECT_FLOAT_EQ(fast.speed, 6000.0f);
}

// One injected status with the speed the read should report: the injected value if there is one,
// otherwise the engine's own 2000 rpm.
struct InjectionCase {
  int16_t status;
  std::optional<float> speedValue;
  float expectedSpeed;
};

TEST(DemoSourceTest, InjectedStatusesComeWithoutBlocksAndTheCountUnchanged) {
  const std::vector<InjectionCase> cases = {
      {norn_status::kNothingNew, std::nullopt, 2000.0f},
      {norn_status::kDataLost, std::nullopt, 2000.0f},
      {norn_status::kClockCountLow, 3599.0f, 3599.0f},
      {norn_status::kDataNotValid, std::nullopt, 2000.0f},
      {norn_status::kTransferError, std::nullopt, 2000.0f},
      {-13, 17.0f, 17.0f},
  };
  for (const InjectionCase& c : cases) {
    DemoRig rig;
    ASSERT_EQ(rig.Start(), "");
    rig.RunCycles(2);
    ASSERT_EQ(rig.source->ReadCycle().count, 1);
    // The status applies to the next three reads; the fourth delivers normally without any reset.
    rig.source->InjectReadStatus(c.status, 3, c.speedValue);
    for (int i = 0; i < 3; ++i) {
      rig.RunCycles(1);  // the engine runs on meanwhile
      const NornRead read = rig.source->ReadCycle();
      EXPECT_EQ(read.status, c.status);
      // A failed read repeats the last delivered count, although the engine has moved on.
      EXPECT_EQ(read.count, 1);
      EXPECT_FLOAT_EQ(read.speed, c.expectedSpeed);
      EXPECT_TRUE(read.block.Empty());
      EXPECT_TRUE(read.previous.Empty());
    }
    const NornRead resumed = rig.source->ReadCycle();
    EXPECT_GT(resumed.status, 0);
    // Two cycles before and three during the failures make five, so the newest has number 4.
    EXPECT_EQ(resumed.count, 4);  // cycles went by while the reads failed
  }
}

TEST(DemoSourceTest, DiagnosticTextCorrectionsAndFailingCalls) {
  DemoRig rig;
  EXPECT_EQ(rig.source->DiagnosticText(), "");
  rig.source->SetDiagnosticText("60-2 gap corrected");
  rig.source->SetCorrectionCount(2);
  EXPECT_EQ(rig.source->DiagnosticText(), "60-2 gap corrected");
  // Reading the text does not clear it.
  EXPECT_EQ(rig.source->DiagnosticText(), "60-2 gap corrected");
  EXPECT_EQ(rig.source->CorrectionCount(), 2);

  // Without a count the failure hits one call. It is thrown as an Error with the given number,
  // unlike the injected statuses, which come back as results.
  rig.source->InjectCallFailure(NornCall::ReadCycle, err::kTypeMismatch, "Type mismatch");
  EXPECT_EQ(ErrorNumberOf([&] { rig.source->ReadCycle(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([&] { rig.source->ReadCycle(); }), 0);  // only once

  // The failure is tied to the named call and here lasts for two of them; the third goes through.
  rig.source->InjectCallFailure(NornCall::CycleCount, 5, "Invalid procedure call", 2);
  EXPECT_EQ(ErrorNumberOf([&] { rig.source->SetCycleCount(1); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { rig.source->SetCycleCount(1); }), 5);
  EXPECT_EQ(ErrorNumberOf([&] { rig.source->SetCycleCount(1); }), 0);
}

TEST(DemoSourceTest, HardwareInitialisationRefusesConfigurationsItCannotRun) {
  struct Case {
    std::function<void(DemoSource&)> spoil;
    bool refused;
  };
  // Each case spoils one thing in a configuration that would run. The first changes nothing and
  // shows that the base is accepted. A channel count below the list's two entries is refused, a
  // larger one is fine.
  const std::vector<Case> cases = {
      {[](DemoSource&) {}, false},
      {[](DemoSource& d) { d.SetInitFault("Board not responding"); }, true},
      {[](DemoSource& d) { d.SetChannelList("0( 1; 1)#1( 1; 1; 0)"); }, true},
      {[](DemoSource& d) { d.SetChannelList(""); }, true},
      {[](DemoSource& d) { d.SetCylinderCount(3); }, true},  // two channels for three cylinders
      {[](DemoSource& d) { d.SetCylinderCount(0); }, true},
      {[](DemoSource& d) { d.SetClockPulsesPerSample(7); }, true},  // 720 is no multiple of 7
      {[](DemoSource& d) { d.SetClockPulsesPerCycle(0); }, true},
      {[](DemoSource& d) { d.SetHardwareType(norn_hardware::kSpectrum); }, true},
      {[](DemoSource& d) { d.SetChannelCount(1); }, true},
      {[](DemoSource& d) { d.SetChannelCount(8); }, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A fresh rig for each case, so that one case's fault cannot cause the next refusal.
    DemoRig rig;
    rig.source->SetRevolutionsPerCycle(2);
    rig.source->SetClockPulsesPerCycle(720);
    rig.source->SetClockPulsesPerSample(1);
    rig.source->SetCylinderCount(2);
    rig.source->SetChannelList("0( 1; 1; 0)#1( 1; 1; 0)");
    // The setters accept the bad values; the check comes in InitHardware, which answers with a
    // text, empty for success.
    cases[i].spoil(*rig.source);
    const std::string answer = rig.source->InitHardware(0);
    EXPECT_EQ(!answer.empty(), cases[i].refused) << "case " << i << ": " << answer;
    // A refused initialisation must not leave the source acquiring.
    EXPECT_EQ(rig.source->Acquiring(), !cases[i].refused) << "case " << i;
  }

  DemoSourceSettings bad;
  // With a ratio of 1 the clearance volume would be infinite, so such a geometry is refused as
  // well.
  bad.geometry.compressionRatio = 1.0;
  DemoRig rig(bad);
  EXPECT_NE(rig.Start(), "");
}

TEST(DemoSourceTest, AScopeSwitchedToStreamRecordsTheCyclesThatFollow) {
  DemoRig rig;
  ASSERT_EQ(rig.Start({.cylinders = 1,
                       .additional = 1,
                       .pulsesPerCycle = 72,
                       .mode = norn_mode::kScope,
                       .cycleCount = 20}),
            "");
  rig.RunCycles(5);
  EXPECT_EQ(rig.source->ReadCycle().count, 4);
  EXPECT_EQ(rig.source->DriverState(), norn_state::kAcquiring);

  // The mode is changed in the running acquisition, without another InitHardware, and recording
  // starts from here.
  rig.source->SetAcquisitionMode(norn_mode::kStream);
  EXPECT_EQ(rig.source->DriverState(), norn_state::kRecording);
  rig.RunCycles(3);
  NornRead read = rig.source->ReadCycle();
  EXPECT_EQ(read.status, norn_status::kRecording);
  // Counting starts again with the recording: three cycles since the switch give count 2.
  EXPECT_EQ(read.count, 2);

  // 33 cycles have passed since the switch, more than the 20 asked for. The recording ends at 20,
  // and the read reports that through a special count instead of a cycle number.
  rig.RunCycles(30);
  read = rig.source->ReadCycle();
  EXPECT_EQ(read.count, kRecordingComplete);
  EXPECT_EQ(rig.source->RecordedCycleCount(), 20);
  // The recording continues the scope's cycles rather than starting the engine again.
  const NornGroup group = rig.source->FetchGroup(20, 0);
  ASSERT_EQ(group.blocks.size(), 20u);
  // Engine cycles 0 to 4 belonged to the scope, so the recording begins with cycle 5.
  EXPECT_EQ(group.blocks[0], rig.source->Model()->Block(5, 2000.0));
}

TEST(DemoSourceTest, AStreamRecordingRunsToTheCountMinus1000AndIsFetchedInGroups) {
  DemoRig rig;
  ASSERT_EQ(rig.Start({.cylinders = 1,
                       .additional = 1,
                       .pulsesPerCycle = 72,
                       .mode = norn_mode::kStream,
                       .cycleCount = 250}),
            "");
  EXPECT_EQ(rig.source->RecordingCapacity(), 250);
  EXPECT_EQ(rig.source->ReadCycle().status, norn_status::kNothingNew);

  rig.RunCycles(1);
  NornRead read = rig.source->ReadCycle();
  EXPECT_EQ(read.status, norn_status::kRecording);
  EXPECT_EQ(read.count, 0);
  EXPECT_FALSE(read.block.Empty());
  EXPECT_FALSE(read.previous.Empty());
  EXPECT_EQ(rig.source->DriverState(), norn_state::kRecording);

  rig.RunCycles(100);
  read = rig.source->ReadCycle();
  EXPECT_EQ(read.status, norn_status::kRecording);
  // 101 cycles are complete by now, and the newest has number 100.
  EXPECT_EQ(read.count, 100);

  // 301 cycles have now passed, beyond the 250 to be recorded; the surplus is not kept.
  rig.RunCycles(200);
  read = rig.source->ReadCycle();
  EXPECT_EQ(read.count, kRecordingComplete);
  // The status stays positive and the blocks still come, so a reader has to look at the count to
  // see the end.
  EXPECT_GT(read.status, 0);
  EXPECT_FALSE(read.previous.Empty());
  EXPECT_NE(rig.source->DriverState(), norn_state::kRecording);
  EXPECT_EQ(rig.source->RecordedCycleCount(), 250);

  // Groups of 101 from 0, 100 and 200 overlap by one cycle; the last one holds the rest.
  const std::vector<std::pair<int32_t, size_t>> groups = {{0, 101}, {100, 101}, {200, 50}};
  for (const auto& [start, size] : groups) {
    // Asks for up to 101 cycles from the start given. From 200 just 50 are left, 200 to 249, and
    // the group is shorter instead of padded.
    const NornGroup group = rig.source->FetchGroup(101, start);
    ASSERT_EQ(group.blocks.size(), size);
    ASSERT_EQ(group.info.size(), size);
    for (size_t p = 0; p < size; ++p) {
      // The counts in a group are positions in the whole recording, not in the group.
      EXPECT_EQ(group.info[p].count, start + static_cast<int32_t>(p));
      EXPECT_FLOAT_EQ(group.info[p].speed, 2000.0f);
      EXPECT_EQ(group.info[p].status, 1);
    }
    EXPECT_EQ(group.blocks[1], rig.source->Model()->Block(start + 1, 2000.0));
  }
  // A start beyond the end gives an empty group, not an error.
  EXPECT_TRUE(rig.source->FetchGroup(101, 300).blocks.empty());

  // Closing discards the recording, whereas Stop, in the next test, keeps it.
  rig.source->Close();
  EXPECT_EQ(rig.source->RecordedCycleCount(), 0);
}

TEST(DemoSourceTest, AStoppedRecordingKeepsWhatItHolds) {
  DemoRig rig;
  ASSERT_EQ(rig.Start({.cylinders = 1, .additional = 0, .mode = norn_mode::kStream, .cycleCount = 100}), "");
  rig.RunCycles(3);
  EXPECT_EQ(rig.source->ReadCycle().count, 2);
  EXPECT_EQ(rig.source->DriverState(), norn_state::kRecording);
  rig.source->Stop();
  // The engine turns five more cycles after the stop; none of them may be added to the three
  // recorded.
  rig.RunCycles(5);
  EXPECT_NE(rig.source->DriverState(), norn_state::kRecording);
  EXPECT_EQ(rig.source->RecordedCycleCount(), 3);
  EXPECT_EQ(rig.source->FetchGroup(101, 0).blocks.size(), 3u);
}

TEST(DemoSourceTest, RecordingCapacityFollowsTheCycleCount) {
  DemoRig rig;
  // A count of 0 falls back to 1000, and 40000 is limited to 32767, the largest value of the
  // 16-bit result.
  for (const auto& [cycles, capacity] :
       std::vector<std::pair<int32_t, int16_t>>{{0, 1000}, {60, 60}, {32767, 32767}, {40000, 32767}}) {
    rig.source->SetCycleCount(cycles);
    EXPECT_EQ(rig.source->RecordingCapacity(), capacity) << cycles;
  }
}

TEST(DemoSourceTest, WithoutTheCycleDataFlagNothingIsDelivered) {
  DemoRig rig;
  // The flag does not hinder initialisation; the run starts, but its reads report nothing new.
  rig.source->SetCycleDataFlag(false);
  ASSERT_EQ(rig.Start(), "");
  rig.RunCycles(3);
  EXPECT_EQ(rig.source->ReadCycle().status, norn_status::kNothingNew);
  rig.source->SetTriggerDelay(12);
  EXPECT_EQ(rig.source->Sent().triggerDelay, 12);
}

// Replay returns pushed cycles one per read, whatever the clock says, which is why the rig is not
// started here.
TEST(DemoSourceTest, ReplayDeliversThePushedCyclesInALoop) {
  DemoRig rig;
  rig.source->SetAcquisitionMode(norn_mode::kReplay);
  EXPECT_EQ(rig.source->ReadCycle().status, norn_status::kNothingNew);
  // Block values, speed and status all depend on i, so a mix-up between cycles shows in each of
  // them.
  for (int i = 0; i < 3; ++i)
    rig.source->PushReplayCycle(RawBlock(2, 4, i), 1500.0f + static_cast<float>(i),
                                static_cast<int16_t>(i + 1));
  for (int32_t n = 0; n < 5; ++n) {
    const NornRead read = rig.source->ReadCycle();  // no clock, no initialisation needed
    // The count keeps rising while the cycles wrap round: read 3 delivers cycle 0 again.
    const int k = n % 3;
    EXPECT_EQ(read.count, n);
    EXPECT_EQ(read.block, RawBlock(2, 4, k));
    // The previous block wraps too: with cycle 0 it is cycle (0 + 2) % 3 = 2, even on the very
    // first read.
    EXPECT_EQ(read.previous, RawBlock(2, 4, (k + 2) % 3));
    EXPECT_FLOAT_EQ(read.speed, 1500.0f + static_cast<float>(k));
    EXPECT_EQ(read.status, k + 1);
  }
  // Setting the mode again rewinds to the first cycle but keeps the pushed ones.
  rig.source->SetAcquisitionMode(norn_mode::kReplay);  // a new run starts from the first cycle
  EXPECT_EQ(rig.source->ReadCycle().count, 0);
}

TEST(DemoSourceTest, TheTestClockCanMoveOnByItselfForPollingLoops) {
  DemoRig rig;
  ASSERT_EQ(rig.Start(), "");
  // Each reading of the clock moves it on by 5 ms, so a polling loop gets through the 60 ms cycle
  // without Advance. That takes about 12 readings, and the limits below leave room on both sides.
  // The cap of 100 ends the loop if no cycle comes.
  rig.clock->SetAdvancePerReading(5.0);
  int reads = 0;
  while (rig.source->ReadCycle().status < 0 && reads < 100) ++reads;
  EXPECT_GT(reads, 5);
  EXPECT_LT(reads, 20);
}

TEST(DemoSourceTest, MemoryQueryVersionAndHardwareDetection) {
  DemoRig rig;
  const int32_t one = rig.source->QueryMemory(3600, -1, 2, 0, "0;1;2;");
  const int32_t two = rig.source->QueryMemory(3600, -2, 2, 0, "0;1;2;");
  // The list names three channels, so going from -1 to -2 must add 2 * 3 * 3600 = 21600.
  EXPECT_EQ(two - one, 2 * 3 * 3600);
  EXPECT_EQ(ErrorNumberOf([&] { rig.source->QueryMemory(0, -1, 2, 0, "0;"); }), err::kInvalidProcedureCall);

  EXPECT_NE(rig.source->VersionText().find(" V1.02.003"), std::string::npos);

  rig.source->SetHardwareType(norn_hardware::kDemo);
  EXPECT_EQ(rig.source->DescriptionText(), "Demo;");
  EXPECT_EQ(rig.source->SerialText(), "none");
  EXPECT_EQ(rig.source->MaxSampleRate(), 1000000);
  // This type has no declared board, so it gives an empty description and no channels.
  rig.source->SetHardwareType(norn_hardware::kSpectrum);
  EXPECT_EQ(rig.source->DescriptionText(), "");
  EXPECT_EQ(rig.source->ChannelCount(), 0);
}

TEST(DemoSourceTest, RecordsWhatItWasSentInOrder) {
  DemoRig rig;
  // These calls come before Start, so they must head the log, ahead of those Start makes in its
  // own fixed order. Reordering the calls in DemoRig::Start changes the expected list.
  rig.source->SetBoardOutputOptions({1, 0, 2, 255, 0});
  rig.source->SetCorrection60_2(2);
  rig.source->SetInversion60_2(true);
  rig.source->SetClockOnBothEdges(true);
  rig.source->SetPreCycles(5);
  ASSERT_EQ(rig.Start(), "");
  // Neither this read nor the state query appears in the expected log; otherwise polling would
  // bury the configuration calls.
  rig.source->ReadCycle();
  rig.source->DriverState();
  const std::deque<std::string>& log = rig.source->CallLog();
  const std::vector<std::string> expected = {
      "SetBoardOutputOptions(1,0,2,255,0)",
      "SetCorrection60_2(2)",
      "SetInversion60_2(True)",
      "SetClockOnBothEdges(True)",
      "SetPreCycles(5)",
      "SetRevolutionsPerCycle(2)",
      "SetAcquisitionMode(0)",
      "SetCycleCount(1000)",
      "SetClockPulsesPerSample(1)",
      "SetClockPulsesPerCycle(720)",
      "SetCylinderCount(4)",
      "SetChannelList(0( 1; 1; 0)#1( 1; 1; 0)#2( 1; 1; 0)#3( 1; 1; 0)#4( 1; 1; 0))",
      "InitHardware(0)",
  };
  // The log is a deque, so it is copied into a vector to be compared as a whole, order and length
  // included.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.end()), expected);
  EXPECT_EQ(rig.source->Sent().correction60_2, 2);
  EXPECT_TRUE(rig.source->Sent().clockOnBothEdges);
  EXPECT_EQ(rig.source->Sent().boardOutputs[3], 255);
}

TEST(NornFactoryTest, CreatesTheDemoSourceUnlessAFactoryIsInstalled) {
  auto driver = CreateNornDriver();
  EXPECT_NE(dynamic_cast<DemoSource*>(driver.get()), nullptr);

  // The factory captures this variable by reference, so the factory must be removed before the
  // test ends.
  DemoSource* made = nullptr;
  SetNornDriverFactory([&made] {
    auto source = std::make_unique<DemoSource>(DemoSourceSettings{}, std::make_shared<TestDemoClock>());
    made = source.get();
    return source;
  });
  auto installed = CreateNornDriver();
  // The same address proves that the installed factory was used and its object handed on as it is.
  EXPECT_EQ(installed.get(), made);
  // An empty function brings back the default. Without this, a later CreateNornDriver in the same
  // process would write through a reference to a variable that is gone.
  SetNornDriverFactory({});
  EXPECT_NE(CreateNornDriver().get(), nullptr);
  EXPECT_NE(CreateNornSignalFilter(), nullptr);
}

}  // namespace
}  // namespace ignova
