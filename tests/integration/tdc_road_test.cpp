// TDC detection from the main window's menu, on the program as main() wires it: the window locked while
// the dialog is open, a cranking run on the demo source applied and kept over the next start, and a
// strobe-light run's trigger delays, and measured cycles not stored yet offered for storing before a TDC
// run or a simulation recording would empty the cycle buffer.
#include "integration/program_fixture.h"

#include "display/display_window.h"
#include "engine/engine_state.h"
#include "engine/messen.h"
#include "engine/tdc_detection.h"
#include "engine/ui/tdc_dialog.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace ignova::test {
namespace {

class TdcRoad : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    demoFollowsSetUp_ = true;
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
    TdcWaits().sleep = [this](int32_t ms) { clock().Advance(ms); };
    TdcWaits().wait = [this](int32_t ms) {
      clock().Advance(ms);
      ++waits_;
      if (onWait_) onWait_(waits_);
    };
  }
  void TearDown() override {
    TdcWaits() = TdcWaitHooks{};
    ProgramFixture::TearDown();
  }

  // Runs the TDC-detection command; `inDialog` runs once the dialog is shown, inside the command's wait.
  void DetectTdc(const std::function<void(TdcDialog&)>& inDialog) {
    QTimer::singleShot(0, [&] {
      TdcDialog* dialog = TheTdcDialog();
      ASSERT_NE(dialog, nullptr);
      inDialog(*dialog);
      if (TheTdcDialog() != nullptr) TheTdcDialog()->findChild<QPushButton*>("cmdCancel")->click();
    });
    RunMenuCommand("OTBestimmung");
  }

  // A scope run of four cycles on the demo, stopped: the cycles are measured and not stored yet.
  void MeasureFourCycles() {
    ASSERT_TRUE(StartRun());
    TakeCycles(4);
    StopRun();
    ASSERT_TRUE(Program().DataUnsaved);
    ASSERT_EQ(StoredCycles(), 4);
  }
  static int StoredCycles() {
    return static_cast<int>(std::count_if(Cycles().begin(), Cycles().end() - 1,
                                          [](const CycleRecord& r) { return r.SampleStep >= 1; }));
  }
  int StoreQuestions() {
    return static_cast<int>(std::count_if(user().messages.begin(), user().messages.end(),
                                          [](const MsgRequest& m) { return m.text == GetText(7006); }));
  }
  int TriggerDelays() {
    const auto calls = demo().CallLog();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [](const std::string& c) { return c.rfind("SetTriggerDelay", 0) == 0; }));
  }

  int waits_ = 0;
  std::function<void(int)> onWait_;
};

// Start in the TDC dialog after a measurement asks the close's question before the run would empty the
// cycle buffer: Cancel starts nothing and keeps the cycles, Yes stores them in a data file first, No
// replaces them.
TEST_F(TdcRoad, StartAfterAMeasurementAsksBeforeTheCyclesAreReplaced) {
  struct Case {
    MsgAnswer answer;
    bool runs;
    bool stored;
  };
  const Case cases[] = {{MsgCancel, false, false}, {MsgYes, true, true}, {MsgNo, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MeasureFourCycles();
    const std::vector<double> measured = Cycles()[0].Curves.values();
    const std::filesystem::path file = Settings().DataPath / ("before_tdc_" + std::to_string(c.answer) + ".cad");
    user().messages.clear();
    user().fileRequests.clear();
    user().answers = {c.answer};
    user().fileAnswers = {file};
    waits_ = 0;
    std::string shown;
    DetectTdc([&](TdcDialog& d) {
      d.findChild<QLineEdit*>("txtNrOfCycles")->setText("3");
      d.findChild<QPushButton*>("cmdStart")->click();
      shown = d.findChild<QLineEdit*>("txtOTWert")->text().toStdString();
      EXPECT_TRUE(d.findChild<QPushButton*>("cmdStart")->isEnabled());
      EXPECT_TRUE(d.findChild<QTabBar*>("TabStrip1")->isEnabled());
    });
    EXPECT_EQ(StoreQuestions(), 1) << "the close's question, once";
    EXPECT_EQ(user().fileRequests.size(), c.answer == MsgYes ? 1U : 0U);
    EXPECT_EQ(std::filesystem::exists(file), c.stored);
    EXPECT_EQ(shown != kNoTdcValue, c.runs) << shown;
    EXPECT_EQ(waits_ > 0, c.runs);
    if (c.runs) {
      EXPECT_EQ(StoredCycles(), 0) << "the cranking run replaced the buffer";
    } else {
      EXPECT_EQ(StoredCycles(), 4);
      EXPECT_EQ(Cycles()[0].Curves.values(), measured) << "Cancel keeps the cycles as they were";
      EXPECT_TRUE(Program().DataUnsaved);
    }
    EXPECT_EQ(Program().DataUnsaved && StoredCycles() > 0, !c.runs);
  }
  // Nothing measured since the last TDC run: the next start asks nothing.
  user().messages.clear();
  DetectTdc([&](TdcDialog& d) {
    d.findChild<QLineEdit*>("txtNrOfCycles")->setText("2");
    d.findChild<QPushButton*>("cmdStart")->click();
  });
  EXPECT_EQ(StoreQuestions(), 0);
}

// The strobe-light run empties the buffer too: Cancel starts nothing.
TEST_F(TdcRoad, AStrobeStartAfterAMeasurementAsksAndCancelStartsNothing) {
  MeasureFourCycles();
  user().answers = {MsgCancel};
  bool started = false;
  DetectTdc([&](TdcDialog& d) {
    d.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    onWait_ = [&](int) {
      started = true;
      d.findChild<QPushButton*>("cmdStart")->click();
    };
    demo().ClearCallLog();
    d.findChild<QPushButton*>("cmdStart")->click();
    EXPECT_EQ(d.findChild<QPushButton*>("cmdStart")->text(), "Start ...");
    EXPECT_TRUE(d.findChild<QPushButton*>("cmdCancel")->isEnabled());
  });
  EXPECT_EQ(StoreQuestions(), 1);
  EXPECT_FALSE(started);
  EXPECT_EQ(TriggerDelays(), 0);
  EXPECT_EQ(StoredCycles(), 4);
  EXPECT_TRUE(Program().DataUnsaved);
}

// Recording simulation data arms the acquisition and empties the buffer: the question comes before the
// recording's file dialog, and Cancel leaves everything as it was.
TEST_F(TdcRoad, RecordingSimulationDataAfterAMeasurementAsksFirst) {
  MeasureFourCycles();
  const std::vector<double> measured = Cycles()[3].Curves.values();
  user().answers = {MsgCancel};
  ASSERT_TRUE(RunMenuCommand("m_DatenAufzeichnen"));
  EXPECT_EQ(StoreQuestions(), 1);
  EXPECT_TRUE(user().fileRequests.empty()) << "no recording file asked for";
  EXPECT_EQ(StoredCycles(), 4);
  EXPECT_EQ(Cycles()[3].Curves.values(), measured);
  EXPECT_TRUE(Program().DataUnsaved);
}

TEST_F(TdcRoad, ACrankingRunOnTheDemoIsAppliedAndKept) {
  AddDiagram(1, {{1, 0}});
  ASSERT_TRUE(Window(0)->Visible());
  std::string shown;
  double tdc = 0;
  bool locked = false;
  DetectTdc([&](TdcDialog& d) {
    locked = !Window(0)->Visible() && !Controls().ToolbarEnabled() && !Controls().MenuEnabled("hm_Datei") &&
             !Controls().MenuEnabled("hm_Programme") && !Controls().MenuEnabled("hm_Extras");
    EXPECT_FALSE(RequestMainWindowClose()) << "the main window stays while the dialog is open";
    MainCommands().startScope(std::nullopt);
    EXPECT_FALSE(Messen().ScopeOn()) << "only the dialog starts runs";
    d.findChild<QComboBox*>("cboZylinder")->setCurrentIndex(0);
    d.findChild<QLineEdit*>("txtVerlustWinkel")->setText("0");
    // The demo's TDC of cylinder 1 in the run's frame: from the cycle start, within one cycle end.
    onWait_ = [&](int n) {
      if (n != 1 || demo().Model() == nullptr) return;
      tdc = demo().Model()->FiringOffsetDeg(0) + EngineCycle().CycleStartAngle;
      if (tdc < 0) tdc += EngineCycle().CycleEndAngle;
    };
    d.findChild<QPushButton*>("cmdStart")->click();
    shown = d.findChild<QLineEdit*>("txtOTWert")->text().toStdString();
    d.findChild<QPushButton*>("Übernehmen")->click();
  });
  EXPECT_TRUE(locked);
  EXPECT_TRUE(Window(0)->Visible());
  EXPECT_TRUE(Controls().ToolbarEnabled());
  EXPECT_TRUE(Controls().MenuEnabled("hm_Datei"));
  EXPECT_TRUE(Controls().MenuEnabled("hm_Extras"));
  EXPECT_EQ(TheTdcDialog(), nullptr);
  EXPECT_FALSE(EngineState().TdcDialogOpen);

  std::string text = shown;
  const double value = ParseNumber(text);
  // Within one sample, across the cycle end: the demo's first cylinder fires right at the trigger.
  const double resolution = Cycles()[0].Resolution;
  EXPECT_LE(std::fabs(std::remainder(value - tdc, EngineCycle().CycleEndAngle)), resolution + 0.05) << shown;
  EXPECT_NE(shown, kNoTdcValue);
  EXPECT_TRUE(user().messages.empty());
  EXPECT_EQ(waits_, 200) << "the cycles kept in the settings";
  EXPECT_FLOAT_EQ(static_cast<float>(MessParameter().TriggerOffset.NumberOr(0)), static_cast<float>(value));

  // The close stores the parameter set in the autosave file; the next start takes it up again.
  EXPECT_TRUE(MainCommands().closeApp());
  EndProgram();
  MessParameter().TriggerOffset = Variant(int16_t{0});
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  EXPECT_FLOAT_EQ(static_cast<float>(MessParameter().TriggerOffset.NumberOr(0)), static_cast<float>(value));
}

TEST_F(TdcRoad, AStrobeRunSendsTheSlidersDelays) {
  std::string shown;
  DetectTdc([&](TdcDialog& d) {
    d.findChild<QTabBar*>("TabStrip1")->setCurrentIndex(1);
    auto* slider = d.findChild<QSlider*>("CWSlide1");
    onWait_ = [&](int n) {
      if (n == 1) slider->setValue(30);
      if (n == 2) d.findChild<QPushButton*>("cmdRight_1")->click();
      if (n == 4) d.findChild<QPushButton*>("cmdStart")->click();
    };
    demo().ClearCallLog();
    d.findChild<QPushButton*>("cmdStart")->click();
    shown = d.findChild<QLineEdit*>("txtOTWert")->text().toStdString();
  });
  std::vector<std::string> delays;
  for (const std::string& call : demo().CallLog()) {
    if (call.rfind("SetTriggerDelay", 0) == 0) delays.push_back(call);
  }
  EXPECT_EQ(delays, (std::vector<std::string>{"SetTriggerDelay(30)", "SetTriggerDelay(40)"}));
  EXPECT_FALSE(shown.empty());
  EXPECT_EQ(TheTdcDialog(), nullptr) << "Cancel closed it";
  EXPECT_TRUE(Controls().ToolbarEnabled());
}

}  // namespace
}  // namespace ignova::test
