// A measurement run under test: the engine with its run operations, a demo source on a test clock, a
// scripted user, and stand-ins for the message and performance windows, the progress window and the
// neighbours above the engine that record what they were asked.
#pragma once

#include "engine/engine_test_setup.h"
#include "engine/run_hooks.h"
#include "params/cycle_records.h"
#include "params/variant.h"
#include "platform/norn/demo_clock.h"
#include "platform/norn/demo_source.h"
#include "shell/messages.h"
#include "shell/progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ignova::test {

// The message window's lines (without date and time) and the performance window's rows.
class RecordingMessages : public MessageWindows {
 public:
  void AddMessage(const std::string& text, bool show) override;
  void ClearMessages() override { lines.clear(); }
  void SetPerformanceRow(int row, const std::string& text) override;
  std::string PerformanceRow(int row) const override;
  bool Has(const std::string& text) const;

  std::vector<std::string> lines;
  std::vector<bool> shown;
  std::vector<std::string> rows = std::vector<std::string>(kPerformanceRowCount, kPerformanceInitialText);
};

class RecordingProgress : public ProgressView {
 public:
  void ShowStatus(const std::string& text, double value, QObject* window) override;
  void HideStatus(QObject* window) override;

  std::vector<std::string> texts;  // every non-empty text shown
  std::vector<double> values;
  bool visible = false;
  int hides = 0;
};

// What the neighbours above the engine were asked.
struct NeighbourLog {
  std::vector<std::string> calls;  // "startMeasure", "stopMeasure", "replot c m", "hide", "show", "save 0", ...
  int Count(const std::string& call) const;
};

// The record's speed curve: the last row of Curves, after every channel row, holds the record's Speed
// (near `rpm`) at every sample.
void ExpectSpeedCurve(const CycleRecord& record, double rpm);

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The engine set-up (ScopeBuffer from `buffer`) with inputs 0, 1, ... and module 1, gain 1, offset 0,
  // and a demo source firing in the set-up's order at `rpm`.
  void Configure(int16_t buffer, double rpm = 2000.0, EngineSetup setup = EngineSetup{});
  // Starts a run and switches the engine's timer off again, so that only the test ticks; true when the
  // start had switched it on.
  bool StartRun(const Variant& mode = Variant());
  // One tick of the engine's timer (a queued job, or DoJobs).
  void Tick();
  // Moves the demo's clock on by whole cycles at its speed, then ticks once.
  void TickAfterCycles(double cycles = 1.0);
  double CycleMs() const;

  ScriptedUserInterface& ui() { return prompts_->ui(); }
 public:
  // For the arrangements of parameterised tests.
  DemoSource& demo() { return *demo_; }

 protected:
  TestDemoClock& clock() { return *clock_; }

  std::unique_ptr<ScriptedPrompts> prompts_;
  std::shared_ptr<TestDemoClock> clock_;
  DemoSource* demo_ = nullptr;
  RecordingMessages messages_;
  std::shared_ptr<RecordingProgress> progress_;
  NeighbourLog neighbours_;
  double rpm_ = 2000.0;
};

}  // namespace ignova::test
