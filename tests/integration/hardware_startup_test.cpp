// The hardware dialog that start-up opens when the stored board is not found: the board the user picks
// there is the one the main window's status bar names as soon as start-up is done.
#include "integration/program_fixture.h"

#include "shell/main_controls.h"
#include "shell/program_settings.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace ignova::test {
namespace {

using HardwareAtStartup = ProgramFixture;

TEST_F(HardwareAtStartup, TheBoardChosenInTheStartUpDialogShowsInTheStatusBarAtOnce) {
  SetProgramIni("Settings", "ADType", "SPECTRUM");  // no such board here: start-up asks
  bool dialogSeen = false;
  // The dialog is modal; a timer acts as the user once it is up: the Demo board, then OK.
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->objectName() != "frmHardwareSettings") return;
    user.stop();
    dialogSeen = true;
    for (QAction* board : dialog->findChild<QToolBar*>("Toolbar11")->actions()) {
      if (board->objectName() == "DEMO") board->trigger();
    }
    dialog->findChild<QPushButton*>("OKButton")->click();
  });
  user.start();
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(Settings().ADType, "DEMO");
  EXPECT_EQ(Controls().PanelText(7).rfind("(Demo:) ", 0), 0u) << Controls().PanelText(7);
}

}  // namespace
}  // namespace ignova::test
