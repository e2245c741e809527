// The display windows in the main window as the program wires them, driven as a user drives them: the
// Windows menu's Cascade, a new window from the File menu, and the toolbar's "Average" pressed the way a
// screen reader presses it; and the rack window in front of the main window it disables.
#include "integration/modal_user.h"
#include "integration/program_fixture.h"

#include "acquisition/acquilon_link.h"
#include "display/display_hooks.h"
#include "display/display_window.h"
#include "export/ui/graph_settings_dialog.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <cmath>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

class DisplayWindowsRoad : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
    ASSERT_NE(TheMainWindow(), nullptr);
    ASSERT_TRUE(TheMainWindow()->isVisible());
  }

  static QMdiArea& Area() { return *MainMdiArea(); }
  static QMdiSubWindow* Frame(int32_t index) { return dynamic_cast<QMdiSubWindow*>(Window(index)); }
  static QAction* Menu(const char* name, int index = 0) {
    QAction* a = TheMainWindow()->MenuAction(name, index);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  static QToolButton* ToolbarButton(const char* key) {
    auto* toolbar = TheMainWindow()->findChild<QToolBar*>("Toolbar1");
    return qobject_cast<QToolButton*>(toolbar->widgetForAction(TheMainWindow()->ToolbarAction(key)));
  }
  static int TitleBarHeight(QMdiSubWindow* w) { return w->contentsRect().top(); }
};

// Cascade: three diagrams of different sizes, one of them smaller than a usable window, stand one title bar
// apart in their stacking order; each keeps its size, the small one grows to a usable size, and the window
// on top stays on top.
TEST_F(DisplayWindowsRoad, CascadeKeepsEveryDiagramUsableOneTitleBarApart) {
  const int32_t first = AddDiagram(1, {{1, 0}});
  const int32_t second = AddDiagram(1, {{1, 0}});
  const int32_t third = AddDiagram(1, {{1, 0}});
  const std::vector<QSize> sizes = {QSize(520, 360), QSize(150, 80), QSize(330, 240)};
  const std::vector<int32_t> diagrams = {first, second, third};
  for (size_t i = 0; i < diagrams.size(); ++i) {
    QMdiSubWindow* w = Frame(diagrams[i]);
    ASSERT_NE(w, nullptr);
    w->resize(sizes[i]);
  }
  Area().setActiveSubWindow(Frame(second));
  const QList<QMdiSubWindow*> before = Area().subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(before.size(), 3);
  ASSERT_EQ(before.last(), Frame(second));

  Menu("Überlappend")->trigger();

  const QList<QMdiSubWindow*> after = Area().subWindowList(QMdiArea::StackingOrder);
  EXPECT_EQ(after, before) << "the stacking order stays";
  const int step = TitleBarHeight(after.first());
  EXPECT_GE(step, 15) << "one title bar";
  for (int k = 0; k < after.size(); ++k) {
    QMdiSubWindow* w = after[k];
    EXPECT_EQ(w->pos(), QPoint(k * step, k * step)) << w->windowTitle().toStdString();
    EXPECT_GE(w->width(), 200) << w->windowTitle().toStdString();
    EXPECT_GE(w->height(), 100) << w->windowTitle().toStdString();
    EXPECT_GE(w->width(), w->minimumSizeHint().width());
    EXPECT_GE(w->height(), w->minimumSizeHint().height());
  }
  EXPECT_EQ(Frame(first)->size(), sizes[0]);
  EXPECT_EQ(Frame(second)->size(), QSize(200, 100));
  EXPECT_EQ(Frame(third)->size(), sizes[2]);
  EXPECT_EQ(Area().activeSubWindow(), Frame(second));
}

// A maximised diagram is cascaded in its normal size; a minimised one keeps its place among the icons.
TEST_F(DisplayWindowsRoad, CascadeRestoresAMaximisedDiagramAndLeavesAMinimisedOne) {
  const int32_t first = AddDiagram(1, {{1, 0}});
  const int32_t second = AddDiagram(1, {{1, 0}});
  const int32_t third = AddDiagram(1, {{1, 0}});
  Frame(first)->resize(400, 300);
  Frame(third)->showMinimized();
  const QPoint iconPlace = Frame(third)->pos();
  Area().setActiveSubWindow(Frame(first));
  Frame(first)->showMaximized();
  ASSERT_TRUE(Frame(first)->isMaximized());
  ASSERT_TRUE(Frame(third)->isMinimized());

  Menu("Überlappend")->trigger();

  EXPECT_FALSE(Frame(first)->isMaximized());
  EXPECT_EQ(Frame(first)->size(), QSize(400, 300));
  EXPECT_TRUE(Frame(third)->isMinimized());
  EXPECT_EQ(Frame(third)->pos(), iconPlace);
  // The maximised one was on top and stays there, one title bar after the other.
  EXPECT_EQ(Frame(second)->pos(), QPoint(0, 0));
  const int step = TitleBarHeight(Frame(second));
  EXPECT_EQ(Frame(first)->pos(), QPoint(step, step));
  EXPECT_EQ(Area().subWindowList(QMdiArea::StackingOrder).last(), Frame(first));
}

// File > New > Result table (then > Diagram) over a large diagram the user works in, after a run: the
// dialog confirmed with a channel chosen, the new window is the active one and on top, at the place a new
// record's cascade gives it. Over a maximised diagram it opens maximised, as a new child window of a main
// window with a maximised child does, and still active and on top.
TEST_F(DisplayWindowsRoad, ANewWindowOpensOnTopAndActive) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "over a maximised diagram" : "over a large diagram");
    if (maximised) {
      EndProgram();
      ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
    }
    const int32_t diagram = AddDiagram(1, {{1, 0}});
    Frame(diagram)->setGeometry(0, 0, 900, 600);
    ASSERT_TRUE(StartRun());
    TakeCycles(4);
    StopRun();
    QTest::mouseClick(Frame(diagram)->widget(), Qt::LeftButton, {}, QPoint(300, 200));
    if (maximised) Frame(diagram)->showMaximized();
    ASSERT_EQ(Area().activeSubWindow(), Frame(diagram));
    DisplayHook().graphSettings = RunGraphSettings;

    for (const int menuIndex : {1, 0}) {  // File > New > Result table, then Diagram
      SCOPED_TRACE(menuIndex == 1 ? "result table" : "diagram");
      const size_t before = Layouts().size();
      EXPECT_TRUE(PlayModal<GraphSettingsDialog>(
          [&] { Menu("m_Diagramm", menuIndex)->trigger(); },
          [](GraphSettingsDialog& dialog) {
            auto* available = dialog.findChild<QListWidget*>(QString::fromUtf8("lstKanäleChoice"));
            ASSERT_GT(available->count(), 0);
            available->item(0)->setSelected(true);
            QTest::mouseClick(dialog.findChild<QAbstractButton*>("cmdChoice(0)"), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QAbstractButton*>("cmdOK"), Qt::LeftButton);
          }));
      ASSERT_EQ(Layouts().size(), before + 1);
      const int32_t index = static_cast<int32_t>(Layouts().size()) - 1;
      QMdiSubWindow* created = Frame(index);
      ASSERT_NE(created, nullptr);
      // What follows the dialog's close (the focus given back to the main window) has happened.
      EXPECT_TRUE(RunEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
      QCoreApplication::processEvents();
      EXPECT_TRUE(created->isVisible());
      EXPECT_EQ(Area().activeSubWindow(), created);
      EXPECT_EQ(Area().subWindowList(QMdiArea::StackingOrder).last(), created);
      EXPECT_EQ(created->isMaximized(), maximised);
      if (!maximised) {
        EXPECT_EQ(created->pos(), QPoint(std::lround(index % 10 * 100 / 15.0), std::lround(index % 10 * 200 / 15.0)));
      }
    }
  }
}

// After a run, "Average" pressed through the accessibility interface (as a screen reader presses it) shows
// the block average as a mouse click does, and pressed again the chosen cycle.
TEST_F(DisplayWindowsRoad, AverageToggledByAScreenReaderRecalculatesAsAClickDoes) {
  AddDiagram(1, {{1, 0}});
  ASSERT_TRUE(StartRun());
  TakeCycles(6);
  StopRun();
  const std::string cycleText = Controls().PanelText(2);
  ASSERT_NE(cycleText.find("CycleNr"), std::string::npos) << cycleText;

  QToolButton* average = ToolbarButton("Average");
  ASSERT_NE(average, nullptr);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(average);
  ASSERT_NE(accessible, nullptr);
  ASSERT_NE(accessible->actionInterface(), nullptr);
  ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));

  accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Controls().ButtonPressed("Average"));
  EXPECT_EQ(Controls().PanelText(2), "Cycles average");
  EXPECT_FALSE(Controls().ButtonEnabled("Vor"));

  accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(Controls().ButtonPressed("Average"));
  EXPECT_EQ(Controls().PanelText(2), cycleText);

  // The button's own toggle (QAbstractButton::toggle, what the platform's toggle action calls) and a mouse
  // click do the same.
  average->toggle();
  EXPECT_EQ(Controls().PanelText(2), "Cycles average");
  QTest::mouseClick(average, Qt::LeftButton);
  EXPECT_FALSE(Controls().ButtonPressed("Average"));
  EXPECT_EQ(Controls().PanelText(2), cycleText);
}

// Extras > TolvConfig with the link to the acquisition software off: the rack window opens over the
// disabled main window as a dialog window transient for it, so a window manager keeps it in front.
using RackWindowRoad = ProgramFixture;

TEST_F(RackWindowRoad, TheRackWindowOfExtrasTolvConfigIsTransientForTheMainWindow) {
  SetProgramIni("Settings", "AQEnabled", "0");
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  ASSERT_FALSE(frmAcquilon().AQLinkActive());
  QAction* entry = TheMainWindow()->MenuAction("TolvConfig");
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  QWidget* rack = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "frmTolvConfig" && w->isVisible()) rack = w;
  }
  ASSERT_NE(rack, nullptr) << "the rack window did not open";
  EXPECT_FALSE(TheMainWindow()->isEnabled());
  EXPECT_TRUE(rack->windowType() == Qt::Dialog || rack->windowType() == Qt::Tool);
  ASSERT_NE(rack->windowHandle(), nullptr);
  EXPECT_EQ(rack->windowHandle()->transientParent(), TheMainWindow()->windowHandle());
  QTest::mouseClick(rack->findChild<QAbstractButton*>("CancelButton"), Qt::LeftButton);
  EXPECT_FALSE(rack->isVisible());
  EXPECT_TRUE(TheMainWindow()->isEnabled());
}

}  // namespace
}  // namespace ignova::test
