/*
 * Gives each engine test a known starting state and records what the engine asks of its
 * surroundings. SetUp resets the global records and installs the recorders and hooks. Configure
 * then builds the set-up and the demo driver, StartRun starts a run with its timer off, and the
 * tick methods drive it. The demo source and the fixture share one clock, so a test decides when a
 * cycle completes. Hooks, driver factory and message window refer back to the fixture, so TearDown
 * has to detach them before it is destroyed.
 */
#include "engine/run_test_support.h"

#include "calc/result_kinds.h"
#include "calc/result_statistics.h"
#include "engine/engine_hooks.h"
#include "engine/messen.h"
#include "engine/run_control.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/simulation_file.h"
#include "params/structures.h"
#include "platform/norn/norn_factory.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"
#include "shell/timer_host.h"

#include <algorithm>

namespace ignova::test {

void RecordingMessages::AddMessage(const std::string& text, bool show) {
  lines.push_back(text);
  shown.push_back(show);
}

void RecordingMessages::SetPerformanceRow(int row, const std::string& text) {
  if (row >= 0 && row < kPerformanceRowCount) rows[static_cast<size_t>(row)] = text;
}

std::string RecordingMessages::PerformanceRow(int row) const {
  return row >= 0 && row < kPerformanceRowCount ? rows[static_cast<size_t>(row)] : std::string();
}

bool RecordingMessages::Has(const std::string& text) const {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

void ExpectSpeedCurve(const CycleRecord& record, double rpm) {
  const BoundedArray<double>& curves = record.Curves;
  ASSERT_EQ(curves.Rank(), 2);
  // With five channels, rows 0 to 4 are theirs and row 5 holds the speed.
  const int32_t row = curves.Upper(0);
  ASSERT_EQ(row, MotorData().CylinderCount + MotorData().AdditionalChannels) << "the row after every channel row";
  const double speed = record.Speed.ToDouble();
  // The tolerance is relative, 2 rpm at 2000. The samples below must equal the stored speed
  // exactly.
  EXPECT_NEAR(speed, rpm, rpm * 1e-3);
  // Without this the loop could pass without comparing a single sample.
  ASSERT_GT(curves.Count(1), 1);
  for (int32_t i = curves.Lower(1); i <= curves.Upper(1); ++i) {
    ASSERT_EQ(curves(row, i), speed) << "sample " << i;
  }
}

void RecordingProgress::ShowStatus(const std::string& text, double value, QObject*) {
  // An empty text is skipped but its value is kept, so texts and values do not line up by index.
  if (!text.empty()) texts.push_back(text);
  values.push_back(value);
  visible = true;
}

void RecordingProgress::HideStatus(QObject*) {
  visible = false;
  ++hides;
}

int NeighbourLog::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void RunFixture::SetUp() {
  prompts_ = std::make_unique<ScriptedPrompts>();
  InitDefaultTexts();
  Settings() = ProgramSettings{};
  Program().TachyxActive = false;
  Program().DataUnsaved = false;
  Program().ScopeVisible = true;
  ResetHeadlessControls();
  InstallMessageWindows(&messages_);
  progress_ = std::make_shared<RecordingProgress>();
  InstallProgressView(progress_);
  Layouts().clear();

  ReleaseMessen();
  // This has to come before clearCallStack is set at the end of SetUp, because the assignment
  // replaces every hook.
  MessenHooks() = EngineHooks{};
  InstallRunOperations();
  EngineState() = EngineProgramState{};
  CycleInfo().clear();
  PlaybackCycleCount() = 0;

  RunHooks& h = RunHook();
  h = RunHooks{};
  // Each hook keeps its own copy of this lambda, and with it the fixture pointer.
  auto log = [this](const std::string& call) { neighbours_.calls.push_back(call); };
  h.startMeasureAllLayouts = [log] { log("startMeasure"); };
  h.stopMeasureAllLayouts = [log] { log("stopMeasure"); };
  // Only cycle and mode go into the entry, so cycle 0 in mode 1 is logged as "replot 0 1".
  h.rePlotData = [log](int32_t cycle, int32_t mode, const std::string&, int32_t, bool) {
    log("replot " + std::to_string(cycle) + " " + std::to_string(mode));
  };
  h.hideLayoutsForRecalculation = [log] { log("hide"); };
  h.showLayoutsAfterRecalculation = [log] { log("show"); };
  h.saveDataChecked = [log](bool remote) { log(remote ? "save remote" : "save"); };
  h.enableAndShowMainWindow = [log] { log("enableMain"); };
  h.resultatausgabeInit = [log] { log("outputInit"); };
  h.resultateTransferData = [log](int32_t cycle) { log("output " + std::to_string(cycle)); };
  MessenHooks().clearCallStack = [log] { log("clearJobs"); };

  clock_ = std::make_shared<TestDemoClock>(1000.0);
}

void RunFixture::TearDown() {
  ReleaseMessen();
  MessenHooks() = EngineHooks{};
  RunHook() = RunHooks{};
  EngineState() = EngineProgramState{};
  // The factory writes to demo_ through the fixture pointer, so it must not outlive the test.
  SetNornDriverFactory({});
  InstallMessageWindows(nullptr);
  InstallProgressView(nullptr);
  ResetHeadlessControls();
  Settings() = ProgramSettings{};
  Program().TachyxActive = false;
  Program().DataUnsaved = false;
  CycleInfo().clear();
  ResetResultStatistics();
  prompts_.reset();
}

void RunFixture::Configure(int16_t buffer, double rpm, EngineSetup setup) {
  rpm_ = rpm;
  ApplySetup(setup);
  MotorDataRecord& md = MotorData();
  MessParameter().ScopeBuffer = buffer;
  const int32_t channels = md.CylinderCount + md.AdditionalChannels;
  for (int32_t ch = 0; ch < channels; ++ch) {
    md.InputChannel[ch] = Variant(static_cast<int16_t>(ch));
    md.ModuleType[ch] = 1;
    md.ModuleGain[ch] = 1.0F;
    md.CardOffset[ch] = 0.0F;
  }
  InitStructures(false);
  InitResultKindTable(0);

  DemoSourceSettings demo;
  demo.speedRpm = rpm;
  for (int32_t c = 0; c < md.CylinderCount; ++c) demo.firingOffsetsDeg.push_back(md.IgnitionOffset[c]);
  std::shared_ptr<TestDemoClock> clock = clock_;
  // The settings and the clock are captured by value because the locals end with Configure. The
  // caller owns the source; demo_ only points to it.
  SetNornDriverFactory([this, demo, clock] {
    auto source = std::make_unique<DemoSource>(demo, clock);
    demo_ = source.get();
    return source;
  });
  // Asking for the driver here lets the factory set demo_ before a test calls demo(), which
  // dereferences it unchecked.
  Messen().Driver();
  // Building the buffer showed its own progress.
  progress_->texts.clear();
  progress_->values.clear();
}

bool RunFixture::StartRun(const Variant& mode) {
  Messen().StartScope(mode);
  // Read before the timer is stopped, or the result would say nothing about the start.
  const bool ticking = Messen().TimeControl().TimerEnabled();
  Messen().TimeControl().StopTimer();
  return ticking;
}

void RunFixture::Tick() { Messen().TimeControl_OnTime(); }

double RunFixture::CycleMs() const {
  const double revolutions = EngineCycle().DegreesPerCycle / 360.0;
  // A cycle of 720 degrees is 2 revolutions, which is 60 ms at 2000 rpm. A speed of 0 gives
  // infinity, so tests with a standing engine cannot use this.
  return revolutions * 60000.0 / rpm_;
}

void RunFixture::TickAfterCycles(double cycles) {
  clock_->Advance(cycles * CycleMs());
  Tick();
}

}  // namespace ignova::test
