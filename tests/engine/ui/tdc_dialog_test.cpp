// The TDC dialog: its load, the cycle box, the slider, the pages, Apply with either decimal separator,
// refused input, and cranking and strobe-light runs on the demo source with a test clock.
#include "engine/ui/tdc_dialog.h"

#include "engine/engine_state.h"
#include "engine/messen.h"
#include "engine/run_test_support.h"
#include "engine/tdc_detection.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/main_state_inputs.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

namespace ignova::test {
namespace {

// Every run in these tests happens inside a button's click(): the dialog's waits call the lambdas
// set here, which move the test clock on instead of pausing. A test that has to act in the middle
// of a run does so from onWait_, because the line after click() is reached only when the run has
// ended.
class TdcDialogTest : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    // Cranking runs go through this hook. It forwards to OTBestimmung with cycles by reference, so
    // a change the function makes to the count reaches the caller.
    RunHook().otBestimmung = [](int16_t channel, float lossAngle, int32_t& cycles) {
      OTBestimmung(channel, lossAngle, cycles);
    };
    TdcWaits().sleep = [this](int32_t ms) { clock().Advance(ms); };
    // The counter goes up before the callback runs, so the first wait of a run reports 1. Only
    // wait is counted; sleep just moves the clock.
    TdcWaits().wait = [this](int32_t ms) {
      clock().Advance(ms);
      ++waits_;
      if (onWait_) onWait_(waits_);
    };
    // No queued events are processed during a run, so the input a dialog gets meanwhile is what
    // onWait_ sends it directly.
    TdcWaits().letMessagesRun = [] {};
    Configure(3);
  }
  void TearDown() override {
    // The dialog goes first, while the hooks it may call still exist. Deleting is harmless when
    // the dialog is already gone, since the QPointer is null by then.
    delete dialog_.data();
    // No event loop runs between tests, so deletions queued by deleteLater happen only when they
    // are flushed like this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The wait lambdas capture this fixture and live in a global, so they must be replaced before
    // the fixture is destroyed.
    TdcWaits() = TdcWaitHooks{};
    QLocale::setDefault(QLocale::system());
    RunFixture::TearDown();
  }

  // The pointer to an earlier dialog is overwritten, so a test that opens several must close or
  // delete each one before the next; TearDown reaches only the last.
  TdcDialog& Open() {
    dialog_ = new TdcDialog();
    dialog_->show();
    return *dialog_;
  }
  template <typename T>
  T* Find(const char* name) {
    // A missing widget is reported with its name, but null is still returned and the callers use
    // it at once, so a renamed widget shows up as this failure followed by a crash.
    T* widget = dialog_->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QString Text(const char* box) { return Find<QLineEdit>(box)->text(); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  // A closed dialog may be hidden with its deletion still queued, or already deleted; both count
  // as closed.
  bool Closed() const { return dialog_ == nullptr || !dialog_->isVisible(); }
  // The text "none" tells a missing entry apart from any stored count.
  std::string CycleSetting() { return ReadIni(Program().ProgIni, "Settings", "TDC-Detection_CycleLimit", "none"); }

  QPointer<TdcDialog> dialog_;
  int waits_ = 0;
  // The tests' lambdas often capture local variables by reference, so no wait may happen after the
  // test body has returned.
  std::function<void(int)> onWait_;
};

TEST_F(TdcDialogTest, LoadShowsTheCrankingPageWithTheCurrentValues) {
  MotorData().ReferenceCylinder = Variant(int16_t{3});
  // 0.75 is exact in binary, so the 0.8 expected in the box shows rounding to one decimal and not
  // cutting off.
  MotorData().LossAngle = Variant(0.75F);
  TdcDialog& d = Open();
  EXPECT_EQ(d.windowTitle(), "TDC-detection");
  EXPECT_EQ(Find<QTabBar>("TabStrip1")->tabText(0), "Cranking");
  EXPECT_EQ(Find<QTabBar>("TabStrip1")->tabText(1), "Strobe light");
  EXPECT_EQ(Button("cmdStart")->text(), "Start ...");
  EXPECT_EQ(Button("Übernehmen")->text(), "Apply ...");
  EXPECT_EQ(Find<QLabel>("lblStd_AMax")->text(), "std AMax [°CA] :");
  auto* cylinders = Find<QComboBox>("cboZylinder");
  EXPECT_EQ(cylinders->count(), 4);
  EXPECT_EQ(cylinders->currentText(), "3");
  EXPECT_EQ(Text("txtVerlustWinkel"), "0.8");
  // Asterisks mean that there is no result yet, and as long as they stand there Apply is disabled.
  EXPECT_EQ(Text("txtOTWert"), "******");
  EXPECT_EQ(Find<QLabel>("lblMin_AMaxResult")->text(), "*******");
  EXPECT_TRUE(Find<QGroupBox>("frmCrankOpt")->isVisible());
  EXPECT_FALSE(Find<QGroupBox>("frmSlider")->isVisible());
  EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
  EXPECT_FALSE(Button("Übernehmen")->isEnabled());
  EXPECT_TRUE(EngineState().TdcDialogOpen);
  EXPECT_EQ(InstalledTdcView(), &d);
}

TEST_F(TdcDialogTest, TheStoredCycleCountIsKeptBetween2And200) {
  struct Case {
    std::optional<std::string> stored;
    std::string shown;
  };
  // Counts outside the range move to the nearer end, text that is no number gives the lower end,
  // and a missing entry gives the upper end.
  const Case cases[] = {{"1", "2"}, {"500", "200"}, {"abc", "2"}, {"57", "57"}, {std::nullopt, "200"}};
  for (const auto& c : cases) {
    if (c.stored) {
      WriteIni(Program().ProgIni, "Settings", "TDC-Detection_CycleLimit", *c.stored);
    } else {
      // The file still holds the count written by the previous case, so it has to go for the
      // default to show.
      std::filesystem::remove(Program().ProgIni);
    }
    Open();
    EXPECT_EQ(Text("txtNrOfCycles").toStdString(), c.shown) << c.stored.value_or("(none)");
    EXPECT_EQ(Find<QLineEdit>("txtNrOfCycles")->palette().color(QPalette::Base), QColor(Qt::white));
    Button("cmdCancel")->click();
    EXPECT_TRUE(Closed());
    // Cancel stores the count too, in its corrected form: a stored 500 comes back as 200.
    EXPECT_EQ(CycleSetting(), c.shown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(EngineState().TdcDialogOpen);
  }
}

TEST_F(TdcDialogTest, TypingMarksAnOutOfRangeCountAndLeavingTheBoxCorrectsIt) {
  Open();
  QLineEdit* box = Find<QLineEdit>("txtNrOfCycles");
  box->clear();
  QTest::keyClick(box, '1');
  EXPECT_EQ(box->text(), "1");
  // A count that is too low is only coloured while typing, since "1" may be the start of "12"; the
  // correction waits until the box loses the focus.
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
  QTest::keyClick(box, 'x');  // refused by the key filter
  QTest::keyClick(box, '.');
  EXPECT_EQ(box->text(), "1");
  // The event is sent straight to the box, so this works without the window being active.
  QFocusEvent focusOut(QEvent::FocusOut);
  QCoreApplication::sendEvent(box, &focusOut);
  EXPECT_EQ(box->text(), "2");
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
  QTest::keyClick(box, '7');
  EXPECT_EQ(box->text(), "27");
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
}

// The cycle box filters the characters typed, not Tab and the editing shortcuts.
TEST_F(TdcDialogTest, TheCycleBoxLetsTabAndTheEditingShortcutsThrough) {
  TdcDialog& d = Open();
  d.activateWindow();
  // Focus changes by Tab and QApplication::focusWidget() depend on an active window, so the test
  // stops here if the window does not become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  QLineEdit* box = Find<QLineEdit>("txtNrOfCycles");
  box->setText("57");
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->selectedText(), "57");
  QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "57");
  // The selection made by Ctrl+A is still there after copying, so cutting empties the box and the
  // paste has to bring the text back.
  QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "");
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box->text(), "57");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), box);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(box->text(), "57");
}

TEST_F(TdcDialogTest, TheSliderCountsSamplesOfTheCycle) {
  struct Case {
    int16_t engineType;
    int16_t cdmPerCycle;
    int16_t divisor;
    double axisMaximum;
    float smallStep;
  };
  // The small step is the axis length divided by the samples per cycle, times the divisor: 720 /
  // 720 × 2 = 2 degrees, 360 / 720 × 1 = 0.5 and 720 / 1440 × 1 = 0.5. Engine type 1 has the 360
  // degree axis here, type 0 the 720 degree one.
  const Case cases[] = {{0, 720, 2, 720.0, 2.0F}, {1, 720, 1, 360.0, 0.5F}, {0, 1440, 1, 720.0, 0.5F}};
  for (const auto& c : cases) {
    MotorData().EngineType = Variant(c.engineType);
    MessParameter().CdmPerCycle = c.cdmPerCycle;
    MessParameter().ResolutionIndex = c.divisor;
    TdcDialog& d = Open();
    auto* slider = Find<QSlider>("CWSlide1");
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_FLOAT_EQ(d.SmallStep(), c.smallStep);
    EXPECT_FLOAT_EQ(d.LargeStep(), 10 * c.smallStep);
    EXPECT_DOUBLE_EQ(d.SliderIncrement(), c.smallStep);
    slider->setValue(slider->maximum());
    EXPECT_DOUBLE_EQ(d.SliderAngle(), c.axisMaximum);
    // Steps stop at the ends of the axis.
    slider->setValue(slider->maximum() - 3);
    Button("cmdRight_1")->click();
    EXPECT_EQ(slider->value(), slider->maximum());
    Button("cmdRight_0")->click();
    EXPECT_EQ(slider->value(), slider->maximum());
    // From 5 a large step of 10 would end at -5, so the slider stops at 0. The two steps right
    // then give 0 + 1 + 10 = 11.
    slider->setValue(5);
    Button("cmdLeft_1")->click();
    EXPECT_EQ(slider->value(), 0);
    Button("cmdLeft_0")->click();
    EXPECT_EQ(slider->value(), 0);
    Button("cmdRight_0")->click();
    Button("cmdRight_1")->click();
    EXPECT_EQ(slider->value(), 11);
    EXPECT_FLOAT_EQ(static_cast<float>(d.SliderAngle()), 11 * c.smallStep);
    // The dialog is deleted outright so that the next case builds a new one from its own engine
    // values.
    delete dialog_.data();
  }
}

TEST_F(TdcDialogTest, ChangingThePageDiscardsTheResult) {
  Open();
  QLineEdit* value = Find<QLineEdit>("txtOTWert");
  // Setting the text from code enables Apply just as a finished run would, so no run is needed
  // here.
  value->setText("12.5");
  EXPECT_TRUE(Button("Übernehmen")->isEnabled());
  Find<QTabBar>("TabStrip1")->setCurrentIndex(1);
  EXPECT_EQ(value->text(), "******");
  EXPECT_FALSE(Button("Übernehmen")->isEnabled());
  EXPECT_TRUE(Find<QGroupBox>("frmSlider")->isVisible());
  EXPECT_FALSE(Find<QGroupBox>("frmCrankOpt")->isVisible());
  EXPECT_FALSE(Find<QGroupBox>("frmTDCdelayValue")->isVisible());
  // On the strobe page the slider and its buttons stay locked until a run starts.
  for (const char* name : {"cboZylinder", "txtVerlustWinkel", "CWSlide1", "cmdLeft_0", "cmdRight_1"}) {
    EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
  }
  value->setText("3");
  Find<QTabBar>("TabStrip1")->setCurrentIndex(0);
  EXPECT_EQ(value->text(), "******");
  EXPECT_TRUE(Find<QWidget>("cboZylinder")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("txtVerlustWinkel")->isEnabled());
}

TEST_F(TdcDialogTest, ApplyReadsEitherDecimalSeparator) {
  struct Case {
    QLocale locale;
    const char* tdc;
    const char* loss;
  };
  // The last case types a comma although the locale uses a point, so the reading cannot depend on
  // the locale alone.
  const Case cases[] = {{QLocale::c(), "12.5", "0.7"},
                        {QLocale(QLocale::German, QLocale::Germany), "12,5", "0,7"},
                        {QLocale::c(), "12,5", "0,7"}};
  for (const auto& c : cases) {
    QLocale::setDefault(c.locale);
    // Both values are set back for each case, otherwise the offset left by the case before would
    // let a failed Apply pass.
    MotorData().LossAngle = Variant(0.7F);
    MessParameter().TriggerOffset = Variant(int16_t{0});
    Open();
    EXPECT_EQ(Text("txtVerlustWinkel"), c.locale == QLocale::c() ? "0.7" : "0,7");
    Find<QLineEdit>("txtVerlustWinkel")->setText(c.loss);
    Find<QLineEdit>("txtOTWert")->setText(c.tdc);
    Button("Übernehmen")->click();
    EXPECT_TRUE(Closed()) << c.tdc;
    // 12.5 is exact in binary and can be compared directly; 0.7 is not, so it is compared as a
    // float.
    EXPECT_EQ(MessParameter().TriggerOffset.NumberOr(0), 12.5) << c.tdc;
    EXPECT_FLOAT_EQ(static_cast<float>(MotorData().LossAngle.NumberOr(0)), 0.7F) << c.loss;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TdcDialogTest, ApplyWhoseSettingCannotBeWrittenSaysSoAndStays) {
  MessParameter().TriggerOffset = Variant(int16_t{4});
  // A folder where the settings file should be: no write can succeed, whoever runs the test.
  std::filesystem::remove(Program().ProgIni);
  std::filesystem::create_directories(Program().ProgIni);
  Open();
  Find<QLineEdit>("txtOTWert")->setText("12.5");
  Button("Übernehmen")->click();
  EXPECT_FALSE(Closed());
  // The offset is still 4: a failed write must not leave the new value half applied.
  EXPECT_EQ(MessParameter().TriggerOffset.NumberOr(0), 4);
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(ui().messages[0].text, "Unable to write to " + Program().ProgIni.string());
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Critical);

  // Once the file can be written, the same Apply takes the values and closes.
  std::filesystem::remove(Program().ProgIni);
  // The dialog kept the 12.5 that was typed before the failure, so nothing has to be entered
  // again.
  Button("Übernehmen")->click();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(MessParameter().TriggerOffset.NumberOr(0), 12.5);
  EXPECT_EQ(CycleSetting(), "200");
  EXPECT_EQ(ui().messages.size(), 1U);
}

TEST_F(TdcDialogTest, ANumberBeyondASingleIsRefused) {
  MessParameter().TriggerOffset = Variant(int16_t{4});
  Open();
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the text is a
  // valid number that still cannot be taken.
  Find<QLineEdit>("txtOTWert")->setText("1e39");
  Button("Übernehmen")->click();
  EXPECT_FALSE(Closed());
  EXPECT_EQ(MessParameter().TriggerOffset.NumberOr(0), 4);
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_NE(ui().messages[0].text.find("Overflow"), std::string::npos);

  Find<QLineEdit>("txtVerlustWinkel")->setText("-4e38");
  // The log is emptied just before Start, so an entry found afterwards could come only from that
  // click.
  demo().ClearCallLog();
  Button("cmdStart")->click();
  EXPECT_EQ(ui().messages.size(), 2U);
  EXPECT_TRUE(demo().CallLog().empty()) << "no run started";
  EXPECT_TRUE(Find<QTabBar>("TabStrip1")->isEnabled());
  EXPECT_EQ(waits_, 0);
}

TEST_F(TdcDialogTest, AnInvalidReferenceCylinderStartsNoRun) {
  Open();
  Find<QComboBox>("cboZylinder")->setCurrentIndex(3);
  // The count drops after the dialog has filled its list, so the fourth entry can still be
  // selected although the engine now has two cylinders.
  MotorData().CylinderCount = 2;
  demo().ClearCallLog();
  Button("cmdStart")->click();
  ASSERT_EQ(ui().messages.size(), 1U);
  EXPECT_EQ(ui().messages[0].text, "Invalid reference cylinder");
  EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(demo().CallLog().empty());
  EXPECT_TRUE(Find<QTabBar>("TabStrip1")->isEnabled());
}

TEST_F(TdcDialogTest, CrankingTheDemoAndApplyingTheResult) {
  WriteIni(Program().ProgIni, "Settings", "TDC-Detection_CycleLimit", "12");
  MessParameter().TriggerOffset = Variant(int16_t{0});
  TdcDialog& d = Open();
  // The list index counts from zero, as the argument of FiringOffsetDeg does below: index 1 in
  // both places is the same cylinder.
  Find<QComboBox>("cboZylinder")->setCurrentIndex(1);
  Find<QLineEdit>("txtVerlustWinkel")->setText("0");
  bool lockedMeanwhile = true;
  // The flag is combined over all waits, so one moment with an unlocked control is enough to fail
  // the test.
  onWait_ = [&](int) {
    lockedMeanwhile = lockedMeanwhile && !Button("cmdStart")->isEnabled() && !Button("Übernehmen")->isEnabled() &&
                      !Find<QTabBar>("TabStrip1")->isEnabled() && Find<QProgressBar>("ProgressBar1")->isVisible();
  };
  Button("cmdStart")->click();
  EXPECT_TRUE(lockedMeanwhile);
  // A run over 12 cycles waits once per cycle.
  EXPECT_EQ(waits_, 12);
  std::string value = Text("txtOTWert").toStdString();
  double tdc = demo().Model()->FiringOffsetDeg(1) + EngineCycle().CycleStartAngle;
  // A negative angle is brought into the range the dialog shows by adding the cycle's end angle.
  if (tdc < 0) tdc += EngineCycle().CycleEndAngle;
  EXPECT_NEAR(ParseNumber(value), tdc, 0.55) << value;
  EXPECT_TRUE(Find<QLabel>("lblStd_AMaxResult")->text().endsWith("( 12 cycles used )"));
  EXPECT_EQ(d.PlottedPoints(), 1440);
  EXPECT_FALSE(Find<QProgressBar>("ProgressBar1")->isVisible());
  EXPECT_TRUE(Button("cmdStart")->isEnabled());
  // Clicking a disabled button does nothing, so the test stops here instead of failing on
  // everything after it.
  ASSERT_TRUE(Button("Übernehmen")->isEnabled());
  Button("Übernehmen")->click();
  EXPECT_TRUE(Closed());
  std::string shown = value;
  EXPECT_FLOAT_EQ(static_cast<float>(MessParameter().TriggerOffset.NumberOr(0)),
                  static_cast<float>(ParseNumber(shown)));
  // The fallback of -1 tells a stored loss angle of 0 apart from one that holds no number.
  EXPECT_EQ(MotorData().LossAngle.NumberOr(-1), 0);
  EXPECT_EQ(CycleSetting(), "12");
  EXPECT_FALSE(EngineState().TdcDialogOpen);
}

TEST_F(TdcDialogTest, CancelOrTheCloseBoxDuringCrankingEndTheRunAndCloseTheDialog) {
  for (bool closeBox : {false, true}) {
    MessParameter().TriggerOffset = Variant(int16_t{7});
    // The callback acts on wait number 2, so the count has to start again for the second way of
    // closing.
    waits_ = 0;
    Open();
    onWait_ = [this, closeBox](int n) {
      if (n != 2) return;
      if (closeBox) {
        dialog_->close();
      } else {
        Button("cmdCancel")->click();
      }
      // A request to close during a run only ends the run; the dialog disappears once Start has
      // finished with its widgets.
      EXPECT_FALSE(Closed()) << "the dialog stays while the run still writes to it";
    };
    Button("cmdStart")->click();
    // No further wait follows the request, so the run ends at once and not after the remaining
    // cycles.
    EXPECT_EQ(waits_, 2) << closeBox;
    EXPECT_TRUE(Closed()) << closeBox;
    EXPECT_EQ(MessParameter().TriggerOffset.NumberOr(0), 7) << closeBox;
    EXPECT_FALSE(EngineState().TdcRunActive);
    EXPECT_FALSE(EngineState().TdcDialogOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TdcDialogTest, AStrobeRunIsSteeredBySliderKeysAndStoppedByStop) {
  TdcDialog& d = Open();
  Find<QTabBar>("TabStrip1")->setCurrentIndex(1);
  auto* slider = Find<QSlider>("CWSlide1");
  QTest::keyClick(slider, 'l');
  EXPECT_EQ(slider->value(), 0) << "keys do nothing before the run";
  bool runningState = false;
  onWait_ = [&](int n) {
    if (n == 1) {
      runningState = Button("cmdStart")->text() == "Stop" && !Button("cmdCancel")->isEnabled() &&
                     !Button("Übernehmen")->isEnabled() && !Find<QTabBar>("TabStrip1")->isEnabled() &&
                     slider->isEnabled() && Find<QGroupBox>("frmTDCdelayValue")->isVisible();
      d.close();  // the close box does nothing now
      // The keys work from the slider, the buttons and the dialog itself, in either case. The
      // slider goes 10, 11, 10, 20, 10, so no step is cut off at zero.
      QTest::keyClick(slider, 'l');
      QTest::keyClick(Button("cmdLeft_0"), 'K');
      QTest::keyClick(&d, 's');
      QTest::keyClick(Button("cmdStart"), 'l');
      QTest::keyClick(slider, 'a');
    } else if (n == 3) {
      // The same button now reads Stop, and this click arrives inside the click that started the
      // run. Stopping at the third wait gives the run time to act on the keys sent at the first.
      Button("cmdStart")->click();
    }
  };
  demo().ClearCallLog();
  Button("cmdStart")->click();
  EXPECT_TRUE(runningState);
  EXPECT_FALSE(Closed());
  EXPECT_EQ(slider->value(), 10);  // +10 +1 -1 +10 -10
  std::vector<std::string> delays;
  for (const std::string& call : demo().CallLog()) {
    if (call.rfind("SetTriggerDelay", 0) == 0) delays.push_back(call);
  }
  // All five keys arrive within one wait, so only the final position is sent, and an unchanged
  // delay is not sent again. Ten samples of 0.5 degrees give the 5.0 shown in the result box.
  EXPECT_EQ(delays, std::vector<std::string>{"SetTriggerDelay(10)"});
  EXPECT_EQ(Text("txtOTWert"), "5.0");
  EXPECT_EQ(Text("txtActTrgDly"), "5.000");
  EXPECT_FALSE(Find<QGroupBox>("frmTDCdelayValue")->isVisible());
  EXPECT_EQ(Button("cmdStart")->text(), "Start ...");
  EXPECT_TRUE(Button("cmdCancel")->isEnabled());
  EXPECT_TRUE(Button("Übernehmen")->isEnabled());
  EXPECT_TRUE(Find<QTabBar>("TabStrip1")->isEnabled());
  QTest::keyClick(slider, 'l');
  EXPECT_EQ(slider->value(), 10) << "keys stop with the run";
}

TEST_F(TdcDialogTest, TheMainWindowHooksFollowTheDialog) {
  InstallTdcDialog();
  EXPECT_FALSE(StateInputs().tdcDialogVisible());
  MainCommands().showTdcDialog();
  ASSERT_NE(TheTdcDialog(), nullptr);
  // The hook created this dialog, not Open(), so it is handed to the fixture for Button() to
  // search and TearDown to delete.
  dialog_ = TheTdcDialog();
  EXPECT_TRUE(StateInputs().tdcDialogVisible());
  Button("cmdCancel")->click();
  EXPECT_FALSE(StateInputs().tdcDialogVisible());
  EXPECT_EQ(TheTdcDialog(), nullptr);
  // Both hook tables are global, so they are put back to their defaults for the tests that follow.
  MainCommands() = MainCommandHooks{};
  StateInputs() = MainStateInputs{};
}

}  // namespace
}  // namespace ignova::test
