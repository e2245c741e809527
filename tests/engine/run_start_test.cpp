// The run start: what it configures and in which order, its modes, and what a refused or failed start
// leaves behind.
#include "engine/run_test_support.h"

#include "engine/messen.h"
#include "engine/run_control.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/timer_host.h"

#include <gtest/gtest.h>

#include <deque>

namespace ignova::test {
namespace {

class RunStart : public RunFixture {};

// Copies the log into a vector, so that it can be compared whole with an expected list and does
// not change while the source goes on recording.
std::vector<std::string> Log(const DemoSource& demo) {
  return std::vector<std::string>(demo.CallLog().begin(), demo.CallLog().end());
}

TEST_F(RunStart, AScopeStartConfiguresTheDriverInItsOrderAndStartsTheTick) {
  Configure(3);
  demo().ClearCallLog();
  EXPECT_TRUE(StartRun());
  // The whole list is compared, so a missing, added or moved call fails. The version is read
  // before the mode and cycle count because it decides which of those calls follow, and the
  // hardware is initialised last, once the rest is set. The 1440 pulses per cycle are 720° at 0.5°
  // per sample.
  const std::vector<std::string> expected = {
      "SetBoardOutputOptions(0,0,0,0,0)",
      "SetRevolutionsPerCycle(2)",
      "SetCorrection60_2(0)",
      "SetInversion60_2(False)",
      "SetDebugFlag(False)",
      "SetClockOnBothEdges(False)",
      "VersionText()",
      "SetPreCycles(0)",
      "SetAcquisitionMode(0)",
      "SetCycleCount(3)",
      "RecordingCapacity()",
      "SetClockPulsesPerSample(1)",
      "SetClockPulsesPerCycle(1440)",
      "SetCylinderCount(4)",
      "SetChannelList(0( 1; 1; 0)#1( 1; 1; 0)#2( 1; 1; 0)#3( 1; 1; 0)#4( 1; 1; 0))",
      "SetCycleDataFlag(True)",
      "InitHardware(0)",
  };
  EXPECT_EQ(Log(demo()), expected);
  EXPECT_TRUE(Messen().ScopeOn());
  EXPECT_EQ(Messen().Run().RunState, run_state::kScope);
  EXPECT_EQ(Messen().Run().DriverVersion, 102003);
  EXPECT_EQ(Messen().Run().RecordCycles, 3);
  EXPECT_GT(Messen().Run().MaxSpeed, 2000.0F);
  EXPECT_TRUE(messages_.Has("Start SCOPE"));
  EXPECT_EQ(Controls().PanelText(1), "machine stopped?");
  EXPECT_EQ(Controls().PanelText(2), "Cycle buffer empty");
  EXPECT_FALSE(StartEnabled());
  EXPECT_TRUE(Controls().ButtonEnabled("Measure"));
  // The two ends of the start as the neighbours see it: the output is prepared before anything
  // else reaches them, and the job queue is emptied as the last step.
  EXPECT_EQ(neighbours_.calls.front(), "outputInit");
  EXPECT_EQ(neighbours_.Count("startMeasure"), 1);
  EXPECT_EQ(neighbours_.calls.back(), "clearJobs");
  EXPECT_FALSE(ui().busy_);
}

TEST_F(RunStart, ClearsTheRunsResultsAndTheRecordsBeforeItStarts) {
  Configure(3);
  // Everything set from here to the start is a leftover that the start must remove. A SampleStep
  // of 0 marks a record without a cycle, and the loop covers the average record behind the three
  // of the buffer too.
  for (CycleRecord& rec : Cycles()) rec.SampleStep = 1;
  ResultSlots()(0, 0).Values[1] = Variant(12.5);
  CurrentCycle() = 2;
  CyclesRecorded() = 7;
  MessParameter().PhaseShift = Variant(int16_t{360});
  Messen().StopRequest = true;
  Program().CurrentFileTitle = "old.cad";
  StartRun();
  for (const CycleRecord& rec : Cycles()) EXPECT_EQ(rec.SampleStep, 0);
  EXPECT_EQ(ResultSlots()(0, 0).Values[1].ToDouble(), 0.0);
  // Index 3 is that average record. Its injection starts are an array again after the clearing,
  // with -360 rather than 0 in the first element.
  EXPECT_EQ((*Cycles()[3].InjectionStart.ArrayIf<Variant>())[0].ToDouble(), -360.0);
  EXPECT_EQ(CurrentCycle(), 0);
  EXPECT_EQ(CyclesRecorded(), 0);
  EXPECT_EQ(MessParameter().PhaseShift.ToDouble(), 0.0);
  EXPECT_FALSE(Messen().StopRequest);
  EXPECT_EQ(Program().CurrentFileTitle, "");
  EXPECT_TRUE(EngineState().BlockAverageDue);
  EXPECT_EQ(MessParameter().SampleDelayAngle.ToDouble(), 0.0);  // the demo source lags the clock by nothing
}

TEST_F(RunStart, AStreamStartRecordsTheBufferAndAnArmedStartStartsNoTick) {
  Configure(40);
  EXPECT_TRUE(StartRun(Variant(int16_t{2})));
  EXPECT_EQ(Messen().Run().RunState, run_state::kStream);
  EXPECT_EQ(demo().Sent().acquisitionMode, norn_mode::kStream);
  // 40 records and one leading cycle make 41. The scope start above sends the bare buffer size
  // instead, 3 for a buffer of 3.
  EXPECT_EQ(demo().Sent().cycleCount, 41) << "the buffer and the cycle that leads into its first";
  EXPECT_TRUE(messages_.Has("Start STREAM"));
  Messen().StopScope(2);

  // The simulation recorder's start: configured as a scope run, not in the mode of the stream before.
  messages_.lines.clear();
  // The flag is cleared by hand so that the false checked below can only come from the armed
  // start.
  Messen().SetScopeOn(false);
  // False does not mean a refusal here: the run is configured and Armed is set, but neither the
  // scope flag nor a start message follows.
  EXPECT_FALSE(StartRun(Variant("RecordSimulationData")));
  EXPECT_EQ(Messen().Run().RunState, run_state::kOther);
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_EQ(demo().Sent().acquisitionMode, norn_mode::kScope);
  EXPECT_TRUE(Messen().Run().Armed);
  EXPECT_FALSE(messages_.Has("Start SCOPE"));
  EXPECT_FALSE(messages_.Has("Start STREAM"));
  EXPECT_EQ(Controls().PanelText(1), "machine stopped?");
}

TEST_F(RunStart, AnOlderDriverOffersNoStreamAndGetsOnlyTheCycleCount) {
  Configure(30);
  // The current settings are copied and only the version text changed, so the rest of the demo
  // source behaves as in the other tests.
  DemoSourceSettings old = demo().Settings();
  old.versionText = "Norn V1.02.002";
  demo().SetSettings(old);
  demo().ClearCallLog();
  StartRun(Variant(int16_t{2}));
  // The text V1.02.002 is read as 1 × 100000 + 2 × 1000 + 2 = 102002, one below the 102003 of the
  // scope start, and that step is enough to lose the stream.
  EXPECT_EQ(Messen().Run().DriverVersion, 102002);
  EXPECT_FALSE(Controls().MenuEnabled("m_Messen"));
  EXPECT_FALSE(Controls().ButtonEnabled("Measure"));
  const std::vector<std::string> log = Log(demo());
  const auto version = std::find(log.begin(), log.end(), "VersionText()");
  // Must stop the test on failure, because the checks below read the entries behind this position.
  ASSERT_NE(version, log.end());
  // Here a cycle count of 0 stands where the newer driver gets SetPreCycles and
  // SetAcquisitionMode. The real count follows, 30 + 1 = 31.
  EXPECT_EQ(*(version + 1), "SetCycleCount(0)");
  EXPECT_EQ(*(version + 2), "SetCycleCount(31)");
  EXPECT_EQ(*(version + 3), "RecordingCapacity()");
}

// A refused start: its message, and the program as usable as before.
struct Refusal {
  const char* name;
  // Gets the fixture as an argument because the cases are built before any fixture exists. It runs
  // after Configure and can therefore change the configured program.
  std::function<void(RunFixture&)> arrange;
  std::string message;  // "" when the start shows none itself
  // Tells whether the refusal comes after the displays were told of the start. If so, they must
  // also be told of the stop.
  bool toldDisplays;
};

class RunStartRefusal : public RunFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RunStartRefusal, LeavesTheProgramUsable) {
  Configure(3);
  // Cycles of an earlier run.
  Cycles()[0].SampleStep = 1;
  Cycles()[1].SampleStep = 1;
  CurrentCycle() = 1;
  CyclesRecorded() = 1;
  // Comes after the old cycles are stored, so the checks below show that a refused start gives up
  // before it clears the records, which a successful start does empty.
  GetParam().arrange(*this);
  StartRun();
  EXPECT_EQ(Cycles()[0].SampleStep, 1) << "the recorded cycles are kept";
  EXPECT_EQ(Cycles()[1].SampleStep, 1);
  EXPECT_EQ(CurrentCycle(), 1);
  EXPECT_EQ(CyclesRecorded(), 1);
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_FALSE(Messen().TimeControl().TimerEnabled());
  EXPECT_FALSE(Messen().Run().Armed);
  EXPECT_TRUE(StartEnabled()) << "menus and toolbar idle";
  EXPECT_FALSE(ui().busy_);
  EXPECT_EQ(neighbours_.Count("startMeasure"), GetParam().toldDisplays ? 1 : 0);
  // Holds for both kinds of refusal: 0 and 0 when the start ends before StartMeasure, 1 and 1 when
  // it ends after it.
  EXPECT_EQ(neighbours_.Count("stopMeasure"), neighbours_.Count("startMeasure")) << "displays back from StartMeasure";
  if (GetParam().message.empty()) {
    EXPECT_TRUE(ui().messages.empty());
  } else {
    ASSERT_EQ(ui().messages.size(), 1U);
    EXPECT_EQ(ui().messages[0].text, GetParam().message);
  }
  EXPECT_FALSE(messages_.Has("Start SCOPE"));
  // The per-run results were cleared all the same.
  EXPECT_TRUE(EngineState().BlockAverageDue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunStartRefusal,
    ::testing::Values(
        Refusal{"NoDevice",
                [](RunFixture&) {
                  // The device check stands before the displays are told, so this case expects no
                  // StartMeasure, while the fault of the hardware initialisation and the missing
                  // recording come after it.
                  RunHook().hardware = [] {
                    HardwareDescription h;
                    h.present = false;
                    return h;
                  };
                },
                "Please choose a measurement device.\r", false},
        Refusal{"HardwareNotReady", [](RunFixture& f) { f.demo().SetInitFault("no clock signal"); },
                "Can't initialize hardware ( no clock signal)", true},
        Refusal{"SimulationFileMissing",
                [](RunFixture&) {
                  MessParameter().SimulationOn = Variant(int16_t{1});
                  MessParameter().SimulationFile = Variant(std::string("C:\\Data\\missing.cas"));
                },
                "Simulation file C:\\Data\\missing.cas not found.", true},
        Refusal{"ClockModuleNotProgrammed",
                [](RunFixture&) {
                  Program().TachyxActive = true;
                  RunHook().aqSetTachyxActSensor = [] { return false; };
                },
                "", false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(RunStart, WithoutHardwareButInSimulationThePreCheckPasses) {
  Configure(3);
  RunHook().hardware = [] {
    HardwareDescription h;
    h.present = false;
    return h;
  };
  MessParameter().SimulationOn = Variant(int16_t{1});
  // The file is missing on purpose. Its message shows how far the start came: a failed device
  // check would have asked for a measurement device instead.
  MessParameter().SimulationFile = Variant(std::string("missing.cas"));
  StartRun();
  // Past the pre-check: the missing recording is what refuses the run.
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(ui().messages[0].text, "Simulation file missing.cas not found.");
}

TEST_F(RunStart, ADriverFailureLeftThroughTheHandlerStopsTheRunAgain) {
  Configure(3);
  demo().InjectCallFailure(NornCall::VersionText, 5, "driver gone");
  ui().answers = {MsgAbort};
  // Cleared after the failure is set up, so the calls searched below belong to this start and to
  // the stop that follows it.
  demo().ClearCallLog();
  StartRun();
  ASSERT_EQ(ui().messages.size(), 1U);
  const std::vector<std::string> log = Log(demo());
  EXPECT_NE(std::find(log.begin(), log.end(), "Close()"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Release()"), log.end());
  // The failing VersionText comes before InitHardware in the start order, so an aborted start must
  // close and release the driver without having initialised the hardware.
  EXPECT_EQ(std::find(log.begin(), log.end(), "InitHardware(0)"), log.end());
  EXPECT_FALSE(Messen().ScopeOn());
  EXPECT_TRUE(StartEnabled());
  EXPECT_EQ(neighbours_.Count("stopMeasure"), 1);
  EXPECT_TRUE(messages_.Has("Stop Measuremode:  2"));
}

TEST_F(RunStart, IgnoreGoesOnWithTheNextStep) {
  Configure(3);
  // Hits the first driver call of the start. The acquisition mode is sent several calls later, so
  // finding it set shows that Ignore resumes at the next step instead of ending the start.
  demo().InjectCallFailure(NornCall::BoardOutputOptions, 5, "busy");
  ui().answers = {MsgIgnore};
  StartRun();
  EXPECT_TRUE(Messen().ScopeOn());
  EXPECT_EQ(demo().Sent().acquisitionMode, norn_mode::kScope);
}

TEST_F(RunStart, TheAcquisitionSoftwareDeliversSlowChannelsOrNone) {
  Configure(3);
  std::vector<std::string> calls;
  RunHook().aqLinkActive = [] { return true; };
  RunHook().aqStop = [&calls] { calls.push_back("stop"); };
  RunHook().aqMeasure = [&calls] { calls.push_back("measure"); };
  RunHook().aqChangeADType = [&calls](int16_t, int16_t, bool) { calls.push_back("change"); };
  // Reports an unsuitable type throughout, so whether "change" appears depends only on whether the
  // source shares its card with the acquisition software.
  RunHook().aqDaqTypeCheckOk = [](bool) { return false; };

  MotorGeometry().AQChannelCount = Variant(int16_t{3});
  StartRun();
  // With three channels configured but none active, the acquisition software is stopped and the
  // channel count set to 0, so the run does not count on channels that deliver nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"stop"}));  // no slow channels active
  EXPECT_EQ(MotorGeometry().AQChannelCount.ToDouble(), 0.0);
  Messen().StopScope(3);

  calls.clear();
  // Has to be set again, because the start before it has just zeroed the count.
  MotorGeometry().AQChannelCount = Variant(int16_t{3});
  RunHook().aqCheckSLMChannelsActive = [] { return true; };
  StartRun();
  // The demo source shares no card with the acquisition software: its type is never changed.
  EXPECT_EQ(calls, (std::vector<std::string>{"measure"}));
  Messen().StopScope(3);

  calls.clear();
  RunHook().hardware = [] {
    HardwareDescription h;
    h.adType = "NI";
    return h;
  };
  StartRun();
  // The order matters: the acquisition software is stopped before its type is changed and measures
  // again only afterwards. In the start before, without a shared card, neither the stop nor the
  // change took place.
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "change", "measure"}));
}

}  // namespace
}  // namespace ignova::test
