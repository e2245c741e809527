// The tables that follow an applied count and the channel grid's cells: channel rows within the hardware
// with unique input channels and the acquisition side's properties, the engine geometry rows, the
// acquisition-channel and injection rows, the "Ch." and "Cyl. Nr" swaps, the "Setup n" buttons and a
// failing channel read.
#include "dialog_rows_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

namespace ignova::test {
namespace {

// Positions in the grid, not fields of the table. The tests edit through these columns and read
// the result back by field key: "60002" for the input channel and "60014" for the cylinder number.
constexpr int kChannelColumn = 1;   // "Ch."
constexpr int kCylinderColumn = 3;  // "Cyl. Nr"
constexpr int kSetupColumn = 8;     // "Channel setup"

// The cylinder count is settled first, at least 1 and at most the hardware's channels. The
// additional channels then get what is left, not below 0. Both boxes show the corrected counts,
// and no input channel may occur twice.
TEST_F(DialogRowsTest, ChannelRowsFollowTheCountsWithinTheHardwareWithUniqueChannels) {
  struct Case {
    const char* name;
    int16_t hardware, cylinders, additional;
    std::vector<int16_t> channels;
    std::string newCylinders, newAdditional;
    std::string shownCylinders, shownAdditional;
    std::string types;  // C cylinder row, M additional row
    std::vector<int> expected;
  };
  // Kept rows hold on to their channels and new ones take the smallest free number: {0, 2, 3}
  // grown to five rows adds 1 and then 4. With 8 channels, 10 cylinders are cut to 8 and leave no
  // additional ones, while 6 cylinders leave room for 2 of the 4 asked for.
  const std::vector<Case> cases = {
      {"two additional", 32, 4, 0, {0, 1, 2, 3}, "4", "2", "4", "2", "CCCCMM", {0, 1, 2, 3, 4, 5}},
      {"smallest free numbers", 32, 3, 0, {0, 2, 3}, "5", "0", "5", "0", "CCCCC", {0, 2, 3, 1, 4}},
      {"more cylinders than channels", 8, 2, 1, {0, 1, 2}, "10", "2", "8", "0", "CCCCCCCC", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"additional cut to the channels", 8, 2, 1, {0, 1, 2}, "6", "4", "6", "2", "CCCCCCMM", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"no cylinder", 32, 2, 1, {0, 1, 2}, "0", "1", "1", "1", "CM", {0, 1}},
      {"negative additional", 32, 2, 1, {0, 1, 2}, "2", "-1", "2", "0", "CC", {0, 1}},
  };
  for (const Case& c : cases) {
    SetUp();
    ShellHook().hardwareChannels = [h = c.hardware] { return h; };
    MakeSet(c.cylinders, c.additional);
    OnChannels(c.channels);
    ParameterDialog& d = Open(3);
    ApplyCounts(d, c.newCylinders, c.newAdditional);
    EXPECT_EQ(Text(d, "txtZylinderAnzahl"), c.shownCylinders) << c.name;
    EXPECT_EQ(Text(d, kAdditionalChannelsField), c.shownAdditional) << c.name;
    std::string types;
    // An unknown type becomes '?', so it shows up as a mismatch in its place instead of shortening
    // the string.
    for (const std::string& t : Texts(Channels(), "60001")) types += t == "Cyl" ? 'C' : t == "M" ? 'M' : '?';
    EXPECT_EQ(types, c.types) << c.name;
    EXPECT_EQ(Numbers(Channels(), "60002"), c.expected) << c.name;
    for (int i = 0; i < Channels().RecordCount(); ++i) {
      // The button text follows the input channel and not the row: in the second case the fourth
      // row has channel 1 and reads "Setup 1".
      EXPECT_EQ(Cell(Channels(), i, "60108"), "Setup " + std::to_string(c.expected[static_cast<size_t>(i)])) << c.name;
    }
    EXPECT_FALSE(ParamDialog().UpdatingRows) << c.name;
    TearDown();
  }
}

TEST_F(DialogRowsTest, NewRowsHaveNoCylinderAndFewerCylindersTurnTheirLastRowsIntoAdditionalOnes) {
  MakeSet(6, 1);
  ParameterDialog& d = Open(3);
  ApplyCounts(d, "6", "3");
  // The two added rows get -1, the value for no cylinder, which the grid shows as an empty cell.
  EXPECT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{0, 1, 2, 3, 4, 5, -1, -1, -1}));
  EXPECT_EQ(d.ChannelGrid()->CellText(7, kCylinderColumn), "");

  ApplyCounts(d, "4", "1");
  ASSERT_EQ(Channels().RecordCount(), 5);
  // Types follow the position; the other values stay with the row.
  EXPECT_EQ(Cell(Channels(), 4, "60001"), "M");
  // The fifth row was a cylinder row with the loaded value 40 and cylinder number 4. Going from
  // six cylinders to four turns it into an additional row by changing its type alone.
  EXPECT_EQ(Number(Channels(), 4, "60003"), 40.0F);
  EXPECT_EQ(Cell(Channels(), 4, "60014"), "4");
  EXPECT_EQ(d.Control<QComboBox>("cboRefernzzylinder")->count(), 4);
}

TEST_F(DialogRowsTest, NewRowsTakeWhatTheRackAnswersForTheirChannelsWithoutTheLink) {
  const rack::StandInSetupScreen& scanned = ScannedRack();
  MakeSet(1, 0);
  MotorData().ChannelName[0] = "typed";
  ParameterDialog& d = Open(3);
  ApplyCounts(d, "4", "0");
  ASSERT_EQ(Channels().RecordCount(), 4);
  for (int row = 0; row < 4; ++row) {
    const rack::ChannelSettings& expected = scanned.channels[static_cast<size_t>(row)].settings;
    EXPECT_EQ(Cell(Channels(), row, "60008"), expected.name) << row;
    EXPECT_EQ(Cell(Channels(), row, "60005"), expected.unit) << row;
    EXPECT_FLOAT_EQ(Number(Channels(), row, "60007"), static_cast<float>(expected.scaleFactor)) << row;
    EXPECT_NE(Number(Channels(), row, "60007"), 0.0F) << row;
    EXPECT_FLOAT_EQ(Number(Channels(), row, "60009"), static_cast<float>(expected.moduleGain)) << row;
    EXPECT_FLOAT_EQ(Number(Channels(), row, "60012"), static_cast<float>(expected.cardOffset)) << row;
    EXPECT_EQ(Channels().Value(row, "60011").toInt(), expected.colour) << row;
  }
  // Channel numbers start at 0 and the rack's names at 1, so channel 1 is "Ch2".
  EXPECT_EQ(Cell(Channels(), 1, "60008"), "Ch2");
  EXPECT_EQ(rack::RackStandIn().CountCalls(37), 4);

  // An input without a module answers unscaled, never with a scale factor of 0.
  ApplyCounts(d, "10", "0");
  // The tenth row has input channel 9, which lies beyond the eight inputs of the two scanned
  // modules.
  EXPECT_EQ(Number(Channels(), 9, "60007"), 1.0F);
}

// With the link active the rows ask the acquisition software, once per row and in row order, and
// the rack gets no read at all. A refused answer leaves the new third row with its blank name and
// its scale factor of 1.
TEST_F(DialogRowsTest, WithTheLinkTheRowsTakeTheAcquisitionSoftwaresChannels) {
  linkActive_ = true;
  std::vector<int32_t> asked;
  ParamDialogHook().aqGetChannel = [&](int32_t channel, ChannelSetupValues& out) {
    asked.push_back(channel);
    if (channel == 2) return false;  // the software answered nothing: the row keeps its values
    out.name = "AQ" + std::to_string(channel);
    out.scaleFactor = 4;
    return true;
  };
  MakeSet(2, 0);
  ParameterDialog& d = Open(3);
  ApplyCounts(d, "3", "0");
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Texts(Channels(), "60008"), (std::vector<std::string>{"AQ0", "AQ1", ""}));
  EXPECT_EQ(Number(Channels(), 1, "60007"), 4.0F);
  EXPECT_EQ(Number(Channels(), 2, "60007"), 1.0F);
  EXPECT_EQ(rack::RackStandIn().CountCalls(37), 0);
}

TEST_F(DialogRowsTest, AFailingChannelReadKeepsItsRowAndTheRowsStillFollowTheNextCount) {
  MakeSet(2, 0);
  ParameterDialog& d = Open(3);
  // Only the next read fails, which is the one for the first row. The error is reported once, the
  // four rows remain, and UpdatingRows has to be cleared on this path too.
  rack::RackStandIn().FailNext(37);
  ApplyCounts(d, "4", "0");
  EXPECT_EQ(ErrorSources().size(), 1U);
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_NE(ui_->messages.back().text.find("frmParameter ReadChannelsFromAcquisition"), std::string::npos);
  EXPECT_EQ(Channels().RecordCount(), 4);
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "Chan0");  // the failed first row kept its values
  EXPECT_FALSE(ParamDialog().UpdatingRows);

  // The next count proves that the failure left nothing blocked: the channel rows and the
  // injection row follow it, and the first row is read again. Its "Chan0" now gives way to the
  // empty name that the unscanned rack answers.
  ApplyCounts(d, "5", "1");
  EXPECT_EQ(Channels().RecordCount(), 6);
  EXPECT_EQ(Injection().RecordCount(), 1);
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "");
}

TEST_F(DialogRowsTest, AChosenInputChannelSwapsWithTheRowThatHadIt) {
  MakeSet(4, 0);
  ParameterDialog& d = Open(3);
  // The second row had channel 1 and takes 3 from the fourth row, which gets 1 in return, so the
  // numbers stay unique. The button texts move along, and the current cell goes to the row that
  // was changed as a side effect.
  EditChannelCell(d, 1, kChannelColumn, 3);
  EXPECT_EQ(Numbers(Channels(), "60002"), (std::vector<int>{0, 3, 2, 1}));
  EXPECT_EQ(Cell(Channels(), 1, "60108"), "Setup 3");
  EXPECT_EQ(Cell(Channels(), 3, "60108"), "Setup 1");
  EXPECT_EQ(d.ChannelGrid()->currentIndex().row(), 3);
  // The rows take the acquisition side's properties of their new channels.
  EXPECT_EQ(Cell(Channels(), 1, "60008"), "");

  EditChannelCell(d, 0, kChannelColumn, 9);  // a free channel: no other row changes
  EXPECT_EQ(Numbers(Channels(), "60002"), (std::vector<int>{9, 3, 2, 1}));
}

TEST_F(DialogRowsTest, ACylinderNumberSwapsFromACylinderRowAndChangesOnlyItsAdditionalRow) {
  MakeSet(4, 2);
  ParameterDialog& d = Open(3);
  // The stored cylinder numbers start at 0. The first row takes 2, and the third row, which held
  // it, gets 0 back.
  EditChannelCell(d, 0, kCylinderColumn, 2);
  EXPECT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{2, 1, 0, 3, -1, -1}));
  EXPECT_EQ(d.ChannelGrid()->currentIndex().row(), 2);

  // Additional rows may share a cylinder number. Both take 1 although the second cylinder row
  // holds it, and that row keeps it; a swap here would take the number away from a cylinder.
  EditChannelCell(d, 4, kCylinderColumn, 1);
  EditChannelCell(d, 5, kCylinderColumn, 1);
  EXPECT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{2, 1, 0, 3, 1, 1}));
  // The names stay: a cylinder number is no channel of the acquisition side.
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "Chan0");
}

// The "Cyl. Nr" lists of a four-cylinder set driven with the mouse, as a user picks from them: the number
// lands in the row that was edited, the row that held it takes the old number, and the next row's list,
// opened by a double click that also hands the first choice over, takes the second choice.
TEST_F(DialogRowsTest, ACylinderNumberChosenWithTheMouseLandsInItsRowAndSwaps) {
  MakeSet(4, 0);
  ParameterDialog& d = Open(3);
  d.activateWindow();
  DataGrid& grid = *d.ChannelGrid();
  ASSERT_TRUE(grid.isVisible());
  ASSERT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{0, 1, 2, 3}));

  // The list shows numbers from 1 while the table stores them from 0, so the entry "3" is stored
  // as 2.
  PickWithTheMouse(grid, 0, kCylinderColumn, "3");
  PickWithTheMouse(grid, 1, kCylinderColumn, "4");
  // At this point the "4" picked in the second row is still held by its open list, so that row
  // reads 1 and only the first swap is in the table.
  EXPECT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{2, 1, 0, 3})) << "the first choice, swapped with row 3";
  // A click on the first row's type cell hands the second choice over.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, 0));
  QCoreApplication::processEvents();
  // The second row now has 3, and the fourth row, which had it, takes the 1.
  EXPECT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{2, 3, 0, 1}));
  // A swap normally moves the current cell to the other row. When a click on another cell ends the
  // edit, that click wins and the move must not override it.
  EXPECT_EQ(grid.currentIndex().row(), 0) << "the row the user clicked";
  EXPECT_EQ(grid.CellText(1, kCylinderColumn), "4");
  EXPECT_EQ(grid.CellText(3, kCylinderColumn), "2");

  // Chosen and handed over with Enter: the current cell then moves to the row that took the old number.
  PickWithTheMouse(grid, 2, kCylinderColumn, "2");
  // A failed ASSERT inside PickWithTheMouse leaves only that helper and the test goes on. The
  // pointer is therefore checked before a key is sent to the list, which the grid may already have
  // deleted.
  ASSERT_FALSE(editor.isNull());
  QTest::keyClick(editor.data(), Qt::Key_Return);
  // The grid hands the edit over from its event loop, and the move follows once the edit is over.
  for (int i = 0; i < 20 && grid.currentIndex().row() != 3; ++i) QCoreApplication::processEvents();
  // The third row held 0 and takes 1 from the fourth, which ends up with 0.
  EXPECT_EQ(Numbers(Channels(), "60014"), (std::vector<int>{2, 3, 1, 0}));
  EXPECT_EQ(grid.currentIndex().row(), 3);
}

// Each pass turns on exactly one of the two modes: analyze through the enabled "Return" button,
// simulation through its flag. In either one the click must stop at the message, before the rack
// is called or the row is touched.
TEST_F(DialogRowsTest, SetupInSimulationOrAnalyzeModeOnlyTellsTheUser) {
  for (const bool analyze : {false, true}) {
    SetUp();
    Controls().SetButtonEnabled("Return", analyze);
    MessParameter().SimulationOn = Variant::Bool(!analyze);
    MakeSet(2, 0);
    ParameterDialog& d = Open(3);
    d.DataGrid_ButtonClick(1, kSetupColumn);
    ASSERT_EQ(ui_->messages.size(), 1U) << analyze;
    EXPECT_EQ(ui_->messages[0].text, "Simulation and Analyze don't support TolvSetupScreen");
    EXPECT_EQ(rack::RackStandIn().calls.size(), 0U);
    EXPECT_EQ(Cell(Channels(), 1, "60008"), "Chan1");
    EXPECT_FALSE(ParamDialog().ChannelSetupChanged);
    TearDown();
  }
}

TEST_F(DialogRowsTest, SetupOpensTheRacksChannelSetUpAndTakesItsAnswerBack) {
  ScannedRack();
  MakeSet(2, 0);
  // The second row gets channel 5, so that a set-up called with the row number instead of the
  // input channel would be noticed.
  OnChannels({0, 5});
  ParameterDialog& d = Open(3);
  // Starts as false and is set from inside the set-up window's callback, so the check also fails
  // if the window is never shown. Dialog and OK button must be locked while the window is open, or
  // the parameters could be stored in the middle of a set-up.
  bool lockedMeanwhile = false;
  rack::RackStandIn().showChannelWindow = [&](int32_t, const rack::ChannelSettings&) {
    lockedMeanwhile = !d.isEnabled() && !d.Control<QPushButton>("cmdOK")->isEnabled();
  };
  d.DataGrid_ButtonClick(1, kSetupColumn);
  // The order matters: read the channel (37), show its set-up (15), then read the result back (37)
  // for the row.
  ASSERT_EQ(rack::RackStandIn().Ids(), (std::vector<int32_t>{37, 15, 37}));
  const rack::RackCall& setup = rack::RackStandIn().calls[1];
  EXPECT_EQ(setup.number, 5);
  EXPECT_EQ(setup.text, "Chan1");  // the row's name goes to the set-up
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.Control<QPushButton>("cmdOK")->isEnabled());
  EXPECT_EQ(Cell(Channels(), 1, "60008"), "Chan1");
  EXPECT_FLOAT_EQ(Number(Channels(), 1, "60007"), 4.0F);  // 20 bar/V over the module's gain of 5
  EXPECT_TRUE(ParamDialog().ChannelSetupChanged);

  // A set-up that answers exactly the row's values changes nothing.
  ParamDialog().ChannelSetupChanged = false;
  d.DataGrid_ButtonClick(1, kSetupColumn);
  EXPECT_FALSE(ParamDialog().ChannelSetupChanged);
  EXPECT_TRUE(ErrorSources().empty());
}

TEST_F(DialogRowsTest, SetupWithTheLinkGoesToTheAcquisitionSoftware) {
  linkActive_ = true;
  std::string asked;
  // The row's channel, name, unit and colour go out as arguments and the new values come back in
  // `out`. Returning true marks the answer as valid, and the row then takes it over.
  ParamDialogHook().aqSetChannelSetupScreen = [&](int32_t channel, const std::string& name, const std::string& unit,
                                                  int32_t colour, ChannelSetupValues& out) {
    asked = std::to_string(channel) + " " + name + " " + unit + " " + std::to_string(colour);
    out.name = "P1";
    out.unit = "psi";
    out.colour = 77;
    out.scaleFactor = 3;
    out.moduleType = 2;
    return true;
  };
  MakeSet(2, 0);
  ParameterDialog& d = Open(3);
  d.DataGrid_ButtonClick(0, kSetupColumn);
  EXPECT_EQ(asked, "0 Chan0 bar 255");
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "P1");
  EXPECT_EQ(Cell(Channels(), 0, "60005"), "psi");
  EXPECT_EQ(Channels().Value(0, "60011").toInt(), 77);
  EXPECT_EQ(Number(Channels(), 0, "60007"), 3.0F);
  EXPECT_EQ(Channels().Value(0, "60010").toInt(), 2);
  EXPECT_TRUE(ParamDialog().ChannelSetupChanged);
  EXPECT_EQ(rack::RackStandIn().calls.size(), 0U);
}

TEST_F(DialogRowsTest, AFailingSetupKeepsTheRowAndGivesTheDialogBack) {
  MakeSet(2, 0);
  ParameterDialog& d = Open(3);
  // The failure hits the window call itself, after the dialog has been locked. The lock therefore
  // has to be released on the error path too, or the user could neither edit nor close with OK.
  rack::RackStandIn().FailNext(15);
  d.DataGrid_ButtonClick(0, kSetupColumn);
  ASSERT_EQ(ErrorSources().size(), 1U);
  EXPECT_NE(ui_->messages.back().text.find("frmParameter OpenChannelSetupScreen"), std::string::npos);
  EXPECT_EQ(Cell(Channels(), 0, "60008"), "Chan0");
  EXPECT_FALSE(ParamDialog().ChannelSetupChanged);
  EXPECT_TRUE(d.isEnabled());
  EXPECT_TRUE(d.Control<QPushButton>("cmdOK")->isEnabled());
}

TEST_F(DialogRowsTest, ReferenceCylinderListFollowsTheCylinders) {
  MakeSet(6, 0);
  ParameterDialog& d = Open(2);
  auto* reference = d.Control<QComboBox>("cboRefernzzylinder");
  // Index 4 is the fifth cylinder, which is gone once three are left, so the choice falls back to
  // the first entry. The same happens to index 1 when one cylinder remains.
  reference->setCurrentIndex(4);
  ApplyCounts(d, "3", "0");
  EXPECT_EQ(reference->count(), 3);
  EXPECT_EQ(reference->currentIndex(), 0);
  reference->setCurrentIndex(1);
  ApplyCounts(d, "1", "0");
  ASSERT_EQ(reference->count(), 1);
  EXPECT_EQ(reference->itemText(0), "1");
}

// --- engine geometry ---

TEST_F(DialogRowsTest, APumpHasARowPerCylinderOtherEnginesOneForAll) {
  MakeSet(3, 0);
  ParameterDialog& d = Open(2);
  ASSERT_EQ(Texts(Geometry(), "61042"), (std::vector<std::string>{"All"}));
  // Changing the engine type in the list rebuilds the rows at once, without a count being applied.
  // The single row's values are copied to the three pump rows, and on the way back one row keeps
  // them.
  d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(2);
  EXPECT_EQ(Texts(Geometry(), "61042"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Numbers(Geometry(), "10503"), (std::vector<int>{200, 200, 200}));
  EXPECT_EQ(ParamDialog().GeometryEngineType, 2);
  d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(0);
  EXPECT_EQ(Texts(Geometry(), "61042"), (std::vector<std::string>{"All"}));
  EXPECT_EQ(Number(Geometry(), 0, "10503"), 200.0F);
}

TEST_F(DialogRowsTest, APumpsNewCylindersTakeTheLastCylindersGeometry) {
  MakeSet(3, 0, 2);
  MotorGeometry().Bore[1] = 90.0F;
  MotorGeometry().Bore[2] = 80.0F;
  ParameterDialog& d = Open(2);
  // Three different bores show which row is copied: the added fourth and fifth rows get 80 from
  // the last cylinder and not 100 from the first.
  ASSERT_EQ(Numbers(Geometry(), "10508"), (std::vector<int>{100, 90, 80}));
  ApplyCounts(d, "5", "0");
  EXPECT_EQ(Texts(Geometry(), "61042"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Numbers(Geometry(), "10508"), (std::vector<int>{100, 90, 80, 80, 80}));
  // A pump with one cylinder falls back to the single "All" row, just as after loading.
  ApplyCounts(d, "1", "0");
  EXPECT_EQ(Texts(Geometry(), "61042"), (std::vector<std::string>{"All"}));
}

TEST_F(DialogRowsTest, AnEditOfTheSingleRowSurvivesARebuild) {
  MakeSet(2, 0);
  ParameterDialog& d = Open(2);
  // The edit is made in the table only and the record still has the old value. A rebuild that read
  // the record again would lose the 123; it has to carry the rows over, here from one row to one
  // and then to four.
  Geometry().SetValue(0, "10502", 123.0);
  ApplyCounts(d, "4", "0");
  ASSERT_EQ(Geometry().RecordCount(), 1);
  EXPECT_EQ(Number(Geometry(), 0, "10502"), 123.0F);
  d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(2);
  EXPECT_EQ(Numbers(Geometry(), "10502"), (std::vector<int>{123, 123, 123, 123}));
}

TEST_F(DialogRowsTest, ACustomerModePumpShowsTheClearanceVolume) {
  Settings().ShowZEL = true;
  MakeSet(3, 0);
  // The ratio 11 goes into every element, so the expected volume is the same for old and new
  // cylinders: 0.785 dm³ / (11 - 1) = 0.0785 dm³.
  MotorGeometry().CompressionRatio.ReDim(0, 3, 11.0F);
  ParameterDialog& d = Open(2);
  EXPECT_EQ(d.GeometryGrid()->Column(4).caption, GetText(10504));
  d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(2);
  EXPECT_EQ(d.GeometryGrid()->Column(4).caption, "Schadraum [dm³]");
  ASSERT_EQ(Geometry().RecordCount(), 3);
  EXPECT_NEAR(Number(Geometry(), 2, "10504"), 0.0785, 1e-6);

  // An edited clearance volume stays with its cylinder, and the pump grows by more than one cylinder.
  Geometry().SetValue(2, "10504", 0.05);
  ApplyCounts(d, "6", "0");
  ASSERT_EQ(Geometry().RecordCount(), 6);
  EXPECT_NEAR(Number(Geometry(), 2, "10504"), 0.05, 1e-6);
  // Unlike the bore, the clearance volume of an added cylinder is not copied from the last table
  // row, whose edited value is 0.05. It is the 0.0785 that follows from the ratio.
  EXPECT_NEAR(Number(Geometry(), 5, "10504"), 0.0785, 1e-6);
  d.Control<QComboBox>("CboMotortyp")->setCurrentIndex(1);
  EXPECT_EQ(d.GeometryGrid()->Column(4).caption, GetText(10504));
  // Leaving the pump type brings the ratio itself back. The volume must not stay in a column that
  // is captioned as a ratio again.
  EXPECT_FLOAT_EQ(Number(Geometry(), 0, "10504"), 11.0F);
}

TEST_F(DialogRowsTest, ResizingAGeometryColumnShowsTheWidthsInTheCaption) {
  ParameterDialog& d = Open(2);
  // The caption counts 15 units per pixel: the 100 pixels set here appear as 1500 for column 2.
  d.GeometryGrid()->horizontalHeader()->resizeSection(2, 100);
  EXPECT_EQ(d.windowTitle().toStdString(), "1200; 2:1500; 3:1300; 4:1170; 5:1700; 6:2500");
}

// --- acquisition-software channels ---

TEST_F(DialogRowsTest, AddedAcquisitionRowsAreNamedByTheirNumber) {
  MotorGeometry().AQChannelCount = Variant(int16_t{2});
  // Element 0 is blank because the rows start at element 1: "T_Oil" is the first row and "P_Air"
  // the second.
  AcquisitionChannels().ChannelName = BoundedArray<std::string>::FromValues({"", "T_Oil", "P_Air"});
  AcquisitionChannels().ChannelType = BoundedArray<int16_t>::FromValues({0, 1, 3});
  ParameterDialog& d = Open(4);
  SetText(d, "txtAcquilonChNr", "4");
  d.UpdateAcqRows();
  EXPECT_EQ(Texts(AcqChannels(), "61064"), (std::vector<std::string>{"T_Oil", "P_Air", "ChName_3", "ChName_4"}));
  EXPECT_EQ(Numbers(AcqChannels(), "61066"), (std::vector<int>{1, 3, 0, 0}));
  // A new row has type 0, which the grid shows as the text "Actual".
  EXPECT_EQ(d.AcqGrid()->CellText(3, 1), "Actual");

  // Rows that are cut off are not remembered. After going down to one and up to three, the second
  // row is "ChName_2" and not "P_Air".
  SetText(d, "txtAcquilonChNr", "1");
  d.UpdateAcqRows();
  SetText(d, "txtAcquilonChNr", "3");
  d.UpdateAcqRows();
  EXPECT_EQ(Texts(AcqChannels(), "61064"), (std::vector<std::string>{"T_Oil", "ChName_2", "ChName_3"}));

  SetText(d, "txtAcquilonChNr", "-1");
  d.UpdateAcqRows();
  EXPECT_EQ(Text(d, "txtAcquilonChNr"), "0");
  EXPECT_EQ(AcqChannels().RecordCount(), 0);
  // Text that is no number leaves the empty table empty, and it must not block the next count: "1"
  // then brings "ChName_1".
  SetText(d, "txtAcquilonChNr", "x");
  d.UpdateAcqRows();
  EXPECT_EQ(AcqChannels().RecordCount(), 0);
  SetText(d, "txtAcquilonChNr", "1");
  d.UpdateAcqRows();
  EXPECT_EQ(Texts(AcqChannels(), "61064"), (std::vector<std::string>{"ChName_1"}));
  EXPECT_FALSE(ParamDialog().UpdatingRows);
}

// --- injection timing ---

TEST_F(DialogRowsTest, InjectionRowsFollowTheAdditionalChannels) {
  MakeSet(4, 2);
  // The last two rows are the additional ones, with the channels 6 and 4. The injection table
  // lists them in row order, not sorted by number.
  OnChannels({0, 1, 2, 3, 6, 4});
  BerechnungsParameter().SoiUse[0] = 1;
  BerechnungsParameter().SoiLimit[0] = 2.5F;
  ParameterDialog& d = Open(1);
  EXPECT_EQ(Numbers(Injection(), "60015"), (std::vector<int>{6, 4}));

  // A swap of the two channels in the channel table: "Use" and "Limit" stay with the position.
  EditChannelCell(d, 4, kChannelColumn, 4);
  EXPECT_EQ(Numbers(Injection(), "60015"), (std::vector<int>{4, 6}));
  EXPECT_EQ(Numbers(Injection(), "60016"), (std::vector<int>{1, 0}));

  ApplyCounts(d, "4", "1");
  // Cutting to one additional channel frees 5, 6 and 7. The two rows added now take the smallest
  // free numbers, 5 and 6, and start with Use and Limit at 0, while the first keeps its 1 and 2.5.
  ApplyCounts(d, "4", "3");
  EXPECT_EQ(Numbers(Injection(), "60015"), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Numbers(Injection(), "60016"), (std::vector<int>{1, 0, 0}));
  EXPECT_FLOAT_EQ(Number(Injection(), 0, "60017"), 2.5F);
  EXPECT_EQ(Number(Injection(), 2, "60017"), 0.0F);
  EXPECT_EQ(d.SoiGrid()->CellText(1, 1), "No");

  ApplyCounts(d, "4", "0");
  EXPECT_EQ(Injection().RecordCount(), 0);
}

}  // namespace
}  // namespace ignova::test
