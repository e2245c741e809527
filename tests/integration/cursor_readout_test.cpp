// The cursor read-out on the program as main() wires it: opened with the main window's "Cursor" button
// over a diagram of measured cycles, its first place in the main window's work area, its cycle keys
// and arrow keys pressed by the user while it is the active window, and its rows when the cursor moves to another diagram.
#include "integration/program_fixture.h"

#include "display/cursor_info.h"
#include "display/display_window.h"
#include "display/graph_model.h"
#include "display/ui/cursor_info_window.h"
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "shell/main_commands.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>

namespace ignova::test {
namespace {

class CursorReadout : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  }

  void MeasureCycles(int32_t cycles) {
    ASSERT_TRUE(StartRun());
    TakeCycles(cycles);
    StopRun();
    ASSERT_GE(CyclesRecorded(), cycles - 2);
  }

  static CursorInfoFrame* Readout() { return dynamic_cast<CursorInfoFrame*>(LoadedCursorInfo()); }

  // Makes the window of layout record `index` the main window's active display window.
  static void Activate(int32_t index) {
    auto* sub = dynamic_cast<QMdiSubWindow*>(Window(index));
    ASSERT_NE(sub, nullptr);
    TheMainWindow()->MdiArea()->setActiveSubWindow(sub);
  }

  // The user clicks into the read-out: it becomes the active window.
  static void ActivateReadout() {
    CursorInfoFrame* frame = Readout();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }

  static std::vector<std::string> LabelNames(const CursorInfoFrame& frame) {
    std::vector<std::string> names;
    for (const QLabel* l : frame.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      names.push_back(l->objectName().toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CursorReadout, OpensInsideTheWorkAreaOfTheMainWindow) {
  const int32_t angle = AddDiagram(1, {{1, 0}});
  MeasureCycles(3);
  Activate(angle);
  ASSERT_TRUE(RunToolbarCommand("Cursor"));
  CursorInfoFrame* frame = Readout();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->isVisible());
  MainWindow* main = TheMainWindow();
  EXPECT_EQ(frame->parentWidget(), main) << "the main window owns the read-out";
  QWidget* viewport = main->MdiArea()->viewport();
  const QRect workArea(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
  // The outer frame, title bar and close box included, lies in the work area: the menus stay free.
  EXPECT_TRUE(workArea.contains(frame->frameGeometry()))
      << "work area " << workArea.x() << "," << workArea.y() << " " << workArea.width() << "x" << workArea.height()
      << "; read-out " << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " "
      << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();

  // Closed and opened again it comes back where it was.
  frame->move(frame->pos() + QPoint(-20, 30));
  const QPoint moved = frame->pos();
  frame->close();
  ASSERT_EQ(LoadedCursorInfo(), nullptr);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(RunToolbarCommand("Cursor"));
  ASSERT_NE(Readout(), nullptr);
  EXPECT_EQ(Readout()->pos(), moved);
}

// F11 and F12 are also the keys of the main window's cycle menu, which stays reachable while its tool
// window is active; one key press steps once.
TEST_F(CursorReadout, CycleKeysInTheReadoutStepOnceAndShiftTen) {
  const int32_t angle = AddDiagram(1, {{1, 0}});
  MeasureCycles(20);
  ASSERT_TRUE(RunToolbarCommand("Erster"));
  Activate(angle);
  ASSERT_TRUE(RunToolbarCommand("Cursor"));
  ASSERT_NE(Readout(), nullptr);
  ActivateReadout();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t cycle;
  } presses[] = {{Qt::Key_F12, Qt::NoModifier, 1},
                 {Qt::Key_F12, Qt::ShiftModifier, 11},
                 {Qt::Key_F11, Qt::NoModifier, 10},
                 {Qt::Key_F11, Qt::ShiftModifier, 0}};
  for (const auto& p : presses) {
    SCOPED_TRACE(QTest::toString(QKeySequence(p.key | p.modifiers)));
    QTest::keyClick(Readout(), p.key, p.modifiers);
    EXPECT_EQ(CurrentCycle(), p.cycle);
  }

  // With the main window active its menu keys step as before.
  TheMainWindow()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(TheMainWindow()));
  QTest::keyClick(TheMainWindow(), Qt::Key_F12);
  EXPECT_EQ(CurrentCycle(), 1);
}

// The arrow keys move the cursor while the read-out has the focus, pressed as the user presses them
// (through the window system to the focused window): one point, with Shift ten.
TEST_F(CursorReadout, ArrowKeysInTheFocusedReadoutMoveTheCursor) {
  const int32_t angle = AddDiagram(1, {{1, 0}});
  MeasureCycles(3);
  Activate(angle);
  ASSERT_TRUE(RunToolbarCommand("Cursor"));
  ASSERT_NE(Readout(), nullptr);
  ActivateReadout();
  ASSERT_EQ(QApplication::focusWidget(), Readout());
  const GraphModel& graph = *Window(angle)->Graph();
  ASSERT_EQ(graph.Cursors().size(), 1U);
  const int32_t start = graph.Cursors()[0].pointIndex;
  const int32_t cycle = CurrentCycle();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t moved;
  } presses[] = {{Qt::Key_Right, Qt::NoModifier, 1},
                 {Qt::Key_Right, Qt::ShiftModifier, 11},
                 {Qt::Key_Left, Qt::NoModifier, 10},
                 {Qt::Key_Left, Qt::ShiftModifier, 0}};
  for (const auto& p : presses) {
    SCOPED_TRACE(QTest::toString(QKeySequence(p.key | p.modifiers)));
    QTest::keyClick(Readout()->windowHandle(), p.key, p.modifiers);
    EXPECT_EQ(graph.Cursors()[0].pointIndex, start + p.moved);
  }
  EXPECT_EQ(CurrentCycle(), cycle) << "the arrows move the cursor, not the cycle";
}

TEST_F(CursorReadout, ShowsOnlyTheRowsOfTheDiagramWithTheCursor) {
  const int32_t pressure = AddDiagram(1, {{1, 0}, {2, 0}});
  const int32_t maxima = AddDiagram(5, {{1, ResultCode("Max_")}});
  MeasureCycles(3);
  Activate(pressure);
  ASSERT_TRUE(RunToolbarCommand("Cursor"));
  ASSERT_NE(Readout(), nullptr);
  EXPECT_EQ(LabelNames(*Readout()),
            (std::vector<std::string>{"P_Cyl_1", "P_Cyl_1V", "P_Cyl_2", "P_Cyl_2V", "Position", "PositionV"}));

  Activate(maxima);
  ASSERT_TRUE(RunToolbarCommand("Cursor"));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LabelNames(*Readout()), (std::vector<std::string>{"Max_1", "Max_1V", "Position", "PositionV"}));
  // Each label paints its own background in the window's colour, so a shorter text never shows what stood
  // there before.
  const QColor back = Readout()->palette().color(QPalette::Window);
  const QString opaque = QString("background-color: rgb(%1, %2, %3)").arg(back.red()).arg(back.green()).arg(back.blue());
  for (const QLabel* l : Readout()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(l->objectName().toStdString());
    EXPECT_TRUE(l->styleSheet().contains(opaque)) << l->styleSheet().toStdString();
  }
}

}  // namespace
}  // namespace ignova::test
