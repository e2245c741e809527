// The parameter dialog with the rack control's stand-in as the channel source (no acquisition link), and
// helpers that apply a count the way a confirmed structural edit does and read the tables' columns.
#pragma once

#include "parameter_dialog_fixture.h"

#include "acquisition/rack_setup.h"
#include "platform/rack/rack_stand_in.h"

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

  // An edit of a channel-grid cell as the grid commits it.
  static void EditChannelCell(ParameterDialog& d, int row, int column, const QVariant& value) {
    QAbstractItemModel* model = d.ChannelGrid()->model();
    ASSERT_TRUE(model->setData(model->index(row, column), value, Qt::EditRole));
  }
};

}  // namespace ignova::test
