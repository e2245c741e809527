// The export dialog as a window: OK asks for the file, hides the dialog, exports and closes; a cancelled
// choice keeps it open.
#include "graph_settings_test_support.h"

#include "export/export_confirm.h"
#include "export/ui/graph_settings_dialog.h"
#include "shell/progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace ignova::test {
namespace {

// Unlike the form tests, these click real widgets, so the OK button has to reach the export
// through the installed handler. The folder starts empty, which the cancel test relies on.
class ExportDialogTest : public GraphSettingsTest {
 protected:
  void SetUp() override {
    GraphSettingsTest::SetUp();
    for (int32_t i = 0; i < 5; ++i) Store(i, 1000 + i);
    Settings().ExportPath = folder.path();
    ExportLayout() = Record("Default", 5, {Entry(40, 1)});
    // Connects the dialog's OK to the export. The handler outlives a single dialog, so TearDown
    // takes it out again before other tests open one.
    ExportOkHandler() = ConfirmExport;
  }
  void TearDown() override {
    ExportOkHandler() = nullptr;
    GraphSettingsTest::TearDown();
  }
};

TEST_F(ExportDialogTest, OkExportsInTheChosenFormatAndCloses) {
  GraphSettingsDialog dialog;
  ASSERT_TRUE(dialog.Init(-1, kSettingsExport, false));
  dialog.show();
  // Widgets are found by object name; a renamed control gives a null pointer here.
  auto* format = dialog.findChild<QComboBox*>("cboExport");
  format->setCurrentIndex(2);
  // Setting the index from code does not emit activated, which Qt reserves for a choice by the
  // user, so the test emits it itself.
  emit format->activated(2);  // as the user's choice
  dialog.findChild<QCheckBox*>("chkMakeDefaultExport")->click();
  user->fileAnswers = {folder / "bed.dat"};
  dialog.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(user->fileRequests.size(), 1U);
  EXPECT_EQ(user->fileRequests[0].filter, "Ignova Diadem-Export|*.dat");
  EXPECT_TRUE(std::filesystem::exists(folder / "bed.dat"));
  // The default was ticked with the click above, so the chosen format is stored as well as used.
  EXPECT_EQ(ExportLayout().ExportOption, 2);
}

// The progress the export shows for every cycle, as a moment to look at the screen.
class ProgressProbe : public ProgressView {
 public:
  explicit ProgressProbe(std::function<void()> onShow) : onShow_(std::move(onShow)) {}
  // Called from inside the running export, which lets a test observe the window at that moment.
  void ShowStatus(const std::string&, double, QObject*) override { onShow_(); }
  void HideStatus(QObject*) override {}

 private:
  std::function<void()> onShow_;
};

TEST_F(ExportDialogTest, TheModalDialogIsHiddenBeforeTheExportRuns) {
  user->fileAnswers = {folder / "bed.txt"};
  // Becomes null when the dialog is destroyed, so it never dangles after the modal call returns.
  QPointer<QWidget> dialog;
  QTimer poll;
  // RunGraphSettings blocks until the dialog closes, so the test acts from a timer that fires
  // inside the dialog's own event loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || w->objectName() != "frmGraphSettings") return;
    // Stopped before the click, because events handled during the export could otherwise fire the
    // timer and press OK twice.
    poll.stop();
    // Set before the click: the export runs inside click(), and the probe reads this pointer.
    dialog = w;
    w->findChild<QPushButton*>("cmdOK")->click();
  });
  std::vector<bool> visibleWhileExporting;
  InstallProgressView(std::make_shared<ProgressProbe>([&] { visibleWhileExporting.push_back(dialog->isVisible()); }));
  poll.start(5);
  const bool cancelled = RunGraphSettings(-1, kSettingsExport, false, "c:\\dummy.asc");
  // The probe refers to local variables of this test, so it is removed before they go out of
  // scope.
  InstallProgressView(nullptr);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(std::filesystem::exists(folder / "bed.txt"));
  // Without any progress call the next comparison would pass on two empty lists.
  ASSERT_FALSE(visibleWhileExporting.empty());
  EXPECT_EQ(visibleWhileExporting, std::vector<bool>(visibleWhileExporting.size(), false));
}

TEST_F(ExportDialogTest, ACancelledFileChoiceKeepsTheDialogOpen) {
  GraphSettingsDialog dialog;
  ASSERT_TRUE(dialog.Init(-1, kSettingsExport, false));
  dialog.show();
  dialog.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(user->fileRequests.size(), 1U);
  // The cancel left neither an export nor a temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 0);
}

}  // namespace
}  // namespace ignova::test
