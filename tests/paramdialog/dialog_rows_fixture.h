// The parameter dialog with the rack control's stand-in as the channel source (no acquisition link), and
// helpers that apply a count the way a confirmed structural edit does and read the tables' columns.
#pragma once

#include "parameter_dialog_fixture.h"

#include "acquisition/rack_setup.h"
#include "platform/rack/rack_stand_in.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

namespace ignova::test {

class DialogRowsTest : public ParameterDialogTest {
 protected:
  void SetUp() override {
    ParameterDialogTest::SetUp();
    FreshRack();
  }
  void TearDown() override {
    ParameterDialogTest::TearDown();
    FreshRack();
  }

  static void FreshRack() {
    rack::RackStandIn().Reset();
    rack::RackStandIn().scanStep = [] {};
    ReleaseTolvSetupScreen();
  }
  // The rack as a scan of the module port finds it: two amplifier modules of four channels.
  static rack::StandInSetupScreen& ScannedRack() {
    auto& screen = dynamic_cast<rack::StandInSetupScreen&>(TolvSetupScreen());
    screen.SetPortSettings("COM1:9600,8,N,1");
    screen.FillRack();
    rack::RackStandIn().ClearCalls();
    return screen;
  }

  // The input channels of the opening set's rows, in row order.
  static void OnChannels(const std::vector<int16_t>& channels) {
    for (size_t i = 0; i < channels.size(); ++i) MotorData().InputChannel[static_cast<int32_t>(i)] = Variant(channels[i]);
  }

  static void SetText(ParameterDialog& d, const char* field, const std::string& text) {
    d.Control<QLineEdit>(field)->setText(QString::fromStdString(text));
  }
  // The counts as a confirmed edit leaves them: the texts, then the rebuild.
  static void ApplyCounts(ParameterDialog& d, const std::string& cylinders, const std::string& additional) {
    SetText(d, "txtZylinderAnzahl", cylinders);
    SetText(d, kAdditionalChannelsField, additional);
    d.UpdateChannelRows();
  }

  static std::vector<int> Numbers(MemoryRecordset& rs, const char* field) {
    std::vector<int> out;
    for (int i = 0; i < rs.RecordCount(); ++i) out.push_back(rs.Value(i, field).toInt());
    return out;
  }
  static std::vector<std::string> Texts(MemoryRecordset& rs, const char* field) {
    std::vector<std::string> out;
    for (int i = 0; i < rs.RecordCount(); ++i) out.push_back(Cell(rs, i, field));
    return out;
  }
  static MemoryRecordset& AcqChannels() { return *ParamTables().rsAcqChannels; }
  static MemoryRecordset& Injection() { return *ParamTables().rsSOI; }

  // An edit of a channel-grid cell as the grid commits it: in the current cell, and what follows the edit
  // once it is over (the move to a swapped row) done.
  static void EditChannelCell(ParameterDialog& d, int row, int column, const QVariant& value) {
    QAbstractItemModel* model = d.ChannelGrid()->model();
    d.ChannelGrid()->setCurrentIndex(model->index(row, column));
    ASSERT_TRUE(model->setData(model->index(row, column), value, Qt::EditRole));
    QCoreApplication::processEvents();
  }

  // The list last opened in a cell (until the grid closes it).
  inline static QPointer<QComboBox> editor;

  // The centre of a cell of the grid, in its viewport.
  static QPoint CellCentre(DataGrid& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
  }
  // The drop-down list of a cell driven with the mouse: a double click opens the list in the cell, a click
  // opens its drop-down, a click chooses the entry shown as `entry`.
  static void PickWithTheMouse(DataGrid& grid, int row, int column, const QString& entry) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, column));
    QComboBox* list = nullptr;
    for (QComboBox* box : grid.viewport()->findChildren<QComboBox*>()) {
      if (box->isVisible()) list = box;
    }
    ASSERT_NE(list, nullptr) << "no list opened in row " << row;
    ASSERT_EQ(grid.currentIndex().row(), row);
    QTest::mouseClick(list, Qt::LeftButton);
    editor = list;
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(popup->isVisible()) << "the drop-down did not open";
    const int at = list->findText(entry);
    ASSERT_GE(at, 0) << entry.toStdString();
    // A point of the entry inside the drop-down as it is shown (the entries may be wider than the list).
    const QPoint item(popup->viewport()->width() / 2, popup->visualRect(popup->model()->index(at, 0)).center().y());
    // The mouse moved down the list to the entry, as a hand moves it, and clicked there.
    const QPoint global = popup->viewport()->mapToGlobal(item);
    QMouseEvent move(QEvent::MouseMove, item, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup->viewport(), &move);
    QMouseEvent press(QEvent::MouseButtonPress, item, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, item, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup->viewport(), &release);
    ASSERT_FALSE(popup->isVisible()) << "the drop-down stayed open";
    ASSERT_EQ(list->currentText(), entry);
  }
};

}  // namespace ignova::test
