/*
 * Tests the hardware settings dialog, the serial-port dialog, the flow that follows the hardware
 * settings, and the rack window. A board click or demo selection takes effect at once through the
 * detection and the shared Settings and Hardware state; OK then stores the choices in the settings
 * files, and Cancel has to restore what was in force when the dialog opened. Much of the file is
 * therefore about order: state is prepared and detected, the dialog is built on it, and files are
 * compared afterwards. Folders put in place of the settings files make writes fail. The rack
 * window tests add a real main window, which is disabled while the rack is open.
 */
#include "acquisition/ui/hardware_windows.h"

#include "acquisition/acquisition_setup.h"
#include "hardware_fixture.h"
#include "platform/norn/demo_source.h"
#include "shell/profile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Last: the X11 headers define names that other headers use.
#include "support/xvfb_server.h"
#include "support/x_windows.h"

namespace ignova::test {
namespace {

// A wrong name is reported with the name itself, and the null pointer is then handed on to the
// caller.
template <typename T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

std::string Text(QWidget* w, const char* name) { return Child<QLabel>(w, name)->text().toStdString(); }

class HardwareWindowsTest : public HardwareTest {
 protected:
  void SetUp() override {
    HardwareTest::SetUp();
    // Counts the detections that the dialogs ask for. The Detect helper below calls DetectHardware
    // directly, so preparing a test leaves the count at 0.
    AcqHooks().DetectHardware = [this] {
      ++detections;
      DetectHardware(driver, "filter");
    };
    AcqHooks().ShowParameterDialog = [this](int16_t page) { parameterDialogPages.push_back(page); };
    AcqHooks().EnableMainWindow = [this](bool on) { mainEnabled = on; };
  }

  void Detect(const std::string& type) {
    Settings().ADType = type;
    DetectHardware(driver, "filter");
  }

  // Triggers the action as a click on its button would. A key that matches no action does nothing,
  // so a mistyped key shows up in the checks that follow.
  void ClickBoard(QWidget* dialog, const char* key) {
    auto* toolbar = Child<QToolBar>(dialog, "Toolbar11");
    for (QAction* a : toolbar->actions()) {
      if (a->objectName() == key) a->trigger();
    }
  }

  DemoSource driver;
  int detections = 0;
  std::vector<int16_t> parameterDialogPages;
  bool mainEnabled = true;
};

// --- hardware settings dialog ---

TEST_F(HardwareWindowsTest, OpeningWithTheDemoSourceShowsItsCountAndWritesNothing) {
  WriteIni(Program().ProgIni, "Settings", "DemoChannels", "32");
  // Compared again after the dialog is open: filling in the demo list must not pass for a
  // selection, which would write to the file.
  const std::string before = folder.ReadFile("Ignova.ini");
  Detect("DEMO");
  HardwareSettingsDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Hardware Settings");
  auto* list = Child<QComboBox>(&dialog, "cmbDemoChNr");
  EXPECT_EQ(list->currentText(), "32");
  EXPECT_FALSE(list->isHidden());
  EXPECT_TRUE(Child<QLabel>(&dialog, "lblMaxChannelsValue")->isHidden());
  EXPECT_EQ(Text(&dialog, "BoardNameLabel"), "Demo");
  EXPECT_EQ(Text(&dialog, "lblSerialNr"), "SerialNumber :");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "txtActSerialNr")->text(), "none");
  EXPECT_EQ(Text(&dialog, "lblcardsFoundValue"), "1");
  EXPECT_EQ(Text(&dialog, "lblMaxSpeedValue"), "1000000 Hz(SumRate)");
  EXPECT_EQ(Text(&dialog, "lblCardFound"), "Number of AD Cards :");
  EXPECT_EQ(Text(&dialog, "lblMaxChannels"), "Number of Channels :");
  EXPECT_EQ(Text(&dialog, "lblMaxSpeed"), "Max.SampleRate :");
  auto* toolbar = Child<QToolBar>(&dialog, "Toolbar11");
  QStringList pressed;
  // The board buttons show one choice at a time, so the demo source alone may be pressed.
  for (QAction* a : toolbar->actions()) {
    if (a->isChecked()) pressed << a->objectName();
  }
  EXPECT_EQ(pressed, QStringList{"DEMO"});
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), before);
  EXPECT_TRUE(Child<QCheckBox>(&dialog, "chkKorvinInterface")->isHidden());
}

TEST_F(HardwareWindowsTest, ACountOutsideTheListShowsEightAndOKStoresEight) {
  // The detection takes 20 as it stands, but the list has no such entry and falls back to 8. OK
  // stores what is shown, so both the file and the count in force go from 20 to 8.
  WriteIni(Program().ProgIni, "Settings", "DemoChannels", "20");
  Detect("DEMO");
  EXPECT_EQ(Hardware().HardwareChannels, 20);
  HardwareSettingsDialog dialog;
  EXPECT_EQ(Child<QComboBox>(&dialog, "cmbDemoChNr")->currentText(), "8");
  dialog.accept();
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "8");
  EXPECT_EQ(Hardware().HardwareChannels, 8);
  EXPECT_EQ(Ignova("Settings", "ADType"), "DEMO");
}

TEST_F(HardwareWindowsTest, ABoardThatIsNotFoundShowsWhatTheDetectionLeaves) {
  Detect("DEMO");
  HardwareSettingsDialog dialog;
  // The click changes the type in memory and detects once. With no board found, the demo list
  // gives way to the plain channel label, while the rate keeps the suffix of the chosen board.
  ClickBoard(&dialog, "SPECTRUM");
  EXPECT_EQ(Settings().ADType, "SPECTRUM");
  EXPECT_EQ(detections, 1);
  EXPECT_EQ(Text(&dialog, "BoardNameLabel"), "not found");
  EXPECT_EQ(Text(&dialog, "lblcardsFoundValue"), "0");
  EXPECT_EQ(Text(&dialog, "lblMaxChannelsValue"), "0");
  EXPECT_EQ(Text(&dialog, "lblMaxSpeedValue"), "0 Hz(SumRate per AD Card)");
  EXPECT_FALSE(Child<QLabel>(&dialog, "lblMaxChannelsValue")->isHidden());
  EXPECT_TRUE(Child<QComboBox>(&dialog, "cmbDemoChNr")->isHidden());
  EXPECT_TRUE(dialog.isEnabled());
  dialog.accept();
  EXPECT_EQ(Ignova("Settings", "ADType"), "SPECTRUM");  // stored all the same
}

TEST_F(HardwareWindowsTest, RateSuffixByBoard) {
  struct Case {
    const char* type;
    int16_t code;
    int16_t fullRate;
    const char* suffix;
  };
  // The full-rate flag matters for NIMX, where 0 means a sum rate and 1 a rate per channel. NI
  // keeps the sum rate with the flag at 1, and KORVIN is per channel with the flag at 0.
  const Case cases[] = {{"NIMX", norn_hardware::kNimx, 0, "(SumRate)"},
                        {"NIMX", norn_hardware::kNimx, 1, "(per channel)"},
                        {"NI", norn_hardware::kNi, 1, "(SumRate)"},
                        {"KORVIN", norn_hardware::kKorvin, 0, "(per channel)"},
                        {"SPECTRUM", norn_hardware::kSpectrum, 0, "(SumRate per AD Card)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.fullRate));
    DeclaredBoard board;
    board.typeCode = c.code;
    board.description = c.code == norn_hardware::kSpectrum ? "MI.3112CA;" : "Board;";
    board.maxSampleRate = 500000;
    board.fullRate = c.fullRate;
    // The board is declared first because Detect asks the driver for it, and the dialog shows what
    // that detection found.
    driver.DeclareBoard(board);
    Detect(c.type);
    HardwareSettingsDialog dialog;
    EXPECT_EQ(Text(&dialog, "lblMaxSpeedValue"), std::string("500000 Hz") + c.suffix);
    dialog.reject();
  }
}

TEST_F(HardwareWindowsTest, OKWritesTheSlowModuleSettingsEveryTime) {
  Detect("NI");
  HardwareSettingsDialog dialog;
  EXPECT_TRUE(Child<QCheckBox>(&dialog, "chkKorvinInterface")->isChecked());  // no key: 1
  Child<QComboBox>(&dialog, "cmbAddSLM")->setCurrentIndex(2);
  dialog.accept();
  EXPECT_EQ(Setup6("Strmx3", "UseOnBoardRS485"), "1");
  EXPECT_EQ(Setup6("Strmx3", "UseOnBoardRS485ForAddSLM"), "1");
  // The list position is the stored number: entry 2 gives "2" in the file and 2 in Settings.
  EXPECT_EQ(Setup6("Hardware", "AdditionalChannels"), "2");
  EXPECT_EQ(Settings().AQAdditionalChannels, 2);
  // These keys belong to other boards: the module families are switched on with KORVIN, and the
  // demo count is stored with DEMO. With NI they stay absent.
  EXPECT_EQ(Setup6("Hardware", "UseSLM"), "<missing>");
  EXPECT_EQ(Ignova("Settings", "ADType"), "NI");
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "<missing>");

  // A hand-edited value other than 0 or 1 is not the on-board port: shown clear, written "0".
  WriteIni(Program().Setup6Ini, "Strmx3", "UseOnBoardRS485", "2");
  HardwareSettingsDialog again;
  EXPECT_FALSE(Child<QCheckBox>(&again, "chkKorvinInterface")->isChecked());
  again.accept();
  EXPECT_EQ(Setup6("Strmx3", "UseOnBoardRS485"), "0");
  // The second dialog opened on the stored 2, so an OK without touching the list writes the same
  // number back.
  EXPECT_EQ(Setup6("Hardware", "AdditionalChannels"), "2");
}

TEST_F(HardwareWindowsTest, TheKorvinBoxIsShownOnlyWithTheLinkWantedAndSwitchesTheFamiliesOn) {
  // Makes the box start clear, which shows that OK switches the three families on whatever the box
  // says, and that the 0 is kept.
  WriteIni(Program().Setup6Ini, "Strmx3", "UseOnBoardRS485", "0");
  Detect("KORVIN");
  {
    HardwareSettingsDialog dialog;
    auto* box = Child<QCheckBox>(&dialog, "chkKorvinInterface");
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(box->isChecked());
    dialog.accept();
    for (const char* family : {"UseSLM", "UseAMPQ", "UseAMPN"}) EXPECT_EQ(Setup6("Hardware", family), "1");
    EXPECT_EQ(Setup6("Strmx3", "UseOnBoardRS485"), "0");
  }
  // The first OK left the family keys in this file. Without it, "<missing>" at the end proves that
  // the second OK did not write them.
  std::filesystem::remove(Program().Setup6Ini);
  AcqHooks().AQEnabled = [] { return false; };
  HardwareSettingsDialog dialog;
  EXPECT_TRUE(Child<QCheckBox>(&dialog, "chkKorvinInterface")->isHidden());
  dialog.accept();
  EXPECT_EQ(Setup6("Hardware", "UseSLM"), "<missing>");
}

// A board button pressed the way a screen reader presses it (the tool button toggled, no click) chooses the
// board as a click does, and the buttons then show the board in force; the other buttons' check marks
// shown by the dialog choose nothing.
TEST_F(HardwareWindowsTest, ABoardButtonToggledWithoutAClickChoosesTheBoard) {
  Detect("DEMO");
  HardwareSettingsDialog dialog;
  EXPECT_EQ(detections, 0);
  auto* toolbar = Child<QToolBar>(&dialog, "Toolbar11");
  QAbstractButton* spectrum = nullptr;
  for (QAction* a : toolbar->actions()) {
    if (a->objectName() == "SPECTRUM") spectrum = qobject_cast<QAbstractButton*>(toolbar->widgetForAction(a));
  }
  ASSERT_NE(spectrum, nullptr);
  // toggle changes the check state without the clicked signal, so a dialog that listened for
  // clicks alone would miss it.
  spectrum->toggle();
  EXPECT_EQ(Settings().ADType, "SPECTRUM");
  // One detection and no more: moving the check mark from DEMO to SPECTRUM must not count as
  // another choice.
  EXPECT_EQ(detections, 1);
  EXPECT_EQ(Text(&dialog, "BoardNameLabel"), "not found");
  for (QAction* a : toolbar->actions()) EXPECT_EQ(a->isChecked(), a->objectName() == "SPECTRUM") << a->objectName().toStdString();
  dialog.reject();
  EXPECT_EQ(Settings().ADType, "DEMO");
}

TEST_F(HardwareWindowsTest, CancelUndoesBoardClicksAndDemoSelections) {
  WriteIni(Program().ProgIni, "Settings", "DemoChannels", "24");
  Detect("DEMO");
  HardwareSettingsDialog dialog;
  // A demo selection is applied and stored without a new detection, unlike a board click.
  Child<QComboBox>(&dialog, "cmbDemoChNr")->setCurrentIndex(5);  // the user picks 48
  EXPECT_EQ(Hardware().HardwareChannels, 48);
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "48");  // at once
  ClickBoard(&dialog, "NI");
  ClickBoard(&dialog, "DEMO");  // the list shows the detected 48; that is no choice of the user's
  EXPECT_EQ(Child<QComboBox>(&dialog, "cmbDemoChNr")->currentText(), "48");
  // Cancel has to undo the count in the file as well as in memory, since the selection of 48 was
  // stored before OK.
  dialog.reject();
  EXPECT_EQ(Settings().ADType, "DEMO");
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "24");
  EXPECT_EQ(Hardware().HardwareChannels, 24);
  // The NI click, the DEMO click and the Cancel; the selection of 48 adds none.
  EXPECT_EQ(detections, 3);
  // A board click changes the type in memory, and OK is what writes it, so after Cancel the key is
  // still absent.
  EXPECT_EQ(Ignova("Settings", "ADType"), "<missing>");

  // A board click and Cancel: the type comes back and is detected again.
  HardwareSettingsDialog other;
  ClickBoard(&other, "KORVIN");
  EXPECT_EQ(Settings().ADType, "KORVIN");
  other.reject();
  EXPECT_EQ(Settings().ADType, "DEMO");
  EXPECT_TRUE(Hardware().HardwarePresent);
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "24");
}

TEST_F(HardwareWindowsTest, CancelLeavesAMissingDemoCountMissing) {
  WriteIni(Program().ProgIni, "Settings", "Other", "kept");
  Detect("DEMO");
  // With no key in the file the count comes from the detection, so it is noted here instead of
  // being written out as a number.
  const int16_t opened = Hardware().HardwareChannels;
  HardwareSettingsDialog dialog;
  Child<QComboBox>(&dialog, "cmbDemoChNr")->setCurrentIndex(5);  // the user picks 48
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "48");
  dialog.reject();
  // An optional without a value means that the key is gone. Writing back an empty or default count
  // would not be a full undo, and the neighbouring key has to survive the removal.
  EXPECT_FALSE(ProfileRead(Program().ProgIni, "Settings", "DemoChannels").has_value());
  EXPECT_EQ(Ignova("Settings", "Other"), "kept");
  EXPECT_EQ(Hardware().HardwareChannels, opened);

  // Nor when there was no file at all.
  std::filesystem::remove(Program().ProgIni);
  HardwareSettingsDialog again;
  Child<QComboBox>(&again, "cmbDemoChNr")->setCurrentIndex(2);
  again.reject();
  EXPECT_FALSE(ProfileRead(Program().ProgIni, "Settings", "DemoChannels").has_value());
}

TEST_F(HardwareWindowsTest, AnOKThatFailsTakesNoCountOverAndCancelPutsBackWhatItWrote) {
  WriteIni(Program().ProgIni, "Settings", "DemoChannels", "24");
  Detect("DEMO");
  std::filesystem::create_directories(Program().Setup6Ini);  // "Setup6.ini" cannot be written
  HardwareSettingsDialog dialog;
  dialog.show();
  // A choice that differs from the value in force, so that taking it over in spite of the failed
  // write would show.
  Child<QComboBox>(&dialog, "cmbAddSLM")->setCurrentIndex(2);
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Settings().AQAdditionalChannels, 0);
  EXPECT_EQ(Hardware().HardwareChannels, 24);
  // The two files are written independently: one failure does not hold back the other, which
  // leaves a half-done OK for Cancel to clean up.
  EXPECT_EQ(Ignova("Settings", "ADType"), "DEMO");  // this file could be written

  dialog.reject();
  // The key did not exist when the dialog opened, so undoing the OK means removing it, not putting
  // a value back.
  EXPECT_FALSE(ProfileRead(Program().ProgIni, "Settings", "ADType").has_value());
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "24");
  EXPECT_EQ(Settings().AQAdditionalChannels, 0);
  EXPECT_EQ(Hardware().HardwareChannels, 24);
}

TEST_F(HardwareWindowsTest, ADemoCountThatCannotBeStoredIsNotTaken) {
  WriteIni(Program().ProgIni, "Settings", "DemoChannels", "24");
  Detect("DEMO");
  HardwareSettingsDialog dialog;
  // The folder takes the file's place after the dialog has opened on 24, so it is the later
  // selection that fails to write.
  std::filesystem::remove(Program().ProgIni);
  std::filesystem::create_directories(Program().ProgIni);
  auto* list = Child<QComboBox>(&dialog, "cmbDemoChNr");
  list->setCurrentIndex(5);
  EXPECT_EQ(Hardware().HardwareChannels, 24);
  // The count in force follows the file: as 48 could not be stored, both the list and Hardware
  // stay at 24.
  EXPECT_EQ(list->currentText(), "24");  // back to the count in force
  dialog.reject();
  EXPECT_EQ(Hardware().HardwareChannels, 24);
}

TEST_F(HardwareWindowsTest, ShowBoardInfoDoesNotOverwriteTheStoredDemoCount) {
  WriteIni(Program().ProgIni, "Settings", "DemoChannels", "16");
  Detect("SPECTRUM");
  HardwareSettingsDialog dialog;
  // Going to DEMO makes the list visible and sets it to the detected 16. That change comes from
  // the program, so it must neither alter the count nor write another one.
  ClickBoard(&dialog, "DEMO");
  EXPECT_EQ(Child<QComboBox>(&dialog, "cmbDemoChNr")->currentText(), "16");
  EXPECT_EQ(Hardware().HardwareChannels, 16);
  EXPECT_EQ(Ignova("Settings", "DemoChannels"), "16");
}

TEST_F(HardwareWindowsTest, AFailedWriteIsNamedInABoxPerFileAndTheDialogStays) {
  Detect("KORVIN");
  // Folders where the settings files should be: no write can succeed, whoever runs the test.
  std::filesystem::create_directories(Program().ProgIni);
  std::filesystem::create_directories(Program().Setup6Ini);
  HardwareSettingsDialog dialog;
  dialog.show();
  dialog.accept();
  // One box for each file, in the order in which they are written. The failure of the first does
  // not stop the attempt on the second.
  ASSERT_EQ(user->messages.size(), 2u);
  EXPECT_EQ(user->messages[0].text, "Unable to write to " + Program().ProgIni.string());
  EXPECT_EQ(user->messages[1].text, "Unable to write to " + Program().Setup6Ini.string());
  EXPECT_EQ(user->messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(dialog.isVisible());
  const std::string log = Log();
  // The log adds the system's reason to the path, which the box leaves out.
  EXPECT_NE(log.find(Program().ProgIni.string() + ": Is a directory"), std::string::npos) << log;
  EXPECT_NE(log.find(Program().Setup6Ini.string() + ": Is a directory"), std::string::npos) << log;

  // Cancel then leaves the program as it was opened.
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Settings().ADType, "KORVIN");
}

TEST_F(HardwareWindowsTest, APortThatCannotBeWrittenIsNotTakenOverAndTheDialogStays) {
  std::filesystem::create_directories(Program().ProgIni);
  // Cleared beforehand, so that a true later on can come from the OK under test and from nothing
  // left over.
  ComPortConfirmed() = false;
  ComPortDialog dialog;
  dialog.show();
  Child<QComboBox>(&dialog, "cbComPort")->setCurrentText("COM2");
  dialog.accept();
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text, "Unable to write to " + Program().ProgIni.string());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(ComPortConfirmed());
  // The port is taken over after a successful write, so neither the setting nor the text built
  // from it may show COM2 yet.
  EXPECT_EQ(Settings().ComPort, "None");
  EXPECT_EQ(Program().ComSettings, "None:9600,8,0,1");
  EXPECT_FALSE(user->busy_);

  // Once the file can be written, the same OK stores the port.
  std::filesystem::remove(Program().ProgIni);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(ComPortConfirmed());
  EXPECT_EQ(Ignova("Settings", "ComPort"), "COM2");
  EXPECT_EQ(Settings().ComPort, "COM2");
}

// --- the hardware settings flow ---

TEST_F(HardwareWindowsTest, TheFlowReconfiguresByWhatTheDialogChanged) {
  struct Case {
    bool link;
    const char* newType;   // nullptr: unchanged
    int16_t newChannels;   // 0: unchanged
    std::vector<int32_t> rackIds;
    std::vector<int16_t> pages;
    bool typeChanged;
  };
  // A new channel count alone opens parameter page 0; a new type sets the changed flag and opens
  // no page. With the link active, the rack calls are the same in both cases. The link cases come
  // last because the loop does not take the link down again.
  const Case cases[] = {
      {false, nullptr, 0, {24, 23}, {}, false},
      {false, nullptr, 16, {24, 23}, {0}, false},
      {false, "NI", 0, {24, 26, 20, 22, 23}, {}, true},
      {true, nullptr, 0, {26, 20, 22}, {}, false},
      {true, "SPECTRUM", 0, {26, 20, 22}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link ? "link " : "rack ") + (c.newType ? c.newType : "same") + " " +
                 std::to_string(c.newChannels));
    if (c.link) Link();
    Detect("DEMO");
    // Preparing the case goes through a detection too, so the flag is reset to make it reflect the
    // flow alone.
    Hardware().HardwareTypeChanged = false;
    parameterDialogPages.clear();
    // Stands in for the modal dialog: it makes the change a user would have made and returns, and
    // the flow then compares before and after.
    AcqHooks().ShowHardwareDialog = [&c, this] {
      if (c.newType) Detect(c.newType);
      if (c.newChannels) Hardware().HardwareChannels = c.newChannels;
    };
    // Cleared after Detect, so that the lists hold the calls of ShowHardwareSettings alone.
    RackLog().ClearCalls();
    standIn().ClearCalls();
    ShowHardwareSettings();
    EXPECT_EQ(RackLog().Ids(), c.rackIds);
    EXPECT_EQ(parameterDialogPages, c.pages);
    EXPECT_EQ(Hardware().HardwareTypeChanged, c.typeChanged);
    if (c.link) {
      const auto names = standIn().CallNames();
      ASSERT_FALSE(names.empty());
      // The measurement is stopped before anything else, and the setup follows later.
      EXPECT_EQ(names.front(), "Stop");
      EXPECT_NE(std::find(names.begin(), names.end(), "Setup"), names.end());
    }
  }
}

// --- module serial-port dialog ---

TEST_F(HardwareWindowsTest, APortOutsideTheListShowsCOM1AndOKStoresAllFive) {
  // None of the five values is in its list, so each box falls back to its default: 31250 becomes
  // 9600, 9 data bits become 8, and parity "5" becomes "no". OK then stores the defaults shown,
  // with parity written as a number.
  Settings().ComPort = "COM7";
  Settings().BaudRate = "31250";
  Settings().DataBits = "9";
  Settings().Parity = "5";
  Settings().StopBits = "3";
  ComPortDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "ComPort");
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbComPort")->currentText(), "COM1");
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbBaudRate")->currentText(), "9600");
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbDataBits")->currentText(), "8");
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbParity")->currentText(), "no");
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbStopBits")->currentText(), "1");
  dialog.accept();
  EXPECT_TRUE(ComPortConfirmed());
  EXPECT_EQ(Ignova("Settings", "ComPort"), "COM1");
  EXPECT_EQ(Ignova("Settings", "BaudRate"), "9600");
  EXPECT_EQ(Ignova("Settings", "DataBits"), "8");
  EXPECT_EQ(Ignova("Settings", "Parity"), "0");
  EXPECT_EQ(Ignova("Settings", "StopBits"), "1");
  EXPECT_EQ(Program().ComSettings, "COM1:9600,8,0,1");
}

TEST_F(HardwareWindowsTest, OddParityIsStoredAsOneAndShownAgain) {
  ComPortDialog dialog;
  Child<QComboBox>(&dialog, "cbComPort")->setCurrentText("COM2");
  Child<QComboBox>(&dialog, "cbBaudRate")->setCurrentText("19200");
  // The word is shown and a number is stored: "odd" becomes "1", the third value after the port in
  // ComSettings, and leads back to "odd" when the dialog is opened again.
  Child<QComboBox>(&dialog, "cbParity")->setCurrentText("odd");
  dialog.accept();
  EXPECT_EQ(Settings().Parity, "1");
  EXPECT_EQ(Program().ComSettings, "COM2:19200,8,1,1");
  ComPortDialog again;
  EXPECT_EQ(Child<QComboBox>(&again, "cbParity")->currentText(), "odd");
  EXPECT_EQ(Child<QComboBox>(&again, "cbComPort")->currentText(), "COM2");
}

TEST_F(HardwareWindowsTest, UnchangedOKWritesNothingButDetectsTheModuleAgainAndCancelDoesNeither) {
  Link();
  const int modulesAsked = static_cast<int>(standIn().ModuleCommands().size());
  ComPortConfirmed() = false;
  // The dialog is accepted without being run, so the hook returns at once where the real one would
  // wait for the user.
  AcqHooks().ShowComPortDialog = [] {
    ComPortDialog dialog;
    dialog.accept();
  };
  EXPECT_TRUE(RunComPortDialog());
  // The settings are as they were, so there is nothing to store and the file is not even created.
  EXPECT_FALSE(std::filesystem::exists(Program().ProgIni));
  const int afterOK = static_cast<int>(standIn().ModuleCommands().size());
  // An unchanged OK is still a request to look for the module, as it may have been plugged in
  // meanwhile.
  EXPECT_GT(afterOK, modulesAsked);

  AcqHooks().ShowComPortDialog = [] {
    ComPortDialog dialog;
    Child<QComboBox>(&dialog, "cbComPort")->setCurrentText("COM3");
    dialog.reject();
  };
  EXPECT_FALSE(RunComPortDialog());
  // The count has not moved since the OK: a changed but cancelled port asks nothing of the module.
  EXPECT_EQ(static_cast<int>(standIn().ModuleCommands().size()), afterOK);
  EXPECT_EQ(Settings().ComPort, "None");
  EXPECT_FALSE(std::filesystem::exists(Program().ProgIni));
}

// --- rack window ---

class RackWindowTest : public HardwareWindowsTest {
 protected:
  void SetUp() override {
    HardwareWindowsTest::SetUp();
    InitSetupScreen();
    // The port is set before the window is installed, and it shows up in the window title.
    Settings().ComPort = "COM1";
    Program().ComSettings = ComSettingsText(Settings());
    SetAcquisitionComPort();
    // Built as the program builds it: over a real main window, which the rack window disables.
    mainWindow = std::make_unique<QMainWindow>();
    mainWindow->show();
    // Replaces the hook of the base fixture, which just notes the flag. Here the real window is
    // disabled too, which would also disable a child window that did not stand on its own.
    AcqHooks().EnableMainWindow = [this](bool on) {
      mainEnabled = on;
      mainWindow->setEnabled(on);
    };
    window = InstallHardwareWindows(mainWindow.get());
    // Drops the calls made while setting up, so that the tests can compare whole lists.
    RackLog().ClearCalls();
  }
  void TearDown() override {
    // Done before the base class tears down the state that both windows work on.
    mainWindow.reset();  // takes the rack window with it
    EXPECT_TRUE(window.isNull());
    HardwareWindowsTest::TearDown();
  }
  // QAbstractButton::click does nothing on a disabled button, as a mouse click would not.
  void Click(const char* name) { Child<QPushButton>(window.data(), name)->click(); }
  bool CloseButtonsEnabled() {
    return Child<QPushButton>(window.data(), "OKButton")->isEnabled() &&
           Child<QPushButton>(window.data(), "CancelButton")->isEnabled();
  }

  std::unique_ptr<QMainWindow> mainWindow;
  QPointer<RackWindow> window;
};

TEST_F(RackWindowTest, EveryButtonWorksWhileTheMainWindowIsDisabled) {
  frmTolvConfig().Init();
  EXPECT_FALSE(mainWindow->isEnabled());
  // Disabling a widget disables its children as well, but not those that are windows. The rack
  // window has to be one, or its buttons would be dead while it is open.
  EXPECT_TRUE(window->isEnabled());
  for (const char* name : {"ClearButton", "FillRack", "OKButton", "CancelButton"}) {
    EXPECT_TRUE(Child<QPushButton>(window.data(), name)->isEnabled()) << name;
  }
  Click("FillRack");
  EXPECT_FALSE(Rack().channels.empty());
  Click("ClearButton");
  EXPECT_TRUE(Rack().channels.empty());
  Click("FillRack");
  Click("OKButton");
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(mainWindow->isEnabled());
  // Fill, clear and fill again ends with a filled rack, and that last state is what OK saves.
  EXPECT_NE(folder.ReadFile("$IGNCurrent.TCs").find("Channels=8"), std::string::npos);
}

TEST_F(RackWindowTest, OpensOverADisabledMainWindowAndOKSavesTheRack) {
  frmTolvConfig().Init();
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "TolvConfig (Tolv rack 0 modules, 0 channels, port COM1)");
  std::vector<bool> enabledDuringScan;
  // Runs at each step of the scan, so it sees the buttons while FillRack is still at work.
  RackLog().scanStep = [&] { enabledDuringScan.push_back(CloseButtonsEnabled()); };
  Click("FillRack");
  // Five steps, with the close buttons off at all of them: closing in the middle would take the
  // rack away from the running scan.
  EXPECT_EQ(enabledDuringScan, std::vector<bool>(5, false));
  EXPECT_TRUE(CloseButtonsEnabled());
  Click("OKButton");
  // 33 and 25 come from the scan and 17 from OK; the Cancel test below gets 18 in its place.
  EXPECT_EQ(RackLog().Ids(), (std::vector<int32_t>{33, 25, 17}));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(mainEnabled);
  EXPECT_NE(folder.ReadFile("$IGNCurrent.TCs").find("Channels=8"), std::string::npos);
}

TEST_F(RackWindowTest, CancelAndTheCloseBoxDiscardTheEdits) {
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    frmTolvConfig().Init();
    Click("FillRack");
    Click("ClearButton");
    // Leaves out the calls of the edits, so the list shows what discarding alone does.
    RackLog().ClearCalls();
    if (closeBox) {
      EXPECT_TRUE(window->close());
    } else {
      Click("CancelButton");
    }
    EXPECT_EQ(RackLog().Ids(), (std::vector<int32_t>{18}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(mainEnabled);
    // Discarding reloads the rack from the file. The edits were a fill and then a clear, and the
    // file has no channels either.
    EXPECT_TRUE(Rack().channels.empty());  // the file still holds the empty rack of the start
  }
}

TEST_F(RackWindowTest, TheCloseBoxDuringAScanClosesOnceTheScanHasReturned) {
  frmTolvConfig().Init();
  // Starts as true so that the test fails if the hook is not reached and close is not tried at
  // all.
  bool closedDuringScan = true;
  int steps = 0;
  RackLog().scanStep = [&] {
    if (++steps == 2) closedDuringScan = window->close();
  };
  Click("FillRack");
  // The close is refused while the scan runs but remembered, and it is carried out as a Cancel
  // once the scan is over, which is why the window is gone after Click returns.
  EXPECT_FALSE(closedDuringScan);
  EXPECT_EQ(RackLog().Ids(), (std::vector<int32_t>{33, 25, 18}));  // the reload follows the whole scan
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(mainEnabled);
}

// The rack window stays in front of the main window it disables: it is a dialog window transient for the
// main window, so that a window manager keeps it above when the user clicks the main window.
TEST_F(RackWindowTest, IsTransientForTheMainWindow) {
  frmTolvConfig().Init();
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowType() == Qt::Dialog || window->windowType() == Qt::Tool);
  // A widget has a window handle once its native window exists, so this is checked before the
  // handle is used.
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_EQ(window->windowHandle()->transientParent(), mainWindow->windowHandle());
  Click("CancelButton");
  // Opening again could build a new native window, which would lose the relation if it were set up
  // once at installation.
  frmTolvConfig().Init();  // opened again: still transient for the main window
  EXPECT_EQ(window->windowHandle()->transientParent(), mainWindow->windowHandle());
}

// On an X server the property a window manager reads: the rack window's WM_TRANSIENT_FOR names the main
// window. The test runs itself again on a virtual X display of its own, where the windows are real X
// windows.
constexpr char kOnXServer[] = "IGNOVA_RACK_WINDOW_ON_X";

TEST_F(RackWindowTest, OnAnXServerTheRackWindowIsTransientForTheMainWindow) {
  if (std::getenv(kOnXServer) != nullptr) {
    frmTolvConfig().Init();
    ASSERT_TRUE(window->isVisible());
    // The property is set over Qt's connection and read over a second one. Without the sync the
    // request might still be queued when the other connection asks.
    QGuiApplication::sync();
    XDisplayConnection x(std::getenv("DISPLAY"));
    ASSERT_TRUE(x.open());
    EXPECT_EQ(x.TransientFor(static_cast<Window>(window->winId())), static_cast<Window>(mainWindow->winId()));
    return;
  }
  // Has to outlive the inner process, which draws on this display; as a local object it lasts
  // until the end of the test.
  XvfbServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  QProcess self;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The platform is chosen when the application starts, so the running process cannot switch to X
  // itself and a new one is needed.
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", QString::fromStdString(server.display()));
  env.insert(kOnXServer, "1");
  self.setProcessEnvironment(env);
  // Puts both output streams into the text that is printed if the inner run fails.
  self.setProcessChannelMode(QProcess::MergedChannels);
  self.start(QCoreApplication::applicationFilePath(),
             {"--gtest_filter=RackWindowTest.OnAnXServerTheRackWindowIsTransientForTheMainWindow"});
  ASSERT_TRUE(self.waitForFinished(60000));
  const std::string output = self.readAll().toStdString();
  EXPECT_EQ(self.exitCode(), 0) << output;
  // The exit code alone is not enough: a filter that matches nothing also ends with 0, so the
  // report must say that one test passed.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
}  // namespace ignova::test
