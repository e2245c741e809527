// The close procedure and the cycle stepping behind the real main window: its close box, its File menu
// entry, its navigation buttons, its Average check button and the cycle-tool keys.
#include "shell/close_app.h"
#include "shell/cycle_stepping.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace ignova {
namespace {

// Runs the close procedure and the cycle stepping through a real MainWindow, from its close box,
// menu entries and toolbar keys down to recorded hook calls. SetUp resets the shared state,
// installs the window and a scripted user interface, and routes the window's commands to the shell
// functions; these reach hooks that append to calls_ or use recorded_ and current_. A test sets
// its cycle numbers, calls SetMenuState, triggers an action and looks at the outcome. TearDown
// releases the window before it empties the hooks, which refer to the fixture.
class ShellOnTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    StateInputs() = MainStateInputs{};
    // Reads the member at the time of the call, so a test changes the cycle count simply by
    // assigning recorded_.
    StateInputs().cyclesRecorded = [this] { return recorded_; };
    Settings() = ProgramSettings{};
    Program().TachyxActive = false;
    Program().DataUnsaved = false;
    Program().DisplaysRefreshed = true;
    InitDefaultTexts();
    window_ = InstallMainWindow();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // Ownership moves to the installed interface on the next line; this plain pointer stays for
    // setting answers and reading messages, and is good until another interface is installed.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));

    // As the application wires them.
    MainCommandHooks& c = MainCommands();
    c.closeApp = [] { return CloseApp(); };
    c.firstCycle = [] { FirstCycle(); };
    c.lastCycle = [] { LastCycle(); };
    c.previousCycle = [](int16_t step) { PreviousCycle(step); };
    c.nextCycle = [](int16_t step) { NextCycle(step); };
    c.toggleCycleAverage = [](bool fromToolbar) { ToggleCycleAverage(fromToolbar); };

    ShellHooks& h = ShellHook();
    h = ShellHooks{};
    h.saveData = [this](bool isSetup, bool isAutosave) {
      // isSetup alone picks the word: true gives "autosave", false gives "store", whatever
      // isAutosave says.
      calls_.push_back(isSetup ? "autosave" : "store");
    };
    h.endProcess = [this] { calls_.push_back("endProcess"); };
    h.currentCycle = [this] { return current_; };
    h.setCurrentCycle = [this](int32_t c) { current_ = c; };
    // The buffer number of the average view: while the average is on, the plot is asked for 100
    // instead of the current cycle.
    h.scopeBuffer = [] { return 100; };
    h.rePlotData = [this](int32_t c) { calls_.push_back("RePlotData(" + std::to_string(c) + ")"); };

    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
  }
  void TearDown() override {
    ReleaseMainWindow();
    MainCommands() = MainCommandHooks{};
    ShellHook() = ShellHooks{};
    StateInputs() = MainStateInputs{};
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
  }

  // Brings about the state in which closing asks whether to store: recorded cycles, and data
  // flagged as unsaved.
  void IdleWithUnsavedCycles() {
    recorded_ = 40;
    SetMenuState(true, false);
    Program().DataUnsaved = true;
  }

  test::TempProgramFolder folder_;
  MainWindow* window_ = nullptr;
  ScriptedUserInterface* ui_ = nullptr;
  std::vector<std::string> calls_;
  int32_t recorded_ = 0;
  int32_t current_ = 0;
};

TEST_F(ShellOnTheWindow, CancellingTheStoreQuestionAtTheCloseBoxKeepsTheWindowOpen) {
  IdleWithUnsavedCycles();
  // Cancel makes close() return false before a save or end hook has run, so calls_ stays empty.
  ui_->answers = {MsgCancel};

  EXPECT_FALSE(window_->close());

  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(ui_->messages.size(), 1U);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(TheMainWindow(), window_);
}

TEST_F(ShellOnTheWindow, NoAtTheCloseBoxClosesTheWindowAndEndsTheProcessOnce) {
  IdleWithUnsavedCycles();
  // No skips storing the data, yet the setup is still autosaved before the process ends:
  // "autosave" appears and "store" does not.
  ui_->answers = {MsgNo};

  EXPECT_TRUE(window_->close());

  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(calls_, (std::vector<std::string>{"autosave", "endProcess"}));
}

TEST_F(ShellOnTheWindow, TheFileMenusCloseEntryRunsTheCloseAndUnloadsTheWindow) {
  window_->MenuAction("m_End", 0)->trigger();
  // Gives a close that was left to the event loop the chance to take place before the checks.
  QApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(calls_, (std::vector<std::string>{"autosave", "endProcess"}));
}

TEST_F(ShellOnTheWindow, TheNavigationButtonsAndKeysStepThroughTheBuffer) {
  recorded_ = 30;
  current_ = 25;
  SetMenuState(true, false);

  window_->ToolbarAction("Vor")->trigger();
  EXPECT_EQ(current_, 26);
  // Ten steps on from 26 would be 36; the step is held at the last cycle, 30.
  window_->MenuAction("m_next10", 0)->trigger();  // Shift+F12
  EXPECT_EQ(current_, 30);
  EXPECT_FALSE(window_->ToolbarAction("Vor")->isEnabled());
  EXPECT_FALSE(window_->ToolbarAction("Letzter")->isEnabled());
  window_->ToolbarAction("Vor")->trigger();  // disabled: nothing happens
  window_->MenuAction("m_nextcycle", 0)->trigger();
  EXPECT_EQ(current_, 30);

  window_->MenuAction("m_firstcycle", 0)->trigger();  // Ctrl+F11
  EXPECT_EQ(current_, 0);
  window_->ToolbarAction("Zurück")->trigger();
  EXPECT_FALSE(window_->ToolbarAction("Erster")->isEnabled());
  window_->MenuAction("m_lastcycle", 0)->trigger();
  EXPECT_EQ(current_, 30);
  EXPECT_EQ(calls_.back(), "RePlotData(30)");
}

TEST_F(ShellOnTheWindow, TheAverageCheckButtonAndCtrlAToggleTheAverageView) {
  recorded_ = 30;
  current_ = 12;
  SetMenuState(true, false);
  QAction* average = window_->ToolbarAction("Average");
  ASSERT_TRUE(average->isCheckable());

  average->trigger();  // the button changes its own value first
  EXPECT_TRUE(AveragePressed());
  EXPECT_EQ(calls_.back(), "RePlotData(100)");
  EXPECT_FALSE(window_->ToolbarAction("Erster")->isEnabled());

  // The menu route passes fromToolbar as false, so the toggle has to flip the button itself,
  // whereas a press on the button has flipped it already. Either way the button and the view must
  // agree afterwards.
  window_->MenuAction("m_averagecylce", 0)->trigger();  // Ctrl+A flips the button
  EXPECT_FALSE(AveragePressed());
  EXPECT_FALSE(average->isChecked());
  // The average view left current_ alone, so switching it off draws cycle 12 again.
  EXPECT_EQ(calls_.back(), "RePlotData(12)");
  EXPECT_TRUE(window_->ToolbarAction("Erster")->isEnabled());
  EXPECT_EQ(current_, 12);
}

}  // namespace
}  // namespace ignova
