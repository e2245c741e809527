// Program close: the order of its steps, the store question with its three answers, a save that is
// cancelled or fails, the conditions of the autosave, display, clock-module and link steps, and failing
// steps that are passed over.
#include "shell/close_app.h"

#include "shell/about_info.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"
#include "shell/errors.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ignova {
namespace {

// Brings the program-wide state to an idle start and replaces the shell hooks by recorders. Each
// step of the close adds its name to calls_, and the tests compare that list or positions in it.
// Questions go to a scripted interface, whose answers a test lays down before it calls CloseApp.
class CloseAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMainControls(nullptr);
    StateInputs() = MainStateInputs{};
    Settings() = ProgramSettings{};
    Program().DataUnsaved = false;
    // Set, because a close without an earlier refresh rebuilds the displays, and initLayouts would
    // then turn up in the step lists.
    Program().DisplaysRefreshed = true;
    Program().TachyxActive = false;
    InitDefaultTexts();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // InstallUserInterface takes over the object; the plain pointer is kept to set answers and
    // read messages, and must be renewed when a test installs another interface.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    RecordAllSteps();
  }
  // The recorders capture the fixture, so they have to be replaced before it is destroyed.
  void TearDown() override {
    ShellHook() = ShellHooks{};
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    InstallMainControls(nullptr);
  }

  void RecordAllSteps() {
    ShellHooks& h = ShellHook();
    h = ShellHooks{};
    h.stopScope = [this](int16_t mode) {
      calls_.push_back("stopScope(" + std::to_string(mode) + ")");
      // As the engine does at the end of a run: back to idle, the recorded cycles keep "SaveData" on.
      SetMenuState(true, false);
    };
    // "saveData(0,0)" is the data file stored through the dialog, "saveData(1,1)" the autosave of
    // the setup.
    h.saveData = [this](bool isSetup, bool isAutosave) {
      calls_.push_back(std::string("saveData(") + (isSetup ? "1" : "0") + "," + (isAutosave ? "1" : "0") + ")");
      // A save counts as done only when DataUnsaved is cleared, so a cancelled dialog is a call
      // that returns with the flag still set. Both switches act on the data file alone and leave
      // the autosave working.
      if (!isSetup && dataSaveStores_) Program().DataUnsaved = false;
      if (!isSetup && dataSaveThrows_) throw std::runtime_error("disk full");
    };
    h.unloadLayouts = [this] { calls_.push_back("unloadLayouts"); };
    h.initLayouts = [this] { calls_.push_back("initLayouts"); };
    h.closeDriver = [this] { calls_.push_back("closeDriver"); };
    h.releaseMessen = [this] { calls_.push_back("releaseMessen"); };
    h.releaseImpEx = [this] { calls_.push_back("releaseImpEx"); };
    h.releasePHost = [this] { calls_.push_back("releasePHost"); };
    h.releaseAnalysisControls = [this] { calls_.push_back("releaseAnalysisControls"); };
    // This is a query and not a step, so it is left out of the recorded calls.
    h.aqLinkActive = [this] { return linkActive_; };
    h.tachyxOff = [this] { calls_.push_back("tachyxOff"); };
    h.unloadAcquisitionWindow = [this] { calls_.push_back("unloadAcquisitionWindow"); };
    h.saveSensors = [this] { calls_.push_back("saveSensors"); };
    h.endProcess = [this] { calls_.push_back("endProcess"); };
  }

  // Idle after a run that recorded cycles not stored yet.
  void UnsavedRunData() {
    // The store question needs two things: "SaveData" enabled, which takes recorded cycles in an
    // idle program, and DataUnsaved set.
    StateInputs().cyclesRecorded = [] { return 50; };
    SetMenuState(true, false);
    Program().DataUnsaved = true;
  }
  // DataUnsaved is left as it is, so a test that wants the store question after the stop has to
  // set it itself.
  void Running() {
    StateInputs().cyclesRecorded = [] { return 50; };
    SetMenuState(false, false);
  }
  // The second argument marks a data file on display, which rules out both the store question and
  // the autosave.
  void AnalysingDataFile() {
    StateInputs().cyclesRecorded = [] { return 50; };
    SetMenuState(true, true);
  }

  bool Called(const std::string& call) const {
    return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
  }
  // A call that was not recorded gets calls_.size(), past every real position. In EXPECT_LT a
  // missing first call therefore fails, but a missing second one passes unless Called is checked
  // too.
  size_t Position(const std::string& call) const {
    return static_cast<size_t>(std::find(calls_.begin(), calls_.end(), call) - calls_.begin());
  }
  std::string LastLogLine() const {
    // Trailing line ends are cut off first, since the text after the final line feed would
    // otherwise be empty. A log of a single line has no line feed left and is returned whole.
    std::string log = folder_.ReadFile("$IGNOVALog.dat");
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    const size_t start = log.find_last_of('\n');
    return start == std::string::npos ? log : log.substr(start + 1);
  }
  size_t Questions() const { return ui_->messages.size(); }

  // Being a member, it is new for each test, so a log that was not written reads as empty text.
  test::TempProgramFolder folder_;
  ScriptedUserInterface* ui_ = nullptr;
  std::vector<std::string> calls_;
  bool dataSaveStores_ = true;
  bool dataSaveThrows_ = false;
  bool linkActive_ = false;
};

TEST_F(CloseAppTest, ActiveRunWithoutUnsavedDataStopsAsksNothingAndRunsEveryStepInOrder) {
  Running();
  // With the clock module and the link both present, each conditional step except initLayouts
  // takes part: tachyxOff and saveSensors need the module, unloadAcquisitionWindow needs the link.
  Program().TachyxActive = true;
  linkActive_ = true;

  // CloseApp can return here because the endProcess hook only records its call.
  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 0U);
  const std::vector<std::string> expected = {
      "stopScope(2)", "unloadLayouts",   "saveData(1,1)", "closeDriver",
      "releaseMessen", "releaseImpEx",   "releasePHost",  "releaseAnalysisControls",
      "tachyxOff",     "unloadAcquisitionWindow", "saveSensors", "endProcess"};
  // The whole list is compared, so an added, missing or moved step fails. The run is stopped
  // first, the setup is saved after the layouts are unloaded, and the process end comes last.
  EXPECT_EQ(calls_, expected);
  EXPECT_FALSE(ui_->busy_);
}

TEST_F(CloseAppTest, TheQuestionIsText7006WithYesNoCancelNoIconAndTheProgramsTitle) {
  UnsavedRunData();
  // No is the shortest way through: it goes on with the close, so the question is asked exactly
  // once.
  ui_->answers = {MsgNo};

  CloseApp();

  ASSERT_EQ(Questions(), 1U);
  const MsgRequest& q = ui_->messages[0];
  EXPECT_EQ(q.text, "Data in cylce buffer are not yet stored. Want to store Data now ?");
  EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(q.icon, MsgIcon::None);
  EXPECT_EQ(q.title, "");
}

TEST_F(CloseAppTest, CancelKeepsTheProgramOpenAndChangesNothing) {
  UnsavedRunData();
  ui_->answers = {MsgCancel};

  EXPECT_FALSE(CloseApp());

  // Cancel has to take effect before the first step. No hook has run, the data still count as
  // unsaved, and nothing about a close is in the log.
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_TRUE(SaveDataEnabled());
  EXPECT_FALSE(ui_->busy_);
  EXPECT_EQ(folder_.ReadFile("$IGNOVALog.dat"), "");
}

TEST_F(CloseAppTest, CancelAfterARunWasStoppedLeavesItStopped) {
  // The run is stopped before the question is asked, so Cancel keeps the program open but cannot
  // bring the run back. The stopScope recorder sets the idle menu state, which is what disables
  // Stop.
  Running();
  StateInputs().cyclesRecorded = [] { return 50; };
  Program().DataUnsaved = true;
  ui_->answers = {MsgCancel};

  EXPECT_FALSE(CloseApp());

  EXPECT_EQ(calls_, std::vector<std::string>{"stopScope(2)"});
  EXPECT_FALSE(StopEnabled());
}

TEST_F(CloseAppTest, NoGoesOnWithoutStoringTheData) {
  UnsavedRunData();
  ui_->answers = {MsgNo};

  EXPECT_TRUE(CloseApp());

  EXPECT_FALSE(Called("saveData(0,0)"));
  // Declining concerns the measured data only; the setup is still saved, and the flag stays set
  // because nothing was stored.
  EXPECT_TRUE(Called("saveData(1,1)"));
  EXPECT_TRUE(Called("endProcess"));
  EXPECT_TRUE(Program().DataUnsaved);
}

TEST_F(CloseAppTest, YesStoresAsADataFileThroughTheDialogBeforeTheAutosave) {
  UnsavedRunData();
  ui_->answers = {MsgYes};

  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 1U);
  ASSERT_TRUE(Called("saveData(0,0)"));
  // The data must be stored while the layouts are still loaded, and the setup is saved only after
  // they are gone.
  EXPECT_LT(Position("saveData(0,0)"), Position("unloadLayouts"));
  EXPECT_LT(Position("unloadLayouts"), Position("saveData(1,1)"));
  EXPECT_FALSE(Program().DataUnsaved);
  EXPECT_TRUE(Called("endProcess"));
}

TEST_F(CloseAppTest, YesWithACancelledSaveAsksAgainSoTheDataAreNotLostSilently) {
  UnsavedRunData();
  dataSaveStores_ = false;  // the user cancels the save dialog
  // Each Yes leads to a save that leaves DataUnsaved set, so the question returns. Yes, Yes, No
  // makes three questions but two saves, and No then lets the close go on.
  ui_->answers = {MsgYes, MsgYes, MsgNo};

  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 3U);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "saveData(0,0)"), 2);
  EXPECT_TRUE(Called("endProcess"));
}

TEST_F(CloseAppTest, YesWithAFailingSaveAsksAgainAndCancelThenKeepsTheProgramOpen) {
  UnsavedRunData();
  dataSaveStores_ = false;
  // The exception must not leave CloseApp. A save that throws is treated like a cancelled one, so
  // the user is asked again and can still back out.
  dataSaveThrows_ = true;
  ui_->answers = {MsgYes, MsgCancel};

  EXPECT_FALSE(CloseApp());

  EXPECT_EQ(Questions(), 2U);
  // The attempted save is the only trace, because Cancel at the second question comes before
  // unloadLayouts.
  EXPECT_EQ(calls_, std::vector<std::string>{"saveData(0,0)"});
  EXPECT_TRUE(Program().DataUnsaved);
}

TEST_F(CloseAppTest, YesWithASaveThatFailsOnceStoresOnTheSecondTryAndCloses) {
  UnsavedRunData();
  dataSaveStores_ = false;
  int tries = 0;
  ShellHook().saveData = [&](bool isSetup, bool) {
    calls_.push_back(isSetup ? "autosave" : "store");
    // Only data saves are counted, not the autosave. The second one clears the flag, which ends
    // the asking after two questions.
    if (!isSetup && ++tries == 2) Program().DataUnsaved = false;
  };
  ui_->answers = {MsgYes, MsgYes};

  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 2U);
  EXPECT_EQ(tries, 2);
  EXPECT_FALSE(Program().DataUnsaved);
  EXPECT_TRUE(Called("autosave"));
}

TEST_F(CloseAppTest, WhileADataFileIsAnalysedNeitherQuestionNorAutosave) {
  AnalysingDataFile();
  // Set on purpose: the flag alone must not bring up the question while a data file is shown.
  Program().DataUnsaved = true;

  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 0U);
  EXPECT_FALSE(Called("saveData(0,0)"));
  EXPECT_FALSE(Called("saveData(1,1)"));
  EXPECT_TRUE(Called("unloadLayouts"));
  EXPECT_TRUE(Called("endProcess"));
}

TEST_F(CloseAppTest, NoQuestionWithoutDataToSaveEvenWhenTheFlagIsSet) {
  // "SaveData" disabled: nothing in the buffer.
  StateInputs().cyclesRecorded = [] { return 0; };
  SetMenuState(true, false);
  Program().DataUnsaved = true;

  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 0U);
}

TEST_F(CloseAppTest, DisplaysAreRebuiltOnlyWhenNoRefreshHappenedSinceStartUp) {
  // Without an earlier refresh the displays are rebuilt once, after the autosave and before the
  // driver is closed.
  Program().DisplaysRefreshed = false;
  EXPECT_TRUE(CloseApp());
  ASSERT_TRUE(Called("initLayouts"));
  EXPECT_LT(Position("saveData(1,1)"), Position("initLayouts"));
  EXPECT_LT(Position("initLayouts"), Position("closeDriver"));

  // The fixture's endProcess returns, so a second close can run in the same test; the list is
  // emptied so that it shows that close alone.
  calls_.clear();
  Program().DisplaysRefreshed = true;
  EXPECT_TRUE(CloseApp());
  EXPECT_FALSE(Called("initLayouts"));
}

TEST_F(CloseAppTest, WithoutAClockModuleSensorsIniIsNotWrittenAndTheModuleNotSwitchedOff) {
  Program().TachyxActive = false;
  // The link alone brings in only the acquisition window; switching the module off and writing the
  // sensors depend on TachyxActive.
  linkActive_ = true;

  EXPECT_TRUE(CloseApp());

  EXPECT_FALSE(Called("tachyxOff"));
  EXPECT_FALSE(Called("saveSensors"));
  EXPECT_TRUE(Called("unloadAcquisitionWindow"));
}

TEST_F(CloseAppTest, WithoutTheLinkTheAcquisitionWindowIsLeftAlone) {
  Program().TachyxActive = true;
  linkActive_ = false;

  EXPECT_TRUE(CloseApp());

  EXPECT_TRUE(Called("tachyxOff"));
  EXPECT_FALSE(Called("unloadAcquisitionWindow"));
  EXPECT_TRUE(Called("saveSensors"));
}

TEST_F(CloseAppTest, TheLogEndsWithProgramCloseFromCloseApp) {
  EXPECT_TRUE(CloseApp());

  // Only the last line is examined, so nothing may be logged after the closing entry.
  const std::string line = LastLogLine();
  EXPECT_NE(line.find("CloseApp"), std::string::npos) << line;
  EXPECT_NE(line.find("program close"), std::string::npos) << line;
  EXPECT_NE(line.find("-1"), std::string::npos) << line;
}

TEST_F(CloseAppTest, FailingStepsArePassedOverSilentlyAndTheCloseRunsToItsEnd) {
  Running();
  Program().TachyxActive = true;
  linkActive_ = true;
  ShellHooks& h = ShellHook();
  // The lambda takes no arguments, so hooks that have parameters need a wrapper around it.
  const auto fail = [] { throw std::runtime_error("gone"); };
  h.stopScope = [fail](int16_t) { fail(); };
  h.unloadLayouts = fail;
  h.saveData = [fail](bool, bool) { fail(); };
  h.closeDriver = fail;
  h.releaseMessen = fail;
  h.releaseImpEx = fail;
  h.releasePHost = fail;
  h.releaseAnalysisControls = fail;
  h.tachyxOff = fail;
  // The return type has to be spelled out, since a body that only throws is deduced as void and
  // does not fit a hook returning bool. A failed query counts as no link, so
  // unloadAcquisitionWindow, which would still record, stays out of the list.
  h.aqLinkActive = []() -> bool { throw std::runtime_error("no link object"); };
  h.saveSensors = [this] { calls_.push_back("saveSensors"); };

  EXPECT_TRUE(CloseApp());

  EXPECT_EQ(Questions(), 0U);  // no error box either
  // The failing hooks throw without recording, so only the two that still record appear. Each
  // failure must be caught on its own, or the steps behind it would be skipped.
  EXPECT_EQ(calls_, (std::vector<std::string>{"saveSensors", "endProcess"}));
  EXPECT_NE(LastLogLine().find("program close"), std::string::npos);
}

TEST_F(CloseAppTest, TheAboutInformationAndTheProgressViewAreReleased) {
  // A name other than the default makes the release visible, as the close has to put the default
  // back.
  AboutInfo().AppName = "Ignova";
  EXPECT_TRUE(CloseApp());
  EXPECT_EQ(AboutInfo().AppName, AboutInfoValues{}.AppName);
}

TEST_F(CloseAppTest, ACloseRequestedWhileACloseRunsIsRefusedAndLeavesTheFirstToFinish) {
  UnsavedRunData();
  // Starts as true, so the check below also fails if the nested close was never tried.
  bool inner = true;
  ShellHook().saveData = [&](bool isSetup, bool) {
    // The save dialog lets messages run: the user clicks the close box again.
    if (!isSetup) inner = CloseApp();
    Program().DataUnsaved = false;
  };
  ui_->answers = {MsgYes};

  EXPECT_TRUE(CloseApp());

  EXPECT_FALSE(inner);
  // The nested call is turned away before it asks anything, and the process end is reached once,
  // by the outer close.
  EXPECT_EQ(Questions(), 1U);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "endProcess"), 1);
}

}  // namespace
}  // namespace ignova

namespace ignova {
namespace {

// The close with nobody to answer. Each case runs in a child process: the close ends the process, and
// the program-wide "closing" state must not reach the other cases.
class UnattendedCloseTest : public CloseAppTest {
 protected:
  void SetUp() override {
    // Must come first, because the base replaces all the hooks and would drop the one added below.
    CloseAppTest::SetUp();
    ShellHook().saveUnsavedCycles = [this] {
      calls_.push_back("saveUnsavedCycles");
      Program().DataUnsaved = false;
    };
  }
  // Runs `body` in a child whose process end is caught: `ended` holds the exit code asked for.
  bool InChild(const std::function<void()>& body) {
    // The child has its own memory, so what it writes to calls_ and ended_ does not reach the
    // parent. The expectations therefore belong inside the body, and the test learns only whether
    // the child passed.
    return test::PassesInChildProcess(
        [&] {
          SetProgramTerminator([this](int code) {
            // The code is noted before the exception is thrown, so it is still there after
            // unwinding.
            ended_ = code;
            throw std::runtime_error("ended");
          });
          try {
            body();
          } catch (const std::runtime_error&) {
          }
        },
        {});
  }
  // Stays empty until an end is asked for, which keeps "not ended" apart from exit code 0.
  std::optional<int> ended_;
};

TEST_F(UnattendedCloseTest, ARunWithUnsavedCyclesIsStoppedRescuedAndClosedWithoutAQuestion) {
  EXPECT_TRUE(InChild([&] {
    Running();
    Program().DataUnsaved = true;
    Program().TachyxActive = true;
    CloseAppUnattended();
    EXPECT_EQ(Questions(), 0U);
    EXPECT_EQ(ended_, 0);
    // The order is that of the close with a user, with saveUnsavedCycles in place of the question.
    // There is no unloadAcquisitionWindow because the link is off, and no endProcess because this
    // close ends through the terminator.
    EXPECT_EQ(calls_, (std::vector<std::string>{"stopScope(2)", "saveUnsavedCycles", "unloadLayouts", "saveData(1,1)",
                                                "closeDriver", "releaseMessen", "releaseImpEx", "releasePHost",
                                                "releaseAnalysisControls", "tachyxOff", "saveSensors"}));
    EXPECT_NE(LastLogLine().find("program close"), std::string::npos);
    EXPECT_TRUE(ProgramClosing());
  }));
}

TEST_F(UnattendedCloseTest, NothingIsRescuedWithoutUnsavedCyclesOrWhileADataFileIsShown) {
  EXPECT_TRUE(InChild([&] {
    AnalysingDataFile();
    // As with a user present, the flag does not count while a data file is shown: neither the
    // cycles nor the setup are written.
    Program().DataUnsaved = true;
    CloseAppUnattended();
    EXPECT_FALSE(Called("saveUnsavedCycles"));
    EXPECT_FALSE(Called("saveData(1,1)"));
    EXPECT_EQ(ended_, 0);
  }));
}

TEST_F(UnattendedCloseTest, AMessageOnTheWayGoesToTheLogAndGetsTheAnswerThatChangesNothing) {
  EXPECT_TRUE(InChild([&] {
    std::vector<MsgAnswer> answers;
    // The autosave calls this hook, so the messages and the file dialog come up in the middle of
    // the close, with nobody there to answer.
    ShellHook().saveData = [&](bool, bool) {
      answers.push_back(MsgBox("Can't create file\r( x.cap )", MsgButtons::Ok));
      answers.push_back(MsgBox("Retry?", MsgButtons::AbortRetryIgnore));
      answers.push_back(MsgBox("Store?", MsgButtons::YesNoCancel));
      answers.push_back(MsgBox("Sure?", MsgButtons::YesNo));
      EXPECT_EQ(UI().ChooseFile(FileDialogRequest{}), std::nullopt);
    };
    CloseAppUnattended();
    EXPECT_EQ(Questions(), 0U);
    // The answers follow the order of the boxes above, and none of them agrees to anything. Retry
    // in particular could bring the same box back without end.
    EXPECT_EQ(answers, (std::vector<MsgAnswer>{MsgOk, MsgAbort, MsgCancel, MsgNo}));
    EXPECT_TRUE(ui_->fileRequests.empty());
    const std::string log = folder_.ReadFile("$IGNOVALog.dat");
    // The carriage return in the message becomes a blank, which keeps the log entry on one line.
    EXPECT_NE(log.find("Can't create file ( x.cap )"), std::string::npos);
    EXPECT_NE(log.find("Unattended"), std::string::npos);
  }));
}

// The request comes while the user's close waits for its question: the unattended close takes over and
// the waiting one never goes on.
TEST_F(UnattendedCloseTest, ARequestDuringTheCloseQuestionTakesOver) {
  class SignalDuringQuestion : public ScriptedUserInterface {
   public:
    MsgAnswer ShowMessage(const MsgRequest& request) override {
      // The base class records the request, which is what Questions() counts afterwards.
      ScriptedUserInterface::ShowMessage(request);
      CloseAppUnattended();
      // Yes would store through the dialog if the waiting close went on, so the check that
      // "saveData(0,0)" was not called depends on this answer.
      return MsgYes;
    }
  };
  EXPECT_TRUE(InChild([&] {
    auto ui = std::make_unique<SignalDuringQuestion>();
    // Has to follow the new interface, because Questions() reads its messages through this
    // pointer.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    UnsavedRunData();
    CloseApp();
    EXPECT_EQ(ended_, 0);
    EXPECT_EQ(Questions(), 1U);
    EXPECT_TRUE(Called("saveUnsavedCycles"));
    EXPECT_FALSE(Called("saveData(0,0)"));
    // The unattended close runs the steps once. The waiting one must not repeat them, nor reach
    // its own endProcess.
    EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "unloadLayouts"), 1);
    EXPECT_FALSE(Called("endProcess"));
  }));
}

TEST_F(UnattendedCloseTest, WithoutADisplayTheFilesAreWrittenAndNoWindowIsTouched) {
  EXPECT_TRUE(InChild([&] {
    UnsavedRunData();
    // The link is on and no refresh has happened, so an ordinary close would run both
    // unloadAcquisitionWindow and initLayouts. Their absence below is due to the missing display
    // alone.
    linkActive_ = true;
    Program().DisplaysRefreshed = false;
    CloseAppWithoutDisplay();
    EXPECT_FALSE(ended_.has_value()) << "the platform is ending the process already";
    EXPECT_TRUE(Called("saveUnsavedCycles"));
    EXPECT_TRUE(Called("saveData(1,1)"));
    EXPECT_FALSE(Called("unloadLayouts"));
    EXPECT_FALSE(Called("initLayouts"));
    EXPECT_FALSE(Called("unloadAcquisitionWindow"));
    EXPECT_NE(LastLogLine().find("program close"), std::string::npos);
  }));
}

// The display goes in the middle of a step of a close that is under way (the step let messages run, or
// talked to the display): its handler goes on with the steps that have not begun, without windows, so
// the files are written and "program close" is logged before the process ends; no step runs twice.
TEST_F(UnattendedCloseTest, ADisplayLossInsideAStepGoesOnWithTheStepsNotBegunAndRepeatsNone) {
  // The step in which the display is lost, whether the close is the user's or the unattended one,
  // and the complete list of calls expected.
  struct Case {
    const char* interruptedStep;
    bool asking;
    std::vector<std::string> calls;
  };
  // In both rows the remaining steps stand between the interrupted step and its "back in" entry,
  // so the nested close has done them all. The first row has no saveUnsavedCycles because the user
  // answered No; the second has no unloadLayouts because that step had not begun and touches
  // windows.
  const std::vector<Case> cases = {
      {"unloadLayouts", true,
       {"unloadLayouts", "saveData(1,1)", "closeDriver", "releaseMessen", "releaseImpEx", "releasePHost",
        "releaseAnalysisControls", "tachyxOff", "saveSensors", "back in unloadLayouts", "endProcess"}},
      {"stopScope(2)", false,
       {"stopScope(2)", "saveUnsavedCycles", "saveData(1,1)", "closeDriver", "releaseMessen", "releaseImpEx",
        "releasePHost", "releaseAnalysisControls", "tachyxOff", "saveSensors", "back in stopScope(2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interruptedStep);
    EXPECT_TRUE(InChild([&] {
      Program().TachyxActive = true;
      linkActive_ = true;
      ShellHooks& h = ShellHook();
      const std::string step = c.interruptedStep;
      // Takes the place of the interrupted step: it records its start, lets the display go while
      // it is still running, and marks the return to the outer close.
      const auto lost = [this, step] {
        calls_.push_back(step);
        CloseAppWithoutDisplay();
        calls_.push_back("back in " + step);
      };
      if (c.asking) {
        UnsavedRunData();
        ui_->answers = {MsgNo};
        h.unloadLayouts = lost;
        EXPECT_TRUE(CloseApp());
      } else {
        Running();
        Program().DataUnsaved = true;
        h.stopScope = [lost](int16_t) {
          lost();
          // The menu turns idle only after the nested close is through, so the cycles have to be
          // rescued while the state still shows a run.
          SetMenuState(true, false);
        };
        CloseAppUnattended();
        EXPECT_EQ(ended_, 0);
      }
      EXPECT_EQ(calls_, c.calls);
      const std::string log = folder_.ReadFile("$IGNOVALog.dat");
      const size_t first = log.find("program close");
      EXPECT_NE(first, std::string::npos);
      // The nested close has already written the entry, so the outer one must not add its own when
      // it goes on.
      EXPECT_EQ(log.find("program close", first + 1), std::string::npos) << "logged twice";
    }));
  }
}

}  // namespace
}  // namespace ignova
