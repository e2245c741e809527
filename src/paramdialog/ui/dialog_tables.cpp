/*
 * Keeps the four dialog tables in one static object and lays them out from field lists that also
 * hold the grid column widths. DefineDialogTables gives each table without fields its list, and
 * SetUpDialogGrids builds the grid columns from the same tables and lists. Field order, width
 * order and the column constants of the header therefore have to agree.
 */
#include "paramdialog/ui/dialog_tables.h"

#include "shell/texts.h"

#include <QHeaderView>

#include <string>
#include <vector>

namespace ignova {
namespace {

// One entry describes a table field and its grid column together. The position in the list is the
// column number.
struct FieldDef {
  const char* name;
  FieldType type;
  int size;   // text length, 0 for numbers
  int width;  // grid column width in twips
};

// Entries 9 to 14, from 60006 to 60012, are the columns the toggle shows and hides. An entry added
// or moved before them shifts the range given by the two advanced-column constants.
const std::vector<FieldDef> kChannelFields = {
    {"60001", FieldType::Text, 30, 500},    {"60002", FieldType::Integer, 0, 500},
    {"60008", FieldType::Text, 50, 1700},   {"60014", FieldType::Integer, 0, 500},
    {"60005", FieldType::Text, 30, 1100},   {"60003", FieldType::Single, 0, 1500},
    {"60013", FieldType::Single, 0, 1400},  {"60004", FieldType::Single, 0, 1400},
    {"60108", FieldType::Text, 30, 1400},   {"60006", FieldType::Single, 0, 1500},
    {"60007", FieldType::Single, 0, 1500},  {"60009", FieldType::Single, 0, 1000},
    {"60010", FieldType::Integer, 0, 1000}, {"60011", FieldType::Integer, 0, 1000},
    {"60012", FieldType::Single, 0, 1000},
};
// 10504 stands at index 4, which is kCompressionColumn; moving it would put the changing caption
// on another column.
const std::vector<FieldDef> kGeometryFields = {
    {"61042", FieldType::Text, 5, 600},    {"10508", FieldType::Single, 0, 1200},
    {"10502", FieldType::Single, 0, 1200}, {"10503", FieldType::Single, 0, 1300},
    {"10504", FieldType::Single, 0, 1170}, {"10505", FieldType::Single, 0, 1700},
    {"61041", FieldType::Single, 0, 2500},
};
const std::vector<FieldDef> kAcqChannelFields = {
    {"61064", FieldType::Text, 30, 3500},
    {"61066", FieldType::Integer, 0, 1200},
};
const std::vector<FieldDef> kSoiFields = {
    {"60015", FieldType::Integer, 0, 600},
    {"60016", FieldType::Integer, 0, 600},
    {"60017", FieldType::Single, 0, 1200},
};

MemoryRecordset& Made(std::unique_ptr<MemoryRecordset>& table) {
  if (!table) table = std::make_unique<MemoryRecordset>();
  return *table;
}

void Define(std::unique_ptr<MemoryRecordset>& table, const std::vector<FieldDef>& fields) {
  MemoryRecordset& rs = Made(table);
  // Without this test a second opening would append the same fields again behind the first set.
  if (rs.FieldCount() > 0) return;
  for (const FieldDef& f : fields) rs.AppendField(f.name, f.type, f.size);
}

// Widths are matched to columns by position, so the result has one entry for each field, in list
// order.
std::vector<int32_t> Widths(const std::vector<FieldDef>& fields) {
  std::vector<int32_t> widths;
  for (const FieldDef& f : fields) widths.push_back(f.width);
  return widths;
}

// The rows of the channel and geometry tables are added and removed only by the dialog; what the user
// could still rearrange is switched off: row heights stay fixed, columns cannot be dragged into another
// order, and cells cannot be dragged and dropped.
void SwitchOffRowInteraction(DataGrid& grid) {
  grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid.horizontalHeader()->setSectionsMovable(false);
  grid.setDragDropMode(QAbstractItemView::NoDragDrop);
}

}  // namespace

ParamDialogTables& ParamTables() {
  static ParamDialogTables tables;
  // These four calls run on every access, but only the first one creates the tables; later calls
  // keep the objects and their rows.
  Made(tables.rsChannels);
  Made(tables.rsGeometry);
  Made(tables.rsAcqChannels);
  Made(tables.rsSOI);
  return tables;
}

void DefineDialogTables() {
  ParamDialogTables& t = ParamTables();
  Define(t.rsChannels, kChannelFields);
  Define(t.rsGeometry, kGeometryFields);
  Define(t.rsAcqChannels, kAcqChannelFields);
  Define(t.rsSOI, kSoiFields);
}

void ClearRecordset(MemoryRecordset& recordset) {
  if (recordset.rowCount() > 0) recordset.removeRows(0, recordset.rowCount());
}

void SetCompressionCaption(DataGrid& geometry, bool pumpWithClearance) {
  // A grid whose columns are not built yet is left alone, since Column would be asked for an index
  // it does not have.
  if (geometry.ColumnCount() <= kCompressionColumn) return;
  geometry.Column(kCompressionColumn).caption = pumpWithClearance ? "Schadraum [dm³]" : GetText(10504);
  geometry.Refresh();
}

void SetUpDialogGrids(DataGrid& channels, DataGrid& geometry, DataGrid& acqChannels, DataGrid& soi,
                      bool pumpWithClearance) {
  ParamDialogTables& t = ParamTables();
  AddColumnsFromADO(channels, *t.rsChannels, Widths(kChannelFields));
  AddColumnsFromADO(geometry, *t.rsGeometry, Widths(kGeometryFields));
  AddColumnsFromADO(acqChannels, *t.rsAcqChannels, Widths(kAcqChannelFields));
  AddColumnsFromADO(soi, *t.rsSOI, Widths(kSoiFields));
  SetCompressionCaption(geometry, pumpWithClearance);
  for (int c = kFirstAdvancedChannelColumn; c <= kLastAdvancedChannelColumn && c < channels.ColumnCount(); ++c) {
    channels.SetColumnVisible(c, false);
  }
  SwitchOffRowInteraction(channels);
  SwitchOffRowInteraction(geometry);
}

void ToggleAdvancedChannelColumns(DataGrid& channels) {
  if (channels.ColumnCount() <= kLastAdvancedChannelColumn) return;
  // The first advanced column decides for all six, so they end up alike even if their states
  // differed before.
  const bool show = !channels.Column(kFirstAdvancedChannelColumn).visible;
  for (int c = kFirstAdvancedChannelColumn; c <= kLastAdvancedChannelColumn; ++c) channels.SetColumnVisible(c, show);
}

}  // namespace ignova
