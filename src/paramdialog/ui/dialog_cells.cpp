// The channel grid's cell handlers: a chosen input channel or cylinder number swaps with the row that had
// it, and a "Setup n" button opens the channel set-up of the acquisition software or of the rack control
// and takes the channel's properties back. The geometry grid's column resize shows the widths.
#include "paramdialog/dialog_hooks.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/side_tables.h"
#include "paramdialog/ui/dialog_table_rows.h"
#include "paramdialog/ui/dialog_tables.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "shell/errors.h"
#include "shell/prompt.h"
#include "shell/ui/data_grid.h"

#include <QPointer>
#include <QPushButton>

#include <array>

namespace ignova {
namespace {

constexpr char kChannelField[] = "60002";
constexpr char kCylinderField[] = "60014";
constexpr char kSetupField[] = "60108";

// While a channel set-up runs the dialog takes no input and OK waits; both come back on every way out.
class SetupRunning {
 public:
  explicit SetupRunning(ParameterDialog& dialog) : dialog_(dialog) { Lock(true); }
  ~SetupRunning() { Lock(false); }
  SetupRunning(const SetupRunning&) = delete;
  SetupRunning& operator=(const SetupRunning&) = delete;

 private:
  void Lock(bool locked) {
    if (auto* ok = dialog_.Control<QPushButton>("cmdOK")) ok->setEnabled(!locked);
    if (auto* cancel = dialog_.Control<QPushButton>("cmdCancel")) cancel->setEnabled(ParamDialog().CancelAllowed);
    dialog_.setEnabled(!locked);
  }
  ParameterDialog& dialog_;
};

// The grid hands an edit over while its editor is still open (on Enter, when the cell is left, when the
// user clicks into another row). Moving the current cell there would close the editor under the grid and
// let the edit go on in another row, so the move to the row that took the old value follows once the edit
// is over; it is left out when the user has gone to another row meanwhile or is editing again.
void MoveToSwappedRow(DataGrid& grid, int editedRow, int otherRow, int column) {
  if (grid.currentIndex().row() != editedRow) return;
  QPointer<DataGrid> g(&grid);
  QMetaObject::invokeMethod(
      &grid,
      [g, editedRow, otherRow, column] {
        if (g == nullptr || g->currentIndex().row() != editedRow) return;
        // An open editor is the one visible child of the viewport (closed ones are hidden until deleted).
        for (const QWidget* child : g->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (child->isVisible()) return;
        }
        g->setCurrentIndex(g->model()->index(otherRow, column));
      },
      Qt::QueuedConnection);
}

}  // namespace

void ParameterDialog::ConnectGridHandlers() {
  connect(ChannelGrid(), &DataGrid::AfterColEdit, this,
          [this](int row, int column, const QVariant& previous) { DataGrid_AfterColEdit(row, column, previous); });
  connect(ChannelGrid(), &DataGrid::ButtonClick, this, [this](int row, int column) { DataGrid_ButtonClick(row, column); });
  connect(GeometryGrid(), &DataGrid::ColResize, this, [this](int column) { DataGrid1_ColResize(column); });
}

// The cell already holds the new value; the row's old one came with the edit.
void ParameterDialog::DataGrid_AfterColEdit(int row, int column, const QVariant& previous) {
  if (!ParamDialog().DialogReady || column < 0 || column >= ChannelGrid()->ColumnCount()) return;
  const std::string field = ChannelGrid()->Column(column).dataField;
  if (field != kChannelField && field != kCylinderField) return;
  MemoryRecordset& table = *ParamTables().rsChannels;
  std::vector<ChannelTableRow> rows = ReadChannelRows(table);
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  ChannelTableRow& edited = rows[static_cast<size_t>(row)];
  const auto old = static_cast<int16_t>(previous.toInt());
  std::optional<size_t> other;
  if (field == kChannelField) {
    const int16_t chosen = edited.channel;
    edited.channel = old;
    other = ChangeInputChannel(rows, static_cast<size_t>(row), chosen);
  } else {
    const int16_t chosen = edited.cylinder;
    edited.cylinder = old;
    other = ChangeCylinderNumber(rows, static_cast<size_t>(row), chosen);
  }
  WriteChannelRow(table, row, edited);
  if (other) {
    WriteChannelRow(table, static_cast<int>(*other), rows[*other]);
    MoveToSwappedRow(*ChannelGrid(), row, static_cast<int>(*other), column);
  }
  if (field != kChannelField) return;
  UpdateSOIRows();
  UpdateZeroCorrControls(false);
  ReadChannelsFromAcquisition();
}

void ParameterDialog::DataGrid_ButtonClick(int row, int column) {
  if (column < 0 || column >= ChannelGrid()->ColumnCount() || ChannelGrid()->Column(column).dataField != kSetupField) {
    return;
  }
  MemoryRecordset& table = *ParamTables().rsChannels;
  if (row < 0 || row >= table.RecordCount()) return;
  ChannelGrid()->setCurrentIndex(ChannelGrid()->model()->index(row, column));
  const auto channel = static_cast<int16_t>(table.Value(row, kChannelField).toInt());
  if (!Ticked("chkSimulation") && !ParamDialog().AnalyzeMode)
    OpenChannelSetupScreen(row, channel);
  else
    SetupScreenNotSupported();
}

// The channel set-up of the row's input channel, given the row's name, unit and colour; its answer goes
// into the row. A failing set-up goes to the central handler and the row keeps its values.
void ParameterDialog::OpenChannelSetupScreen(int row, int16_t channel) {
  const SetupRunning running(*this);
  ParamDialogHooks& h = ParamDialogHook();
  MemoryRecordset& table = *ParamTables().rsChannels;
  std::vector<ChannelTableRow> rows = ReadChannelRows(table);
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  ChannelTableRow& r = rows[static_cast<size_t>(row)];
  std::optional<ChannelSetupValues> answer;
  RunDialogProcedure("OpenChannelSetupScreen", [&] {
    ChannelSetupValues values;
    if (h.aqLinkActive()) {
      if (h.aqSetChannelSetupScreen(channel, r.name, r.unit, r.color, values)) answer = values;
    } else {
      h.rackChannelSetup(channel, r.name, r.unit, r.color);
      answer = h.rackReadChannel(channel);
    }
  });
  if (!answer) return;
  const ChannelProperties p = PropertiesOf(*answer);
  if (PropertiesDiffer(r, p)) ParamDialog().ChannelSetupChanged = true;
  ApplyChannelProperties(r, p);
  WriteChannelRow(table, row, r);
}

void ParameterDialog::SetupScreenNotSupported() { MsgBox("Simulation and Analyze don't support TolvSetupScreen"); }

// The caption shows the widths of geometry columns 1 to 6 in twips.
void ParameterDialog::DataGrid1_ColResize(int /*column*/) {
  DataGrid& grid = *GeometryGrid();
  std::array<int, 6> widths{};
  for (int c = 1; c <= 6 && c < grid.ColumnCount(); ++c) widths[static_cast<size_t>(c - 1)] = grid.ColumnWidthTwips(c);
  setWindowTitle(QString::fromStdString(GeometryWidthsCaption(widths)));
}

}  // namespace ignova
