#include "acquisition/ui/acquilon_window_widget.h"

#include "acquisition_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace ignova::test {
namespace {

class AcquilonWindowTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    AcqHooks().AQEnabled = [] { return true; };
    main = std::make_unique<QMainWindow>();
    main->setCentralWidget(new QWidget);
    main->resize(1200, 800);
    main->show();
    window = InstallAcquilonWindow(main.get());
    ASSERT_EQ(frmAcquilon().frmAcquilon_Init(), LinkStartOutcome::Active);
  }

  // The main window owns the rack of child widgets, and window is a plain pointer to one of them,
  // so its last use comes before the reset.
  void TearDown() override {
    frmAcquilon().Unload();
    window->SetUnloading(true);
    main.reset();  // deletes the window, which hands the link back its headless window
    AcquisitionTest::TearDown();
  }

  // Valid between a successful start of the link and Unload, while an application is live.
  acquilon::StandInApplication& App() { return *standIn().Live(); }

  std::unique_ptr<QMainWindow> main;
  AcquilonWindow* window = nullptr;
};

TEST_F(AcquilonWindowTest, HostsTheSoftwareHiddenWithItsToolbar) {
  EXPECT_EQ(window->objectName(), "frmAcquilon");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(App().parentWindow, window->Handle());
  auto* toolbar = window->findChild<QToolBar*>("Toolbar1");
  ASSERT_NE(toolbar, nullptr);
  QStringList keys;
  for (QAction* a : toolbar->actions()) keys << a->objectName();
  EXPECT_EQ(keys, (QStringList{"AQ_MODE", "AQ_FULLSCREEN", "AQ_SETUP", "AQ_Measure", "AQ_START", "AQ_STOP",
                               "AQ_NEWSETUP", "AQ_LOADSETUP", "AQ_SAVESETUP"}));
  EXPECT_NE(window->findChild<QLabel*>("AcquilonEmbedded"), nullptr);

  toolbar->findChild<QAction*>("AQ_MODE")->trigger();
  EXPECT_EQ(App().displayMode, 1);
  toolbar->findChild<QAction*>("AQ_Measure")->trigger();
  EXPECT_GT(App().runState, 1);
}

TEST_F(AcquilonWindowTest, ConfigurationModeShowsTheWindowAndTheCloseBoxLeavesIt) {
  frmAcquilon().AQRunAsConfig();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Please use [X] to close TolvConfig --->");
  // In configuration mode the application starts 60 pixels above the window and is made 60 taller,
  // so its bottom edge still meets the window's: at a window height of 400 it is 460 high, and -60
  // + 460 = 400.
  EXPECT_EQ(App().top, -60);

  window->setWindowState(Qt::WindowMinimized);
  // State and size changes reach the window as events, which have to run before the result is
  // checked.
  QApplication::processEvents();
  EXPECT_FALSE(window->isMinimized());

  window->resize(700, 400);
  QApplication::processEvents();
  EXPECT_EQ(App().width, window->width());
  EXPECT_EQ(App().height, window->height() + 60);

  // In configuration mode the close box means "leave this mode": the window is hidden and lives
  // on, and the application moves back below the toolbar.
  EXPECT_FALSE(window->close());  // the close is cancelled
  EXPECT_FALSE(frmAcquilon().ConfigMode());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Acquilon");
  EXPECT_EQ(App().top, window->ToolbarHeight());
}

TEST_F(AcquilonWindowTest, GeometryIsRelativeToTheMainWindowsInnerArea) {
  window->SetGeometry({40, 30, 500, 300});
  const PixelRect r = window->Geometry();
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.width, 500);
  EXPECT_EQ(r.height, 300);
}

}  // namespace
}  // namespace ignova::test
