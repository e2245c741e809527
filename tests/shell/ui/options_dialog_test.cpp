// The options dialog in a program folder of its own: what it shows, its click rules, and exactly the
// keys OK writes.
#include "shell/dialog_hooks.h"
#include "shell/profile.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shell/ui/options_dialog.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace ignova {
namespace {

using Keys = std::set<std::string>;

// Runs one dialog at a time against process-wide state: Settings(), Program(), the dialog and
// startup hooks and the installed user interface. SetUp brings these to a known start and points
// the paths into folder_. A test then changes settings or ini files, calls Open(), works the
// controls by object name and presses OK or Cancel. Changes meant to show in the controls must
// come before Open(), because that is where the dialog is filled.
class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    // The reset has to come before the path assignments below, which it would otherwise wipe out.
    Settings() = ProgramSettings{};
    // TearDown does not reset Program(), so a value left by an earlier test, such as TachyxActive
    // from the spectrum table, is put right here.
    Program().TachyxActive = false;
    Program().WinUserName = "tester";
    Program().UserIni = folder_ / "tester.ini";
    Settings().SetupPath = folder_ / "Setups";
    Settings().DataPath = folder_ / "Data";
    Settings().ExportPath = folder_ / "Data" / "Export";
    // Creating Data/Export also creates its parent Data, so all three configured paths exist
    // before a dialog opens.
    for (const auto& f : {Settings().SetupPath, Settings().ExportPath}) std::filesystem::create_directories(f);
    auto ui = std::make_unique<ScriptedUserInterface>();
    // The raw pointer is taken before the move hands over ownership; ui_ only observes, to script
    // answers and read messages.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    // The hook reads the member when it is called, so a test can change boardChannelLimit_ between
    // two dialogs without installing the hook again.
    DialogHook().boardChannelLimit = [this] { return boardChannelLimit_; };
    Startup().LoadAutosave = [this] { ++reloads_; };
  }
  void TearDown() override {
    // The dialog goes first, while the settings and hooks it was opened with are still in place.
    // The hooks set in SetUp capture this fixture, so they must be replaced before it is
    // destroyed.
    dialog_.reset();
    DialogHook() = DialogHooks{};
    Startup() = StartupHooks{};
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    Settings() = ProgramSettings{};
  }

  // Each call replaces the previous dialog, so widget pointers fetched earlier are dangling
  // afterwards. The dialog is filled but not shown; tests that check isVisible() call show()
  // themselves.
  frmOptionen& Open() {
    dialog_ = std::make_unique<frmOptionen>();
    dialog_->Fill();
    return *dialog_;
  }
  template <typename W>
  W* Find(const char* name) {
    // A wrong name or widget type is reported with the name but still returns null, since
    // ASSERT_NE cannot be used in a function that returns a value.
    W* w = dialog_->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
  QComboBox* List(const char* name) { return Find<QComboBox>(name); }
  QLineEdit* Text(const char* name) { return Find<QLineEdit>(name); }
  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
  void Ok() { Click("cmdOK"); }

  std::string Ini(const char* section, const char* key) {
    return ProfileRead(Program().ProgIni, section, key).value_or("<none>");
  }
  // Returning a set makes the comparison independent of the order of keys in the file, while an
  // extra or missing key still fails it.
  Keys IniKeys(const std::filesystem::path& file, const char* section) {
    ProfileDocument doc;
    doc.Load(file);
    const auto keys = doc.Keys(section);
    return Keys(keys.begin(), keys.end());
  }

  // Declared first and therefore destroyed last, after the dialog that works on files inside it.
  test::TempProgramFolder folder_;
  ScriptedUserInterface* ui_ = nullptr;
  std::unique_ptr<frmOptionen> dialog_;
  // With -1 the digital correction is enabled; a test sets 0 to have it disabled.
  int16_t boardChannelLimit_ = -1;
  // Counts calls of the LoadAutosave hook, which OK is expected to make only when the per-user
  // setting has changed.
  int reloads_ = 0;
};

// ---- what the dialog shows ----------------------------------------------------------------------------

TEST_F(OptionsDialogTest, BothCorrectionsComeUpCheckedAndEitherClickClearsTheOther) {
  // The two corrections exclude each other only through clicks. Settings that hold both are shown
  // as they are, so this state can be reached by opening the dialog.
  Settings().Analog60_2Corr = true;
  Settings().Digital60_2Corr = true;
  Settings().ADType = "SPECTRUM";
  Open();
  EXPECT_TRUE(Box("chkAnalog60_2Corr")->isChecked());
  EXPECT_TRUE(Box("chkDigital60_2Corr")->isChecked());

  Box("chkDigital60_2Corr")->click();  // unchecking changes nothing else
  EXPECT_TRUE(Box("chkAnalog60_2Corr")->isChecked());
  // The digital box goes from off to on here, and only that direction clears the analog box.
  Box("chkDigital60_2Corr")->click();
  EXPECT_FALSE(Box("chkAnalog60_2Corr")->isChecked());

  // Gives output B an inversion and a different signal, so that the checks below prove the analog
  // click overrides both. setChecked() does not emit clicked(), unlike click().
  Box("chkSpecOutBInvert")->setChecked(true);
  List("cbSpecOutB")->setCurrentIndex(2);
  Box("chkAnalog60_2Corr")->click();
  EXPECT_FALSE(Box("chkDigital60_2Corr")->isChecked());
  EXPECT_EQ(List("cbSpecOutB")->currentText(), "CA-Signal ( if CASensor-Mode )");
  EXPECT_FALSE(Box("chkSpecOutBInvert")->isChecked());
}

TEST_F(OptionsDialogTest, SpectrumControlsOnlyForASpectrumBoardWithoutClockModuleOrInDebugMode) {
  struct Case {
    const char* adType;
    bool tachyx;
    bool debug;
    bool shown;
  };
  // A SPECTRUM board shows the controls unless the clock module is active, and debug mode shows
  // them in every case: the last row has a DEMO board with the module active and still expects
  // them.
  for (const Case& c : {Case{"SPECTRUM", false, false, true}, Case{"SPECTRUM", true, false, false},
                        Case{"SPECTRUM", true, true, true}, Case{"NI", false, false, false},
                        Case{"DEMO", false, true, true}}) {
    Settings().ADType = c.adType;
    Settings().DebugMode = c.debug;
    Program().TachyxActive = c.tachyx;
    Open();
    for (const char* name : {"cbSpecOutA", "cbSpecOutB", "lblSpecOutA", "lblSpecOutB", "chkSpecOutAInvert",
                             "chkSpecOutBInvert", "chkAnalog60_2Corr", "chkDigital60_2Corr", "chkInvert60m2"}) {
      // isHidden() tells whether the control itself was hidden. isVisible() would be false for all
      // of them, because the dialog is never shown here.
      EXPECT_EQ(!Find<QWidget>(name)->isHidden(), c.shown) << name << " " << c.adType << c.tachyx << c.debug;
    }
  }
}

TEST_F(OptionsDialogTest, StoredValuesThatAreNoWholeNumbersReadAsZero) {
  struct Case {
    const char* stored;
    int position;
    bool checked;
    bool statusChecked;  // an empty value reads as the key's default, "1"
  };
  // Lists and boxes read the same text differently. "10" and "-1" are whole numbers outside the
  // list, so the position falls back to 0, yet they are not zero and check the box. "1.5" and
  // "abc" count as 0 for both, and " 9 " is accepted with its blanks.
  for (const Case& c : {Case{"3", 3, true, true}, Case{" 9 ", 9, true, true}, Case{"10", 0, true, true},
                        Case{"-1", 0, true, true}, Case{"1.5", 0, false, false}, Case{"abc", 0, false, false},
                        Case{"", 0, false, true}, Case{"0", 0, false, false}}) {
    // The one text goes into three keys, read as a list position, as a box that is off by default
    // and as a box that is on by default.
    WriteIni(Program().ProgIni, "Options", "SpectrumOutAOpt", c.stored);
    WriteIni(Program().ProgIni, "Options", "SpectrumOutBInvert", c.stored);
    WriteIni(Program().ProgIni, "Options", "ShowStatusMeldungen", c.stored);
    Open();
    EXPECT_EQ(List("cbSpecOutA")->currentIndex(), c.position) << c.stored;
    EXPECT_EQ(Box("chkSpecOutBInvert")->isChecked(), c.checked) << c.stored;
    EXPECT_EQ(Box("ChkStatusMeldungen")->isChecked(), c.statusChecked) << c.stored;
  }
}

TEST_F(OptionsDialogTest, ShowStatusDefaultsToOnAndThePhaseShiftListFollowsTheFlags) {
  Open();
  EXPECT_TRUE(Box("ChkStatusMeldungen")->isChecked());
  EXPECT_EQ(List("cboPhaseShift")->count(), 3);
  EXPECT_EQ(List("cboPhaseShift")->itemText(0), "check only on re-sync. for phase-shift (default)");
  EXPECT_EQ(List("cboPhaseShift")->currentIndex(), 0);
  Settings().SynCheckNever = true;
  Open();
  EXPECT_EQ(List("cboPhaseShift")->currentIndex(), 2);
  // SynCheckNever is still true from the step before, so position 1 also shows that SynCheckAlways
  // wins when both flags are set.
  Settings().SynCheckAlways = true;
  Open();
  EXPECT_EQ(List("cboPhaseShift")->currentIndex(), 1);
}

TEST_F(OptionsDialogTest, CaptionNamesTheUserWhilePerUserFoldersAreOn) {
  Open();
  EXPECT_EQ(dialog_->windowTitle(), "License");
  // The name in the new caption is the WinUserName given in SetUp; the click alone changes the
  // title, without OK.
  Box("chkWindowsUserSettings")->click();
  EXPECT_EQ(dialog_->windowTitle(), "tester: License");
  EXPECT_EQ(Find<QLabel>("lblDefSetup")->text(), "Setup Path :");
}

TEST_F(OptionsDialogTest, DebugBoxesFollowTheSwitchesAndTheHiddenDoubleClick) {
  Open();
  EXPECT_TRUE(Box("chkDebugMode")->isHidden());
  EXPECT_TRUE(Box("chkDebugTachyx")->isHidden());
  // This switch brings up only its own box, which gives the double click a mixed state to start
  // from.
  Settings().TXDebug = true;
  Open();
  EXPECT_TRUE(Box("chkDebugMode")->isHidden());
  EXPECT_FALSE(Box("chkDebugTachyx")->isHidden());
  // The first double click shows both boxes, including the one that was already visible, instead
  // of flipping each by itself.
  QTest::mouseDClick(Find<QLabel>("lblProgrammer"), Qt::LeftButton);
  EXPECT_FALSE(Box("chkDebugMode")->isHidden());
  EXPECT_FALSE(Box("chkDebugTachyx")->isHidden());
  // The second one hides both, even though TXDebug is still set.
  QTest::mouseDClick(Find<QLabel>("lblProgrammer"), Qt::LeftButton);
  EXPECT_TRUE(Box("chkDebugMode")->isHidden());
  EXPECT_TRUE(Box("chkDebugTachyx")->isHidden());
}

// ---- what OK writes -----------------------------------------------------------------------------------

TEST_F(OptionsDialogTest, OkWritesExactlyTheKeysOfItsSteps) {
  Open();
  Ok();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  // Compares the whole set, so a key added to or dropped from OK must be changed here too.
  // LanguageFile is absent because the language was not changed.
  EXPECT_EQ(IniKeys(Program().ProgIni, "Options"),
            (Keys{"PhaseShiftHalfCycle", "ShowStatusMeldungen", "SpectrumOutAOpt", "SpectrumOutAInvert",
                  "SpectrumOutBOpt", "SpectrumOutBInvert", "DefaultSetupPath", "DefaultDataPath", "DefaultExportPath",
                  "AutoExportActive", "DebugMode", "TXDebug"}));
  // The spelling "ExportCycleByCylce" is the key as it stands in the file; the setting behind it
  // is named ExportCycleByCycle.
  EXPECT_EQ(IniKeys(Program().ProgIni, "Settings"),
            (Keys{"Analog60_2Corr", "Digital60_2Corr", "Invert60_2", "HeaderLoadWithSetup", "HeaderExport",
                  "ExportCycleByCylce", "ExportAverageOnly", "AutoSaveScope", "AutoSaveStream", "BlockAveOnDemand",
                  "UseWinUser", "SynCheckAlways", "SynCheckNever"}));
  // With per-user folders off, OK neither creates the user's file nor reloads anything.
  EXPECT_FALSE(std::filesystem::exists(Program().UserIni));
  EXPECT_EQ(ui_->messages.size(), 0u);
  EXPECT_EQ(reloads_, 0);
  EXPECT_EQ(Ini("Options", "DefaultDataPath"), (folder_ / "Data").string());
  EXPECT_EQ(Ini("Options", "ShowStatusMeldungen"), "1");
  EXPECT_EQ(Ini("Settings", "SynCheckNever"), "0");
}

TEST_F(OptionsDialogTest, OkWritesTheValuesOfTheControls) {
  Settings().ADType = "SPECTRUM";
  Open();
  Box("chkAnalog60_2Corr")->click();
  List("cbSpecOutB")->setCurrentIndex(7);  // OK puts the CA signal back while the analog correction is on
  Box("chkSpecOutBInvert")->setChecked(true);
  List("cbSpecOutA")->setCurrentIndex(9);
  List("cboPhaseShift")->setCurrentIndex(1);
  Box("chkDoExportOnStore")->setChecked(true);
  Box("chkXaxe_ExportType")->setChecked(true);
  Box("ChkStatusMeldungen")->setChecked(false);
  Ok();
  // Output B was set to 7 with inversion, but the file gets 5 and 0 because the analog correction
  // is on. The phase-shift flag is stored as "-1" when true, whereas the check boxes store "1".
  const std::map<std::pair<std::string, std::string>, std::string> expected = {
      {{"Options", "SpectrumOutBOpt"}, "5"},   {{"Options", "SpectrumOutBInvert"}, "0"},
      {{"Options", "SpectrumOutAOpt"}, "9"},   {{"Settings", "SynCheckAlways"}, "-1"},
      {{"Settings", "SynCheckNever"}, "0"},    {{"Settings", "Analog60_2Corr"}, "1"},
      {{"Options", "AutoExportActive"}, "1"},  {{"Settings", "ExportCycleByCylce"}, "1"},
      {{"Options", "ShowStatusMeldungen"}, "0"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(Ini(key.first.c_str(), key.second.c_str()), value) << key.second;
  // OK has to update the settings in force along with the file, so the same choices are checked
  // again in memory.
  EXPECT_TRUE(Settings().SynCheckAlways);
  EXPECT_FALSE(Settings().SynCheckNever);
  EXPECT_TRUE(Settings().Analog60_2Corr);
  EXPECT_EQ(Settings().AutoExportActive, 1);
  EXPECT_TRUE(Settings().ExportCycleByCycle);
  EXPECT_FALSE(Settings().ShowStatusMessages);
}

TEST_F(OptionsDialogTest, ADisabledDigitalOptionKeepsItsIniStateWhileItsFlagGoesFalse) {
  // A limit of 0 makes the dialog disable the digital options, although the settings have them
  // switched on.
  boardChannelLimit_ = 0;
  Settings().ADType = "SPECTRUM";
  Settings().Digital60_2Corr = true;
  Settings().Invert60_2 = true;
  Open();
  EXPECT_FALSE(Box("chkDigital60_2Corr")->isEnabled());
  EXPECT_TRUE(Box("chkDigital60_2Corr")->isChecked());
  EXPECT_EQ(Box("chkInvert60m2")->text(), "60-2 invert signal ( needs latest Spectrum firmware/drivers )");
  Ok();
  // The file takes the check mark of a disabled box, so "1" survives, while the setting in force
  // also needs the box to be enabled and becomes false.
  EXPECT_EQ(Ini("Settings", "Digital60_2Corr"), "1");
  EXPECT_EQ(Ini("Settings", "Invert60_2"), "1");
  EXPECT_FALSE(Settings().Digital60_2Corr);
  EXPECT_FALSE(Settings().Invert60_2);

  boardChannelLimit_ = -1;
  // The first OK cleared this flag in memory, so it is set again; the second dialog then differs
  // from the first only in the board limit.
  Settings().Digital60_2Corr = true;
  Open();
  EXPECT_TRUE(Box("chkDigital60_2Corr")->isEnabled());
  EXPECT_EQ(Box("chkDigital60_2Corr")->text(), "60-2 correction with internal digital information");
  Ok();
  EXPECT_TRUE(Settings().Digital60_2Corr);
}

TEST_F(OptionsDialogTest, CancelChangesNeitherSettingsNorFiles) {
  Open();
  Box("chkAutoSaveScope")->setChecked(true);
  // An existing folder is used on purpose: OK would take it over, so the unchanged DataPath below
  // is due to Cancel.
  Text("txtDefaultDataPath")->setText(QString::fromStdString(folder_.path().string()));
  Click("cmdCancel");
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_FALSE(Settings().AutoSaveScope);
  EXPECT_EQ(Settings().DataPath, folder_ / "Data");
  // The file was not there before, which shows that opening and filling the dialog writes nothing
  // either.
  EXPECT_FALSE(std::filesystem::exists(Program().ProgIni));
}

// ---- files that cannot be written ---------------------------------------------------------------------

// OK on "Ignova.ini" made write-protected (as an unprivileged user, so it holds under root too) and on a
// disk that fills while writing (a file-size limit): a box names the file, the dialog stays open, the file
// keeps its bytes, the per-user file written before it is put back, the settings in force stay, and the
// log says why.
TEST_F(OptionsDialogTest, OkOnAFileThatCannotBeWrittenSaysSoAndKeepsDialogFileAndSettings) {
  // The comment line and the [Pad] section are content the dialog does not own, so a partial
  // rewrite would show up in the byte comparison. The sixty padding lines bring the file to 2918
  // bytes.
  std::string original = "; kept as it is\r\n[Options]\r\nDebugMode=0\r\n[Pad]\r\n";
  for (int i = 0; i < 60; ++i) original += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
  folder_.WriteFile("Ignova.ini", original);
  // Builds the body to be run in a child process. The reason is captured by value because the
  // closure runs after okFails has returned. What the first run changes in memory stays in its
  // child, so the second again expects exactly one message.
  const auto okFails = [&](const char* reason) {
    return [this, reason] {
      Open();
      // Open() does not show the dialog, so without this call the isVisible() check below could
      // not tell a dialog left open from one that closed.
      dialog_->show();
      Box("chkAutoSaveScope")->setChecked(true);
      Box("chkWindowsUserSettings")->click();  // the per-user file could be written
      Ok();
      // A fatal check, because the next lines index the first message.
      ASSERT_EQ(ui_->messages.size(), 1u);
      EXPECT_EQ(ui_->messages[0].text, "Unable to write to " + Program().ProgIni.string());
      EXPECT_EQ(ui_->messages[0].icon, MsgIcon::Critical);
      EXPECT_TRUE(dialog_->isVisible());
      EXPECT_NE(dialog_->result(), QDialog::Accepted);
      EXPECT_FALSE(Settings().AutoSaveScope);
      EXPECT_FALSE(Settings().UseWinUser);
      EXPECT_EQ(reloads_, 0);
      EXPECT_FALSE(std::filesystem::exists(Program().UserIni));
      const std::string log = folder_.ReadFile("$IGNOVALog.dat");
      EXPECT_NE(log.find(Program().ProgIni.string() + ": " + reason), std::string::npos) << log;
    };
  };
  const std::filesystem::path ini = Program().ProgIni;
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
  EXPECT_TRUE(test::PassesInChildProcess(okFails("Permission denied"), test::AsUnprivilegedOwnerOf(folder_.path())));
  // Gives the write permission back so that the size limit is the only cause of failure in the
  // second run.
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(folder_.ReadFile("Ignova.ini"), original);

  // Starts the log afresh, so the reason found next comes from the second run.
  std::filesystem::remove(folder_ / "$IGNOVALog.dat");
  // Half of 2918 bytes is 1459, so the limit is reached partway through writing the file rather
  // than at its start.
  EXPECT_TRUE(test::PassesInChildProcess(okFails("File too large"), test::UnderFileSizeLimit(original.size() / 2)));
  EXPECT_EQ(folder_.ReadFile("Ignova.ini"), original);
}

// The per-user file is written first: when it cannot be, neither file changes; once it can, the same OK
// writes both and takes the settings over.
TEST_F(OptionsDialogTest, APerUserFileThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
  std::filesystem::create_directories(Program().UserIni);  // a folder in its place, whoever runs the test
  Open();
  dialog_->show();
  Box("chkWindowsUserSettings")->click();
  Ok();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Unable to write to " + Program().UserIni.string());
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_FALSE(std::filesystem::exists(Program().ProgIni));
  EXPECT_FALSE(Settings().UseWinUser);

  // The folder is empty, so remove() can delete it. The dialog is still open with its box checked,
  // and pressing OK again must succeed without reopening it.
  std::filesystem::remove(Program().UserIni);
  Ok();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(Ini("Settings", "UseWinUser"), "1");
  EXPECT_TRUE(Settings().UseWinUser);
  EXPECT_EQ(reloads_, 1);
  // Still the one message from the failed attempt; the successful OK adds none.
  EXPECT_EQ(ui_->messages.size(), 1u);
}

// ---- folders ------------------------------------------------------------------------------------------

TEST_F(OptionsDialogTest, AFolderBoxNamingNoFolderIsNotTakenOver) {
  std::filesystem::create_directories(folder_ / "Data");
  std::filesystem::create_directories(folder_ / "Other");
  struct Case {
    std::string box;
    bool currentExists;
    std::filesystem::path inForce;
  };
  // An existing folder is taken over. A missing or empty entry keeps the folder in force, and when
  // that one is gone as well, the program's own Data folder is used.
  for (const Case& c : {Case{(folder_ / "Other").string(), true, folder_ / "Other"},
                        Case{(folder_ / "Missing").string(), true, folder_ / "Elsewhere"},
                        Case{"", true, folder_ / "Elsewhere"},
                        Case{(folder_ / "Missing").string(), false, folder_ / "Data"}}) {
    // OK changes DataPath in each round, so every row has to start again from Elsewhere.
    Settings().DataPath = folder_ / "Elsewhere";
    std::filesystem::remove_all(folder_ / "Elsewhere");
    if (c.currentExists) std::filesystem::create_directories(folder_ / "Elsewhere");
    // Removes the default folder, so that in the last row the is_directory() check proves it was
    // created again. Data/Export goes with it.
    std::filesystem::remove_all(folder_ / "Data");
    Open();
    Text("txtDefaultDataPath")->setText(QString::fromStdString(c.box));
    Ok();
    EXPECT_EQ(Settings().DataPath, c.inForce) << c.box << c.currentExists;
    EXPECT_TRUE(std::filesystem::is_directory(Settings().DataPath));
    EXPECT_EQ(Ini("Options", "DefaultDataPath"), c.inForce.string());
  }
}

TEST_F(OptionsDialogTest, PerUserFoldersGoToTheUsersFileOnly) {
  std::filesystem::create_directories(folder_ / "Data");
  Open();
  Box("chkWindowsUserSettings")->click();
  Ok();
  EXPECT_EQ(Ini("Settings", "UseWinUser"), "1");
  // The program's file receives the switch but not the folder, so turning on per-user folders
  // leaves no user path in the shared file.
  EXPECT_EQ(Ini("Options", "DefaultDataPath"), "<none>");
  EXPECT_EQ(IniKeys(Program().UserIni, "Settings"),
            (Keys{"UserDefaultSetupPath", "UserDefaultDataPath", "UserDefaultExportPath"}));
  EXPECT_EQ(ProfileRead(Program().UserIni, "Settings", "UserDefaultDataPath"), (folder_ / "Data").string());
  EXPECT_EQ(reloads_, 1);
}

TEST_F(OptionsDialogTest, TogglingPerUserTwiceReloadsNothingButRereadsTheBoxes) {
  std::filesystem::create_directories(folder_ / "Mine");
  // Only the data folder is stored for the user, and it differs from the program's, so the box
  // shows which file it was read from.
  WriteIni(Program().UserIni, "Settings", "UserDefaultDataPath", (folder_ / "Mine").string());
  Open();
  Text("txtDefaultDataPath")->setText("typed over");
  // The click reads the folders again and replaces the typed text, which is lost without a
  // question.
  Box("chkWindowsUserSettings")->click();
  EXPECT_EQ(Text("txtDefaultDataPath")->text().toStdString(), (folder_ / "Mine").string());
  Box("chkWindowsUserSettings")->click();
  // The program's own default, created on the way.
  EXPECT_EQ(Text("txtDefaultDataPath")->text().toStdString(), (folder_ / "Data").string());
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "Data"));
  EXPECT_EQ(Text("txtDefaultExportPath")->text().toStdString(), (folder_ / "Data" / "Export").string());
  Ok();
  // Two clicks bring the box back to its state at opening. The reload depends on that comparison
  // and not on the number of clicks.
  EXPECT_EQ(reloads_, 0);

  Open();
  // A single click leaves the state changed, so this OK reloads once and puts the user's folder in
  // force.
  Box("chkWindowsUserSettings")->click();
  Ok();
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(Settings().DataPath, folder_ / "Mine");
  EXPECT_TRUE(Settings().UseWinUser);
}

TEST_F(OptionsDialogTest, ThePickerTakesTheFolderOfAFileOfItsType) {
  Open();
  const std::filesystem::path results = folder_ / "Results";
  const QString before = Text("txtDefaultDataPath")->text();
  // The answers are used up in click order: a file of the wrong type, a cancelled dialog and a
  // valid file whose extension is in capitals. The Results folder is never created, so the picker
  // goes by the path alone.
  ui_->fileAnswers = {results / "x.txt", std::nullopt, results / "X.CAD"};
  Click("cmdDefData");
  EXPECT_EQ(Text("txtDefaultDataPath")->text(), before);
  Click("cmdDefData");
  EXPECT_EQ(Text("txtDefaultDataPath")->text(), before);
  Click("cmdDefData");
  EXPECT_EQ(Text("txtDefaultDataPath")->text().toStdString(), results.string());
  // Three clicks give three requests, so a file of the wrong type does not make the picker ask
  // again.
  ASSERT_EQ(ui_->fileRequests.size(), 3u);
  const FileDialogRequest& r = ui_->fileRequests[0];
  // The folder is chosen through a save dialog with a preset file name, which starts in the folder
  // currently in the box.
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.fileName, "dummy.cad");
  EXPECT_EQ(r.folder.string(), before.toStdString());

  ui_->fileAnswers = {folder_ / "a.cap"};
  Click("cmdGetDefSetup");
  EXPECT_EQ(Text("txtDefaultSetupPath")->text().toStdString(), folder_.path().string());
  EXPECT_EQ(ui_->fileRequests.back().fileName, "dummy.cap");
}

// ---- language -----------------------------------------------------------------------------------------

TEST_F(OptionsDialogTest, LanguagesAreTheScriptFilesAndOnlyAChangeIsWritten) {
  folder_.WriteFile("Scripts/english.lng", "");
  folder_.WriteFile("Scripts/Deutsch.lng", "");
  folder_.WriteFile("Scripts/notes.txt", "");
  // Differs from the file name Deutsch.lng in case only; the list must still select that entry.
  Settings().LanguageFile = "DEUTSCH";
  Open();
  QComboBox* list = List("cboLanguage");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), "Default");
  EXPECT_EQ(list->itemText(1), "Deutsch");
  EXPECT_EQ(list->itemText(2), "english");
  EXPECT_EQ(list->currentText(), "Deutsch");
  Ok();
  // The selected "Deutsch" counts as the same language as the stored "DEUTSCH", so OK writes no
  // key and asks for no restart.
  EXPECT_EQ(Ini("Options", "LanguageFile"), "<none>");
  EXPECT_TRUE(ui_->messages.empty());

  Open();
  List("cboLanguage")->setCurrentIndex(2);
  Ok();
  EXPECT_EQ(Ini("Options", "LanguageFile"), "english");
  EXPECT_EQ(Settings().LanguageFile, "english");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "To make the new Language active, please restart the Ignova Software !");
}

TEST_F(OptionsDialogTest, TheMenuCommandShowsTheDialogModally) {
  bool shown = false;
  // Queued beforehand because frmOptionen_Init() does not return until the dialog closes; the
  // timer fires in the modal dialog's own event loop and presses OK there.
  QTimer::singleShot(0, [&] {
    // This dialog is created by the command and not by Open(), so the fixture's helpers cannot
    // reach it.
    auto* dialog = qobject_cast<frmOptionen*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = true;
    dialog->findChild<QCheckBox*>("chkAutoSaveStream")->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  });
  frmOptionen_Init();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Settings().AutoSaveStream);
  EXPECT_EQ(Ini("Settings", "AutoSaveStream"), "1");
}

}  // namespace
}  // namespace ignova
