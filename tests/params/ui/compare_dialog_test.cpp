// The reference comparison dialog: its fields on opening, the pickers, and the reference kept on close.
#include "params/global_header.h"
#include "params/project_record.h"
#include "params/reference_comparison.h"
#include "params/ui/compare_dialog.h"
#include "platform/flexpro/flexpro_stand_in.h"
#include "shell/profile.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace ignova {
namespace {

// Drives the comparison dialog through its named fields and buttons, inside a temporary program
// folder. The fixture first sets the header paths, the file title and the project's reference,
// because the dialog's fields are built from them. It also installs a scripted user interface that
// answers the pickers from a queue and records requests and messages. Tests that hold the dialog
// themselves call Fill before reading fields, while frmZEL_Compare_Init takes the modal path. What
// closing stores is read back from ZEL.ini.
class CompareDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetZELProject();
    FlexProStandIn().Reset();
    GlobalHeader().BasePath = Variant((folder_ / "Data").string());
    GlobalHeader().BaseExportPath = Variant((folder_ / "Data" / "Export").string());
    std::filesystem::create_directories(folder_ / "Data" / "Export");
    Program().CurrentFileTitle = "Run 7";
    ZELProject().DefaultReferenceFile = Variant("/project/ref.fpcalls.jsonl");
    auto ui = std::make_unique<ScriptedUserInterface>();
    // Keep the pointer before the move: ownership goes to InstallUserInterface, and ui_ is just a
    // borrowed view, usable until TearDown installs a fresh interface.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
  }
  void TearDown() override {
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    GlobalHeader() = GlobalHeaderRecord{};
    ResetZELProject();
  }
  std::string Ini() { return ReadIni(folder_ / "Data" / "ZEL.ini", "ZEL", "ReferenceFile", "<none>"); }

  test::TempProgramFolder folder_;
  ScriptedUserInterface* ui_ = nullptr;
};

TEST_F(CompareDialogTest, OpensWithTheCurrentJournalAndTheReferenceAndKeepsItOnClose) {
  QString act, reference, caption;
  // Queued before frmZEL_Compare_Init because that call blocks in the dialog's own event loop. The
  // lambda runs inside that loop, copies the texts out while the dialog exists, and its click on
  // cmdCancel lets the call return.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<frmZEL_Compare*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    act = dialog->findChild<QLineEdit*>("txtActFile")->text();
    reference = dialog->findChild<QLineEdit*>("txtReference")->text();
    dialog->findChild<QLineEdit*>("txtReference")->setText("/elsewhere/other.fpcalls.jsonl");
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
  });
  frmZEL_Compare_Init();
  EXPECT_EQ(caption, "ZEL Messungsvergleich");
  EXPECT_EQ(act.toStdString(), (folder_ / "Data" / "Export" / "Run 7.fpcalls.jsonl").string());
  EXPECT_EQ(reference, "/project/ref.fpcalls.jsonl");
  // The edited path is stored although the dialog was left through cmdCancel, so leaving that way
  // does not discard the reference.
  EXPECT_EQ(Ini(), "/elsewhere/other.fpcalls.jsonl");
}

TEST_F(CompareDialogTest, TheCloseBoxKeepsTheReferenceToo) {
  frmZEL_Compare dialog;
  dialog.Fill();
  dialog.show();
  dialog.findChild<QLineEdit*>("txtReference")->setText("");
  dialog.close();
  // The optional has to hold a value: a missing key would compare unequal, so clearing the field
  // must still write the entry.
  EXPECT_EQ(ProfileRead(folder_ / "Data" / "ZEL.ini", "ZEL", "ReferenceFile"), std::optional<std::string>(""));
}

TEST_F(CompareDialogTest, PickersOfferJournalsInTheExportFolder) {
  frmZEL_Compare dialog;
  dialog.Fill();
  auto* act = dialog.findChild<QLineEdit*>("txtActFile");
  auto* reference = dialog.findChild<QLineEdit*>("txtReference");
  // Answers are used in click order: the first goes to the reference picker, and nullopt cancels
  // the second, which must leave the current journal's path as it was.
  ui_->fileAnswers = {std::filesystem::path("/x/a.fpcalls.jsonl"), std::nullopt};
  QTest::mouseClick(dialog.findChild<QPushButton*>("cmdGetRefFile"), Qt::LeftButton);
  QTest::mouseClick(dialog.findChild<QPushButton*>("cmdGetActFile"), Qt::LeftButton);
  EXPECT_EQ(reference->text(), "/x/a.fpcalls.jsonl");
  EXPECT_EQ(act->text().toStdString(), (folder_ / "Data" / "Export" / "Run 7.fpcalls.jsonl").string());
  // Asserted before the loop, which would otherwise pass without checking anything if no request
  // had been recorded.
  ASSERT_EQ(ui_->fileRequests.size(), 2u);
  for (const FileDialogRequest& r : ui_->fileRequests) {
    EXPECT_EQ(r.title, "Select Referencefile ...");
    EXPECT_EQ(r.filter, "Ignova Flexpro|*.fpcalls.jsonl");
    EXPECT_EQ(r.folder, folder_ / "Data" / "Export");
    EXPECT_FALSE(r.save);
  }
}

TEST_F(CompareDialogTest, ComparingLeavesTheDialogOpen) {
  frmZEL_Compare dialog;
  dialog.Fill();
  dialog.show();
  // SetUp creates the export folder but no "Run 7" journal in it, so the comparison stops at its
  // message and the FlexPro journal stays empty.
  QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "aktuelle Datei existiert nicht ? Vergleich nicht möglich !");
  EXPECT_TRUE(FlexProStandIn().Journal().Calls().empty());
}

}  // namespace
}  // namespace ignova
