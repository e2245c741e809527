// The global-header editor's window on the offscreen platform: the rules between the naming controls,
// the row list, the grid's columns and widths, the recorded line, the header files, what OK and Cancel
// save, and that the main window's toolbar and menus come back on every way out.
#include "params/data_file_test_support.h"
#include "params/naming_test_support.h"
#include "params/header_editor.h"
#include "params/header_file.h"
#include "params/stored_text.h"
#include "params/ui/header_editor_window.h"
#include "shell/messages.h"
#include "shell/main_controls.h"
#include "shell/program_settings.h"
#include "shell/ui/data_grid.h"
#include "shell/ui/memory_recordset.h"
#include "support/collected_messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Runs the global-header editor against the live header records and checks what its widgets show
// and what each way of leaving it writes back. Open gives a window without a modal loop for tests
// of controls and grid, while frmEditGlobalHeader_Init and SaveDataChecked take the program's own
// path, reaching the window through a hook. Edits stay in the window's controls and recordset
// until OK copies them to GlobalHeader and HeaderEntries, whereas loading a header file replaces
// those records at once. Names with a time depend on the fixture's settable clock. These are the
// menus checked for being disabled and restored.
const char* const kMainMenus[] = {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"};

class HeaderEditorWindowTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    test::FillNamePatterns();
    // SaveDataChecked reaches the editor through this hook, so the save tests open the real window
    // in the mode they are given.
    ParamHooks().showHeaderEditor = [](int16_t mode) { frmEditGlobalHeader_Init(mode); };
    MakeLiveSet();
    ResetGlobalHeader();
    // Automatic names are looked up and saved below this folder, which keeps the numbering
    // dependent on files the test itself puts there.
    GlobalHeader().BasePath = Variant(Path("Data").string());
    LoadedFileHeader() = CurrentFileHeader();
  }
  void TearDown() override {
    // A window opened by frmEditGlobalHeader_Init does not belong to editor_. One that a test
    // leaves open is deleted here, before the base fixture takes down what it set up.
    if (frmEditGlobalHeader* open = OpenHeaderEditor()) delete open;
    editor_.reset();
    DataFileTest::TearDown();
  }

  // An editor opened in `mode` and shown, without the modal loop of modes 0 and 1.
  frmEditGlobalHeader& Open(HeaderEditorMode mode) {
    // A second call destroys the window of the first one, so references and widget pointers taken
    // from an earlier Open must not be used afterwards. The new window is constructed before the
    // old one is released.
    editor_ = std::make_unique<frmEditGlobalHeader>();
    editor_->Init(mode);
    editor_->show();
    return *editor_;
  }
  // Looks a child up by object name and type. It reports a missing one with EXPECT because the
  // ASSERT macros need a function returning void, and prints the name since the failure line is
  // the same for all callers.
  template <typename W>
  W* Find(QWidget& w, const char* name) {
    W* found = w.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QCheckBox* Check(QWidget& w, const char* name) { return Find<QCheckBox>(w, name); }
  std::string Example(QWidget& w) { return Find<QLabel>(w, "lblExampleName")->text().toStdString(); }
  // The recordset behind the grid. Its row index starts at 0, so the row named "Row1" is index 0,
  // and values set here are what OK reads back.
  MemoryRecordset& Rows(QWidget& w) { return *Find<DataGrid>(w, "DataGrid")->DataSource(); }
  // Keeps EntryCount and the vector's size equal, as both describe the same rows. SetRows(2) gives
  // Row1 with default entry d1 and Row2 with d2, and leaves the entry and the unit empty.
  static void SetRows(int count) {
    GlobalHeader().EntryCount = static_cast<int16_t>(count);
    HeaderEntries().clear();
    for (int i = 1; i <= count; ++i) HeaderEntries().push_back({"Row" + std::to_string(i), "d" + std::to_string(i), "", "", ""});
  }
  // True only when the toolbar and all five menus are enabled. A false result does not tell which
  // one is off, so the test of the disabled state asks for them one by one.
  static bool MainWindowEnabled() {
    bool all = Controls().ToolbarEnabled();
    for (const char* menu : kMainMenus) all = all && Controls().MenuEnabled(menu);
    return all;
  }

  ClockReading now{2026, 12, 14, 10, 22, 33};
  std::unique_ptr<frmEditGlobalHeader> editor_;
  // The lambda reads now on each call, so a test moves the time by assigning to now. Declared
  // after now, the clock is destroyed before the value it reads.
  test::TestNamingClock clock_{[this] { return now; }};
};

TEST_F(HeaderEditorWindowTest, TimeAndRunningNumberExcludeEachOtherAndTheTimerFollowsTheTime) {
  // Starts with the date part alone: format 8 turns 14 December 2026 into 20261214, and format 1
  // is used for the time once its box is checked.
  GlobalHeader().MultiFile = true;
  GlobalHeader().UseDate = true;
  GlobalHeader().DateFormatIndex = 8;
  GlobalHeader().TimeFormatIndex = 1;
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  QTimer* timer = Find<QTimer>(w, "Timer1");
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(Example(w), "Data_20261214.cad");

  Check(w, "chkUseTime")->click();
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(Example(w), "Data_20261214_10_22_33.cad");
  // Moving the clock alone changes nothing on screen; the tick is called directly, so the test
  // need not wait for the timer to fire.
  now.second = 34;
  w.TimerTick();
  EXPECT_EQ(Example(w), "Data_20261214_10_22_34.cad");

  // The running number takes the place of the time while the date stays. It is 0001 because no
  // data file lies in the base folder yet.
  Check(w, "chkUseRunningNr")->click();
  EXPECT_FALSE(Check(w, "chkUseTime")->isChecked());
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(Example(w), "Data_20261214_0001.cad");
  EXPECT_FALSE(Find<QComboBox>(w, "cmbUseTime")->isEnabled());

  Check(w, "chkUseTime")->click();
  EXPECT_FALSE(Check(w, "chkUseRunningNr")->isChecked());
  EXPECT_TRUE(timer->isActive());
  // Without multifile the parts are disabled, the timer stops and the example is the base name.
  Check(w, "chkMutiFile")->click();
  EXPECT_FALSE(timer->isActive());
  EXPECT_FALSE(Find<QGroupBox>(w, "frameMultiFile")->isEnabled());
  EXPECT_EQ(Example(w), "Data.cad");
  Check(w, "chkMutiFile")->click();
  // The time box kept its check mark while multifile was off, so switching multifile on again
  // restarts the timer without another click on the time.
  EXPECT_TRUE(timer->isActive());

  // Unchecking the last part brings the running number back; the base name follows every change.
  Check(w, "chkUseTime")->click();
  Check(w, "chkUseDate")->click();
  EXPECT_TRUE(Check(w, "chkUseRunningNr")->isChecked());
  Find<QLineEdit>(w, "txtBaseFileName")->setText("Run");
  EXPECT_EQ(Example(w), "Run_0001.cad");
}

// The naming check boxes pressed the way a screen reader presses them (toggled, no click) follow the same
// rules as a click: time and running number exclude each other, and the example follows.
TEST_F(HeaderEditorWindowTest, NamingBoxesToggledWithoutAClickFollowTheRules) {
  GlobalHeader().MultiFile = true;
  GlobalHeader().UseDate = true;
  GlobalHeader().DateFormatIndex = 8;
  GlobalHeader().TimeFormatIndex = 1;
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  Check(w, "chkUseTime")->toggle();
  EXPECT_TRUE(Find<QTimer>(w, "Timer1")->isActive());
  EXPECT_EQ(Example(w), "Data_20261214_10_22_33.cad");
  Check(w, "chkUseRunningNr")->toggle();
  EXPECT_FALSE(Check(w, "chkUseTime")->isChecked());
  EXPECT_EQ(Example(w), "Data_20261214_0001.cad");
  // Switching multifile off drops the date and the number from the example together, although
  // their boxes were not touched.
  Check(w, "chkMutiFile")->toggle();
  EXPECT_EQ(Example(w), "Data.cad");
  EXPECT_FALSE(Find<QGroupBox>(w, "frameMultiFile")->isEnabled());
}

TEST_F(HeaderEditorWindowTest, AHeaderHoldingTimeAndRunningNumberOpensWithTheRunningNumberOnly) {
  GlobalHeader().MultiFile = true;
  GlobalHeader().UseTime = true;
  GlobalHeader().UseRunningNr = true;
  // With 0001 already on disk the example must move on to 0002, which shows that the number comes
  // from the files in the folder.
  folder.WriteFile("Data/Data_0001.cad", "x");
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  EXPECT_TRUE(Check(w, "chkUseRunningNr")->isChecked());
  EXPECT_FALSE(Check(w, "chkUseTime")->isChecked());
  EXPECT_FALSE(Find<QTimer>(w, "Timer1")->isActive());
  EXPECT_EQ(Example(w), "Data_0002.cad");
}

TEST_F(HeaderEditorWindowTest, RowListAndRowCountChanges) {
  // Neither count is selected exactly: 7 rows show 5 and 80 rows show 60. The grid still holds 7
  // or 80 rows, so filling the list on opening must not cut the header to the selected number.
  for (auto [count, selected] : {std::pair{7, " 5"}, std::pair{80, " 60"}}) {
    SetRows(count);
    frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
    EXPECT_EQ(Find<QComboBox>(w, "cmbHeaderRows")->currentText().toStdString(), selected);
    EXPECT_EQ(Find<QComboBox>(w, "cmbHeaderRows")->count(), 16);
    EXPECT_EQ(Rows(w).RecordCount(), count);
  }

  SetRows(3);
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  MemoryRecordset& rows = Rows(w);
  // A mark in the second row, to show that growing to 10 rows and shrinking back to 3 leaves the
  // remaining rows untouched.
  rows.SetValue(1, "61052", "bar");
  QComboBox* list = Find<QComboBox>(w, "cmbHeaderRows");
  // The list texts carry a leading blank, and findText needs it to match. Going from 3 to 10
  // appends rows 4 to 10, each named after its position counted from 1, hence index n - 1.
  list->setCurrentIndex(list->findText(" 10"));
  ASSERT_EQ(rows.RecordCount(), 10);
  for (int n = 4; n <= 10; ++n) {
    EXPECT_EQ(rows.Value(n - 1, "61000").toString().toStdString(), "Remark_" + std::to_string(n));
    EXPECT_EQ(rows.Value(n - 1, "61001").toString().toStdString(), "");
  }
  // Shrinking cuts from the end: rows 4 to 10 go, and Row1 to Row3 stay with their edits.
  list->setCurrentIndex(list->findText(" 3"));
  ASSERT_EQ(rows.RecordCount(), 3);
  EXPECT_EQ(rows.Value(1, "61052").toString().toStdString(), "bar");
  EXPECT_EQ(rows.Value(2, "61000").toString().toStdString(), "Row3");
  // The header changes only on OK.
  EXPECT_EQ(GlobalHeader().EntryCount, 3);
  // Row 4 was cut before, so it is created anew as Remark_4. OK then copies four rows to the
  // header, including the unit edited while there were three.
  list->setCurrentIndex(list->findText(" 4"));
  Find<QPushButton>(w, "cmdOK")->click();
  ASSERT_EQ(HeaderEntries().size(), 4U);
  EXPECT_EQ(HeaderEntries()[1].Unit, "bar");
  EXPECT_EQ(HeaderEntries()[3].Description, "Remark_4");
}

TEST_F(HeaderEditorWindowTest, ColumnsByModeAndAnEntryEqualToItsDefaultIsStoredEmpty) {
  SetRows(2);
  // The first row has no entry of its own and the second has one, so both the display of a default
  // and the replacing of an entry can be checked.
  HeaderEntries()[1].Entry = "given";
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Entry);
  DataGrid* grid = Find<DataGrid>(w, "DataGrid");
  EXPECT_FALSE(grid->isColumnHidden(kEntryColumn));
  EXPECT_TRUE(grid->isColumnHidden(kDefaultEntryColumn));
  EXPECT_TRUE(grid->Column(kDescriptionColumn).locked);
  EXPECT_FALSE(grid->Column(kEntryColumn).locked);
  // An empty entry is shown as the row's default. OK therefore has to turn a text equal to the
  // default back into an empty entry, or each default shown would be stored as if it had been
  // typed.
  EXPECT_EQ(grid->CellText(0, kEntryColumn).toStdString(), "d1");
  EXPECT_EQ(grid->Column(kUnitColumn).alignment, Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_FALSE(Find<QGroupBox>(w, "frameMainSetting")->isVisible());
  EXPECT_FALSE(Find<QGroupBox>(w, "frameMultiFile")->isVisible());
  EXPECT_TRUE(Find<QGroupBox>(w, "frmPathSettings")->isVisible());
  // Typing d2 over "given" makes the second entry equal to its default, so it too is stored empty.
  Rows(w).SetValue(1, "60999", "d2");
  Find<QPushButton>(w, "cmdOK")->click();
  EXPECT_EQ(HeaderEntries()[0].Entry, "");
  EXPECT_EQ(HeaderEntries()[1].Entry, "");

  // This call destroys the first window, so the grid pointer is fetched again. Definition mode
  // swaps the two columns: defaults are shown, entries hidden, and descriptions can be edited.
  frmEditGlobalHeader& def = Open(HeaderEditorMode::Definition);
  grid = Find<DataGrid>(def, "DataGrid");
  EXPECT_TRUE(grid->isColumnHidden(kEntryColumn));
  EXPECT_FALSE(grid->isColumnHidden(kDefaultEntryColumn));
  EXPECT_FALSE(grid->Column(kDescriptionColumn).locked);
  EXPECT_TRUE(Find<QPushButton>(def, "cmdHeaderSave")->isVisible());
  EXPECT_EQ(def.windowTitle(), "GlobalHeader");
  EXPECT_EQ(Find<QGroupBox>(def, "frameMultiFile")->title(), "Multfile settings");
  EXPECT_EQ(Check(def, "chkMutiFile")->text(), "Save multifile");
}

TEST_F(HeaderEditorWindowTest, WidthsOutOfRangeOpenWithTheirFallbacksAndUnresizedColumnsKeepTheirTwips) {
  SetRows(1);
  // Three of the widths are replaced on opening: 100 and 6000 become 2000, and 500 becomes 8400.
  // The unit width is accepted as it is.
  GlobalHeader().DescriptionWidth = 100;
  GlobalHeader().EntryWidth = 500;
  GlobalHeader().UnitWidth = 1381;  // not a whole number of pixels
  GlobalHeader().VariableNameWidth = 6000;
  GlobalHeader().RowHeight = 400;
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Entry);
  DataGrid* grid = Find<DataGrid>(w, "DataGrid");
  EXPECT_EQ(grid->ColumnWidthTwips(kDescriptionColumn), 2000);
  EXPECT_EQ(grid->ColumnWidthTwips(kEntryColumn), 8400);
  EXPECT_EQ(grid->columnWidth(kEntryColumn), 560);  // 15 twips to the pixel
  EXPECT_EQ(grid->ColumnWidthTwips(kVariableNameColumn), 2000);
  Find<QPushButton>(w, "cmdOK")->click();
  // At 15 twips to the pixel, 1381 is a little over 92 pixels, and reading the width back from the
  // screen would give 1380. A column nobody resized must keep its stored twips, and the row height
  // of 400 likewise.
  EXPECT_EQ(GlobalHeader().UnitWidth, 1381);
  EXPECT_EQ(GlobalHeader().RowHeight, 400);
  // A replaced width is written back on OK, so the header then holds 8400 instead of the 500 it
  // was opened with.
  EXPECT_EQ(GlobalHeader().EntryWidth, 8400);

  // A column the user drags takes its new width.
  frmEditGlobalHeader& again = Open(HeaderEditorMode::Entry);
  // 100 pixels times 15 gives the 1500 twips expected after OK.
  Find<DataGrid>(again, "DataGrid")->horizontalHeader()->resizeSection(kUnitColumn, 100);
  Find<QPushButton>(again, "cmdOK")->click();
  EXPECT_EQ(GlobalHeader().UnitWidth, 1500);
}

TEST_F(HeaderEditorWindowTest, TheDefaultGridLayoutComesBack) {
  SetRows(1);
  GlobalHeader().DescriptionWidth = 3000;
  GlobalHeader().EntryWidth = 7000;
  GlobalHeader().RowHeight = 600;
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  // Dragging the unit column to 40 pixels, or 600 twips, shows that restoring the layout also
  // overrides a width changed in this window and not just those loaded from the header.
  Find<DataGrid>(w, "DataGrid")->horizontalHeader()->resizeSection(kUnitColumn, 40);
  w.RestoreDefaultGridLayout();
  Find<QPushButton>(w, "cmdOK")->click();
  // The defaults reach the header through OK. EntryWidth is among them although the entry column
  // is hidden in definition mode, so hidden columns must be reset as well.
  EXPECT_EQ(GlobalHeader().DescriptionWidth, 1740);
  EXPECT_EQ(GlobalHeader().EntryWidth, 5385);
  EXPECT_EQ(GlobalHeader().UnitWidth, 1380);
  EXPECT_EQ(GlobalHeader().VariableNameWidth, 2115);
  EXPECT_EQ(GlobalHeader().RowHeight, 225);
}

TEST_F(HeaderEditorWindowTest, RecordedLineShowsTheVersionOfTheDataOnScreen) {
  // The line's visibility follows the SaveData button: with the button enabled it is shown, and
  // below, with the button disabled, a new window hides it even though the recorded time is
  // unchanged.
  Controls().SetButtonEnabled("SaveData", true);
  GlobalHeader().RecordTime = Variant(kNotDefined);
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Entry);
  QLabel* recorded = Find<QLabel>(w, "lblRecordedDate");
  EXPECT_TRUE(recorded->isVisible());
  EXPECT_EQ(recorded->text().toStdString(), "Recorded : not defined ( V2.2.27 )");

  Controls().SetButtonEnabled("SaveData", false);
  EXPECT_FALSE(Find<QLabel>(Open(HeaderEditorMode::Entry), "lblRecordedDate")->isVisible());
}

TEST_F(HeaderEditorWindowTest, TheMainWindowIsDisabledWhileOpenAndEnabledOnEveryWayOut) {
  using Close = std::function<void(frmEditGlobalHeader&)>;
  // The ways out run through the same checks, because each must give the toolbar and the menus
  // back and not just the two buttons.
  const std::pair<const char*, Close> ways[] = {
      {"OK", [](frmEditGlobalHeader& w) { w.findChild<QPushButton*>("cmdOK")->click(); }},
      {"Cancel", [](frmEditGlobalHeader& w) { w.findChild<QPushButton*>("cmdCancel")->click(); }},
      {"close box", [](frmEditGlobalHeader& w) { w.close(); }},
  };
  GlobalHeader().ShowOnSave = true;
  for (const auto& [what, close] : ways) {
    // In save mode the call returns while the window is still open, so the test can look at it and
    // close it from outside without a timer.
    frmEditGlobalHeader_Init(static_cast<int16_t>(HeaderEditorMode::Save));  // not blocking
    frmEditGlobalHeader* w = OpenHeaderEditor();
    ASSERT_NE(w, nullptr) << what;
    EXPECT_TRUE(w->isVisible()) << what;
    EXPECT_FALSE(w->isModal()) << what;
    EXPECT_FALSE(Controls().ToolbarEnabled()) << what;
    for (const char* menu : kMainMenus) EXPECT_FALSE(Controls().MenuEnabled(menu)) << what << " " << menu;
    user->fileAnswers = {std::nullopt};  // OK opens the save dialog: cancelled
    close(*w);
    EXPECT_TRUE(MainWindowEnabled()) << what;
    // The closed window is destroyed by a deferred delete, and no event loop runs here to deliver
    // it. Without this line OpenHeaderEditor could still find the old window when the next round
    // starts.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenHeaderEditor(), nullptr) << what;
  }

  // Modal modes: the same while the dialog's own loop runs.
  bool disabledWhileOpen = false;
  // Entry mode blocks inside frmEditGlobalHeader_Init, so the check and the click that ends the
  // loop are queued beforehand. The flag carries the result out of the loop.
  QTimer::singleShot(0, [&] {
    disabledWhileOpen = !Controls().ToolbarEnabled();
    if (frmEditGlobalHeader* w = OpenHeaderEditor()) w->findChild<QPushButton*>("cmdCancel")->click();
  });
  frmEditGlobalHeader_Init(static_cast<int16_t>(HeaderEditorMode::Entry));
  EXPECT_TRUE(disabledWhileOpen);
  EXPECT_TRUE(MainWindowEnabled());

  // Analysis mode keeps the hardware entries of the Extras menu disabled.
  Controls().SetButtonEnabled("Return", true);
  // Hardware is disabled before the editor opens. Closing has to enable the five main menus again
  // without enabling this entry along with them.
  Controls().SetMenuEnabled("Hardware", false);
  frmEditGlobalHeader_Init(static_cast<int16_t>(HeaderEditorMode::Save));
  OpenHeaderEditor()->findChild<QPushButton*>("cmdCancel")->click();
  EXPECT_TRUE(MainWindowEnabled());
  EXPECT_FALSE(Controls().MenuEnabled("Hardware"));
}

TEST_F(HeaderEditorWindowTest, SaveModeOkSavesUnderTheExampleOrThroughTheDialogAndCancelSavesNothing) {
  GlobalHeader().MultiFile = true;
  GlobalHeader().ShowOnSave = true;
  Program().DataUnsaved = true;
  // ShowOnSave makes this call open the editor and return with nothing saved yet; the save itself
  // waits for OK in the window.
  SaveDataChecked();
  frmEditGlobalHeader* w = OpenHeaderEditor();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->findChild<QGroupBox*>("frameMultiFile")->isVisible());
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameMainSetting")->isVisible());
  EXPECT_EQ(Example(*w), "Data_0001.cad");
  w->findChild<QPushButton*>("cmdCancel")->click();
  // After Cancel the data still count as unsaved, so the same save can be asked for again below.
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_FALSE(std::filesystem::exists(Path("Data/Data_0001.cad")));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The window opens while 0001 is free. The file written next takes that name, so OK must look
  // for a free name once more and save as 0002 instead of relying on the example shown.
  SaveDataChecked();
  w = OpenHeaderEditor();
  ASSERT_NE(w, nullptr);
  // A file stored under the shown name meanwhile is not replaced.
  folder.WriteFile("Data/Data_0001.cad", "meanwhile");
  w->findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(folder.ReadFile("Data/Data_0001.cad"), "meanwhile");
  EXPECT_TRUE(std::filesystem::exists(Path("Data/Data_0002.cad")));
  EXPECT_FALSE(Program().DataUnsaved);
  EXPECT_TRUE(user->fileRequests.empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Without multifile OK opens the data save dialog.
  GlobalHeader().MultiFile = false;
  Program().CurrentFileTitle.clear();
  // The data were saved a moment ago, yet the editor opens again: showing it does not depend on
  // DataUnsaved. With multifile off its naming group is hidden.
  SaveDataChecked();
  w = OpenHeaderEditor();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameMultiFile")->isVisible());
  user->fileAnswers = {Path("asked.cad")};
  w->findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(user->fileRequests.size(), 1U);
  EXPECT_TRUE(std::filesystem::exists(Path("asked.cad")));
}

// The end of a run saves while the editor is open, modal, for editing the header: the data do not
// vanish. They go under the next automatic name or through the save dialog, as the save-mode editor's OK
// would send them; a cancelled dialog is told in the message window. The open editor stays as it is.
TEST_F(HeaderEditorWindowTest, ASaveThatFindsTheEditorOpenInAnotherModeIsNotLost) {
  // One combination of header settings and dialog answer with its expected outcome. dialogAnswer
  // matters just for the rows where dialogs is 1; the automatic names are saved without asking.
  struct Case {
    const char* name;
    bool multiFile;
    bool showOnSave;
    std::optional<std::filesystem::path> dialogAnswer;  // when the save dialog is asked
    const char* saved;                                  // nullptr: nothing saved
    size_t dialogs;
  };
  const std::vector<Case> cases = {
      {"automatic name", true, false, std::nullopt, "Data/Data_0001.cad", 0},
      {"automatic name, header shown at save", true, true, std::nullopt, "Data/Data_0001.cad", 0},
      {"save dialog", false, true, Path("asked.cad"), "asked.cad", 1},
      {"save dialog cancelled", false, true, std::nullopt, nullptr, 1},
  };
  test::CollectedMessages log;
  // The message windows keep a pointer to this local log, so it must be uninstalled at the end of
  // the test, before the log goes out of scope.
  InstallMessageWindows(&log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins with an empty data folder. Otherwise the file saved by the first case would
    // push the second one to Data_0002.cad.
    std::filesystem::remove_all(Path("Data"));
    std::filesystem::create_directories(Path("Data"));
    std::filesystem::remove(Path("asked.cad"));
    GlobalHeader().MultiFile = c.multiFile;
    GlobalHeader().ShowOnSave = c.showOnSave;
    Program().CurrentFileTitle.clear();
    Program().DataUnsaved = true;
    user->fileRequests.clear();
    user->fileAnswers = {c.dialogAnswer};
    log.lines.clear();
    bool editorStayed = false;
    // Runs inside the modal loop started below, so the save meets an editor already open in entry
    // mode. The window is inspected before the click on cmdCancel, which closes it and lets the
    // blocked call return.
    QTimer::singleShot(0, [&] {
      SaveDataChecked();  // as the engine's tick at the end of a run
      frmEditGlobalHeader* w = OpenHeaderEditor();
      editorStayed = w != nullptr && w->isVisible() && w->Mode() == HeaderEditorMode::Entry;
      if (w != nullptr) w->findChild<QPushButton*>("cmdCancel")->click();
    });
    frmEditGlobalHeader_Init(static_cast<int16_t>(HeaderEditorMode::Entry));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editorStayed);
    EXPECT_EQ(user->fileRequests.size(), c.dialogs);
    if (c.saved != nullptr) {
      EXPECT_TRUE(std::filesystem::exists(Path(c.saved)));
      EXPECT_FALSE(Program().DataUnsaved);
      EXPECT_TRUE(log.lines.empty());
    } else {
      // A cancelled dialog leaves the data marked as unsaved, so they can still be saved later,
      // and the log must hold exactly this one message.
      EXPECT_TRUE(Program().DataUnsaved);
      EXPECT_EQ(log.lines, (std::vector<std::string>{"The measured data are not saved: the header editor was open for "
                                                     "another purpose and the save dialog was cancelled."}));
    }
  }
  InstallMessageWindows(nullptr);
}

TEST_F(HeaderEditorWindowTest, HeaderFilesSaveTheEditorAndLoadReplacesTheHeader) {
  SetRows(2);
  // A text is put in the live header so that the empty recorded time expected in the file can only
  // come from the editor's state, not from this record.
  GlobalHeader().RecordTime = Variant(kNotDefined);
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  // The edit exists in the window alone, so finding "changed" in the file shows that saving takes
  // the rows from the editor and not from HeaderEntries.
  Rows(w).SetValue(0, "61001", "changed");
  user->fileAnswers = {Path("Setups/h.cah")};
  Find<QPushButton>(w, "cmdHeaderSave")->click();
  ASSERT_EQ(user->fileRequests.size(), 1U);
  EXPECT_EQ(user->fileRequests[0].title, "Header save as ...");
  const std::string bytes = folder.ReadFile("Setups/h.cah");
  // The editor read back into an empty record: recorded time and reserved fields stored empty.
  GlobalHeaderRecord expected;
  std::vector<GlobalHeaderEntry> rows;
  // Builds the expected content from the same editor state and compares the encoded bytes, so a
  // field that is saved differently from how the editor reads back shows up as a difference.
  ReadBackHeaderEditor(w.EditorState(), expected, rows);
  EXPECT_TRUE(expected.RecordTime.IsEmpty());
  EXPECT_EQ(bytes, EncodeHeaderFile(expected, rows));
  // The length is given because the literal contains zero bytes; without it the string would end
  // after the first byte.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(rows[0].DefaultEntry, "changed");
  // The program-wide header did not change.
  EXPECT_EQ(HeaderEntries()[0].DefaultEntry, "d1");
  EXPECT_TRUE(GlobalHeader().RecordTime.IsText());

  // Load: the header is replaced at once and the editor shows it; Cancel keeps it.
  SetRows(1);
  Controls().SetButtonEnabled("SaveData", true);
  frmEditGlobalHeader& other = Open(HeaderEditorMode::Definition);
  user->fileAnswers = {Path("Setups/h.cah")};
  Find<QPushButton>(other, "cmdHeaderLoad")->click();
  EXPECT_EQ(Rows(other).RecordCount(), 2);
  EXPECT_EQ(Rows(other).Value(0, "61001").toString().toStdString(), "changed");
  // Nothing stands between the colon and the version because the loaded file holds an empty
  // recorded time.
  EXPECT_EQ(Find<QLabel>(other, "lblRecordedDate")->text().toStdString(), "Recorded :  ( V2.2.27 )");
  // Cancel does not undo a load: the header keeps the two rows from the file instead of the single
  // row it had when this window opened.
  Find<QPushButton>(other, "cmdCancel")->click();
  EXPECT_EQ(HeaderEntries().size(), 2U);
  EXPECT_EQ(HeaderEntries()[0].DefaultEntry, "changed");

  // A damaged file leaves header and editor as they were.
  folder.WriteFile("Setups/bad.cah", bytes.substr(0, bytes.size() - 1));
  frmEditGlobalHeader& third = Open(HeaderEditorMode::Definition);
  user->fileAnswers = {Path("Setups/bad.cah")};
  // Emptied so that the one message expected next belongs to this failed load.
  user->messages.clear();
  Find<QPushButton>(third, "cmdHeaderLoad")->click();
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("bad.cah"), std::string::npos);
  EXPECT_EQ(Rows(third).RecordCount(), 2);
  EXPECT_EQ(HeaderEntries().size(), 2U);
}

TEST_F(HeaderEditorWindowTest, FolderButtons) {
  std::filesystem::create_directories(Path("other"));
  frmEditGlobalHeader& w = Open(HeaderEditorMode::Definition);
  // One answer for each button, in click order. Of a chosen path the folder is taken over and the
  // file name dropped, and dummy.cad itself does not exist on disk.
  user->fileAnswers = {Path("other/dummy.cad"), Path("other/x.txt")};
  Find<QPushButton>(w, "cmdGetDefSetup")->click();
  EXPECT_EQ(Find<QLineEdit>(w, "txtBasePath")->text().toStdString(), Path("other").string());
  EXPECT_EQ(user->fileRequests[0].fileName, "dummy.cad");
  EXPECT_EQ(user->fileRequests[0].folder, Path("Data"));
  Find<QPushButton>(w, "cmdGetDefExport")->click();  // not an ".asc" name: nothing changes
  EXPECT_EQ(user->fileRequests[1].fileName, "dummy.asc");
  EXPECT_NE(Find<QLineEdit>(w, "txtExportPath")->text().toStdString(), Path("other").string());

  // With this setting both folder buttons are disabled when a new editor opens, while the base
  // path field stays enabled.
  Settings().UseWinUser = true;
  frmEditGlobalHeader& perUser = Open(HeaderEditorMode::Definition);
  EXPECT_FALSE(Find<QPushButton>(perUser, "cmdGetDefSetup")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(perUser, "cmdGetDefExport")->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>(perUser, "txtBasePath")->isEnabled());
}

}  // namespace
}  // namespace ignova
