// The whole program in the test process: wired as main() wires it, started through Main() in a fresh
// program folder, with a scripted user in place of the message boxes and file dialogs and the demo source
// on a test clock in place of the acquisition hardware, so that every run is deterministic.
#pragma once

#include "platform/norn/demo_clock.h"
#include "platform/norn/demo_settings.h"
#include "platform/norn/demo_source.h"
#include "shell/prompt.h"
#include "shell/startup.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCustomPlot;

namespace ignova {
class DisplayWindow;
class GraphModel;
struct GraphPlot;
}  // namespace ignova

namespace ignova::test {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the key into "Ignova.ini" of the program folder (before start-up reads it).
  void SetProgramIni(const std::string& section, const std::string& key, const std::string& value);

  // Wires the program as main() does and runs start-up. The user interface the main window installs is
  // replaced by the scripted one again.
  StartupOutcome StartProgram();
  // What the process end and the event loop's end do after a close: the engine, the display windows and
  // the main window go, the hooks are emptied.
  void EndProgram();

  // A run started through the main window's command; the engine's timer is switched off again so that
  // only the test ticks. True when the start had switched it on.
  bool StartRun(std::optional<int16_t> mode = std::nullopt);
  // Moves the demo's clock on by one engine cycle, then runs one tick of the engine.
  void TickOneCycle();
  // Ticks, one engine cycle apart, until `cycles` more cycles were taken (at most about twice as many
  // ticks: the driver may have no new cycle at the first).
  void TakeCycles(int32_t cycles);
  // One tick without moving the clock.
  void Tick();
  // The user's stop (the Stop button), honoured at the next tick.
  void StopRun();
  double CycleMs() const;
  // Runs the event loop (the engine's timer, the paint timer) until `done` answers true or `timeoutMs`
  // of real time have passed; true when it was done.
  static bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000);

  // A diagram added through the main window's command and then set up as the display-settings dialog
  // would leave it: window type `windowType`, one channel per (channel, result kind).
  int32_t AddDiagram(int16_t windowType, const std::vector<std::pair<int16_t, int16_t>>& channels);

  // The code whose result name is `name` ("IMEP_", "Max_").
  static int16_t ResultCode(const std::string& name);

  // The open window of layout record `index` and one of its plots by name.
  static DisplayWindow* Window(int32_t index);
  static const GraphPlot& Plot(int32_t index, const std::string& name);
  // The QCustomPlot of the window's graph control "CWGraph1".
  static QCustomPlot* PlotWidget(int32_t index);
  // The data of the QCustomPlot graph named `name` after the pending paints were flushed.
  static std::vector<double> DrawnValues(int32_t index, const std::string& name, bool keys);

  // Row `row` of record `cycle`'s measured curves.
  static std::vector<double> CurveRow(int32_t cycle, int32_t row);

  ScriptedUserInterface& user() { return *user_; }
  DemoSource& demo();
  TestDemoClock& clock() { return *clock_; }
  const std::filesystem::path& programFolder() const { return folder_->path(); }

  DemoSourceSettings demoSettings_;
  bool demoFollowsSetUp_ = false;  // the program's own demo source, which fires as the set-up says
  std::vector<std::string> endRequests_;  // one entry per requested process end

 private:
  std::unique_ptr<TempProgramFolder> folder_;
  std::shared_ptr<ScriptedUserInterface> user_;
  std::shared_ptr<TestDemoClock> clock_;
  DemoSource* demo_ = nullptr;
  bool running_ = false;
};

}  // namespace ignova::test
