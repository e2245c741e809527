// The editable data grid of the dialogs: a table view over an in-memory table (MemoryRecordset) with a
// collection of columns. A column shows one field of the table and has a heading, a width, a visibility,
// an alignment, a read-only switch, a button style and a value list (stored value and shown text,
// offered as a drop-down list). AddColumnsFromADO builds the columns from the table's fields.
#pragma once

#include "shell/grid_columns.h"
#include "shell/ui/memory_recordset.h"

#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

struct GridColumn {
  std::string caption;
  std::string dataField;                 // the field of the table the column shows
  int width = 0;                         // twips; what the user drags it to is kept here too
  bool visible = true;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool locked = false;                   // read-only
  bool button = false;                   // every cell shows a button with its text, at all times
  bool valueList = false;                // cells are chosen from `valueItems` in a drop-down list
  std::vector<GridValueItem> valueItems;
  int visibleLines = 0;                  // lines of the drop-down list; 0: the platform's choice
};

class DataGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  // The table shown; nullptr unbinds. The grid does not own it.
  void SetDataSource(MemoryRecordset* source);
  MemoryRecordset* DataSource() const { return source_.data(); }

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // A column's properties; after changing them call Refresh. An index out of range raises Error 9.
  GridColumn& Column(int column);
  const GridColumn& Column(int column) const;
  // Adds a column at `position` (0 to ColumnCount) and returns it: no heading, no field, visible.
  GridColumn& AddColumn(int position);
  void RemoveColumn(int column);

  // Width of a column in twips (15 to the pixel), as the dialogs and their stored settings count it.
  int ColumnWidthTwips(int column) const;
  void SetColumnWidthTwips(int column, int twips);
  int RowHeightTwips() const;
  void SetRowHeightTwips(int twips);
  // Shows or hides a column at once.
  void SetColumnVisible(int column, bool visible);

  // Brings the view into line with the columns' properties and redraws.
  void Refresh();

  // The text a cell shows (the value list's text for its stored value).
  QString CellText(int row, int column) const;

 signals:
  // A cell button of a button column was pressed.
  void ButtonClick(int row, int column);
  // The user's edit of a cell went into the table; `previous` is the value the cell held before.
  void AfterColEdit(int row, int column, const QVariant& previous);
  // The user resized a column; its new width is in the column's width.
  void ColResize(int column);

 private:
  friend class DataGridModel;
  friend class DataGridDelegate;
  // While the grid sets sizes and visibility itself, the header's resize signals are not the user's.
  class Applying {
   public:
    explicit Applying(DataGrid& grid);
    ~Applying();
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

   private:
    DataGrid& grid_;
  };
  void ApplyColumns();
  // The width a column is shown with: its own, widened to what its heading needs in this platform's font.
  int ShownWidthPixels(int column) const;
  int TwipsToPixels(int twips) const;
  int PixelsToTwips(int pixels) const;
  void CheckColumn(int column) const;

  QPointer<MemoryRecordset> source_;
  std::vector<GridColumn> columns_;
  class DataGridModel* model_ = nullptr;
  int applying_ = 0;
};

// Removes every column of the grid; failures go to the central handler ("ModCommon ClearAllColumns").
void ClearAllColumns(DataGrid& grid);

// Binds the grid to the table and builds one centred, visible column per field in field order: heading
// the text of the field's id in the current language, width the entry of `widthsTwips` at the field's
// position, and the special behaviour of the field id (value lists, read-only, hidden, buttons). A field
// name that is not a whole number or a missing width is a failure for the central handler ("ModCommon
// AddColumnsFromADO"): Retry repeats the step, Ignore goes on, Abort leaves with the columns built so far.
void AddColumnsFromADO(DataGrid& grid, MemoryRecordset& recordset, const std::vector<int32_t>& widthsTwips);

}  // namespace ignova
