// The shell's job queue and data grids as the program wires them: a queued display-properties request
// reaches the display-settings dialog, and the grids' channel list follows the hardware found.
#include "app/wiring.h"
#include "display/display_hooks.h"
#include "engine/run_hooks.h"
#include "shell/call_stack.h"
#include "shell/shell_hooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova {
namespace {

struct SettingsCall {
  int16_t index;
  int16_t mode;
  bool isNew;
  std::string fileName;
  bool operator==(const SettingsCall&) const = default;
};

class ShellWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    app::WireShell();
    DisplayHook().graphSettings = [this](int16_t index, int16_t mode, bool isNew, const std::string& fileName) {
      calls.push_back({index, mode, isNew, fileName});
      return false;
    };
  }
  void TearDown() override {
    CallStack().Clear();
    ShellHook() = ShellHooks{};
    DisplayHook() = DisplayHooks{};
    RunHook() = RunHooks{};
  }

  // The queue's timer fires from the message loop.
  void RunQueuedJob() {
    CallStack().DoStackJobs();
    QElapsedTimer waited;
    waited.start();
    while (calls.empty() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  std::vector<SettingsCall> calls;
};

TEST_F(ShellWiring, AQueuedRequestOpensTheDisplaySettingsForItsWindowAndKind) {
  CallStack().AddToList(kDisplayPropertyTable, "3");
  RunQueuedJob();
  EXPECT_EQ(calls, (std::vector<SettingsCall>{{3, 2, false, "c:\\dummy.asc"}}));

  calls.clear();
  CallStack().AddToList(kDisplayPropertyScope, "0");
  RunQueuedJob();
  EXPECT_EQ(calls, (std::vector<SettingsCall>{{0, 1, false, "c:\\dummy.asc"}}));
}

TEST_F(ShellWiring, TheGridsChannelListFollowsTheHardwareFound) {
  RunHook().hardware = [] {
    HardwareDescription hw;
    hw.channels = 16;
    return hw;
  };
  EXPECT_EQ(ShellHook().hardwareChannels(), 16);
}

}  // namespace
}  // namespace ignova
