// The options dialog in the running program: switching the per-user folders loads the set-up of the
// folders now in force, as start-up does, after the question for measured cycles not stored yet.
#include "integration/program_fixture.h"

#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/save_data.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace ignova::test {
namespace {

class OptionsInTheProgram : public ProgramFixture {
 protected:
  void MeasureSomeCycles() {
    ASSERT_TRUE(StartRun());
    for (int i = 0; i < 6; ++i) TickOneCycle();
    StopRun();
    Tick();
    ASSERT_GT(CyclesRecorded(), 0);
    ASSERT_TRUE(Program().DataUnsaved);
  }
  // The Options command with the per-user box switched and OK.
  void SwitchPerUserFolders() {
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QCheckBox*>("chkWindowsUserSettings")->click();
      dialog->findChild<QPushButton*>("cmdOK")->click();
    });
    ASSERT_TRUE(RunMenuCommand("m_Optionen"));
  }
  size_t QuestionsFor(int textId) {
    return std::count_if(user().messages.begin(), user().messages.end(),
                         [&](const MsgRequest& m) { return m.text == GetText(textId); });
  }
};

TEST_F(OptionsInTheProgram, CancellingTheStoreQuestionKeepsTheCycles) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MeasureSomeCycles();
  const int32_t recorded = CyclesRecorded();
  user().answers = {MsgCancel};
  SwitchPerUserFolders();
  EXPECT_EQ(QuestionsFor(7006), 1u);
  EXPECT_TRUE(Settings().UseWinUser);
  EXPECT_EQ(CyclesRecorded(), recorded);
  EXPECT_TRUE(Program().DataUnsaved);
}

TEST_F(OptionsInTheProgram, NotStoringLoadsTheSetUpOfTheFoldersNowInForce) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  // The user's own set-up, in the setup folder that per-user folders put in force.
  MotorData().Designation = "the user's engine";
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  std::filesystem::rename(programFolder() / "$Autosave.cap", Settings().SetupPath / "$Autosave.cap");
  MotorData().Designation = "live";
  MeasureSomeCycles();
  user().answers = {MsgNo};
  SwitchPerUserFolders();
  EXPECT_EQ(QuestionsFor(7006), 1u);
  EXPECT_EQ(MotorData().Designation, "the user's engine");

  // Toggled on and off within one visit: nothing is loaded.
  MotorData().Designation = "live";
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("chkWindowsUserSettings")->click();
    dialog->findChild<QCheckBox*>("chkWindowsUserSettings")->click();
    dialog->findChild<QPushButton*>("cmdOK")->click();
  });
  ASSERT_TRUE(RunMenuCommand("m_Optionen"));
  EXPECT_EQ(MotorData().Designation, "live");
  EXPECT_TRUE(Settings().UseWinUser);
}

}  // namespace
}  // namespace ignova::test
