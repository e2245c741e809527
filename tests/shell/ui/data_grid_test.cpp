// The dialogs' data grid over an in-memory table: columns built from the fields, headings in the chosen
// language, value lists, read-only, hidden and button columns, failures through the central handler,
// and typed values that do not fit their field.
#include "shell/ui/data_grid.h"
#include "shell/ui/memory_recordset.h"

#include "shell/errors.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace ignova {
namespace {

// Builds tables in a MemoryRecordset, binds them to a DataGrid with AddColumnsFromADO, and checks
// the columns, cells and edits that come out. Field names are numbers that select the heading text
// and the kind of column, and the list of widths runs parallel to the fields. Edits pass through
// the item delegate, which writes to the table or refuses the value. The scripted user interface
// collects the messages and supplies the answers. Texts, hooks and the repeat guard are global, so
// SetUp resets them before each test.
class DataGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetRepeatGuard();
    ShellHook() = ShellHooks{};
    // Asks for the member when called, so a test can still change hardwareChannels_ before it
    // binds its table.
    ShellHook().hardwareChannels = [this] { return hardwareChannels_; };
    auto ui = std::make_unique<ScriptedUserInterface>();
    ui_ = ui.get();
    InstallUserInterface(std::move(ui));
    grid_.resize(900, 300);
  }
  void TearDown() override {
    ShellHook() = ShellHooks{};
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    InitDefaultTexts();
  }

  // Reads the heading from the model in the display role, the one a header view draws; a column
  // without a heading gives an empty string.
  static std::string Heading(const DataGrid& grid, int column) {
    return grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  }
  std::vector<std::string> Headings() const {
    std::vector<std::string> out;
    for (int i = 0; i < grid_.ColumnCount(); ++i) out.push_back(Heading(grid_, i));
    return out;
  }

  test::TempProgramFolder folder_;
  ScriptedUserInterface* ui_ = nullptr;
  int16_t hardwareChannels_ = 8;
  // Outlives the tables that the tests declare as locals, so the grid regularly loses its table
  // first and has to let go of it; ATableThatGoesBeforeItsGridLeavesItEmpty checks exactly that.
  DataGrid grid_;
};

TEST_F(DataGridTest, ThreeFieldsGiveThreeCentredColumnsWithTheirListsAndWidths) {
  MemoryRecordset rs;
  rs.AppendField("60000", FieldType::Integer);
  rs.AppendField("60002", FieldType::Integer);
  rs.AppendField("60016", FieldType::Integer);
  // One width in twips for each field, in field order: 400 belongs to 60000, 600 to 60002 and 500
  // to 60016.
  AddColumnsFromADO(grid_, rs, {400, 600, 500});

  ASSERT_EQ(grid_.ColumnCount(), 3);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Nr.", "Ch.", "Use"}));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(grid_.Column(i).alignment, Qt::AlignCenter);
    EXPECT_TRUE(grid_.Column(i).visible);
    EXPECT_FALSE(grid_.isColumnHidden(i));
    EXPECT_EQ(grid_.Column(i).dataField, rs.FieldName(i));
  }
  EXPECT_EQ(grid_.ColumnWidthTwips(0), 400);
  EXPECT_EQ(grid_.ColumnWidthTwips(1), 600);
  EXPECT_EQ(grid_.ColumnWidthTwips(2), 500);
  EXPECT_FALSE(grid_.Column(0).valueList);
  EXPECT_TRUE(grid_.Column(1).valueList);
  // Eight entries follow from the eight hardware channels the fixture reports. The number of
  // visible lines is separate from that and stays 16.
  EXPECT_EQ(grid_.Column(1).valueItems.size(), 8U);
  EXPECT_EQ(grid_.Column(1).visibleLines, 16);
  EXPECT_EQ(grid_.Column(2).valueItems, (std::vector<GridValueItem>{{"0", "No"}, {"1", "Yes"}}));
  EXPECT_TRUE(ui_->messages.empty());
}

TEST_F(DataGridTest, WithoutHardwareChannelsTheChannelListIsEmpty) {
  hardwareChannels_ = 0;
  MemoryRecordset rs;
  rs.AppendField("60002", FieldType::Integer);
  AddColumnsFromADO(grid_, rs, {600});
  // No channels still makes a value-list column, only one with nothing to choose.
  EXPECT_TRUE(grid_.Column(0).valueList);
  EXPECT_TRUE(grid_.Column(0).valueItems.empty());
}

TEST_F(DataGridTest, HeadingsFollowTheLanguage) {
  // The file leaves out 60000, so "Nr." has to come from the default texts: an entry missing in a
  // language does not blank the heading.
  folder_.WriteFile("Scripts/Deutsch.lng",
                    "60002=Kanal\r\n"
                    "60016=Benutzen\r\n"
                    "61066=Kanaltyp\r\n");
  LoadLanguageFile("Deutsch");
  MemoryRecordset rs;
  rs.AppendField("60000", FieldType::Integer);
  rs.AppendField("60002", FieldType::Integer);
  rs.AppendField("60016", FieldType::Integer);
  rs.AppendField("61066", FieldType::Integer);
  AddColumnsFromADO(grid_, rs, {400, 600, 500, 900});
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Nr.", "Kanal", "Benutzen", "Kanaltyp"}));

  // Going back must undo the German texts; had they stayed, the second list would still read
  // Kanal, Benutzen and Kanaltyp.
  LoadLanguageFile("Default");
  AddColumnsFromADO(grid_, rs, {400, 600, 500, 900});
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Nr.", "Ch.", "Use", "channel type"}));
}

TEST_F(DataGridTest, AFieldWithoutATextGetsTheNotFoundHeading) {
  MemoryRecordset rs;
  rs.AppendField("12345");
  AddColumnsFromADO(grid_, rs, {1000});
  // A numeric name without a text is no failure: the placeholder, leading space included, becomes
  // the heading.
  EXPECT_EQ(Heading(grid_, 0), " *** Res-ID 12345 not found. ***");
}

TEST_F(DataGridTest, BindingTheSameGridTwiceLeavesOnlyTheSecondTablesColumns) {
  MemoryRecordset first;
  first.AppendField("60000");
  first.AppendField("60002");
  first.AppendField("60016");
  MemoryRecordset second;
  second.AppendField("61042");
  second.AppendField("60001");
  AddColumnsFromADO(grid_, first, {400, 600, 500});
  // The new binding replaces the old one; adding without clearing would leave 3 + 2 = 5 columns.
  AddColumnsFromADO(grid_, second, {700, 800});

  ASSERT_EQ(grid_.ColumnCount(), 2);
  EXPECT_EQ(grid_.model()->columnCount(), 2);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Cyl.Nr.", "Type"}));
  EXPECT_EQ(grid_.DataSource(), &second);
  EXPECT_EQ(grid_.ColumnWidthTwips(1), 800);
}

TEST_F(DataGridTest, ReadOnlyHiddenAndButtonColumns) {
  MemoryRecordset rs;
  // The field number decides the kind of column: the first three come out locked, 60903 hidden,
  // 60108 as a button column, and 60017 plain and editable.
  for (const char* f : {"61042", "60001", "60015", "60903", "60108", "60017"}) rs.AppendField(f);
  const int row = rs.AddNew();
  rs.SetValue(row, "60108", "Setup ...");
  AddColumnsFromADO(grid_, rs, {600, 600, 600, 600, 1200, 1200});

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(grid_.Column(i).locked);
    EXPECT_FALSE(grid_.model()->flags(grid_.model()->index(row, i)) & Qt::ItemIsEditable);
  }
  EXPECT_TRUE(grid_.isColumnHidden(3));
  EXPECT_FALSE(grid_.Column(3).visible);
  EXPECT_TRUE(grid_.Column(4).button);
  EXPECT_FALSE(grid_.model()->flags(grid_.model()->index(row, 4)) & Qt::ItemIsEditable);
  EXPECT_EQ(grid_.CellText(row, 4), "Setup ...");
  EXPECT_TRUE(grid_.model()->flags(grid_.model()->index(row, 5)) & Qt::ItemIsEditable);

  // A hidden column shown again comes back with its width.
  grid_.SetColumnVisible(3, true);
  EXPECT_FALSE(grid_.isColumnHidden(3));
  EXPECT_EQ(grid_.ColumnWidthTwips(3), 600);
}

TEST_F(DataGridTest, PressingACellButtonIsReportedWithItsCell) {
  MemoryRecordset rs;
  rs.AppendField("60000", FieldType::Integer);
  rs.AppendField("60108");
  rs.AddNew();
  rs.AddNew();
  AddColumnsFromADO(grid_, rs, {600, 1800});
  grid_.show();
  // The cell's rectangle and the mouse click below depend on a view that is laid out and on
  // screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
  QSignalSpy spy(&grid_, &DataGrid::ButtonClick);

  const QRect cell = grid_.visualRect(grid_.model()->index(1, 1));
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, cell.center());

  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
  EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
}

TEST_F(DataGridTest, ValueListCellsShowTheTextAndTheDropDownStoresTheValue) {
  MemoryRecordset rs;
  rs.AppendField("60016", FieldType::Integer);
  rs.AppendField("60014", FieldType::Integer);
  const int row = rs.AddNew();
  rs.SetValue(row, "60016", 1);
  rs.SetValue(row, "60014", -1);
  AddColumnsFromADO(grid_, rs, {600, 600});
  EXPECT_EQ(grid_.CellText(row, 0), "Yes");
  // The stored -1 does not show up as a number: the cell's text is empty.
  EXPECT_EQ(grid_.CellText(row, 1), "");

  const QModelIndex index = grid_.model()->index(row, 0);
  QStyleOptionViewItem option;
  // The editor is a child of the viewport and yet held here. That is no double deletion, because a
  // QObject deleted early takes itself out of its parent's children.
  std::unique_ptr<QWidget> editor(grid_.itemDelegate()->createEditor(grid_.viewport(), option, index));
  auto* box = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->maxVisibleItems(), 2);
  grid_.itemDelegate()->setEditorData(box, index);
  EXPECT_EQ(box->currentText(), "Yes");
  // Choosing entry 0 and handing the editor to setModelData stores that entry's value, 0, and not
  // its text "No". The cell then turns the 0 back into "No" for display.
  box->setCurrentIndex(0);
  grid_.itemDelegate()->setModelData(box, grid_.model(), index);
  EXPECT_EQ(rs.Value(row, "60016").toInt(), 0);
  EXPECT_EQ(grid_.CellText(row, 0), "No");
}

TEST_F(DataGridTest, TheChannelNameListComesFromTheAcquisitionLink) {
  // The hook appends to a list it receives empty. The first part of an item is the value kept in
  // the table, the second the text shown, so a stored T_Oil reads "T_Oil (Slot 4)".
  ShellHook().availableChannels = [](std::vector<GridValueItem>& items) {
    EXPECT_TRUE(items.empty());
    items.push_back({"P_Zyl1", "P_Zyl1 (Slot 1)"});
    items.push_back({"T_Oil", "T_Oil (Slot 4)"});
  };
  MemoryRecordset rs;
  rs.AppendField("61064", FieldType::Text, 50);
  const int row = rs.AddNew();
  rs.SetValue(row, "61064", "T_Oil");
  AddColumnsFromADO(grid_, rs, {3500});
  ASSERT_EQ(grid_.Column(0).valueItems.size(), 2U);
  EXPECT_EQ(grid_.CellText(row, 0), "T_Oil (Slot 4)");
}

TEST_F(DataGridTest, ANonNumericFieldNameGoesToTheHandlerAndIgnoreBuildsTheRest) {
  MemoryRecordset rs;
  rs.AppendField("60000");
  rs.AppendField("Name");
  rs.AppendField("60016");
  // "Name" cannot be turned into a text number, which raises the Abort, Retry, Ignore question.
  // Ignore carries on: the column stays, with its data field but an empty heading, and 60016 after
  // it still gets its value list.
  ui_->answers = {MsgIgnore};
  AddColumnsFromADO(grid_, rs, {400, 600, 500});

  ASSERT_EQ(ui_->messages.size(), 1U);
  EXPECT_NE(ui_->messages[0].text.find("ModCommon AddColumnsFromADO"), std::string::npos);
  EXPECT_EQ(ui_->messages[0].buttons, MsgButtons::AbortRetryIgnore);
  ASSERT_EQ(grid_.ColumnCount(), 3);
  EXPECT_EQ(Heading(grid_, 0), "Nr.");
  EXPECT_EQ(Heading(grid_, 1), "");
  EXPECT_EQ(grid_.Column(1).dataField, "Name");
  EXPECT_EQ(Heading(grid_, 2), "Use");
  EXPECT_TRUE(grid_.Column(2).valueList);
}

TEST_F(DataGridTest, FewerWidthsThanFieldsIsAFailureAndAbortKeepsTheColumnsBuiltSoFar) {
  MemoryRecordset rs;
  rs.AppendField("60000");
  rs.AppendField("60002");
  rs.AppendField("60016");
  // One width for three fields: column 0 takes it, column 1 already has its heading when its width
  // turns out to be missing, and Abort stops there. That leaves two columns, and 60016 is never
  // reached.
  ui_->answers = {MsgAbort};
  AddColumnsFromADO(grid_, rs, {400});

  ASSERT_EQ(ui_->messages.size(), 1U);
  EXPECT_NE(ui_->messages[0].text.find("ModCommon AddColumnsFromADO"), std::string::npos);
  ASSERT_EQ(grid_.ColumnCount(), 2);
  EXPECT_EQ(Heading(grid_, 1), "Ch.");
  // The failure is written to the log in the program folder as well as shown, under the same
  // procedure name.
  EXPECT_NE(folder_.ReadFile("$IGNOVALog.dat").find("ModCommon AddColumnsFromADO"), std::string::npos);
}

TEST_F(DataGridTest, ClearAllColumnsRemovesEveryColumnAndKeepsTheTable) {
  MemoryRecordset rs;
  rs.AppendField("60000");
  rs.AppendField("60002");
  rs.AddNew();
  AddColumnsFromADO(grid_, rs, {400, 600});
  ClearAllColumns(grid_);
  EXPECT_EQ(grid_.ColumnCount(), 0);
  EXPECT_EQ(grid_.model()->columnCount(), 0);
  EXPECT_EQ(rs.FieldCount(), 2);
  EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(DataGridTest, RowsAddedOrRemovedAfterBindingShowInTheGrid) {
  MemoryRecordset rs;
  rs.AppendField("60017", FieldType::Single);
  AddColumnsFromADO(grid_, rs, {1200});
  EXPECT_EQ(grid_.model()->rowCount(), 0);
  rs.AddNew();
  rs.AddNew();
  rs.SetValue(1, "60017", 2.5);
  EXPECT_EQ(grid_.model()->rowCount(), 2);
  EXPECT_EQ(grid_.CellText(1, 0), "2.5");
  // The grid follows the table without a new binding: with row 0 gone, the 2.5 moves up from row 1
  // to row 0.
  rs.removeRow(0);
  EXPECT_EQ(grid_.model()->rowCount(), 1);
  EXPECT_EQ(grid_.CellText(0, 0), "2.5");
}

TEST_F(DataGridTest, ATypedValueThatDoesNotFitItsFieldIsRefusedWithAWordAndTheOldValueStays) {
  MemoryRecordset rs;
  rs.AppendField("60017", FieldType::Single);
  rs.AppendField("60014", FieldType::Integer);
  rs.AppendField("60000", FieldType::Text, 4);
  const int row = rs.AddNew();
  rs.SetValue(row, "60017", 1.25);
  AddColumnsFromADO(grid_, rs, {1200, 600, 600});

  const QModelIndex number = grid_.model()->index(row, 0);
  QStyleOptionViewItem option;
  std::unique_ptr<QWidget> editor(grid_.itemDelegate()->createEditor(grid_.viewport(), option, number));
  auto* line = qobject_cast<QLineEdit*>(editor.get());
  ASSERT_NE(line, nullptr);
  // Not a number, so the write is refused and 1.25 stays in the table. The same editor is used
  // again below with a value that fits.
  line->setText("12x");
  grid_.itemDelegate()->setModelData(line, grid_.model(), number);
  EXPECT_FLOAT_EQ(rs.Value(row, "60017").toFloat(), 1.25F);
  // Lets a message that waits in the event queue come out before the messages are counted.
  QApplication::processEvents();
  ASSERT_EQ(ui_->messages.size(), 1U);
  EXPECT_NE(ui_->messages[0].text.find("12x"), std::string::npos);

  line->setText("2,5");  // a comma is a decimal point
  grid_.itemDelegate()->setModelData(line, grid_.model(), number);
  EXPECT_FLOAT_EQ(rs.Value(row, "60017").toFloat(), 2.5F);

  // Text fields: the editor takes no more characters than the field holds.
  std::unique_ptr<QWidget> textEditor(
      grid_.itemDelegate()->createEditor(grid_.viewport(), option, grid_.model()->index(row, 2)));
  auto* textLine = qobject_cast<QLineEdit*>(textEditor.get());
  ASSERT_NE(textLine, nullptr);
  EXPECT_EQ(textLine->maxLength(), 4);
}

TEST_F(DataGridTest, AnEditThatWentIntoTheTableIsReportedWithTheValueBefore) {
  MemoryRecordset rs;
  rs.AppendField("60002", FieldType::Integer);
  rs.AppendField("60017", FieldType::Single);
  const int row = rs.AddNew();
  rs.SetValue(row, "60002", 3);
  rs.SetValue(row, "60017", 1.5);
  AddColumnsFromADO(grid_, rs, {600, 1200});
  QSignalSpy spy(&grid_, &DataGrid::AfterColEdit);

  // A choice from the drop-down list and a typed value; a refused one and the program's own writes are
  // no edits.
  QStyleOptionViewItem option;
  const QModelIndex channel = grid_.model()->index(row, 0);
  std::unique_ptr<QWidget> box(grid_.itemDelegate()->createEditor(grid_.viewport(), option, channel));
  // Entry 5 stores the value 5, as the check on the table below shows: the channel values count
  // from 0.
  qobject_cast<QComboBox*>(box.get())->setCurrentIndex(5);
  grid_.itemDelegate()->setModelData(box.get(), grid_.model(), channel);
  const QModelIndex limit = grid_.model()->index(row, 1);
  std::unique_ptr<QWidget> line(grid_.itemDelegate()->createEditor(grid_.viewport(), option, limit));
  // The refused "x" leaves 1.5 in the table, so the valid entry that follows must report 1.5 as
  // the value before it.
  qobject_cast<QLineEdit*>(line.get())->setText("x");
  grid_.itemDelegate()->setModelData(line.get(), grid_.model(), limit);
  qobject_cast<QLineEdit*>(line.get())->setText("2,5");
  grid_.itemDelegate()->setModelData(line.get(), grid_.model(), limit);
  // Written straight to the table, past the delegate, so it must not raise AfterColEdit.
  rs.SetValue(row, "60017", 7.0);

  // Four writes, two signals: the channel choice from 3 to 5 and the typed "2,5". The signal
  // carries the row, the column and the value before the edit.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toInt(), row);
  EXPECT_EQ(spy.at(0).at(1).toInt(), 0);
  EXPECT_EQ(spy.at(0).at(2).toInt(), 3);
  EXPECT_EQ(rs.Value(row, "60002").toInt(), 5);
  EXPECT_EQ(spy.at(1).at(1).toInt(), 1);
  EXPECT_FLOAT_EQ(spy.at(1).at(2).toFloat(), 1.5F);
  // Runs whatever the refused "x" left in the event queue while the table and the editors still
  // exist.
  QApplication::processEvents();
}

TEST_F(DataGridTest, OnlyTheUsersResizeOfAColumnIsReported) {
  MemoryRecordset rs;
  rs.AppendField("60000");
  rs.AppendField("60017");
  AddColumnsFromADO(grid_, rs, {1200, 1500});
  QSignalSpy spy(&grid_, &DataGrid::ColResize);
  // This setter, the hiding, the showing again and the refresh can all alter section sizes, but
  // they come from the program and must keep ColResize quiet.
  grid_.SetColumnWidthTwips(1, 3000);
  grid_.SetColumnVisible(0, false);
  grid_.SetColumnVisible(0, true);
  grid_.Refresh();
  EXPECT_EQ(spy.count(), 0);

  grid_.horizontalHeader()->resizeSection(1, 40);  // the user drags the border
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
  // 40 pixels at 15 twips each are 600 twips; the 3000 set before is replaced by what the user
  // dragged.
  EXPECT_EQ(grid_.ColumnWidthTwips(1), 600);
}

TEST_F(DataGridTest, AColumnTheUserResizedReportsItsNewWidthAndKeepsIt) {
  MemoryRecordset rs;
  rs.AppendField("60000");
  rs.AppendField("60903");
  rs.AppendField("60017");
  AddColumnsFromADO(grid_, rs, {1740, 600, 5385});
  EXPECT_EQ(grid_.ColumnWidthTwips(0), 1740);
  EXPECT_EQ(grid_.ColumnWidthTwips(2), 5385);

  const int pixels = grid_.columnWidth(2) / 2;
  grid_.horizontalHeader()->resizeSection(2, pixels);  // the user drags the border
  const int dragged = grid_.ColumnWidthTwips(2);
  // The tolerance covers the rounding to whole pixels: 5385 twips are 359 pixels, half of that is
  // 179, and 179 * 15 = 2685 against 5385 / 2 = 2692.
  EXPECT_NEAR(dragged, 5385 / 2, 20);
  grid_.Refresh();
  EXPECT_EQ(grid_.columnWidth(2), pixels);
  EXPECT_EQ(grid_.ColumnWidthTwips(2), dragged);

  // A change of the table's fields rebuilds the view: widths and hidden columns stay as they were.
  rs.AppendField("60018");
  EXPECT_EQ(grid_.columnWidth(2), pixels);
  EXPECT_TRUE(grid_.isColumnHidden(1));
  EXPECT_EQ(grid_.ColumnWidthTwips(0), 1740);
}

TEST_F(DataGridTest, AHeadingWiderThanItsColumnWidensTheColumnAndTheWidthStays) {
  MemoryRecordset rs;
  rs.AppendField("10503");  // "Connecting rod length [mm]"
  rs.AppendField("60000");  // "Nr."
  grid_.show();
  // At 15 twips a pixel, 900 twips are 60 pixels, too narrow for the long heading, while 1500 are
  // 100 pixels, ample for "Nr.".
  AddColumnsFromADO(grid_, rs, {900, 1500});
  const QFontMetrics metrics(grid_.horizontalHeader()->font());
  EXPECT_GT(grid_.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Connecting rod length [mm]")))
      << "the heading is shown whole";
  EXPECT_EQ(grid_.ColumnWidthTwips(0), 900) << "the width the dialog gave stays the column's own";
  EXPECT_EQ(grid_.columnWidth(1), 100) << "a heading that fits leaves the width alone";

  // Shown again, given a new width or refreshed: still whole.
  for (const auto& step : std::vector<std::function<void()>>{[&] { grid_.SetColumnVisible(0, false); },
                                                              [&] { grid_.SetColumnVisible(0, true); },
                                                              [&] { grid_.SetColumnWidthTwips(0, 300); },
                                                              [&] { grid_.Refresh(); }}) {
    // The column is measured after every step that leaves it visible. The 300 twips of the third
    // step are only 20 pixels, so the heading must widen the column again.
    step();
    if (!grid_.isColumnHidden(0)) {
      EXPECT_GT(grid_.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Connecting rod length [mm]")));
    }
  }
  // Reads back the last width given, not the widened one on screen: the two are kept apart, so a
  // dialog that saves its widths does not pick up the heading's.
  EXPECT_EQ(grid_.ColumnWidthTwips(0), 300);
}

TEST_F(DataGridTest, RowHeightIsSetAndReadInTwips) {
  // 225 twips are exactly 15 pixels at 15 twips each, so a passage through whole pixels loses
  // nothing.
  grid_.SetRowHeightTwips(225);
  EXPECT_EQ(grid_.RowHeightTwips(), 225);
}

TEST_F(DataGridTest, ATableThatGoesBeforeItsGridLeavesItEmpty) {
  auto rs = std::make_unique<MemoryRecordset>();
  rs->AppendField("60000");
  rs->AddNew();
  AddColumnsFromADO(grid_, *rs, {600});
  rs.reset();
  // The grid must notice that its table was destroyed and report null; a pointer kept past that
  // point would dangle.
  EXPECT_EQ(grid_.DataSource(), nullptr);
  EXPECT_EQ(grid_.model()->rowCount(), 0);
  // Asking for a cell that is no longer there gives an empty text, not a failure.
  EXPECT_EQ(grid_.CellText(0, 0), "");
}

// Checks the table's conversions and limits by themselves, without a grid. Failures arrive here as
// an Error thrown to the caller and not as a message.
TEST(MemoryRecordsetTest, ValuesAreConvertedToTheirFieldsType) {
  MemoryRecordset rs;
  rs.AppendField("1", FieldType::Integer);
  rs.AppendField("2", FieldType::Single);
  rs.AppendField("3", FieldType::Text, 3);
  const int row = rs.AddNew();
  // A new row starts with a blank of the field's type: 0 for a whole number, an empty text for a
  // text field.
  EXPECT_EQ(rs.Value(row, "1").toInt(), 0);
  EXPECT_EQ(rs.Value(row, "3").toString(), "");

  rs.SetValue(row, "1", "42");
  // The text "42" is kept as an int: a reader gets the field's type, not the type that was
  // written.
  EXPECT_EQ(rs.Value(row, "1").typeId(), QMetaType::Int);
  EXPECT_EQ(rs.Value(row, "1").toInt(), 42);
  rs.SetValue(row, "1", "2,5");  // rounds half to even as the whole-number conversions do
  // 2.5 lies halfway between 2 and 3 and goes to the even neighbour, 2; rounding halves up would
  // give 3.
  EXPECT_EQ(rs.Value(row, "1").toInt(), 2);
  EXPECT_THROW(rs.SetValue(row, "1", "abc"), Error);
  // A proper number, but far above 2147483647, the largest 32-bit int, so it is refused and not
  // wrapped.
  EXPECT_THROW(rs.SetValue(row, "1", "1e12"), Error);
  EXPECT_THROW(rs.SetValue(row, "1", ""), Error);
  // Three refused writes have left the earlier 2 in place, so a value must be converted before the
  // old one is overwritten.
  EXPECT_EQ(rs.Value(row, "1").toInt(), 2);
  // Beyond the largest float, about 3.4e38; it throws instead of being stored as infinity.
  EXPECT_THROW(rs.SetValue(row, "2", "1e40"), Error);
  // Four characters for a field of three: refused, not cut down to "lon".
  EXPECT_THROW(rs.SetValue(row, "3", "long"), Error);
  // Reads outside the table throw too: there is no field "4" here, and the next line asks for row
  // 5 where only row 0 exists.
  EXPECT_THROW(rs.Value(row, "4"), Error);
  EXPECT_THROW(rs.Value(5, "1"), Error);
}

}  // namespace
}  // namespace ignova
