// The parameter dialog opened while a test-bed host has a demo scope run going: the user's clicks on
// options, lists and counts only edit the dialog, so the run records on, the storable-cycles estimate
// leaves the driver alone, and Cancel hands the program back with the run still going.
#include "integration/program_fixture.h"

#include "engine/messen.h"
#include "paramdialog/dialog_hooks.h"
#include "paramdialog/ui/dialog_tables.h"
#include "paramdialog/ui/parameter_dialog.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "testbed/cls_phost.h"
#include "testbed/host_link_fixture.h"
#include "testbed/result_output_flags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <deque>
#include <functional>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

const std::string kAck = "ACK      \r\n";

class DialogDuringHostRun : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    realEstimate_ = ParamDialogHook().estimateMemory;
    ASSERT_TRUE(std::filesystem::exists(pty_.b())) << "socat did not start";
  }

  void TearDown() override {
    ParamDialogHook().estimateMemory = realEstimate_;
    clock().SetAdvancePerReading(0.0);
    if (host_ >= 0) ::close(host_);
    ProgramFixture::TearDown();
    // The link and its switches are program-wide: the next test starts without them.
    ReleasePHost();
    ResultOutputFlags() = {};
  }

  // The program started with the host link on the pseudo-terminal, and the host's end opened.
  void StartWithHostLink() {
    SetProgramIni("ResultsOutput", "SeriellControl", "1");
    SetProgramIni("ResultsOutput", "Port", pty_.a());
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
    // A new parameter set loads no file, so the link opens as the result-output settings' OK opens it.
    if (!PHost().PortOpen()) LoadOutputFlags();
    ASSERT_TRUE(PHost().PortOpen());
    host_ = ::open(pty_.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(host_, 0);
  }

  // Writes `request` as the host and lets the program work until one answer line came.
  std::string Ask(const std::string& request) {
    EXPECT_EQ(::write(host_, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string got;
    RunEventsUntil(
        [&] {
          char buf[512];
          const ssize_t n = ::read(host_, buf, sizeof buf);
          if (n > 0) got.append(buf, static_cast<size_t>(n));
          return got.find("\r\n") != std::string::npos;
        },
        10000);
    return got;
  }

  // Every estimate the dialog asks for goes to the real one; noted is whether a run was active and which
  // driver calls it made.
  struct Estimate {
    bool duringRun = false;
    bool ok = false;
    std::vector<std::string> driverCalls;
  };
  void WatchEstimates() {
    ParamDialogHook().estimateMemory = [this](const MemoryEstimateInput& input) {
      const std::deque<std::string>& log = demo().CallLog();
      const size_t before = log.size();
      const MemoryEstimate result = realEstimate_(input);
      estimates_.push_back({MainCommands().scopeOn(), result.ok, {log.begin() + static_cast<long>(before), log.end()}});
      return result;
    };
  }

  // The run is on, its timer ticks, and it records further cycles while the program's events run.
  void ExpectRunGoesOn(const std::string& after) {
    ASSERT_TRUE(MainCommands().scopeOn()) << after;
    EXPECT_TRUE(Messen().TimeControl().TimerEnabled()) << after;
    const int32_t before = CyclesRecorded();
    EXPECT_TRUE(RunEventsUntil([before] { return CyclesRecorded() >= before + 3; }))
        << after << ": " << CyclesRecorded() - before << " cycles recorded";
    EXPECT_TRUE(MainCommands().scopeOn()) << after;
  }

  static void ShowPageOf(ParameterDialog& d, QWidget* w) {
    for (int i = 0; i < d.Tabs()->count(); ++i) {
      if (d.Tabs()->widget(i)->isAncestorOf(w)) d.Tabs()->setCurrentIndex(i);
    }
    QApplication::processEvents();
  }

  // A click near the left end, where check boxes have their box.
  static void Click(ParameterDialog& d, QWidget* w) {
    ShowPageOf(d, w);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
  }

  // The user picks entry `index` of a list.
  static void Choose(ParameterDialog& d, const char* name, int index) {
    auto* list = d.Control<QComboBox>(name);
    ASSERT_NE(list, nullptr) << name;
    ShowPageOf(d, list);
    list->setCurrentIndex(index);
  }

  // Clicks into the box, types `text` over what it holds and applies it with Enter.
  static void ApplyCount(ParameterDialog& d, const char* name, const char* text) {
    auto* edit = d.Control<QLineEdit>(name);
    ASSERT_NE(edit, nullptr) << name;
    ShowPageOf(d, edit);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit) << name;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  PtyPair pty_;
  int host_ = -1;
  std::function<MemoryEstimate(const MemoryEstimateInput&)> realEstimate_;
  std::vector<Estimate> estimates_;
};

TEST_F(DialogDuringHostRun, OptionClicksAndCancelLeaveTheRunGoingAndTheDriverAlone) {
  StartWithHostLink();
  // Each reading of the clock moves it on by a cycle: every tick of the engine finds a new one.
  clock().SetAdvancePerReading(CycleMs());
  ASSERT_EQ(Ask("T01,0,0,0,0,1\r\n"), "NXT\r\n");  // a scope run of the whole buffer
  ASSERT_EQ(Ask("BEG\r\n"), kAck);
  ASSERT_TRUE(MessenExists());
  EXPECT_TRUE(Messen().RemoteStarted);
  ExpectRunGoesOn("the host's start");
  const int16_t buffer = MessParameter().ScopeBuffer;
  const size_t records = Cycles().size();

  WatchEstimates();
  demo().ClearCallLog();
  ShowParameterDialog(0, true);
  ParameterDialog* d = OpenParameterDialog();
  ASSERT_NE(d, nullptr);
  d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  ExpectRunGoesOn("the opening");
  ASSERT_FALSE(estimates_.empty()) << "the opening shows the storable cycles";
  const std::string shownCycles = d->Control<QLabel>("lblMaxCycles")->text().toStdString();

  // The options: each click changes its box and what depends on it, nothing of the run.
  for (const char* name : {"chkDiff", "chkEnergieumsatzpunkte", "ChkKlopferkennung", "ChkMaximalerAnstieg",
                           "chkCalcxMEPs", "chkStatistik", "chkNullpunktkorrektur"}) {
    auto* box = d->Control<QCheckBox>(name);
    ASSERT_NE(box, nullptr) << name;
    ASSERT_TRUE(box->isEnabled()) << name;
    const bool was = box->isChecked();
    Click(*d, box);
    EXPECT_NE(box->isChecked(), was) << name << " was clicked";
    ExpectRunGoesOn(name);
  }

  // One additional channel more, applied with Enter: the channel table follows.
  const int32_t rows = ParamTables().rsChannels->RecordCount();
  ApplyCount(*d, kAdditionalChannelsField, "1");
  EXPECT_EQ(ParamTables().rsChannels->RecordCount(), rows + 1) << "the applied count rebuilt the rows";
  ExpectRunGoesOn("the applied channel count");

  // The zero-correction types; "measured" lists the additional channel.
  for (int type : {1, 2, 0}) {
    Choose(*d, "cmbZeroCorrType", type);
    ExpectRunGoesOn("zero-correction type " + std::to_string(type));
  }

  // Two-stroke and back: the clock pulses follow the cycle length.
  const std::string pulses = d->Control<QLineEdit>("txtCDMCount")->text().toStdString();
  Choose(*d, "CboMotortyp", 1);
  ExpectRunGoesOn("two-stroke");
  Choose(*d, "CboMotortyp", 0);
  EXPECT_EQ(d->Control<QLineEdit>("txtCDMCount")->text().toStdString(), pulses);
  ExpectRunGoesOn("four-stroke");

  // The estimate was asked again during the run and never called or waited for the driver.
  EXPECT_GT(estimates_.size(), 1U);
  for (size_t i = 0; i < estimates_.size(); ++i) {
    EXPECT_TRUE(estimates_[i].duringRun) << "estimate " << i;
    EXPECT_TRUE(estimates_[i].ok) << "estimate " << i;
    for (const std::string& call : estimates_[i].driverCalls) ADD_FAILURE() << "estimate " << i << " called " << call;
  }
  for (const std::string& call : demo().CallLog()) {
    EXPECT_EQ(call.rfind("Close", 0), std::string::npos) << "driver call while the dialog was open: " << call;
    EXPECT_EQ(call.rfind("QueryMemory", 0), std::string::npos) << "driver call while the dialog was open: " << call;
  }
  EXPECT_FALSE(shownCycles.empty());

  Click(*d, d->Control<QPushButton>("cmdCancel"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenParameterDialog(), nullptr);
  ExpectRunGoesOn("Cancel");
  EXPECT_TRUE(Controls().ToolbarEnabled());
  // Cancel took nothing over: the run's buffer and set-up are those it started with.
  EXPECT_EQ(MessParameter().ScopeBuffer, buffer);
  EXPECT_EQ(Cycles().size(), records);
  EXPECT_EQ(MotorData().AdditionalChannels, 0);
  EXPECT_EQ(MotorData().EngineType.NumberOr(-1), 0);

  // The host still has the run: its stop ends it.
  EXPECT_EQ(Ask("END\r\n"), kAck);
  EXPECT_FALSE(MainCommands().scopeOn());
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

}  // namespace
}  // namespace ignova::test
