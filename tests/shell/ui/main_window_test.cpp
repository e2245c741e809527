// The main window on the offscreen platform, its controls found by the system's names: captions and
// languages, shortcuts, the menu state on the real window, every command through its action, the status
// bar's texts, tooltip and clicks, closing, arranging child windows, help.
#include "command_routes.h"
#include "menu_state_cases.h"
#include "recording_hooks.h"

#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/main_layout.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/status_bar.h"
#include "shell/texts.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/localize_form.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_window.h"
#include "shell/ui/performance_window.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <map>
#include <memory>

namespace ignova {
namespace {

// Gives each test a newly installed main window, a user interface that answers from a script and
// hooks that record the commands reached. A test acts on the window through QAction or real input
// events and then checks the hook's calls, the scripted messages or the window itself.
class MainWindowTest : public ::testing::Test {
 protected:
  // The global inputs, settings and texts are put back before InstallMainWindow, because the
  // window takes its captions from the text table while it is built. The recording hooks go in
  // after the window; keepWindowHooks leaves the commands that the window serves itself, such as
  // arranging children, really working.
  void SetUp() override {
    StateInputs() = MainStateInputs{};
    Settings() = ProgramSettings{};
    Program().TachyxActive = false;
    Program().HelpFile.clear();
    InitDefaultTexts();
    window_ = InstallMainWindow();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // Ownership moves to InstallUserInterface in the next step, so the raw pointer is fetched
    // first. It can be used until another user interface is installed, which TearDown does.
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    hooks_.Install(/*keepWindowHooks=*/true);
  }
  // Some tests put lambdas into MainCommands that capture their own locals by reference. Those
  // locals are gone by now, so the hooks are replaced by empty ones, and the new user interface
  // drops answers and messages that were left over.
  void TearDown() override {
    ReleaseMainWindow();
    MainCommands() = MainCommandHooks{};
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
  }

  // The index tells entries apart that share one name, for example m_Diagramm 0 (&Diagram) and
  // m_Diagramm 1 (&Result table).
  QAction* Menu(const char* name, int index = 0) { return window_->MenuAction(name, index); }
  QAction* Button(const char* key) { return window_->ToolbarAction(key); }
  // Needed by tests that send keys or clicks, read geometry or ask whether a widget is visible: a
  // child widget reports isVisible() as false as long as its window is not shown.
  void ShowWindow() {
    window_->show();
    window_->resize(1400, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
  }
  // Delivers the move directly to the target, so the result does not depend on where the real
  // pointer is. x counts from the target's own left edge, which may be a panel or the whole bar.
  // sendEvent does not take ownership, hence the event on the stack.
  void MoveOverStatusBar(QWidget* target, int x) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 3), target->mapToGlobal(QPointF(x, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
  }
  std::string StatusTip() { return window_->StatusTooltip().ToolText(window_->statusBar()); }

  test::TempProgramFolder folder_;
  test::HookRecorder hooks_;
  ScriptedUserInterface* ui_ = nullptr;
  // Changes within a test that releases and reinstalls the window, so an action or panel fetched
  // before that must not be used afterwards.
  MainWindow* window_ = nullptr;
};

// ---- names, captions, shortcuts ---------------------------------------------------------------------

TEST_F(MainWindowTest, ControlsCarryTheSystemNames) {
  EXPECT_EQ(window_->objectName(), "mdi");
  EXPECT_NE(window_->findChild<QToolBar*>("Toolbar1"), nullptr);
  EXPECT_NE(window_->findChild<QStatusBar*>("statusbar1"), nullptr);
  EXPECT_EQ(MainMdiArea(), window_->MdiArea());
  for (const MenuDef& def : MainMenuTable()) {
    if (def.name.empty()) continue;
    bool found = false;
    // findChild would stop at the first action of a name. Entries that share a name differ in
    // their "index" property, so all actions of that name are looked through for the right index.
    for (QAction* a : window_->findChildren<QAction*>(QString::fromStdString(def.name)))
      found = found || a->property("index").toInt() == def.index;
    EXPECT_TRUE(found) << def.name << "(" << def.index << ")";
  }
  for (const ButtonDef& def : MainToolbarTable()) {
    if (def.key.empty()) continue;
    EXPECT_NE(window_->findChild<QAction*>(QString::fromStdString(def.key)), nullptr) << def.key;
  }
  for (int p = 1; p <= 7; ++p) EXPECT_NE(window_->findChild<QLabel*>(QStringLiteral("Panel%1").arg(p)), nullptr);
  EXPECT_NE(window_->findChild<QAction*>("CONT"), nullptr);
  EXPECT_NE(window_->findChild<QAction*>("SINGLE"), nullptr);
}

TEST_F(MainWindowTest, MenuCaptionsComeFromTheTextTable) {
  struct Case {
    const char* name;
    int index;
    const char* caption;
  };
  // Indices count from 0 while the numbers in the captions count from 1: mnudbmru 0 reads &1 and
  // mnudbmruData 3 reads &D4.
  for (const Case& c : {Case{"hm_Datei", 0, "&File"}, Case{"hm_neu", 0, "&New"}, Case{"m_Diagramm", 0, "&Diagram"},
                        Case{"m_Diagramm", 1, "&Result table"}, Case{"m_NewParameter", 0, "Clear parameter and all diagrams"},
                        Case{"m_End", 0, "&Close"}, Case{"hm_cycletools", 0, "Cycle tools"},
                        Case{"m_previous10", 0, "Previous: 10 cycle step"}, Case{"m_Return", 0, "Return to Measure"},
                        Case{"Übereinander", 0, "One on top of the other"}, Case{"Inhalt", 0, "Contents"},
                        Case{"TolvConfig", 0, "TolvConfig ..."}, Case{"m_Messages", 0, "Ignova Messages"},
                        Case{"mnudbmru", 0, "&1"}, Case{"mnudbmruData", 3, "&D4"}}) {
    // An assertion rather than an expectation, since the next line dereferences the pointer.
    ASSERT_NE(Menu(c.name, c.index), nullptr) << c.name;
    EXPECT_EQ(Menu(c.name, c.index)->text().toStdString(), c.caption) << c.name;
  }
  EXPECT_EQ(window_->windowTitle(), "Ignova Init ...");
}

TEST_F(MainWindowTest, ToolbarTooltipsAreSetAtLoad) {
  struct Case {
    const char* key;
    const char* tip;
  };
  // Where a button has a shortcut, the tooltip is its text followed by the keys, as in "Scope" and
  // "F5". Buttons without one show the text alone.
  for (const Case& c : {Case{"Erster", "First cycle CTRL+F11"}, Case{"Zurück", "Previous cycle F11"},
                        Case{"Average", "Cycle average On/Off CTRL+A"}, Case{"Start", "Scope F5"},
                        Case{"Stop", "Stop F7"}, Case{"ParameterSet", "Change parameters"},
                        Case{"Diagramm", "New Diagram"}, Case{"Tabelle", "New Result table"},
                        Case{"GlobalHeader", "Global Header"}, Case{"ZEL_SetProject", "ZEL Projekteinstellungen"},
                        Case{"Export", "Data Export"}}) {
    EXPECT_EQ(Button(c.key)->toolTip().toStdString(), c.tip) << c.key;
  }
  EXPECT_TRUE(Button("Average")->isCheckable());
  // isVisible() is the action's own flag here, not that of a widget, so it can be checked although
  // the window was never shown.
  EXPECT_FALSE(Button("SCHENK_MODE")->isVisible());
  EXPECT_FALSE(Button("VARNOKS")->isVisible());
  EXPECT_FALSE(Button("Stop")->isEnabled());
  EXPECT_EQ(Button("Start")->property("picture").toInt(), 43);
}

TEST_F(MainWindowTest, ALanguageFileChangesTheCaptions) {
  // The byte DC is Ü in the Windows code page, and the UTF-8 caption expected below shows that
  // loading converts it. The literal is split after \xDC because a hex escape takes every hex
  // digit that follows, and "be" would be read as part of it.
  folder_.WriteFile("Scripts/Deutsch.lng",
                    "00002=Deutsch\r\n10000=&Datei\r\n10018=Oszilloskop\r\n60800=Erster Zyklus\r\n"
                    "10029=\xDC" "bereinander\r\n60045=Zyklusstatus\r\n");
  LoadLanguageFile("Deutsch");
  // A window that already exists keeps the captions it was built with, so it is released and
  // installed again to pick up the loaded texts.
  ReleaseMainWindow();
  window_ = InstallMainWindow();
  EXPECT_EQ(Menu("hm_Datei")->text(), "&Datei");
  EXPECT_EQ(Menu("m_Scope")->text(), "Oszilloskop");
  EXPECT_EQ(Menu("m_firstcycle")->text(), "Erster Zyklus");
  EXPECT_EQ(Menu("Übereinander")->text(), QString::fromUtf8("Übereinander"));
  // The language file has no line for this entry, so the default text stays: a partly translated
  // file changes just the texts it lists.
  EXPECT_EQ(Menu("m_Stop")->text(), "Stop");
  EXPECT_EQ(Button("Erster")->toolTip(), "Erster Zyklus CTRL+F11");
  EXPECT_EQ(Button("Start")->toolTip(), "Oszilloskop F5");
  EXPECT_EQ(window_->PanelToolTip(1), "Zyklusstatus");
  // The text table is global and outlives this fixture, so the German texts are taken out again
  // for whatever runs next.
  InitDefaultTexts();
}

// LocalizeForm looks for the separator it is given and takes what follows as a number in the text
// table. On a hit the whole caption is replaced, including the words before the hash:
// "Leistung#10048" becomes "Ignova Performance". Window titles, labels, check boxes and group
// boxes are covered.
TEST_F(MainWindowTest, DialogsTranslateTheirCaptionsBehindAHash) {
  QDialog dialog;
  dialog.setWindowTitle("Leistung#10048");
  auto* label = new QLabel("Modus#10021", &dialog);
  auto* box = new QCheckBox("Messen#60040", &dialog);
  auto* frame = new QGroupBox("Aufloesung#5032", &dialog);
  auto* plain = new QPushButton("OK", &dialog);
  // This caption does carry a valid text number, but behind another separator than the one passed
  // in, so it has to stay as it is.
  auto* other = new QLabel("&Datei|10000", &dialog);
  // What follows the hash is not a number, so the hash counts as ordinary text and the caption is
  // kept whole.
  auto* notANumber = new QLabel("Preis#abc", &dialog);
  LocalizeForm(&dialog, "#");
  EXPECT_EQ(dialog.windowTitle(), "Ignova Performance");
  EXPECT_EQ(label->text(), "Mode");
  EXPECT_EQ(box->text(), "Measure");
  EXPECT_EQ(frame->title(), "Resolution");
  EXPECT_EQ(plain->text(), "OK");
  EXPECT_EQ(other->text(), "&Datei|10000");
  EXPECT_EQ(notANumber->text(), "Preis#abc");
}

TEST_F(MainWindowTest, ShortcutsSitOnTheirEntries) {
  struct Case {
    const char* name;
    const char* keys;
  };
  for (const Case& c : {Case{"m_Scope", "F5"}, Case{"m_Messen", "F6"}, Case{"m_Stop", "F7"},
                        Case{"m_firstcycle", "Ctrl+F11"}, Case{"m_previous10", "Shift+F11"}, Case{"m_prevcycle", "F11"},
                        Case{"m_lastcycle", "Ctrl+F12"}, Case{"m_next10", "Shift+F12"}, Case{"m_nextcycle", "F12"},
                        Case{"m_averagecylce", "Ctrl+A"}}) {
    // Both sides are compared as key sequences, so the spelling of the modifiers in the table does
    // not matter.
    EXPECT_EQ(Menu(c.name)->shortcut(), QKeySequence(c.keys)) << c.name;
  }
}

// Qt matches shortcuts against the active window, so showing the window is not enough; the test
// waits until it is active before it sends keys.
TEST_F(MainWindowTest, ShortcutKeysReachTheirCommands) {
  ShowWindow();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* call;
  };
  // F11 steps back and F12 forward. The modifier alone decides how far: none moves 1 cycle, Shift
  // moves 10, Ctrl goes to the first or last cycle. F5 and F6 reach the same command with
  // different arguments.
  for (const Case& c : {Case{Qt::Key_F5, Qt::NoModifier, "startScope()"}, Case{Qt::Key_F6, Qt::NoModifier, "startScope(2)"},
                        Case{Qt::Key_F11, Qt::ControlModifier, "firstCycle"},
                        Case{Qt::Key_F11, Qt::ShiftModifier, "previousCycle(10)"},
                        Case{Qt::Key_F11, Qt::NoModifier, "previousCycle(1)"},
                        Case{Qt::Key_F12, Qt::ControlModifier, "lastCycle"},
                        Case{Qt::Key_F12, Qt::ShiftModifier, "nextCycle(10)"},
                        Case{Qt::Key_F12, Qt::NoModifier, "nextCycle(1)"},
                        Case{Qt::Key_A, Qt::ControlModifier, "toggleCycleAverage(0)"}}) {
    // Cleared for each key, so that Last() cannot return the call of the key before when this one
    // reaches nothing.
    hooks_.calls.clear();
    QTest::keyClick(window_, c.key, c.modifiers);
    EXPECT_EQ(hooks_.Last(), c.call);
  }
  // F7 stops only a run: the entry is off while idle.
  hooks_.calls.clear();
  QTest::keyClick(window_, Qt::Key_F7);
  EXPECT_TRUE(hooks_.calls.empty());
  // The first argument is idle, so false puts the menus into the run state, where m_Stop is
  // enabled. No run is started for this.
  SetMenuState(false, false);
  QTest::keyClick(window_, Qt::Key_F7);
  EXPECT_EQ(hooks_.Last(), "requestStop");
}

// ---- state ------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, WindowIsTheInstalledControls) {
  // The pointer is converted to the MainControls base first, because that part of the object can
  // lie at another address than its QWidget part.
  EXPECT_EQ(&Controls(), static_cast<MainControls*>(window_));
  Controls().SetButtonEnabled("Start", false);
  EXPECT_FALSE(Button("Start")->isEnabled());
  Controls().SetTitle("Ignova V2.2.027");
  EXPECT_EQ(window_->windowTitle(), "Ignova V2.2.027");
  Controls().SetMenuCaption("mnudbmru", "&1 /data/a.cap", 0);
  Controls().SetMenuTag("mnudbmru", "/data/a.cap", 0);
  Controls().SetMenuVisible("mnudbmru", true, 0);
  EXPECT_EQ(Menu("mnudbmru", 0)->text(), "&1 /data/a.cap");
  EXPECT_TRUE(Menu("mnudbmru", 0)->isVisible());
  // No button has this key. An unknown name is reported with an exception and not taken for a
  // disabled button.
  EXPECT_THROW(Controls().ButtonEnabled("Begin"), Error);
  ReleaseMainWindow();
  window_ = nullptr;
  EXPECT_TRUE(StartEnabled());  // headless controls in their design state again
  // Puts a window back, so that the test ends in the same state as SetUp made and TearDown has one
  // to release.
  window_ = InstallMainWindow();
}

TEST_F(MainWindowTest, MenusAndToolbarFollowTheState) { test::CheckStateTable(*window_); }

TEST_F(MainWindowTest, DuringARunOnlyProgramsAndWindowsShowInTheMenuBar) {
  ShowWindow();
  SetMenuState(false, false);
  QStringList shown;
  for (QAction* a : window_->menuBar()->actions())
    if (a->isVisible()) shown << a->objectName();
  // The run state hides hm_Datei, hm_Einstellungen, hm_Extras and Hilfe; the two menus left are
  // not touched by it. Comparing the lists checks their order in the bar too.
  EXPECT_EQ(shown, (QStringList{"hm_Programme", "Fenster"}));
}

// While an operation on the cycle buffer runs and lets messages run (a recalculation's progress window),
// the entries that start, stop, recalculate, load, save or step are not offered and their keys do
// nothing; the state the program set for them is kept and shows again when the operation ends.
TEST_F(MainWindowTest, EntriesThatWorkOnTheCycleBufferAreNotOfferedDuringARecalculation) {
  ShowWindow();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  hooks_.firstCycleHasDataAnswer = true;
  SetMenuState(true, true);  // analysis of a loaded file: stepping and Return are on
  // Filled while the operation runs and checked after it. shown is what the user sees on the
  // action, programState what MainControls reports. closeAllowed and ran start at the values that
  // fail the test, so a callback that was not reached cannot pass for a good result.
  struct Seen {
    std::map<std::string, bool> shown;
    std::map<std::string, bool> programState;
    std::vector<std::string> callsFromKeys;
    bool closeAllowed = true;
    bool ran = false;
  } seen;
  // Nebeneinander and m_Messages, and Cursor among the buttons, do not work on the cycle buffer.
  // They are included to show that the hold covers chosen entries and not the whole window.
  const char* menus[] = {"m_ReCalculate", "m_LoadData", "m_Parameterladen", "m_SaveData", "m_Return",
                         "m_firstcycle", "m_nextcycle", "m_averagecylce", "Nebeneinander", "m_Messages"};
  const char* buttons[] = {"LoadData", "ParameterLaden", "SaveData", "Return", "Vor", "Average", "Cursor"};
  // This hook does not open a BufferOperation itself, so whatever holds the entries must come from
  // the command path that trigger() takes. The captured locals are still alive when the timer
  // fires, because LetMessagesRun handles it before the hook returns.
  MainCommands().recalculate = [&] {
    // As the recalculation's progress window does: whatever waits runs between its steps.
    QTimer::singleShot(0, [&] {
      for (const char* m : menus) {
        seen.shown[m] = Menu(m)->isEnabled();
        seen.programState[m] = window_->MenuEnabled(m);
      }
      for (const char* b : buttons) {
        seen.shown[b] = Button(b)->isEnabled();
        seen.programState[b] = window_->ButtonEnabled(b);
      }
      // Setting up the test has recorded calls of no interest; from here on each recorded call is
      // one that should have been refused.
      hooks_.calls.clear();
      QTest::keyClick(window_, Qt::Key_F12);
      QTest::keyClick(window_, Qt::Key_F11, Qt::ControlModifier);
      QTest::keyClick(window_, Qt::Key_A, Qt::ControlModifier);
      // A command that still comes (queued before the entry went grey) is refused.
      RunMenuCommand("m_LoadData", 0);
      RunToolbarCommand("savedata");
      // Asked before the calls are copied, so that a closeApp reached from here would turn up in
      // callsFromKeys as well.
      seen.closeAllowed = RequestMainWindowClose();
      seen.callsFromKeys = hooks_.calls;
      seen.ran = true;
    });
    LetMessagesRun();
  };
  Menu("m_ReCalculate")->trigger();
  ASSERT_TRUE(seen.ran);
  EXPECT_TRUE(seen.callsFromKeys.empty()) << ::testing::PrintToString(seen.callsFromKeys);
  EXPECT_FALSE(seen.closeAllowed) << "the close would stop, save and release under the recalculation";
  // Each name has to occur in menus or buttons above. For a name that was not recorded, operator[]
  // yields false, which would satisfy the first check; the second one then fails and shows the
  // slip.
  for (const char* held : {"m_ReCalculate", "m_LoadData", "m_Parameterladen", "m_SaveData", "m_Return", "m_firstcycle",
                           "m_nextcycle", "m_averagecylce", "LoadData", "ParameterLaden", "SaveData", "Return", "Vor",
                           "Average"}) {
    EXPECT_FALSE(seen.shown[held]) << held << " was offered during the recalculation";
    EXPECT_TRUE(seen.programState[held]) << held << ": the program's own state was changed";
  }
  for (const char* free : {"Nebeneinander", "m_Messages", "Cursor"}) EXPECT_TRUE(seen.shown[free]) << free;

  // Afterwards everything is offered as the program set it, and the keys work again.
  EXPECT_FALSE(BufferOperationRunning());
  // Compares the visible state with the program's state instead of fixed values, so it holds for
  // entries that the program itself has off.
  for (const char* m : menus) EXPECT_EQ(Menu(m)->isEnabled(), window_->MenuEnabled(m)) << m;
  for (const char* b : buttons) EXPECT_EQ(Button(b)->isEnabled(), window_->ButtonEnabled(b)) << b;
  EXPECT_TRUE(Menu("m_nextcycle")->isEnabled());
  hooks_.calls.clear();
  QTest::keyClick(window_, Qt::Key_F12);
  EXPECT_EQ(hooks_.Last(), "nextCycle(1)");
}

// A state change during an operation (a run that ends inside it) keeps the entry grey until the
// operation ends, and then shows the new state.
TEST_F(MainWindowTest, AStateSetDuringAnOperationShowsWhenItEnds) {
  SetMenuState(true, false);
  ASSERT_FALSE(window_->MenuEnabled("m_Stop"));
  {
    // The operation lasts as long as this object. The inner block exists to end it at the closing
    // brace, before the last two checks.
    const BufferOperation operation(StopOperationName());
    EXPECT_FALSE(Menu("m_Scope")->isEnabled());
    // The program's state switches to the run at once, and MenuEnabled answers true for m_Stop,
    // while the action on screen remains grey until the block is left.
    SetMenuState(false, false);
    EXPECT_TRUE(window_->MenuEnabled("m_Stop"));
    EXPECT_FALSE(Menu("m_Stop")->isEnabled());
  }
  EXPECT_TRUE(Menu("m_Stop")->isEnabled());
  // Grey for another reason than inside the block: there the operation held it, here the new run
  // state has it off.
  EXPECT_FALSE(Menu("m_Scope")->isEnabled());
}

// ---- commands ---------------------------------------------------------------------------------------

TEST_F(MainWindowTest, EveryMenuEntryReachesItsCommand) {
  // With false, the hooks of the window itself are replaced as well, so that arranging children or
  // opening tool windows is recorded instead of carried out.
  hooks_.Install(/*keepWindowHooks=*/false);
  for (const test::Route& r : test::kMenuRoutes) {
    QAction* action = Menu(r.name, r.index);
    ASSERT_NE(action, nullptr) << r.name;
    // trigger() does nothing on a disabled action, and m_Stop or m_Return, for example, are off in
    // the idle state. Enabling each entry tests its route apart from the state rules.
    action->setEnabled(true);
    hooks_.calls.clear();
    action->trigger();
    EXPECT_TRUE(hooks_.Called(r.call)) << r.name << " reached " << ::testing::PrintToString(hooks_.calls);
  }
}

TEST_F(MainWindowTest, EveryToolbarButtonReachesItsCommand) {
  hooks_.Install(/*keepWindowHooks=*/false);
  ui_->answers = {MsgYes, MsgYes};
  for (const test::Route& r : test::kToolbarRoutes) {
    QAction* action = Button(r.name);
    ASSERT_NE(action, nullptr) << r.name;
    // SCHENK_MODE and VARNOKS are hidden after loading and Stop is disabled, so both flags are set
    // before the action is triggered.
    action->setVisible(true);
    action->setEnabled(true);
    hooks_.calls.clear();
    // Put back for each button, so that a route does not depend on a phase shift that an earlier
    // button left behind.
    hooks_.phaseShiftValue = 0;
    action->trigger();
    EXPECT_TRUE(hooks_.Called(r.call)) << r.name << " reached " << ::testing::PrintToString(hooks_.calls);
  }
  hooks_.calls.clear();
  Button("ParameterNeu")->trigger();
  Button("DisplayClearAll")->trigger();
  // Compares the complete list, so an additional call or another order fails too, unlike the
  // Called() checks in the loop.
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"newParameterSet", "resetLayouts"}));
}

TEST_F(MainWindowTest, AClickOnAToolbarButtonRunsItsCommand) {
  ShowWindow();
  // A mouse click needs a widget, and the action is none: the toolbar creates a button for it,
  // which widgetForAction returns.
  QWidget* start = window_->findChild<QToolBar*>("Toolbar1")->widgetForAction(Button("Start"));
  ASSERT_NE(start, nullptr);
  QTest::mouseClick(start, Qt::LeftButton);
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"startScope()"}));
  SetMenuState(false, false);
  QTest::mouseClick(start, Qt::LeftButton);  // disabled during the run
  EXPECT_EQ(hooks_.calls.size(), 1u);
}

TEST_F(MainWindowTest, TheAverageButtonChangesItsOwnValueBeforeTheCommand) {
  bool pressedWhenCalled = false;
  // Qt changes a checkable action's value before it emits triggered. The command relies on that
  // order, since it reads AveragePressed() to learn the new value; the hook therefore notes the
  // value at the moment of the call.
  MainCommands().toggleCycleAverage = [&](bool fromToolbar) { pressedWhenCalled = fromToolbar && AveragePressed(); };
  Button("Average")->trigger();
  EXPECT_TRUE(pressedWhenCalled);
  EXPECT_TRUE(AveragePressed());
  hooks_.calls.clear();
  Controls().SetButtonPressed("Average", false);  // a value set by the program is not a click
  EXPECT_FALSE(AveragePressed());
  EXPECT_TRUE(hooks_.calls.empty());
}

TEST_F(MainWindowTest, SchenkModeMenuEntriesSetTheRunMode) {
  window_->ButtonMenuAction("SCHENK_MODE", "SINGLE")->trigger();
  // The fallback is an empty string, which differs from both "1" and "0", so a value that was not
  // written cannot pass.
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "SchenkTransferMode", ""), "1");
  EXPECT_EQ(Button("SCHENK_MODE")->toolTip(), "Single RunMode: data are stored");
  EXPECT_EQ(Button("SCHENK_MODE")->property("picture").toInt(), 21);
  window_->ButtonMenuAction("SCHENK_MODE", "CONT")->trigger();
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "SchenkTransferMode", ""), "0");
  EXPECT_EQ(Button("SCHENK_MODE")->property("picture").toInt(), 55);
}

TEST_F(MainWindowTest, AFailingOperationGoesToTheCentralHandler) {
  int attempts = 0;
  MainCommands().loadGraphs = [&attempts] {
    // Throws on the first attempt and succeeds on the second. With Retry as the scripted answer
    // the handler runs the command again, which gives 2 attempts and a single message.
    if (++attempts == 1) throw Error(err::kFileNotFound, "File not found");
  };
  ui_->answers = {MsgRetry};
  Menu("m_LoadGraphs")->trigger();
  EXPECT_EQ(attempts, 2);
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::AbortRetryIgnore);
}

// ---- status bar -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, StatusPanelsShowTheWorkingMode) {
  Settings().ADType = "NI";
  // The speed limits and the resolution come in through StateInputs, so fixed values can stand
  // here without any measuring hardware behind them.
  StateInputs().minSpeed = [](int16_t) { return 120.0f; };
  StateInputs().maxSpeed = [](int16_t) { return 9000.0f; };
  StateInputs().currentCycleResolution = [] { return std::optional<float>(0.25f); };
  UpdateStatusBar();
  EXPECT_EQ(window_->Panel(2)->text(), "Cycle buffer empty");
  EXPECT_EQ(window_->Panel(4)->text(), "CDM-Sensor");
  EXPECT_EQ(window_->Panel(5)->text(), QString::fromUtf8("0.25 °"));
  EXPECT_EQ(window_->Panel(6)->text(), "Measure");
  // The speeds appear without decimals and padded on the left: two spaces stand before 120 and
  // before 9000, and they belong to the expected text.
  EXPECT_EQ(window_->Panel(7)->text(), "(NI:)  120 -  9000 Rpm");
  SetMenuState(true, true);
  UpdateStatusBar();
  EXPECT_EQ(window_->Panel(6)->text(), "Analyze");
  EXPECT_EQ(window_->Panel(7)->text(), "");
  Settings().ShowStatusMessages = false;
  UpdateStatusBar();
  // The window is not shown in this test, so isVisible() would be false for each panel. isHidden()
  // tells whether the panel itself was hidden.
  for (int p = 3; p <= 7; ++p) EXPECT_TRUE(window_->Panel(p)->isHidden()) << p;
  EXPECT_FALSE(window_->Panel(2)->isHidden());
}

TEST_F(MainWindowTest, PanelTooltipsAreSetAtLoad) {
  const char* tips[] = {"Cycle state", "Buffer Position", "", "Sensor Type", "Resolution", "Mode", "Min - Max Speed"};
  // Panels count from 1 and the array from 0. Panel 3 has no tooltip, and its empty string keeps
  // the later texts in their places.
  for (int p = 1; p <= 7; ++p) EXPECT_EQ(window_->PanelToolTip(p), tips[p - 1]) << p;
  EXPECT_EQ(window_->StatusTooltip().MaxTipWidth(), 240);
  EXPECT_EQ(window_->StatusTooltip().DelayTime(cTooltip::AutoPop), 20000);
  // One tool covers the entire bar. Its text is exchanged as the pointer moves, which is why it is
  // still empty here, before the first move.
  EXPECT_EQ(window_->StatusTooltip().ToolCount(), 1);
  EXPECT_EQ(StatusTip(), "");
}

TEST_F(MainWindowTest, TheStatusTooltipFollowsThePanelUnderThePointer) {
  ShowWindow();
  QStatusBar* bar = window_->statusBar();
  for (int p = 2; p <= 7; ++p) {
    QLabel* panel = window_->Panel(p);
    // Sent to the label with x in the label's own coordinates, while the moves further down go to
    // the bar. The panel has to be found from either.
    MoveOverStatusBar(panel, panel->width() / 2);
    EXPECT_EQ(StatusTip(), window_->PanelToolTip(p)) << "over panel " << p;
  }
  MoveOverStatusBar(bar, window_->Panel(2)->geometry().left());  // not left of x: still panel 1
  EXPECT_EQ(StatusTip(), "Cycle state");
  MoveOverStatusBar(bar, 1);
  EXPECT_EQ(StatusTip(), "Cycle state");
  // With panels 3 to 7 hidden, everything right of panel 2 is panel 2.
  Settings().ShowStatusMessages = false;
  UpdateStatusBar();
  MoveOverStatusBar(bar, bar->width() - 5);
  EXPECT_EQ(StatusTip(), "Buffer Position");
}

TEST_F(MainWindowTest, ClicksOnPanelsThreeAndFourOpenTheClockDialogs) {
  ShowWindow();
  for (int p = 1; p <= 7; ++p) QTest::mouseClick(window_->Panel(p), Qt::LeftButton);
  EXPECT_TRUE(hooks_.calls.empty());
  Program().TachyxActive = true;
  // The same seven clicks as before, now with TachyxActive set. The two calls come in panel order,
  // 3 and then 4, and the other five panels add nothing to the list.
  for (int p = 1; p <= 7; ++p) QTest::mouseClick(window_->Panel(p), Qt::LeftButton);
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"showTxOptions", "showTxSettings"}));
  Program().TachyxActive = false;
}

// ---- closing ----------------------------------------------------------------------------------------

TEST_F(MainWindowTest, CloseBoxAsksTheCloseProcedure) {
  ShowWindow();
  hooks_.closeAppAnswer = false;
  // QWidget::close() returns false when the close event is refused, so its result mirrors the
  // answer of closeApp.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"closeApp"}));
  hooks_.closeAppAnswer = true;
  EXPECT_TRUE(window_->close());
  EXPECT_FALSE(window_->isVisible());
}

// UnloadMainWindow closes the window on the program's own decision. Reaching closeApp from here
// would ask the close procedure a second time.
TEST_F(MainWindowTest, UnloadingByTheProgramDoesNotAskAgain) {
  ShowWindow();
  Controls().UnloadMainWindow();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(hooks_.calls.empty());
}

TEST_F(MainWindowTest, ACloseProcedureThatFailsKeepsTheProgramOpen) {
  ShowWindow();
  // The return type is written out because the body just throws: it would be deduced as void, and
  // the hook needs a bool. The error has to be handled before it leaves the window's close event,
  // as Qt does not support exceptions passing through its event delivery; the close then counts as
  // refused.
  MainCommands().closeApp = []() -> bool { throw Error(err::kFileIo, "Device I/O error"); };
  ui_->answers = {MsgIgnore};
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(ui_->messages.size(), 1u);
}

// ---- child windows, tool windows, help --------------------------------------------------------------

class MainWindowChildren : public MainWindowTest {
 protected:
  // The area wraps the label in a sub window and owns both, so nothing is deleted here. The small
  // size differs from what arranging produces, and the title is what the windows menu lists.
  QMdiSubWindow* AddChild(const char* title) {
    QMdiSubWindow* w = window_->MdiArea()->addSubWindow(new QLabel(title));
    w->setWindowTitle(title);
    w->resize(200, 150);
    w->show();
    return w;
  }
};

TEST_F(MainWindowChildren, ArrangeSideBySideAboveEachOtherAndCascade) {
  ShowWindow();
  QMdiSubWindow* a = AddChild("A");
  QMdiSubWindow* b = AddChild("B");
  // The viewport is the part of the area in which children are placed, so the arranged sizes are
  // measured against it and not against the outer widget.
  const QSize area = window_->MdiArea()->viewport()->size();
  Menu("Nebeneinander")->trigger();
  // Children are placed in the order they were added. With a viewport 1400 wide, A covers 0 to 699
  // and B starts at 700.
  EXPECT_EQ(a->geometry(), QRect(0, 0, area.width() / 2, area.height()));
  EXPECT_EQ(b->geometry(), QRect(area.width() / 2, 0, area.width() / 2, area.height()));
  Menu("Übereinander")->trigger();
  EXPECT_EQ(a->geometry(), QRect(0, 0, area.width(), area.height() / 2));
  EXPECT_EQ(b->geometry(), QRect(0, area.height() / 2, area.width(), area.height() / 2));
  Menu("Überlappend")->trigger();
  EXPECT_NE(a->pos(), b->pos());
  a->showMinimized();
  b->showMinimized();
  Menu("Symbole_anordnen")->trigger();
  // QRect::bottom() and right() name the last pixel inside, which is why the lowest row is height
  // - 1 and the neighbour starts at right() + 1.
  EXPECT_EQ(a->geometry().bottom(), area.height() - 1);
  EXPECT_EQ(b->geometry().left(), a->geometry().right() + 1);
}

TEST_F(MainWindowChildren, WindowsMenuListsTheOpenChildWindows) {
  ShowWindow();
  AddChild("Diagram 1");
  QMdiSubWindow* second = AddChild("Table 2");
  QMenu* menu = window_->findChild<QMenu*>("Fenster");
  emit menu->aboutToShow();
  emit menu->aboutToShow();  // rebuilt, not doubled
  QStringList texts;
  // Looked up after the last aboutToShow, because rebuilding the list may replace its actions and
  // leave an older pointer dangling.
  QAction* secondEntry = nullptr;
  for (QAction* a : menu->actions()) {
    // The entries for child windows carry no object name, unlike the menu's fixed ones, so this
    // test picks out the generated part.
    if (a->text().startsWith('&') && a->objectName().isEmpty()) texts << a->text();
    if (a->text() == "&2 Table 2") secondEntry = a;
  }
  EXPECT_EQ(texts, (QStringList{"&1 Diagram 1", "&2 Table 2"}));
  ASSERT_NE(secondEntry, nullptr);
  // Makes the first child active, since the second was shown last and might be active already;
  // triggering its entry would then prove nothing.
  window_->MdiArea()->setActiveSubWindow(window_->MdiArea()->subWindowList().first());
  secondEntry->trigger();
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), second);
  // Ticked as a screen reader presses it (toggled, not triggered), the entry activates its window too.
  emit menu->aboutToShow();
  for (QAction* a : menu->actions()) {
    if (a->text() == "&1 Diagram 1") a->toggle();
  }
  EXPECT_EQ(window_->MdiArea()->activeSubWindow(), window_->MdiArea()->subWindowList().first());
}

// Both open above the main window and inside its work area: the menu bar, the toolbar and the status
// bar stay free, also when the tool window is larger than the area.
TEST_F(MainWindowTest, WindowsMenuOpensTheMessageAndPerformanceWindowsInsideTheWorkArea) {
  ShowWindow();
  window_->resize(900, 420);
  // Far higher than the main window with its 420, so the window fits the work area just if opening
  // it also shrinks it.
  PerformanceWindow()->resize(600, 1200);
  EXPECT_FALSE(MessagesWindow()->isVisible());
  Menu("m_Messages")->trigger();
  EXPECT_TRUE(MessagesWindow()->isVisible());
  Menu("m_showperformance")->trigger();
  EXPECT_TRUE(PerformanceWindow()->isVisible());
  // The tool windows are top-level windows and report their geometry in screen coordinates, so the
  // work area and the menu bar are mapped to the screen before comparing. frameGeometry() takes in
  // the title bar and borders.
  const QRect work(window_->MdiArea()->mapToGlobal(QPoint(0, 0)), window_->MdiArea()->size());
  const QRect menuBar(window_->menuBar()->mapToGlobal(QPoint(0, 0)), window_->menuBar()->size());
  for (QWidget* tool : {static_cast<QWidget*>(MessagesWindow()), static_cast<QWidget*>(PerformanceWindow())}) {
    SCOPED_TRACE(tool->objectName().toStdString());
    EXPECT_EQ(tool->parentWidget(), window_) << "a window of the main window, kept above it";
    EXPECT_EQ(tool->windowType(), Qt::Tool);
    EXPECT_TRUE(work.contains(tool->frameGeometry())) << "inside the work area";
    EXPECT_FALSE(tool->frameGeometry().intersects(menuBar));
  }
}

// Stands in for the system's file opener. QDesktopServices calls the handler's slot by its name,
// "open", which needs Q_OBJECT and the moc file included at the end.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl& url) { urls << url; }

 public:
  QList<QUrl> urls;
};

TEST_F(MainWindowTest, HelpOpensTheHelpFileOrSaysThereIsNone) {
  // The path lies in the temporary folder and nothing has been written there yet, so the first
  // trigger has to end in a message that names the file.
  Program().HelpFile = folder_.path() / "Manual" / "Ignova_e.hlp";
  Menu("Inhalt")->trigger();
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_NE(ui_->messages[0].text.find("No help file is installed"), std::string::npos);
  EXPECT_NE(ui_->messages[0].text.find("Ignova_e.hlp"), std::string::npos);

  folder_.WriteFile("Manual/Ignova_e.hlp", "help");
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  Menu("Inhalt")->trigger();
  // The handler must go before catcher leaves its scope, because the registration is global and
  // would keep pointing to it.
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), Program().HelpFile.string());
  // Still the one message from the first attempt: opening the file has added no other.
  EXPECT_EQ(ui_->messages.size(), 1u);
}

TEST_F(MainWindowTest, MessagesFromLogicReachTheMessageWindow) {
  AddMessage("Change to STREAM");
  AddMessage("Stop Measuremode: 0", true);
  ASSERT_EQ(MessagesWindow()->List()->count(), 2);
  // The entry has a prefix before " : " that this test leaves open, so just the end of the text is
  // compared.
  EXPECT_TRUE(MessagesWindow()->List()->item(1)->text().endsWith(" : Stop Measuremode: 0"));
  EXPECT_TRUE(MessagesWindow()->isVisible());
  frmMessagesInit();
  EXPECT_EQ(MessagesWindow()->List()->count(), 0);
  SetPerformanceTime(13, 4.56);
  // 4.56 is rounded to one decimal and gives 4.6; the two trailing spaces are part of the row's
  // text.
  EXPECT_EQ(PerformanceRow(13), "4.6  ");
}

}  // namespace
}  // namespace ignova

#include "main_window_test.moc"
