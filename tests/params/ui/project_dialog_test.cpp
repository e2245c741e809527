// The customer project dialog: what it shows of a record, what it stores back, and its project files.
#include "params/project_record.h"
#include "params/ui/project_dialog.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

namespace ignova {
namespace {

// Each test starts with a reset project, an empty folder as the set-up path, a scripted user
// interface and a dialog that has not been filled yet. The tests work the dialog through its named
// controls and read the outcome from the global project record, the recorded requests and
// messages, and the folder.
class ProjectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    // The record is global to the process, so it is reset before the dialog exists and nothing
    // carries over from an earlier test.
    ResetZELProject();
    Settings().SetupPath = folder_.path();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // Ownership moves away in the next call, so the raw pointer is taken first; the tests use it
    // to script answers and to read what was asked.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    dialog_ = std::make_unique<frmZEL_Project>();
  }
  void TearDown() override {
    // The dialog goes first, while the user interface it works with is still installed. Once the
    // new one is installed, ui_ must not be used.
    dialog_.reset();
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    ZELProject() = ZELProjectRecord{};
  }

  // Controls of an array share one object name and differ by their "index" property. A negative
  // index takes the first match. Qt reads a missing property as 0, so index 0 also matches a
  // control without one.
  template <typename W>
  W* Control(const char* name, int index = -1) {
    for (W* w : dialog_->findChildren<W*>(name)) {
      if (index < 0 || w->property("index").toInt() == index) return w;
    }
    ADD_FAILURE() << name << "(" << index << ")";
    return nullptr;
  }
  QLineEdit* Text(const char* name, int index = -1) { return Control<QLineEdit>(name, index); }
  QCheckBox* Switch(const char* name, int index = -1) { return Control<QCheckBox>(name, index); }
  void Click(const char* name) { QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton); }

  // The answer is set before the click because the click runs the save handler at once, and that
  // handler asks for the file. Assigning the list also drops an answer left from an earlier call.
  void SaveAs(const std::filesystem::path& file) {
    ui_->fileAnswers = {file};
    Click("cmdSave");
  }
  void LoadFrom(const std::filesystem::path& file) {
    ui_->fileAnswers = {file};
    Click("cmdLoad");
  }

  test::TempProgramFolder folder_;
  ScriptedUserInterface* ui_ = nullptr;
  std::unique_ptr<frmZEL_Project> dialog_;
};

// The stored form of an empty dialog, byte by byte: the format number, an empty reference file, the
// general texts and switches, the per-cylinder arrays with cylinders 1 to 4 written, the overall flow and
// the never-filled reserved fields.
std::string EmptyDialogFile() {
  // The lengths are given because the strings contain zero bytes, at which a plain literal would
  // end.
  const std::string empty("\x00\x00", 2);
  const std::string text("\x08\x00\x00\x00", 4);
  const std::string off("\x02\x00\x00\x00", 4);
  std::string bytes("\x01\x00\x00\x00", 4);
  bytes += empty;
  for (int field = 2; field <= 17; ++field) bytes += field == 10 || field == 11 ? off : text;
  for (int array = 18; array <= 36; ++array) {
    // Elements 0 to 3 are cylinders 1 to 4; the other 13 stay empty. One array therefore takes 4 *
    // 4 + 13 * 2 = 42 bytes. Arrays 18 to 22 hold switches, the later ones texts.
    for (int element = 0; element < 17; ++element) bytes += element < 4 ? (array <= 22 ? off : text) : empty;
  }
  bytes += text;
  for (int reserved = 0; reserved < 20 + 10 * 17; ++reserved) bytes += empty;
  return bytes;
}

TEST_F(ProjectDialogTest, AnEmptyDialogSavesTheGoldenFile) {
  dialog_->FillFrom(ZELProject());
  SaveAs(folder_ / "empty.capr");
  const std::string saved = folder_.ReadFile("empty.capr");
  // The size adds up as 4 + 2 for the head, 16 * 4 for fields 2 to 17, 19 * 42 for the arrays, 4
  // for the flow and 190 * 2 for the reserved fields.
  EXPECT_EQ(saved.size(), 1252u);
  EXPECT_EQ(saved, EmptyDialogFile());
  ASSERT_EQ(ui_->fileRequests.size(), 1u);
  EXPECT_EQ(ui_->fileRequests[0].title, "Project save as ...");
  EXPECT_EQ(ui_->fileRequests[0].filter, "Ignova project|*.capr");
  EXPECT_EQ(ui_->fileRequests[0].folder, folder_.path());
  EXPECT_TRUE(ui_->fileRequests[0].save);
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(ProjectDialogTest, SavingAndLoadingKeepsEveryTextExactly) {
  dialog_->FillFrom(ZELProject());
  Text("txtPLANT")->setText(QString::fromUtf8("Verdichterstation Süd"));
  // Texts that are no numbers, outer spaces and a decimal comma must survive, so nothing on the
  // way may convert or trim them.
  Text("txtMOLWEIGHT")->setText("16-18");
  Text("txtCylDiameter", 3)->setText("viel");
  Text("txtVibSensor_Loc", 0)->setText(QString::fromUtf8("Kurbelgehäuse \"oben\""));
  Text("txtOverallFlow")->setText("  1,5e3 ");
  Switch("chkCyl_CE", 2)->setChecked(true);
  SaveAs(folder_ / "p.capr");
  const ZELProjectRecord before = ZELProject();
  EXPECT_EQ(ZELProject(), before);  // saving leaves the project as it is

  // A new dialog that was never filled replaces the old one, so what it shows afterwards comes
  // through the load.
  dialog_ = std::make_unique<frmZEL_Project>();
  LoadFrom(folder_ / "p.capr");
  EXPECT_EQ(Text("txtPLANT")->text(), QString::fromUtf8("Verdichterstation Süd"));
  EXPECT_EQ(Text("txtMOLWEIGHT")->text(), "16-18");
  EXPECT_EQ(Text("txtCylDiameter", 3)->text(), "viel");
  EXPECT_EQ(Text("txtVibSensor_Loc", 0)->text(), QString::fromUtf8("Kurbelgehäuse \"oben\""));
  EXPECT_EQ(Text("txtOverallFlow")->text(), "  1,5e3 ");
  EXPECT_TRUE(Switch("chkCyl_CE", 2)->isChecked());
  EXPECT_FALSE(Switch("chkCyl_CE", 1)->isChecked());
  // Loading takes the file over at once, as stored texts.
  EXPECT_EQ(ZELProject().MolWeight, Variant("16-18"));
  EXPECT_EQ(ZELProject().Cyl_CE[2], Variant(int16_t{1}));
  EXPECT_EQ(ui_->fileRequests.back().title, "Project load ...");
}

TEST_F(ProjectDialogTest, AStoredSwitchAboveOneShowsTickedAndOkStoresOne) {
  // A switch counts as set when its number is above 0, so 2 shows ticked and -1 does not. OK
  // writes back 1 or 0, whatever number was there before.
  ZELProject().Cyl_CE[2] = Variant(int16_t{2});
  ZELProject().ComprDouble = Variant(int16_t{-1});
  ZELProject().DefaultReferenceFile = Variant("/data/ref.fpd");
  ZELProject().CylStroke[9] = Variant("kept");
  dialog_->FillFrom(ZELProject());
  EXPECT_TRUE(Switch("chkCyl_CE", 2)->isChecked());
  EXPECT_FALSE(Switch("chkComprDouble")->isChecked());
  Click("cmdOK");
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(ZELProject().Cyl_CE[2], Variant(int16_t{1}));
  EXPECT_EQ(ZELProject().ComprDouble, Variant(int16_t{0}));
  // Fields the dialog does not show keep their values.
  EXPECT_EQ(ZELProject().DefaultReferenceFile, Variant("/data/ref.fpd"));
  EXPECT_EQ(ZELProject().CylStroke[9], Variant("kept"));
}

TEST_F(ProjectDialogTest, FieldsOfAnotherTypeShowAsTheirText) {
  ZELProject().RatedSpeed = Variant(1480.5);
  ZELProject().NoOfCyl = Variant(int32_t{4});
  ZELProject().Model = Variant::Null();
  ZELProject().ComprSingle = Variant("ja");      // no number: cleared
  ZELProject().Cyl_HE[0] = Variant("1");         // a number text above 0: ticked
  // The comparison with 0 uses the fraction as it is: rounded to a whole number first, 0.5 would
  // become 0 and show cleared.
  ZELProject().Cyl_RodDrop[1] = Variant(0.5);
  dialog_->FillFrom(ZELProject());
  EXPECT_EQ(Text("txtRatedSpeed")->text(), "1480.5");
  EXPECT_EQ(Text("txtNoOfCyl")->text(), "4");
  EXPECT_EQ(Text("txtMODEL")->text(), "");
  EXPECT_FALSE(Switch("chkComprSingle")->isChecked());
  EXPECT_TRUE(Switch("chkCyl_HE", 0)->isChecked());
  EXPECT_TRUE(Switch("chkCyl_RodDrop", 1)->isChecked());
}

TEST_F(ProjectDialogTest, ADamagedFileIsReportedAndChangesNothing) {
  ZELProject().Plant = Variant("Anlage A");
  dialog_->FillFrom(ZELProject());
  Text("txtPLANT")->setText("typed");
  ZELProjectRecord full;
  ResetZELProject(full);
  full.Plant = Variant("from the file");
  const std::string bytes = EncodeProjectFile(full);
  // Only the end is cut off, so the plant text is still readable. A loader that stored fields
  // while reading would have replaced the plant before it met the damage; the file has to be
  // decoded whole first.
  folder_.WriteFile("cut.capr", bytes.substr(0, bytes.size() - 3));
  const ZELProjectRecord before = ZELProject();
  LoadFrom(folder_ / "cut.capr");
  EXPECT_EQ(ZELProject(), before);
  EXPECT_EQ(Text("txtPLANT")->text(), "typed");
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find((folder_ / "cut.capr").string()), std::string::npos) << ui_->messages[0].text;

  // The message list is not cleared between the two loads, so its count goes on to 2.
  LoadFrom(folder_ / "missing.capr");
  EXPECT_EQ(ZELProject(), before);
  EXPECT_EQ(ui_->messages.size(), 2u);
}

TEST_F(ProjectDialogTest, ANameTypedWithoutAnExtensionIsSavedWithIt) {
  SaveAs(folder_ / "project");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "project.capr"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "project"));
  SaveAs(folder_ / "other.capr");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "other.capr"));
}

TEST_F(ProjectDialogTest, CancelledFileDialogsChangeNothing) {
  ZELProject().Plant = Variant("Anlage A");
  dialog_->FillFrom(ZELProject());
  const ZELProjectRecord before = ZELProject();
  // No answer is scripted, which the dialog receives as a cancelled file choice.
  Click("cmdLoad");
  Click("cmdSave");
  EXPECT_EQ(ZELProject(), before);
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(ProjectDialogTest, AFileThatCannotBeWrittenIsReported) {
  dialog_->FillFrom(ZELProject());
  // The parent folder does not exist and saving does not create it, so opening the file fails. The
  // message ends with the system's own text for that error.
  const std::filesystem::path target = folder_ / "no such folder" / "p.capr";
  SaveAs(target);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text,
            "Can't create file ( " + target.string() + " ). It's open or write protected ?\rNo such file or directory");
  EXPECT_EQ(ui_->messages[0].title, "File write error ...");
}

TEST_F(ProjectDialogTest, TheCommandShowsTheDialogModallyAndCancelKeepsTheProject) {
  ZELProject().Plant = Variant("Anlage A");
  bool checked = false;
  // Showing the dialog blocks in its own event loop, so the checks are queued beforehand and run
  // inside that loop. The Cancel click closes the dialog and lets the call below return.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<frmZEL_Project*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "ZEL Projekt Daten");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("cmdAutoCreate")->isEnabled());
    EXPECT_EQ(dialog->findChild<QPushButton*>("cmdOK")->text(), "Ok");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("txtPLANT")->text(), "Anlage A");
    dialog->findChild<QLineEdit*>("txtPLANT")->setText("changed");
    checked = true;
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
  });
  frmZEL_Project_Init();
  // Without this the test could pass although the queued checks never ran.
  EXPECT_TRUE(checked);
  EXPECT_EQ(ZELProject().Plant, Variant("Anlage A"));
}

}  // namespace
}  // namespace ignova
