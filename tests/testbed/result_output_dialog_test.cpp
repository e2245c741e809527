/*
 * Operates the result-output dialog as a user would: fill it, move list entries, set boxes and
 * grid cells, then end it with accept, reject or close. While open, the dialog keeps the host link
 * stopped and edits the live result table. Accept writes the keys to the ini file and puts them in
 * force; reject and close bring the earlier table back, and after either outcome the link runs
 * again. Fill has to come first, since it stops the link and loads the controls. The fixture
 * therefore starts with a running link and three chosen results, the first with an analog output.
 */
#include "testbed/ui/result_output_dialog.h"

#include "calc/result_kinds.h"
#include "engine/messen.h"
#include "params/parameter_records.h"
#include "platform/analog/analog_outputs.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "support/child_process.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"
#include "testbed/cls_phost.h"
#include "testbed/result_output_flags.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include "result_choice_setup.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

class ResultOutputDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpTwoCylinderResults(folder);
    // The table is built after the shared set-up, which resets the parameter set and would wipe
    // these rows.
    BoundedArray<Variant>& t = MessParameter().ResultOutput;
    t.ReDim2(50, 10);
    for (int32_t i = 0; i < 3; ++i) {
      t(i, 0) = Variant(10.0);
      t(i, 1) = Variant(static_cast<double>(i + 1));
    }
    // This row has a device, channel and factor but no 10 V value in column 5; the page-two test
    // relies on that gap being filled.
    t(0, 2) = Variant("1");
    t(0, 3) = Variant(0.0);
    t(0, 7) = Variant("1;1");
    t(0, 8) = Variant(0.5);
    analog::AnalogOut().SetDevices({{"first", 2}});
    analog::AnalogOut().ClearWrites();
    ResultOutputFlags() = {};
    // The file has to be in place before LoadOutputFlags, which takes the switches from it and
    // starts the link.
    folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\nSeriell=1\r\nBaud=19200\r\nParity=e\r\n");
    LoadOutputFlags();  // Port 5: the link is started without a port
  }
  // Scope state, host link and parameter records outlive the fixture, so a test that leaves them
  // changed would alter the next one.
  void TearDown() override {
    Messen().SetScopeOn(false);
    ReleasePHost();
    ResetParameterSetData();
  }
  // The default "missing" tells a key that was not written from one written with a value.
  std::string Key(const char* key) { return ReadIni(Program().ProgIni, "ResultsOutput", key, "missing"); }

  TempProgramFolder folder;
};

TEST_F(ResultOutputDialogTest, OpeningClosesTheLinkAndShowsTheSettings) {
  // Asserted first, because a link that had not been started would make the check after Fill
  // meaningless.
  ASSERT_TRUE(PHost().Started);
  ResultOutputDialog dialog;
  dialog.Fill();
  EXPECT_FALSE(PHost().Started);
  EXPECT_FALSE(Controls().MenuChecked("m_Prüfstandskopplung"));
  EXPECT_EQ(dialog.Chosen()->count(), 3);
  // Code 10, number 3 and row 2 give 10 * 10000 + 3 * 100 + 2 = 100302.
  EXPECT_EQ(dialog.Chosen()->item(2)->data(Qt::UserRole).toInt(), 100302);
  EXPECT_TRUE(dialog.Box("Seriell")->isChecked());
  // QButtonGroup reports -1 when no button is checked, so the unusual rate must be carried by the
  // dialog apart from its buttons.
  EXPECT_EQ(dialog.Group("Baud")->checkedId(), -1);  // 19200 has no button
  EXPECT_EQ(dialog.Group("Parity")->checkedButton()->text().toStdString(), GetText(40624));  // e is even
  EXPECT_EQ(dialog.Group("Port")->checkedId(), 4);                                            // None
}

// Serial output and serial control exclude each other on screen, and the alternative save name is
// shown only for control without the second switch.
TEST_F(ResultOutputDialogTest, VisibilityOfTheControlSwitches) {
  ResultOutputDialog dialog;
  dialog.Fill();
  const struct {
    bool control, schenck;
    bool seriellShown, schenckShown, alternativeShown;
  } cases[] = {{false, false, true, false, false}, {true, false, false, true, true}, {true, true, false, true, false}};
  for (const auto& c : cases) {
    dialog.Box("SeriellControl")->setChecked(c.control);
    dialog.Box("UseSchenkControlMode")->setChecked(c.schenck);
    // The dialog is not shown in this test, so isVisible would be false for every box; isHidden
    // reads each box's own state.
    EXPECT_EQ(!dialog.Box("Seriell")->isHidden(), c.seriellShown);
    EXPECT_EQ(!dialog.Box("UseSchenkControlMode")->isHidden(), c.schenckShown);
    EXPECT_EQ(!dialog.Box("UseAlternativeSaveName")->isHidden(), c.alternativeShown);
  }
  EXPECT_TRUE(dialog.Box("Acquilon")->isHidden());
}

TEST_F(ResultOutputDialogTest, OkWritesTheKeysAndAppliesThem) {
  ResultOutputDialog dialog;
  dialog.Fill();
  dialog.Offered()->item(0)->setSelected(true);
  dialog.MoveToChosen();
  EXPECT_EQ(dialog.Chosen()->count(), 4);
  dialog.accept();
  EXPECT_EQ(Key("Baud"), "19200");
  // The file held a small e; as a button stands for it, the button's own spelling is written back,
  // unlike the rate, which has no button.
  EXPECT_EQ(Key("Parity"), "E");
  // The None button has id 4 and is written as 5, so the key counts the choices from 1.
  EXPECT_EQ(Key("Port"), "5");
  EXPECT_EQ(Key("Seriell"), "1");
  EXPECT_EQ(Key("Shake"), "missing") << "an unchosen handshake stays Xon/Xoff for the port opener";
  EXPECT_TRUE(PHost().Started);
  // The added result takes the first free row, right after the three stored ones.
  EXPECT_EQ(MessParameter().ResultOutput(3, 0).NumberOr(0) > 0, true);
  EXPECT_EQ(*MessParameter().ResultOutput(0, 7).TextIf(), "1;1");  // page 2 never shown: kept
}

// OK on "Ignova.ini" that cannot take the keys (a disk that fills while writing, so it fails as root too):
// a box names the file, the dialog stays, the file keeps its bytes and the settings in force are still
// the file's; Cancel then reopens the link as always.
TEST_F(ResultOutputDialogTest, OkOnAFileThatCannotBeWrittenSaysSoAndTheDialogStays) {
  std::string original = "[ResultsOutput]\r\nSeriell=1\r\nBaud=19200\r\nParity=e\r\n[Pad]\r\n";
  // The padding makes the file large enough that writing it out again runs into the limit of half
  // its size.
  for (int i = 0; i < 40; ++i) original += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
  folder.WriteFile("Ignova.ini", original);
  auto ui = std::make_unique<ScriptedUserInterface>();
  // Ownership passes to InstallUserInterface, so this plain pointer is valid only until the next
  // interface is installed.
  ScriptedUserInterface* user = ui.get();
  InstallUserInterface(std::move(ui));
  // The size limit would hit every file the test program writes, so it applies to a child process
  // only. Changes to records stay in the child as well; the file on disk is what can be checked
  // afterwards.
  EXPECT_TRUE(PassesInChildProcess(
      [&] {
        ResultOutputDialog dialog;
        dialog.Fill();
        dialog.show();
        dialog.Box("Log")->setChecked(true);
        dialog.accept();
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, "Unable to write to " + Program().ProgIni.string());
        EXPECT_TRUE(dialog.isVisible());
        // The box is checked, but the switch in force changes only once the keys have reached the
        // file.
        EXPECT_FALSE(ResultOutputFlags().OutputLog);
        dialog.reject();
        EXPECT_TRUE(PHost().Started);
      },
      UnderFileSizeLimit(original.size() / 2)));
  InstallUserInterface(std::make_unique<ScriptedUserInterface>());
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), original);
}

TEST_F(ResultOutputDialogTest, CancelAndTheCloseBoxRestoreTheTableAndReopenTheLink) {
  // Both ways out run in one test, so the second pass also shows that the first left the table and
  // the link ready for another dialog.
  for (const bool closeBox : {false, true}) {
    const BoundedArray<Variant> before = MessParameter().ResultOutput;
    ResultOutputDialog dialog;
    dialog.Fill();
    dialog.Chosen()->item(0)->setSelected(true);
    dialog.MoveToOffered();
    // Visiting the other pages makes the dialog carry its changes between lists, table and grid;
    // the restore must still reach back to the state before Fill.
    dialog.Tabs()->setCurrentIndex(1);
    dialog.Tabs()->setCurrentIndex(2);
    dialog.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(MessParameter().ResultOutput(2, 0).NumberOr(-1), 0);  // the table follows the lists at once
    if (closeBox) {
      // QDialog turns a close into a reject only while it is visible, hence the show.
      dialog.show();
      dialog.close();
    } else {
      dialog.reject();
    }
    EXPECT_TRUE(MessParameter().ResultOutput == before) << closeBox;
    EXPECT_TRUE(PHost().Started) << closeBox;
    EXPECT_TRUE(Controls().MenuChecked("m_Prüfstandskopplung"));
  }
  EXPECT_EQ(Key("Baud"), "19200");  // nothing written
  // An accepted dialog would have written 5 here, so the absent key shows that nothing was saved.
  EXPECT_EQ(Key("Port"), "missing");
}

TEST_F(ResultOutputDialogTest, AssigningAnAnalogChannelOnPageTwo) {
  ResultOutputDialog dialog;
  dialog.Fill();
  dialog.Tabs()->setCurrentIndex(2);
  ASSERT_EQ(dialog.Grid()->rowCount(), 3);
  auto* combo = qobject_cast<QComboBox*>(dialog.Grid()->cellWidget(1, 0));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);  // none, and the two channels of the device
  EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Grid()->cellWidget(0, 0))->currentData().toString(), "1;1");
  // The channel is looked up by its stored value, since the text shown for it is worded
  // differently.
  combo->setCurrentIndex(combo->findData("1;2"));
  dialog.Grid()->item(1, 3)->setText("0");
  dialog.Grid()->item(1, 4)->setText("200");
  dialog.accept();
  const BoundedArray<Variant>& t = MessParameter().ResultOutput;
  EXPECT_EQ(*t(1, 2).TextIf(), "1");
  EXPECT_EQ(t(1, 3).ToDouble(), 1);
  // The end values 0 and 200 typed above give 10 / 200 = 0.05 V per unit.
  EXPECT_DOUBLE_EQ(t(1, 8).ToDouble(), 0.05);
  EXPECT_EQ(t(0, 5).ToDouble(), 10);  // the stored assignment without a 10 V value gets 10
}

TEST_F(ResultOutputDialogTest, PageTwoDuringARunWritesNoVoltage) {
  Messen().SetScopeOn(true);
  ResultOutputDialog dialog;
  dialog.Fill();
  dialog.Tabs()->setCurrentIndex(2);
  EXPECT_TRUE(analog::AnalogOut().Writes().empty());
  // The channels are still listed, so the absence of writes does not come from skipping the
  // search.
  EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Grid()->cellWidget(0, 0))->count(), 3);
}

TEST_F(ResultOutputDialogTest, NoMoreThanFiftyOneChosenResults) {
  BoundedArray<Variant>& t = MessParameter().ResultOutput;
  for (int32_t i = 0; i <= 50; ++i) {
    // Five kinds with numbers 1 to 11 give 51 different pairs: row 50 is kind 10, number 11. A
    // repeated pair would blur the count.
    t(i, 0) = Variant(10.0 + i % 5);
    t(i, 1) = Variant(static_cast<double>(i / 5 + 1));
  }
  ResultOutputDialog dialog;
  dialog.Fill();
  ASSERT_EQ(dialog.Chosen()->count(), 51);
  ASSERT_GT(dialog.Offered()->count(), 0);
  dialog.Offered()->item(0)->setSelected(true);
  dialog.MoveToChosen();
  EXPECT_EQ(dialog.Chosen()->count(), 51);
}

}  // namespace
}  // namespace ignova::test
