// The main window's logic without a display: menu state over the headless controls, status-bar texts,
// the commands' own guards and steps, the message and performance entry points.
#include "command_routes.h"
#include "menu_state_cases.h"
#include "recording_hooks.h"

#include "shell/utilities.h"
#include "shell/errors.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/status_bar.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace ignova {
namespace {

// Base fixture for the tests that run without a display. The controls, state inputs, settings and
// program record are process-wide, so SetUp puts them back before each test. The helpers below
// then bring the menu into one of its three states.
class MainLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no window installed, the control calls work on the headless controls, which is what the
    // tests read back.
    InstallMainControls(nullptr);
    // Assigning a new struct also drops functions an earlier test stored here. Some of those
    // capture that test's locals by reference and must not be called after it has ended.
    StateInputs() = MainStateInputs{};
    Settings() = ProgramSettings{};
    Program().TachyxActive = false;
    Program().WindowEndInclusive = 0;
    InitDefaultTexts();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // The plain pointer is taken before the move gives ownership away. It serves to script answers
    // and read messages, and holds only while this interface stays installed.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    hooks_.Install();
  }
  // Replaces the scripted interface, so unused answers and recorded messages do not outlast the
  // test. ui_ must not be used after this.
  void TearDown() override { InstallUserInterface(std::make_unique<ScriptedUserInterface>()); }

  // The state after a data file was loaded, or after a run with `cycles` recorded.
  void Analysis() { SetMenuState(true, true); }
  // The count is installed before SetMenuState because the menu state depends on it: with 20
  // cycles saving is enabled, with none it is not.
  void IdleWithCycles(int cycles) {
    StateInputs().cyclesRecorded = [cycles] { return cycles; };
    SetMenuState(true, false);
  }
  // Neither idle nor analysis means a run in progress. This sets the menu state and starts
  // nothing, so the hook record stays empty.
  void Running() { SetMenuState(false, false); }

  // Declared first, so the folder exists before the other members are built and is destroyed after
  // them.
  test::TempProgramFolder folder_;
  test::HookRecorder hooks_;
  ScriptedUserInterface* ui_ = nullptr;
};

// ---- controls ---------------------------------------------------------------------------------------

TEST_F(MainLogic, HeadlessControlsStartInTheDesignState) {
  EXPECT_TRUE(StartEnabled());
  EXPECT_FALSE(StopEnabled());
  EXPECT_FALSE(ReturnEnabled());
  EXPECT_FALSE(SaveDataEnabled());
  EXPECT_FALSE(AveragePressed());
  EXPECT_FALSE(Controls().ButtonVisible("SCHENK_MODE"));
  EXPECT_FALSE(Controls().MenuVisible("mnudbmru", 3));
  EXPECT_FALSE(Controls().MenuVisible("m_Trennlinie_Data"));
  EXPECT_EQ(Controls().Title(), "Ignova Init ...");
  EXPECT_EQ(Controls().ButtonToolTip("Erster"), "First cycle CTRL+F11");
  EXPECT_EQ(Controls().ButtonToolTip("ZEL_Compare"), "ZEL Dateien vergleichen");
  // Tooltips made of menu captions show no access-key marks.
  EXPECT_EQ(Controls().ButtonToolTip("ParameterLaden"), "Load parameters");
  EXPECT_EQ(Controls().ButtonToolTip("Diagramm"), "New Diagram");
}

// A single mark is dropped, also at the end of the text, while a doubled one leaves one mark. In
// "Save && &close" the pair becomes "&" and the mark before "close" goes, which gives "Save &
// close".
TEST(AccessKeys, AreRemovedFromCaptionsAndADoubledMarkStays) {
  EXPECT_EQ(WithoutAccessKeys("L&oad parameters"), "Load parameters");
  EXPECT_EQ(WithoutAccessKeys("Save && &close"), "Save & close");
  EXPECT_EQ(WithoutAccessKeys("trailing&"), "trailing");
  EXPECT_EQ(WithoutAccessKeys("plain"), "plain");
}

// A misspelt name or an index out of range must raise an error, not be ignored. Index 3 of
// "mnudbmru" exists and 4 does not; the panels used here run from 1 to 7, so 8 is refused.
TEST_F(MainLogic, UnknownControlsRaiseElementNotFound) {
  try {
    Controls().SetButtonEnabled("Starts", false);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), kElementNotFound);
  }
  EXPECT_THROW(Controls().MenuEnabled("mnudbmru", 4), Error);
  EXPECT_THROW(Controls().SetPanelText(8, "x"), Error);
  EXPECT_THROW(Controls().ButtonMenuEnabled("SCHENK_MODE", "cont"), Error);  // keys compared exactly
}

TEST_F(MainLogic, CaptionCallsGoToTheInstalledHandler) {
  // Called before any handler is set here: the text is dropped without an error.
  UpdateMainCaption("ignored without a handler");
  std::string seen;
  SetMainCaptionHandler([&seen](const std::string& text) { seen = text; });
  UpdateMainCaption("Datafile loaded : x.cad");
  // The handler holds a reference to the local `seen`, so it is removed before that variable goes
  // out of scope.
  SetMainCaptionHandler(nullptr);
  EXPECT_EQ(seen, "Datafile loaded : x.cad");
}

// ---- menu state -------------------------------------------------------------------------------------

TEST_F(MainLogic, MenuStateFollowsTheIdleAnalysisAndRunColumns) { test::CheckStateTable(Controls()); }

// Start needs idle without analysis, Return needs idle with analysis, and during a run both are
// off. At most one of the two is therefore enabled.
TEST_F(MainLogic, StartAndReturnTellTheThreeProgramStates) {
  struct Case {
    bool idle, analysis, start, ret;
  };
  for (const Case& c : {Case{true, false, true, false}, Case{true, true, false, true}, Case{false, false, false, false}}) {
    SetMenuState(c.idle, c.analysis);
    EXPECT_EQ(StartEnabled(), c.start);
    EXPECT_EQ(ReturnEnabled(), c.ret);
  }
}

// ---- status bar -------------------------------------------------------------------------------------

class MainStatusBar : public MainLogic {
 protected:
  // The base SetUp has to run first, since it resets the settings and inputs that are filled here.
  // The "old1" to "old7" texts mark the panels: one that still shows its mark was not written by
  // UpdateStatusBar.
  void SetUp() override {
    MainLogic::SetUp();
    Settings().ADType = "SPECTRUM";
    StateInputs().currentCycleResolution = [] { return std::optional<float>(0.5f); };
    StateInputs().minSpeed = [](int16_t) { return 96.0f; };
    StateInputs().maxSpeed = [](int16_t) { return 6000.0f; };
    for (int p = 1; p <= 7; ++p) Controls().SetPanelText(p, "old" + std::to_string(p));
  }
  std::string Panel(int p) { return Controls().PanelText(p); }
};

// Panels 1 and 3 keep their marks because UpdateStatusBar does not write them here. Panel 2 gets
// its text because no cycles are recorded.
TEST_F(MainStatusBar, MeasuringShowsSensorResolutionModeAndSpeedRange) {
  UpdateStatusBar();
  EXPECT_EQ(Panel(4), "CDM-Sensor");
  EXPECT_EQ(Panel(5), "0.5 \u00B0");
  EXPECT_EQ(Panel(6), "Measure");
  EXPECT_EQ(Panel(7), "(Spectrum:)  96 -  6000 Rpm");
  EXPECT_EQ(Panel(2), "Cycle buffer empty");
  EXPECT_EQ(Panel(1), "old1");
  EXPECT_EQ(Panel(3), "old3");
  for (int p = 1; p <= 7; ++p) EXPECT_TRUE(Controls().PanelVisible(p));
}

// The type is compared with its letter case, so "spectrum" gets the Demo prefix like an unmatched
// name. Speeds are rounded half to even: 95.5 and 96.5 both give 96. Each number keeps a place for
// its sign, hence two blanks before 100 but one before -5.
TEST_F(MainStatusBar, HardwarePrefixBySpeedAndType) {
  struct Case {
    const char* adType;
    float min, max;
    const char* text;
  };
  for (const Case& c : {Case{"NI", 100, 7200, "(NI:)  100 -  7200 Rpm"}, Case{"NIMX", 95.5f, 96.5f, "(NImx:)  96 -  96 Rpm"},
                        Case{"KORVIN", -5, 0, "(Korvin:) -5 -  0 Rpm"}, Case{"DEMO", 1, 2, "(Demo:)  1 -  2 Rpm"},
                        Case{"spectrum", 1, 2, "(Demo:)  1 -  2 Rpm"}}) {
    Settings().ADType = c.adType;
    // The speed is copied into the function because the function stays installed after the loop
    // and its cases are gone.
    StateInputs().minSpeed = [v = c.min](int16_t) { return v; };
    StateInputs().maxSpeed = [v = c.max](int16_t) { return v; };
    UpdateStatusBar();
    EXPECT_EQ(Panel(7), c.text) << c.adType;
  }
}

// Index 3 gives 3 * 10 = 30 as the lower speed, which shows that the index reaches the query. The
// upper speed still comes from the fixture, which ignores its argument.
TEST_F(MainStatusBar, SpeedRangeIsAskedForTheResolutionIndex) {
  StateInputs().resolutionIndex = [] { return int16_t{3}; };
  StateInputs().minSpeed = [](int16_t index) { return index * 10.0f; };
  UpdateStatusBar();
  EXPECT_EQ(Panel(7), "(Spectrum:)  30 -  6000 Rpm");
}

// Types 0, 1 and 2 have fixed texts, but an active clock module puts the name of the active sensor
// in their place. The type goes back to 0 for that step, so "CDM-Sensor" would appear if the name
// were not used.
TEST_F(MainStatusBar, SensorTextBySensorTypeAndClockModule) {
  StateInputs().sensorType = [] { return 1; };
  UpdateStatusBar();
  EXPECT_EQ(Panel(4), "CA-Sensor");
  StateInputs().sensorType = [] { return 2; };
  UpdateStatusBar();
  EXPECT_EQ(Panel(4), "TRG-Sensor");
  StateInputs().sensorType = [] { return 0; };
  Program().TachyxActive = true;
  StateInputs().activeSensorName = [] { return std::string("60-2 Flywheel"); };
  UpdateStatusBar();
  EXPECT_EQ(Panel(4), "60-2 Flywheel");
  Program().TachyxActive = false;
}

// Panel 7 is emptied, not left alone: its "old7" mark has to be gone.
TEST_F(MainStatusBar, SimulationShowsItsModeAndNoSpeedRange) {
  StateInputs().simulationOn = [] { return 1.0; };
  UpdateStatusBar();
  EXPECT_EQ(Panel(6), "Simulation");
  EXPECT_EQ(Panel(7), "");
}

// The analysis state is decided before the simulation flag, so both rounds give the same panels.
// The sensor text is still written.
TEST_F(MainStatusBar, AnalysisOfADataFileShowsAnalyzeWhateverTheSimulation) {
  Analysis();
  for (const double simulation : {0.0, 1.0}) {
    StateInputs().simulationOn = [simulation] { return simulation; };
    UpdateStatusBar();
    EXPECT_EQ(Panel(6), "Analyze");
    EXPECT_EQ(Panel(7), "");
    EXPECT_EQ(Panel(4), "CDM-Sensor");
  }
}

// Hiding also skips the writing: panels 3 to 7 keep their marks while panel 2 is still updated.
// Turning the setting on again shows them with the next update.
TEST_F(MainStatusBar, WithoutStatusMessagesPanelsThreeToSevenAreHiddenAndKept) {
  Settings().ShowStatusMessages = false;
  UpdateStatusBar();
  for (int p = 3; p <= 7; ++p) {
    EXPECT_FALSE(Controls().PanelVisible(p));
    EXPECT_EQ(Panel(p), "old" + std::to_string(p));
  }
  EXPECT_TRUE(Controls().PanelVisible(1));
  EXPECT_EQ(Panel(2), "Cycle buffer empty");
  Settings().ShowStatusMessages = true;
  UpdateStatusBar();
  for (int p = 3; p <= 7; ++p) EXPECT_TRUE(Controls().PanelVisible(p));
}

// The empty-buffer text is written only when nothing is recorded. With 7 cycles the panel keeps
// the text that other code put there.
TEST_F(MainStatusBar, RecordedCyclesLeavePanelTwoToItsWriters) {
  StateInputs().cyclesRecorded = [] { return 7; };
  UpdateStatusBar();
  EXPECT_EQ(Panel(2), "old2");
}

// An empty optional stands for a missing cycle record. The error comes before panels 4, 6 and 7
// are written, so the caller finds their former texts and not a half-updated bar.
TEST_F(MainStatusBar, NoCycleRecordRaisesToTheCallerAndKeepsTheOtherPanels) {
  StateInputs().currentCycleResolution = [] { return std::optional<float>(); };
  EXPECT_THROW(UpdateStatusBar(), Error);
  EXPECT_EQ(Panel(4), "old4");
  EXPECT_EQ(Panel(6), "old6");
  EXPECT_EQ(Panel(7), "old7");
  // Under a guarded step the failure reaches the central handler; Ignore goes on.
  ui_->answers = {MsgIgnore};
  // GuardedStep catches the error, shows one message and takes the scripted Ignore as its answer.
  // It reports Skipped, so the caller can go on without the step.
  EXPECT_EQ(GuardedStep("ModCommon Test", [] { UpdateStatusBar(); }), StepResult::Skipped);
  ASSERT_EQ(ui_->messages.size(), 1u);
}

// The float 0.1f widened to double would show digits such as 0.10000000149. The shortest digits
// that still identify the float give "0.1", and a whole value shows no decimal point.
TEST_F(MainStatusBar, ResolutionKeepsItsShortestDigits) {
  StateInputs().currentCycleResolution = [] { return std::optional<float>(0.1f); };
  UpdateStatusBar();
  EXPECT_EQ(Panel(5), "0.1 \u00B0");
  StateInputs().currentCycleResolution = [] { return std::optional<float>(2.0f); };
  UpdateStatusBar();
  EXPECT_EQ(Panel(5), "2 \u00B0");
}

// ---- commands ---------------------------------------------------------------------------------------

TEST_F(MainLogic, StreamFromTheToolbarThatFailsKeepsMeasureEnabled) {
  // The toolbar path looks at whether the scope really came on: after a failed start the button
  // stays usable for another try, after a good one it is disabled. The menu path in the next test
  // differs here.
  hooks_.scopeOnAnswer = false;
  EXPECT_TRUE(RunToolbarCommand("Measure"));
  EXPECT_EQ(hooks_.Last(), "startScope(2)");
  EXPECT_TRUE(Controls().ButtonEnabled("Measure"));
  hooks_.scopeOnAnswer = true;
  RunToolbarCommand("Measure");
  EXPECT_FALSE(Controls().ButtonEnabled("Measure"));
}

// Same failed start as from the toolbar, but the menu command disables the button without regard
// to the result.
TEST_F(MainLogic, StreamFromTheMenuDisablesMeasureEvenWhenTheStartFailed) {
  hooks_.scopeOnAnswer = false;
  EXPECT_TRUE(RunMenuCommand("m_Messen"));
  EXPECT_EQ(hooks_.Last(), "startScope(2)");
  EXPECT_FALSE(Controls().ButtonEnabled("Measure"));
}

// During a run no second scope start may happen, so both entries ask the current run to change
// over. The toolbar key is also accepted in capitals.
TEST_F(MainLogic, StreamDuringAScopeRunSwitchesTheRunToStream) {
  Running();
  RunMenuCommand("m_Messen");
  RunToolbarCommand("MEASURE");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"changeToStream", "changeToStream"}));
}

// The command leaves the menu state as it is. Stop stays enabled and Start disabled until
// something else sets the state.
TEST_F(MainLogic, StopOnlyRequestsTheStop) {
  Running();
  RunMenuCommand("m_Stop");
  RunToolbarCommand("Stop");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"requestStop", "requestStop"}));
  EXPECT_TRUE(StopEnabled());
  EXPECT_FALSE(StartEnabled());
}

// The test is whether the first cycle holds data. Without data the command ends silently, with no
// message to the user.
TEST_F(MainLogic, RecalculateNeedsCyclesInTheBuffer) {
  RunMenuCommand("m_ReCalculate");
  EXPECT_TRUE(hooks_.calls.empty());
  EXPECT_TRUE(ui_->messages.empty());
  hooks_.firstCycleHasDataAnswer = true;
  RunMenuCommand("m_ReCalculate");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"recalculate"}));
}

// The result is a variant: whole steps come as int16_t (index 0), half steps as double (index 1).
// With angle 360 and half steps the values go 0, 180, 360, 540 and back to 0 at 720. A value that
// fits no step, such as 90 at angle 360, restarts at 0, while at angle 180 it is a regular half
// step and leads to 180.
TEST(MainPhaseShift, StepsThroughTheCycle) {
  struct Case {
    double from;
    int angle;
    bool half;
    double to;
    bool whole;
  };
  const Case cases[] = {
      {0, 360, true, 180, false},   {180, 360, true, 360, true}, {360, 360, true, 540, false},
      {540, 360, true, 0, true},    {0, 360, false, 360, true},  {360, 360, false, 0, true},
      {90, 360, false, 0, true},    {90, 360, true, 0, true},    {0, 180, true, 90, false},
      {90, 180, true, 180, true},   {180, 180, true, 270, false}, {0, 180, false, 180, true},
  };
  for (const Case& c : cases) {
    const auto next = NextPhaseShift(c.from, c.angle, c.half);
    EXPECT_EQ(next.index() == 0, c.whole) << c.from << " " << c.angle;
    // Both branches convert to double, so one comparison serves either alternative. The line above
    // has already checked which type came back.
    EXPECT_EQ(next.index() == 0 ? std::get<int16_t>(next) : std::get<double>(next), c.to) << c.from;
  }
}

// Each press starts from the value the press before it stored, so four half steps of 180 return to
// 0. The recorded text includes the type, as whole values have to arrive as int16.
TEST_F(MainLogic, PhaseShiftButtonStepsTheStoredShift) {
  Settings().PhaseShiftHalfCycle = true;
  for (int i = 0; i < 4; ++i) RunToolbarCommand("Phasenverschiebung");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"setPhaseShift(double 180)", "setPhaseShift(int16 360)",
                                                    "setPhaseShift(double 540)", "setPhaseShift(int16 0)"}));
}

TEST_F(MainLogic, HardwareCommandHalvesBothEdgeCountingOnBoardsOtherThanKorvin) {
  struct Case {
    const char* adType;
    int sensorType;
    double cdm;
    bool bothEdges;
    double cdmAfter;
    bool bothAfter;
  };
  for (const Case& c : {Case{"SPECTRUM", 0, 720, true, 360, false}, Case{"SPECTRUM", 0, 721, true, 360, false},
                        Case{"NI", 0, 723, true, 362, false}, Case{"KORVIN", 0, 720, true, 720, true},
                        Case{"SPECTRUM", 1, 720, true, 720, true}, Case{"SPECTRUM", 0, 720, false, 720, false}}) {
    Settings().ADType = c.adType;
    StateInputs().sensorType = [t = c.sensorType] { return t; };
    hooks_.cdmPerCycleValue = c.cdm;
    hooks_.cdmBothEdgesValue = c.bothEdges;
    hooks_.calls.clear();
    RunMenuCommand("Hardware");
    EXPECT_EQ(hooks_.cdmPerCycleValue, c.cdmAfter) << c.adType << " " << c.cdm;
    EXPECT_EQ(hooks_.cdmBothEdgesValue, c.bothAfter) << c.adType;
    EXPECT_FALSE(hooks_.Called("showParameterDialog(0,0)"));
  }
}

// The order matters: the change of type is known only after the settings dialog, so the parameter
// dialog follows it.
TEST_F(MainLogic, ChangedHardwareTypeOpensTheParameterDialog) {
  hooks_.hardwareTypeChangedAnswer = true;
  RunMenuCommand("Hardware");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"showHardwareSettings", "showParameterDialog(0,0)"}));
}

// The mapping is not in number order: type 1 takes sensor2 and type 2 takes sensor1. Any other
// type tried here, and a rescan that finds no module, falls back to sensor0.
TEST_F(MainLogic, RescanPicksTheSensorOfTheSensorType) {
  struct Case {
    bool found;
    int sensorType;
    const char* name;
  };
  for (const Case& c : {Case{true, 0, "sensor0"}, Case{true, 1, "sensor2"}, Case{true, 2, "sensor1"},
                        Case{true, 7, "sensor0"}, Case{false, 1, "sensor0"}}) {
    // Cleared in each round because the command does nothing while a clock module is active, and
    // the round before may have found one.
    Program().TachyxActive = false;
    hooks_.tachyxAfterRescan = c.found;
    StateInputs().sensorType = [t = c.sensorType] { return t; };
    hooks_.calls.clear();
    RunMenuCommand("m_TXRead");
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"readActTachyx", std::string("setActiveSensorName(") + c.name + ")",
                                                      "setTxStatusbar"}));
  }
  Program().TachyxActive = false;
}

// Each guard is tried by itself: first a run without a clock module, then the idle state with one
// active.
TEST_F(MainLogic, RescanDoesNothingDuringARunOrWithAClockModuleActive) {
  Running();
  RunMenuCommand("m_TXRead");
  SetMenuState(true, false);
  Program().TachyxActive = true;
  RunMenuCommand("m_TXRead");
  Program().TachyxActive = false;
  EXPECT_TRUE(hooks_.calls.empty());
}

// Panel 3 opens the same dialog as the options command and panel 4 the same as the parameter
// command. Panels 5 and 1 open nothing, so six actions leave four calls.
TEST_F(MainLogic, ClockDialogsAndPanelClicksNeedIdleAndAClockModule) {
  RunMenuCommand("m_TXOptions");
  RunStatusPanelClick(3);
  EXPECT_TRUE(hooks_.calls.empty());
  Program().TachyxActive = true;
  RunMenuCommand("m_TXOptions");
  RunMenuCommand("m_TXParameter");
  RunStatusPanelClick(3);
  RunStatusPanelClick(4);
  RunStatusPanelClick(5);
  RunStatusPanelClick(1);
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"showTxOptions", "showTxSettings", "showTxOptions", "showTxSettings"}));
  hooks_.calls.clear();
  Analysis();  // Start disabled
  RunStatusPanelClick(3);
  RunMenuCommand("m_TXParameter");
  EXPECT_TRUE(hooks_.calls.empty());
  Program().TachyxActive = false;
}

TEST_F(MainLogic, ClearingTheParameterSetAsksFirst) {
  ui_->answers = {MsgNo};
  RunToolbarCommand("ParameterNeu");
  EXPECT_TRUE(hooks_.calls.empty());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Do you really want to delete all Parameters and Graphs ?");
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::YesNo);
}

// With no data present, only the parameter set is renewed. The window end stays 0 and panel 2
// stays empty, which shows that the status bar was not updated.
TEST_F(MainLogic, ClearingTheParameterSetWithoutDataLeavesTheStateAlone) {
  ui_->answers = {MsgYes};
  RunMenuCommand("m_NewParameter");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"newParameterSet"}));
  EXPECT_EQ(Program().WindowEndInclusive, 0);
  EXPECT_EQ(Controls().PanelText(2), "");
}

TEST_F(MainLogic, ClearingTheParameterSetDropsPresentData) {
  IdleWithCycles(20);
  ASSERT_TRUE(SaveDataEnabled());
  hooks_.Install();
  // Feeds the count set by the command back into the state inputs. Otherwise cyclesRecorded would
  // go on answering 20, and the menu state would keep saving enabled. It is set after Install so
  // that this version is the one in force.
  MainCommands().setCyclesRecorded = [](int32_t n) { StateInputs().cyclesRecorded = [n] { return n; }; };
  ui_->answers = {MsgYes};
  RunMenuCommand("m_NewParameter");
  EXPECT_EQ(Program().WindowEndInclusive, 1);
  EXPECT_FALSE(SaveDataEnabled());  // SetMenuState ran with nothing recorded
  EXPECT_EQ(Controls().PanelText(2), "Cycle buffer empty");  // UpdateStatusBar ran
}

// Each entry asks its own question: the toolbar press is answered No and the menu command Yes, so
// one reset is recorded.
TEST_F(MainLogic, ClearingAllGraphsAsksFirst) {
  ui_->answers = {MsgNo, MsgYes};
  RunToolbarCommand("DisplayClearAll");
  RunMenuCommand("m_DelallDisp");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"resetLayouts"}));
  EXPECT_EQ(ui_->messages.at(0).text, "Do you really want to delete all Graphs ?");
}

// Single mode is stored as "1" and continuous mode as "0"; the default "x" would show up if the
// key had not been written. The command accepts "single" in any letter case, but an unknown key
// returns false and leaves the button as it was.
TEST_F(MainLogic, SchenkModeMenuWritesTheRunModeAndRedrawsTheButton) {
  EXPECT_TRUE(RunButtonMenuCommand("SCHENK_MODE", "single"));
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "SchenkTransferMode", "x"), "1");
  EXPECT_EQ(Controls().ButtonPicture("SCHENK_MODE"), 21);
  EXPECT_EQ(Controls().ButtonToolTip("SCHENK_MODE"), "Single RunMode: data are stored");
  EXPECT_TRUE(RunButtonMenuCommand("SCHENK_MODE", "CONT"));
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "SchenkTransferMode", "x"), "0");
  EXPECT_EQ(Controls().ButtonPicture("SCHENK_MODE"), 55);
  EXPECT_EQ(Controls().ButtonToolTip("SCHENK_MODE"), "Continuous RunMode: no data stored");
  EXPECT_FALSE(RunButtonMenuCommand("SCHENK_MODE", "BOTH"));
  EXPECT_EQ(Controls().ButtonPicture("SCHENK_MODE"), 55);
  EXPECT_FALSE(RunToolbarCommand("SCHENK_MODE"));  // pressed on its face
}

// The command polls the dialog's visibility until it is closed. The function answers true twice
// and false the third time, which gives 3 polls. The lock is read anew at each poll, so the final
// value shows that the window was still locked at the last one. The help menu stays enabled
// throughout.
TEST_F(MainLogic, TdcDetectionLocksTheWindowWhileItsDialogIsOpen) {
  int polls = 0;
  bool lockedMeanwhile = false;
  StateInputs().tdcDialogVisible = [&] {
    lockedMeanwhile = !Controls().ToolbarEnabled() && !Controls().MenuEnabled("hm_Datei") &&
                      !Controls().MenuEnabled("hm_Einstellungen") && !Controls().MenuEnabled("hm_Programme") &&
                      !Controls().MenuEnabled("hm_Extras") && !Controls().MenuEnabled("Fenster") &&
                      Controls().MenuEnabled("Hilfe");
    return ++polls < 3;
  };
  RunMenuCommand("OTBestimmung");
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"hideAllLayouts", "showTdcDialog", "showAllLayouts"}));
  EXPECT_TRUE(Controls().ToolbarEnabled());
  for (const char* m : {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"})
    EXPECT_TRUE(Controls().MenuEnabled(m)) << m;
}

// An error from the dialog ends inside the command: it still counts as handled and no message
// appears. The layouts, toolbar and menus have to come back on this path too, or the window would
// stay locked.
TEST_F(MainLogic, TdcDetectionRestoresTheWindowAfterAFailure) {
  MainCommands().showTdcDialog = [] { throw Error(91, "Object variable not set"); };
  EXPECT_TRUE(RunMenuCommand("OTBestimmung"));
  EXPECT_TRUE(hooks_.Called("showAllLayouts"));
  EXPECT_TRUE(Controls().ToolbarEnabled());
  EXPECT_TRUE(Controls().MenuEnabled("hm_Datei"));
  EXPECT_TRUE(ui_->messages.empty());
}

// While the dialog is visible the request is refused before closeApp is called, so the close
// procedure does not begin.
TEST_F(MainLogic, TheMainWindowStaysOpenWhileTheTdcDialogIs) {
  int closes = 0;
  MainCommands().closeApp = [&] {
    ++closes;
    return true;
  };
  StateInputs().tdcDialogVisible = [] { return true; };
  EXPECT_FALSE(RequestMainWindowClose());
  EXPECT_EQ(closes, 0);
  StateInputs().tdcDialogVisible = [] { return false; };
  EXPECT_TRUE(RequestMainWindowClose());
  EXPECT_EQ(closes, 1);
}

// The replaced hook acts as a dialog that changes the setting. The button must therefore be set
// from the setting after the dialog returns, not before.
TEST_F(MainLogic, OptionsShowTheDebugButtonBySettings) {
  MainCommands().showOptions = [] { Settings().TXDebug = true; };
  RunMenuCommand("m_Optionen");
  EXPECT_TRUE(Controls().ButtonVisible("VARNOKS"));
  MainCommands().showOptions = [] { Settings().TXDebug = false; };
  RunMenuCommand("m_Optionen");
  EXPECT_FALSE(Controls().ButtonVisible("VARNOKS"));
}

// An active link sends the rack command to aqRunAsConfig instead of the rack dialog. The port is
// passed on only when the dialog reports a change, so the first visit leaves no
// setAcquisitionComPort call.
TEST_F(MainLogic, RackAndComPortCommandsFollowTheLink) {
  RunMenuCommand("TolvConfig");
  hooks_.aqLinkActiveAnswer = true;
  RunMenuCommand("TolvConfig");
  RunMenuCommand("ComPort");
  hooks_.comPortChangedAnswer = true;
  RunMenuCommand("ComPort");
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"showRackConfig", "aqRunAsConfig", "showComPortDialog",
                                                    "showComPortDialog", "setAcquisitionComPort"}));
}

// The file name comes from the entry's tag, not its caption. The first argument of loadData tells
// the two lists apart: 1 for "mnudbmru", 0 for "mnudbmruData".
TEST_F(MainLogic, RecentFileEntriesLoadTheFileInTheirTag) {
  Controls().SetMenuTag("mnudbmru", "/data/engine.cap", 2);
  Controls().SetMenuTag("mnudbmruData", "/data/run 7.cad", 0);
  RunMenuCommand("mnudbmru", 2);
  RunMenuCommand("mnudbmruData", 0);
  RunMenuCommand("mnudbmruData", 1);  // empty place: nothing
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"loadData(1,/data/engine.cap)", "loadData(0,/data/run 7.cad)"}));
}

// A route passes when its expected call is among those recorded, so a command may make further
// calls. Menu heads and separators are no commands and return false.
TEST_F(MainLogic, EveryMenuCommandReachesItsOperation) {
  for (const test::Route& r : test::kMenuRoutes) {
    hooks_.calls.clear();
    EXPECT_TRUE(RunMenuCommand(r.name, r.index)) << r.name;
    EXPECT_TRUE(hooks_.Called(r.call)) << r.name << " reached " << ::testing::PrintToString(hooks_.calls);
  }
  EXPECT_FALSE(RunMenuCommand("hm_Datei"));
  EXPECT_FALSE(RunMenuCommand("m_Trennline_Dateien"));
}

TEST_F(MainLogic, EveryToolbarKeyReachesItsOperationWhateverItsLetterCase) {
  for (const test::Route& r : test::kToolbarRoutes) {
    for (const std::string& key : {std::string(r.name), QString::fromUtf8(r.name).toLower().toStdString()}) {
      hooks_.calls.clear();
      // The phase shift key steps the stored value. Without this reset its second, lower-case run
      // would start from the new value and record a different call.
      hooks_.phaseShiftValue = 0;
      EXPECT_TRUE(RunToolbarCommand(key)) << key;
      EXPECT_TRUE(hooks_.Called(r.call)) << key << " reached " << ::testing::PrintToString(hooks_.calls);
    }
  }
  EXPECT_FALSE(RunToolbarCommand(""));
  EXPECT_FALSE(RunToolbarCommand("Placeholder"));
}

TEST_F(MainLogic, WithoutAWindowTheHooksAreSilentAndCloseEndsTheProgram) {
  MainCommands() = MainCommandHooks{};
  for (const test::Route& r : test::kMenuRoutes) {
    // Left out because the default close hook ends the program, and the test run with it.
    if (std::string(r.name) == "m_End") continue;
    EXPECT_TRUE(RunMenuCommand(r.name, r.index)) << r.name;
  }
  // Closing is never a no-op: until the close procedure fills it in, it ends the program.
  const auto* target = MainCommands().closeApp.target<bool (*)()>();
  // target() gives a null pointer when the stored callable has another type, so this is checked
  // before it is dereferenced. The function is compared and not called, since calling it would
  // quit.
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(*target, &QuitApplication);
}

// ---- message and performance entry points ------------------------------------------------------------

TEST(MainMessageEntryPoints, WithoutWindowsNothingHappens) {
  InstallMessageWindows(nullptr);
  AddMessage("lost", true);
  frmMessagesInit();
  SetPerformanceTime(3, 12.0);
  // The unformatted "0" shows that the time of 12.0 was not kept; a formatted zero would read
  // "0.0".
  EXPECT_EQ(PerformanceRow(3), "0  ");
}

// The value 12.25 lies exactly halfway and goes up to 12.3, unlike the speeds in the status bar,
// which round half to even.
TEST(MainMessageEntryPoints, PerformanceTimesHaveOneDecimalAndTwoBlanks) {
  EXPECT_EQ(FormatPerformanceTime(0), "0.0  ");
  EXPECT_EQ(FormatPerformanceTime(12.25), "12.3  ");
  EXPECT_EQ(FormatPerformanceTime(3.04), "3.0  ");
  EXPECT_EQ(FormatPerformanceTime(1234.56), "1234.6  ");
}

}  // namespace
}  // namespace ignova
