// The dialog as a whole: pages, the main window's lock, analyze mode, the acquisition software's board
// type, OK, Cancel and the close box, the tables' lifetime and the buttons that belong to no page.
#include "parameter_dialog_fixture.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace ignova::test {
namespace {

// Drives the whole dialog through its buttons, keys and close box and checks what reaches the main
// window, the parameter sets and the call log. A typical test prepares settings, opens the dialog,
// clears the log to drop the calls made by opening, acts, and compares the calls that follow.
// Settings such as board type and analyze mode are made before Open. Tests that loop over such
// settings rebuild the fixture for each round, since SetUp would overwrite them. The menus listed
// here are the ones the lock has to cover.
constexpr const char* kMainMenus[] = {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"};

// True when the toolbar and all the listed menus are disabled. This is not the opposite of
// MainWindowFree: with a single menu left enabled both are false, so a half-done lock or release
// fails either test.
bool MainWindowLocked() {
  bool locked = !Controls().ToolbarEnabled();
  for (const char* menu : kMainMenus) locked = locked && !Controls().MenuEnabled(menu);
  return locked;
}
bool MainWindowFree() {
  bool free = Controls().ToolbarEnabled();
  for (const char* menu : kMainMenus) free = free && Controls().MenuEnabled(menu);
  return free;
}

TEST_F(ParameterDialogTest, EachEntryOpensItsPageWithItsCancelState) {
  struct Case {
    int16_t page;
    bool cancelAllowed;
  };
  // The last case repeats page 0 with Cancel refused, so the button's state is seen to follow the
  // argument and not the page.
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true}, Case{0, false}}) {
    ParameterDialog& d = Open(c.page, c.cancelAllowed);
    EXPECT_EQ(d.Tabs()->currentIndex(), c.page);
    EXPECT_EQ(d.Control<QPushButton>("cmdCancel")->isEnabled(), c.cancelAllowed);
    EXPECT_EQ(ParamDialog().CancelAllowed, c.cancelAllowed);
    // The fifth page is shown but reached only from its own menu entry.
    EXPECT_FALSE(d.Tabs()->isTabEnabled(4));
    EXPECT_TRUE(ParamDialog().DialogReady);
    EXPECT_TRUE(ParamDialog().InitComplete);
    // Closed in each round, so that the next Open starts without a dialog in place.
    d.close();
  }
}

TEST_F(ParameterDialogTest, CaptionsAndListsAtOpening) {
  ParameterDialog& d = Open();
  EXPECT_EQ(d.windowTitle(), "Parameters");
  EXPECT_EQ(d.Tabs()->tabText(4), "Acquilon");
  EXPECT_EQ(d.Control<QPushButton>("cmdOK")->text(), "Ok");
  EXPECT_EQ(d.Control<QComboBox>("CboMotortyp")->itemText(2), "Pump");
  EXPECT_EQ(d.Control<QComboBox>("cmbZeroCorrType")->itemText(0), "thermodynamic zero");
  EXPECT_EQ(d.Control<QComboBox>("SensorType")->count(), 3);  // DEMO board, no clock module
  EXPECT_EQ(d.Control<QComboBox>("SensorType")->currentIndex(), 0);
  // The resolution list holds the stored resolution: 5 pulses of 3600 per 720 degrees.
  EXPECT_EQ(d.Control<QComboBox>("Resolution")->currentText(), "1");
  EXPECT_EQ(d.ChannelGrid()->Column(2).caption, "Designation");
  // The heat-release unit lists: TQ_Unit chooses the rate's unit, TI_Unit the integral's.
  EXPECT_EQ(d.Control<QLabel>("txtTQ_Unit")->text(), "Heat release rate unit");
  EXPECT_EQ(d.Control<QLabel>("txtTI_Unit")->text(), "Integrated heat release unit");
  EXPECT_EQ(d.Control<QComboBox>("TQ_Unit")->itemText(1), "kJ/m³Grd");
  EXPECT_EQ(d.Control<QComboBox>("TI_Unit")->itemText(1), "kJ/m³");
}

// Where the twips width of a column is too narrow for its heading in this platform's font, the column
// takes the heading's width.
TEST_F(ParameterDialogTest, NoColumnHeadingIsCut) {
  ParameterDialog& d = Open();
  // Hidden columns are skipped below, so the advanced ones have to be shown first or their
  // headings would go unmeasured.
  ToggleAdvancedChannelColumns(*d.ChannelGrid());  // the channel grid's further columns too
  for (DataGrid* grid : {d.ChannelGrid(), d.GeometryGrid(), d.AcqGrid(), d.SoiGrid()}) {
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < grid->ColumnCount(); ++c) {
      // Qt reports a width of 0 for a hidden column, which would fail the comparison.
      if (grid->isColumnHidden(c)) continue;
      const QString heading = QString::fromStdString(grid->Column(c).caption);
      SCOPED_TRACE(grid->objectName().toStdString() + " " + heading.toStdString());
      // Measured with the header's own font at run time, so the test holds on platforms with
      // different fonts.
      EXPECT_GE(grid->columnWidth(c), header->fontMetrics().horizontalAdvance(heading));
    }
  }
}

TEST_F(ParameterDialogTest, SensorTypeSelectsTheStoredChoice) {
  // The list index is not the stored number: on the DEMO board a stored 1 selects index 2 and a
  // stored 2 selects index 1.
  for (const auto& [board, stored, index] : std::vector<std::tuple<const char*, int16_t, int>>{
           {"DEMO", 1, 2}, {"DEMO", 2, 1}, {"NI", 2, 1}, {"NI", 0, 0}}) {
    // Has to precede the two settings below, which it would reset. The TearDown at the end of the
    // round closes the dialog, and the one GoogleTest runs afterwards finds nothing open.
    SetUp();
    Settings().ADType = board;
    MessParameter().SensorType = Variant(stored);
    ParameterDialog& d = Open();
    EXPECT_EQ(d.Control<QComboBox>("SensorType")->currentIndex(), index) << board << stored;
    TearDown();
  }
}

TEST_F(ParameterDialogTest, CaptionsFollowTheLanguageFile) {
  TempProgramFolder folder;
  // The file holds single-byte text: \xe4 is one byte for ä, and the tab below must show it as
  // proper Unicode. One entry carries all five tab captions, separated by bars.
  folder.WriteFile("Scripts/Deutsch.lng",
                   "40301=Parameter\r\n"
                   "40302=Messablauf|Berechnungen|Motor|Kan\xe4le|Acquilon\r\n"
                   "60008=Bezeichnung\r\n"
                   "50000=OK!\r\n");
  LoadLanguageFile("Deutsch");
  ParameterDialog& d = Open();
  EXPECT_EQ(d.windowTitle(), "Parameter");
  EXPECT_EQ(d.Tabs()->tabText(3).toStdString(), "Kanäle");
  EXPECT_EQ(d.Control<QPushButton>("cmdOK")->text(), "OK!");
  EXPECT_EQ(d.ChannelGrid()->Column(2).caption, "Bezeichnung");
  // The table's field keeps the text number as its name while the grid shows the translation, so
  // access by field name does not depend on the language.
  EXPECT_EQ(Channels().FieldName(2), "60008");
  // The dialog goes first, then the default texts return, so that no German caption reaches later
  // tests.
  d.close();
  InitDefaultTexts();
}

TEST_F(ParameterDialogTest, TheMainWindowIsLockedAndTheDisplaysHiddenUntilTheDialogCloses) {
  struct Way {
    const char* name;
    std::function<void(ParameterDialog&)> close;
  };
  // Three ways out that have to leave the same state behind. The fixture's default set is valid,
  // so OK closes the dialog as well and does not stop at a refusal.
  const std::vector<Way> ways = {
      {"OK", [](ParameterDialog& d) { d.Control<QPushButton>("cmdOK")->click(); }},
      {"Cancel", [](ParameterDialog& d) { d.Control<QPushButton>("cmdCancel")->click(); }},
      {"close box", [](ParameterDialog& d) { d.close(); }},
  };
  for (const Way& w : ways) {
    // Cleared before opening and not after, because the call that hides the displays is itself
    // under test.
    log_.clear();
    ParameterDialog& d = Open();
    EXPECT_TRUE(MainWindowLocked()) << w.name;
    EXPECT_EQ(log_, (std::vector<std::string>{"HideAllLayouts"})) << w.name;
    w.close(d);
    // Carries out the pending deletion; the check for a null dialog depends on it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenParameterDialog(), nullptr) << w.name;
    EXPECT_TRUE(MainWindowFree()) << w.name;
    // Counted and not compared as a whole log, because OK adds calls of its own. Showing the
    // displays twice would fail as well.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "ShowAllLayouts"), 1) << w.name;
    EXPECT_FALSE(ParamDialog().DialogReady) << w.name;
  }
}

TEST_F(ParameterDialogTest, OkSavesAndAppliesThenClosesAndReinitialisesTheTables) {
  ParameterDialog& d = Open();
  log_.clear();
  d.Control<QPushButton>("cmdOK")->click();
  // The order is part of the expectation: the autosave comes first, the displays return after the
  // setup is saved, and the tables are initialised once the displays are back.
  EXPECT_EQ(log_, (std::vector<std::string>{"saveAutosave", "UpdateWindowRange", "PosVolBerechnung", "rackSaveSetup",
                                            "ShowAllLayouts", "INITArrays"}));
  // SetUp had put "run.cad" here, so the empty name is the work of OK.
  EXPECT_EQ(Program().CurrentDataName, "");
  EXPECT_FALSE(ui_->busy_);
}

TEST_F(ParameterDialogTest, WithTheLinkOkAndTheCloseBoxSaveTheAcquisitionSetup) {
  linkActive_ = true;
  // With the link active, another board would be switched at opening; DEMO keeps that out of this
  // test.
  Settings().ADType = "DEMO";
  ParameterDialog& d = Open();
  log_.clear();
  d.Control<QPushButton>("cmdOK")->click();
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "AQSaveSetup []"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "rackSaveSetup"), 0);

  ParameterDialog& again = Open();
  log_.clear();
  again.close();
  // The close box with the link saves the setup as OK does, but applies nothing: neither autosave
  // nor INITArrays is in the log.
  EXPECT_EQ(log_, (std::vector<std::string>{"AQSaveSetup []", "ShowAllLayouts"}));

  linkActive_ = false;
  // Opened with Cancel refused, and the close box still works. Without the link it reloads the
  // rack's setup where OK would save it.
  ParameterDialog& third = Open(0, false);
  log_.clear();
  third.close();
  EXPECT_EQ(log_, (std::vector<std::string>{"rackReloadSetup", "ShowAllLayouts"}));
}

TEST_F(ParameterDialogTest, CancelTouchesTheSetupOnlyAfterAChangedChannelSetup) {
  struct Case {
    const char* name;
    bool link, changed, analyze;
    std::vector<std::string> calls;
    bool message;
  };
  // A changed channel setup matters outside analyze mode only. Then the rack reloads its setup,
  // while with the link a message takes the place of any call; the other two cases just show the
  // displays again.
  const std::vector<Case> cases = {
      {"unchanged", false, false, false, {"ShowAllLayouts"}, false},
      {"changed, rack", false, true, false, {"rackReloadSetup", "ShowAllLayouts"}, false},
      {"changed, link", true, true, false, {"ShowAllLayouts"}, true},
      {"changed, analyze", false, true, true, {"ShowAllLayouts"}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    linkActive_ = c.link;
    // The enabled Return button of the main window is what puts the dialog into analyze mode.
    Controls().SetButtonEnabled("Return", c.analyze);
    ParameterDialog& d = Open();
    ParamDialog().ChannelSetupChanged = c.changed;
    log_.clear();
    // Drops messages from opening, so the count below belongs to Cancel alone.
    ui_->messages.clear();
    d.Control<QPushButton>("cmdCancel")->click();
    EXPECT_EQ(log_, c.calls) << c.name;
    // Has to stop the test on a mismatch, because the next step reads the first message.
    ASSERT_EQ(ui_->messages.size(), c.message ? 1u : 0u) << c.name;
    if (c.message) {
      EXPECT_EQ(ui_->messages[0].text, "LoadSetup in Acquilon will come");
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenParameterDialog(), nullptr) << c.name;
    TearDown();
  }
}

TEST_F(ParameterDialogTest, TheAcquisitionSoftwareTakesOurBoardTypeAtOpening) {
  // The number is the code passed on for each board name; a name that is not known gives 0.
  const std::vector<std::pair<const char*, int>> boards = {
      {"SPECTRUM", 3}, {"NI", 1}, {"NIMX", 7}, {"KORVIN", 8}, {"OTHER", 0}};
  for (const auto& [board, code] : boards) {
    SetUp();
    // Set after SetUp, which switches the link off again.
    linkActive_ = true;
    Settings().ADType = board;
    Open();
    // The whole log is compared: the board type is checked first, then the software is reset, and
    // the reset has to come before the type changes. The displays are hidden after that.
    EXPECT_EQ(log_, (std::vector<std::string>{"AQDaqTypeCheckOk 0", "AQReset",
                                              "AQChangeADType " + std::to_string(code) + " 32 1",
                                              "HideAllLayouts"}))
        << board;
    TearDown();
  }
}

TEST_F(ParameterDialogTest, NoBoardSwitchForTheDemoBoardAConflictAnalyzeModeOrWithoutTheLink) {
  struct Case {
    const char* name;
    const char* board;
    bool link, conflict, analyze;
  };
  // Each case takes away one condition of the switch. The three NI cases use a board that the test
  // above shows being switched, so the missing calls are due to the link, the conflict or the
  // mode.
  for (const Case& c : {Case{"demo", "DEMO", true, false, false}, Case{"conflict", "NI", true, true, false},
                        Case{"analyze", "NI", true, false, true}, Case{"no link", "NI", false, false, false}}) {
    SetUp();
    linkActive_ = c.link;
    conflict_ = c.conflict;
    Settings().ADType = c.board;
    Controls().SetButtonEnabled("Return", c.analyze);
    Open();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "AQReset"), 0) << c.name;
    // Compares the start of the entry, as the arguments follow the name. Other calls, such as the
    // check or hiding the displays, may be in the log.
    EXPECT_TRUE(std::none_of(log_.begin(), log_.end(), [](const std::string& s) {
      return s.rfind("AQChangeADType", 0) == 0;
    })) << c.name;
    TearDown();
  }
}

TEST_F(ParameterDialogTest, AnalyzeModeLocksExactlyTheSettingsThatShapeRecordedData) {
  Controls().SetButtonEnabled("Return", true);
  MakeSet(2, 1);
  // Every option on, so that the settings they enable are enabled.
  MessParameter().HeatReleaseOn = true;
  MessParameter().KnockOn = true;
  MessParameter().XmepOn = true;
  MessParameter().ZeroPointCorrection = Variant::Bool(true);
  MessParameter().SimulationOn = Variant::Bool(true);
  ParameterDialog& d = Open();
  EXPECT_TRUE(ParamDialog().AnalyzeMode);
  const std::vector<std::string> locked = {
      "txtFensterStart", "txtFensterende", "txtScopBuffer", "txtPreCycles", "txtTriggerOffset",
      "chkNullpunktkorrektur", "txtTKP1", "txtTKP2", "chkSimulation", "txtSimulationsFile",
      "cmdSimulationsFile", "chkOverWriteMotorData", "chkOverWriteMessParameter", "SensorType", "txtCDMCount",
      "Resolution", "CboMotortyp", "txtZylinderAnzahl", kAdditionalChannelsField, "cboRefernzzylinder",
      "chkTrgPulsType0", "chkTrgPulsType1", "cmbZeroCorrType", "cmbZeroCorrChannel", "txtZeroCorrPos",
      "txtZeroCorrFilter", "txtZeroCorrValue", "txtManDriftPos", "lblManDriftPos", "chkCDMBothEdges",
      "TachyxCombo", "cmdAddSensor", "cmdRemoveSensor", "cmbSensor0", "cmbSensor1", "cmbSensor2", "cmbSensor3",
      "cmbSensor4", "cmbSensor5", "cmbSensor6", "cmbSensor7"};
  // isEnabled() is also false when a parent is disabled, which would hide whether the control
  // itself was locked. This attribute is set when the control was disabled explicitly.
  const auto ownEnabled = [](const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); };
  for (const std::string& name : locked) {
    auto* w = d.Control<QWidget>(name.c_str());
    // A name that matches no control stops the test here, so a renamed control cannot drop out of
    // the list unnoticed.
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(ownEnabled(w)) << name;
  }
  // Everything else stays as it was: every other named input control is enabled.
  for (QWidget* w : d.findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (name.empty() || std::find(locked.begin(), locked.end(), name) != locked.end()) continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w)) {
      EXPECT_TRUE(ownEnabled(w)) << name;
    }
  }
  // Columns are locked one by one, so the channel table stays usable: column 2, the designation,
  // can still be edited.
  EXPECT_TRUE(d.ChannelGrid()->Column(1).locked);
  EXPECT_TRUE(d.ChannelGrid()->Column(4).locked);
  EXPECT_FALSE(d.ChannelGrid()->Column(2).locked);
  // isHidden() looks at the control's own state, while isVisible() would be false on a page that
  // is not in front.
  EXPECT_FALSE(d.Control<QWidget>("txtPostTriggerOffset")->isHidden());
  EXPECT_FALSE(d.Control<QWidget>("lblPostTriggerOffsetUnit")->isHidden());
  EXPECT_FALSE(d.Control<QWidget>("chkCDMBothEdges")->isHidden());
  EXPECT_TRUE(d.SoiGrid()->isEnabled());
}

TEST_F(ParameterDialogTest, AnalyzeModeKeepsTheInjectionTableOnlyWithAnAdditionalChannel) {
  // The table is disabled for one combination, analyze mode without an additional channel. The
  // third entry shows that the missing channel alone does not disable it.
  for (const auto& [additional, analyze, enabled] :
       std::vector<std::tuple<int16_t, bool, bool>>{{0, true, false}, {1, true, true}, {0, false, true}}) {
    SetUp();
    // Replaces the set made by SetUp, which has one additional channel and could not show the
    // first case.
    MakeSet(2, additional);
    Controls().SetButtonEnabled("Return", analyze);
    ParameterDialog& d = Open(1);
    EXPECT_EQ(d.SoiGrid()->isEnabled(), enabled) << additional << analyze;
    EXPECT_EQ(d.ChannelGrid()->Column(1).locked, analyze);
    EXPECT_EQ(d.Control<QWidget>("txtPostTriggerOffset")->isHidden(), !analyze);
    TearDown();
  }
}

TEST_F(ParameterDialogTest, OkInAnalyzeModeWritesNoAutosave) {
  Controls().SetButtonEnabled("Return", true);
  ParameterDialog& d = Open();
  log_.clear();
  d.Control<QPushButton>("cmdOK")->click();
  // Analyze mode leaves out the autosave and the window range; the volumes are still recalculated
  // and the data name is still cleared.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "saveAutosave"), 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "UpdateWindowRange"), 0);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "PosVolBerechnung"), 1);
  EXPECT_EQ(Program().CurrentDataName, "");
}

TEST_F(ParameterDialogTest, BothEdgesBoxIsShownForTheKorvinCdmSensorOnly) {
  for (const auto& [board, shown] : std::vector<std::pair<const char*, bool>>{{"KORVIN", true}, {"NI", false}}) {
    SetUp();
    Settings().ADType = board;
    ParameterDialog& d = Open();
    // Uses the box's own hidden flag, so the result does not depend on which page is in front.
    EXPECT_EQ(!d.Control<QWidget>("chkCDMBothEdges")->isHidden(), shown) << board;
    TearDown();
  }
}

TEST_F(ParameterDialogTest, TablesAreDefinedOnceAndAdvancedColumnsHiddenAtEachOpening) {
  ParameterDialog& first = Open(3);
  auto advancedVisible = [](ParameterDialog& d) {
    std::vector<bool> v;
    for (int c = kFirstAdvancedChannelColumn; c <= kLastAdvancedChannelColumn; ++c) {
      // Asks both the widget and the column's own record, so the two cannot drift apart unnoticed.
      v.push_back(!d.ChannelGrid()->isColumnHidden(c) && d.ChannelGrid()->Column(c).visible);
    }
    return v;
  };
  EXPECT_EQ(advancedVisible(first), std::vector<bool>(6, false));
  QTest::mouseDClick(&first, Qt::LeftButton);
  EXPECT_EQ(advancedVisible(first), std::vector<bool>(6, true));
  // A toggle that flipped each column by itself would leave column 12 visible after the next
  // double click. The first advanced column is still visible, so all six are hidden.
  first.ChannelGrid()->SetColumnVisible(12, false);  // one column out of step: the first one decides
  first.Form_DblClick();
  EXPECT_EQ(advancedVisible(first), std::vector<bool>(6, false));
  first.Form_DblClick();
  EXPECT_EQ(advancedVisible(first), std::vector<bool>(6, true));
  first.close();

  // The columns were visible when the first dialog closed, so finding them hidden shows that
  // opening resets them.
  ParameterDialog& second = Open(3);
  EXPECT_EQ(advancedVisible(second), std::vector<bool>(6, false));
  const ParamDialogTables& t = ParamTables();
  // Counted after the second opening: had the fields been defined again, the numbers would have
  // grown.
  EXPECT_EQ(t.rsChannels->FieldCount(), 15);
  EXPECT_EQ(t.rsGeometry->FieldCount(), 7);
  EXPECT_EQ(t.rsAcqChannels->FieldCount(), 2);
  EXPECT_EQ(t.rsSOI->FieldCount(), 3);
  EXPECT_EQ(t.rsChannels->RecordCount(), 3);  // refilled, not appended to
}

TEST_F(ParameterDialogTest, ChannelAndGeometryRowsCannotBeRearrangedByTheUser) {
  ParameterDialog& d = Open();
  for (DataGrid* grid : {d.ChannelGrid(), d.GeometryGrid()}) {
    // Fixed rows cannot be resized by dragging. The question needs a row 0, which the fixture's
    // set supplies.
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->dragDropMode(), QAbstractItemView::NoDragDrop);
  }
}

TEST_F(ParameterDialogTest, EnterAndEscapeNeitherPressOkNorClose) {
  ParameterDialog& d = Open();
  auto* field = d.Control<QLineEdit>("txtScopBuffer");
  field->setFocus();
  log_.clear();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(field, key);
    // Sent to the dialog as well as to the field, because a line edit may handle a key itself and
    // the dialog would then not see it.
    QTest::keyClick(&d, key);
  }
  // A dialog closed by one of the keys would be deleted here, and the next check would see it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenParameterDialog(), &d);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(log_.empty());
  for (QPushButton* b : d.findChildren<QPushButton*>()) {
    EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    // Qt makes push buttons inside a QDialog auto-default unless told otherwise, and Enter would
    // then press one of them. Hence the check covers each button and not just OK.
    EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
  }
}

TEST_F(ParameterDialogTest, TdcButtonPointsToTheProgramsMenu) {
  ParameterDialog& d = Open();
  d.Control<QPushButton>("GetTDC")->click();
  // Stops the test if no message came, since the next lines read the first one.
  ASSERT_EQ(ui_->messages.size(), 1u);
  EXPECT_EQ(ui_->messages[0].text, "Please run TDC detection from Menu(Programs)");
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::Ok);
}

TEST_F(ParameterDialogTest, SimulationFileIsPickedFromTheDataFolder) {
  Settings().DataPath = "/data/ignova";
  // Enables the simulation settings; click() on a disabled button does nothing.
  MessParameter().SimulationOn = Variant::Bool(true);
  MessParameter().SimulationFile = Variant("old.cas");
  ParameterDialog& d = Open();
  // Answers are used up in order: the first click is cancelled, the second returns a file.
  ui_->fileAnswers = {std::nullopt, std::filesystem::path("/data/ignova/run.msb")};
  d.Control<QPushButton>("cmdSimulationsFile")->click();
  EXPECT_EQ(Text(d, "txtSimulationsFile"), "old.cas");  // cancelled: nothing changes, no message
  EXPECT_TRUE(ui_->messages.empty());
  d.Control<QPushButton>("cmdSimulationsFile")->click();
  EXPECT_EQ(Text(d, "txtSimulationsFile"), "/data/ignova/run.msb");
  ASSERT_EQ(ui_->fileRequests.size(), 2u);
  EXPECT_FALSE(ui_->fileRequests[0].save);
  EXPECT_EQ(ui_->fileRequests[0].folder, std::filesystem::path("/data/ignova"));
  EXPECT_EQ(ui_->fileRequests[0].filter, "Ignova simulation file|*.cas;*.msb");
  // The name already in the field is not proposed, so the request starts in the data folder with
  // an empty name.
  EXPECT_EQ(ui_->fileRequests[0].fileName, "");
}

TEST_F(ParameterDialogTest, ASecondOpeningClosesTheFirstAsTheCloseBoxWould) {
  Open();
  log_.clear();
  ParameterDialog& second = Open(2);
  // Deletes the first dialog. The second must remain the open one, which the removal of its
  // predecessor could otherwise clear.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenParameterDialog(), &second);
  // Closing the first dialog releases the main window, so the lock has to be set after that for
  // the second one.
  EXPECT_TRUE(MainWindowLocked());
  EXPECT_EQ(second.Tabs()->currentIndex(), 2);
}

}  // namespace
}  // namespace ignova::test
