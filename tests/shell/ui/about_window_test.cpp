// The About window: prepared hidden at start-up, shown by the Info command, discarded by HideSplash.
#include "shell/about_info.h"
#include "shell/dialog_hooks.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "shell/ui/about_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ignova {
namespace {

// Drives the About window through ShowAbout, AboutWindow and HideSplash, with a scripted user
// interface and a made-up hardware reader behind it. ShowAbout(true) fills a window and leaves it
// hidden, ShowAbout(false) runs it modally until OK is pressed, and HideSplash throws it away. The
// window, the About values and the dialog hooks are global, so SetUp resets the values and hooks,
// and TearDown discards the window before it clears the hook that refers to the fixture.
class AboutWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    AboutInfo() = AboutInfoValues{};
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    DialogHook().aboutHardware = [this] {
      // Counts the reads, so a test can tell that a second fill asks the hardware again instead of
      // reusing the first answer.
      ++hardwareReads_;
      AboutHardware hw;
      hw.adType = "NIMX";
      hw.hardwareChannels = 8;
      hw.maxSampleRate = 250000;
      return hw;
    };
  }
  void TearDown() override {
    HideSplash();
    DialogHook() = DialogHooks{};
  }
  int hardwareReads_ = 0;
};

TEST_F(AboutWindowTest, FillOnlyTwicePreparesOneHiddenWindowFilledTwice) {
  ShowAbout(true);
  AboutBox* first = AboutWindow();
  ASSERT_NE(first, nullptr);
  // Changed between the two fills: label 0 can show this name only if the second call wrote the
  // labels of the same window again.
  AboutInfo().AppName = "Diredodare Vuradide";
  ShowAbout(true);
  EXPECT_EQ(AboutWindow(), first);
  EXPECT_EQ(hardwareReads_, 2);
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(first->OkButton()->isVisible());
  EXPECT_EQ(first->LabelText(0), "Diredodare Vuradide");
  EXPECT_EQ(first->LabelText(20), "Max.SampleRate :  250000 Hz(SumRate)");
  EXPECT_EQ(first->LabelText(10), "Physical Memory / Virtual");
  // Created: the MB figures as whole numbers.
  EXPECT_TRUE(first->LabelText(11).contains(QRegularExpression("^[0-9.,\\s]+ MB / [0-9.,\\s]+ MB$")))
      << first->LabelText(11).toStdString();
  EXPECT_EQ(QApplication::topLevelWidgets().count(first), 1);
}

TEST_F(AboutWindowTest, HideSplashDiscardsThePreparedWindowAndCreatesNone) {
  HideSplash();
  EXPECT_EQ(AboutWindow(), nullptr);
  ShowAbout(true);
  // A QPointer turns null when its object is destroyed, which tells a deleted window from one that
  // was merely forgotten.
  QPointer<AboutBox> prepared = AboutWindow();
  HideSplash();
  EXPECT_EQ(AboutWindow(), nullptr);
  EXPECT_TRUE(prepared.isNull());
  HideSplash();
  EXPECT_EQ(AboutWindow(), nullptr);
}

TEST_F(AboutWindowTest, InfoShowsTheModalWindowWithOneDecimalMemoryAndDiscardsItOnOk) {
  ShowAbout(true);  // as start-up leaves it
  QString caption, memory, appName;
  bool okVisible = false, modal = false;
  // ShowAbout(false) stays in its modal loop, so the checks and the click on OK are queued
  // beforehand and run inside that loop. Without the click the call would not return.
  QTimer::singleShot(0, [&] {
    AboutBox* box = AboutWindow();
    ASSERT_NE(box, nullptr);
    QApplication::setActiveWindow(box);
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    caption = box->windowTitle();
    okVisible = box->OkButton()->isVisible();
    modal = box->isModal() || QApplication::activeModalWidget() == box;
    memory = box->LabelText(11);
    appName = box->LabelText(0);
    QTest::mouseClick(box->OkButton(), Qt::LeftButton);
  });
  ShowAbout(false);
  EXPECT_EQ(caption, "Info ");
  EXPECT_TRUE(okVisible);
  EXPECT_TRUE(modal);
  EXPECT_EQ(appName, "AppName  Default");
  EXPECT_TRUE(memory.contains(QRegularExpression("^[0-9.,]+[.,][0-9] MB / [0-9.,]+[.,][0-9] MB$")))
      << memory.toStdString();
  EXPECT_EQ(AboutWindow(), nullptr);  // closed: discarded, the next use creates it afresh
}

TEST_F(AboutWindowTest, AFailingHardwareReadReachesTheCaller) {
  DialogHook().aboutHardware = []() -> AboutHardware { throw std::runtime_error("rack control does not answer"); };
  EXPECT_THROW(ShowAbout(true), std::runtime_error);
}

}  // namespace
}  // namespace ignova
