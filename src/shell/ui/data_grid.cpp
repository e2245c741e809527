/*
 * Shows a MemoryRecordset in a table view whose columns are described by the grid's own list of
 * GridColumn entries. The model reads that list live and maps each grid cell to a table field by
 * name; the delegate supplies editors and buttons and writes typed values back through the model.
 * DataGrid keeps the widths in twips, and its applying_ counter separates sizes set by the program
 * from those the user drags. Because the model counts columns from the same list, the list may
 * change only between the model's begin and end calls. AddColumnsFromADO builds one column for
 * each field of a table.
 */
#include "shell/ui/data_grid.h"

#include "shell/errors.h"
#include "shell/prompt.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"
#include "shell/ui/memory_recordset.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ignova {
namespace {

// The dialogs and their stored settings count 15 twips to the pixel, whatever the screen.
constexpr double kTwipsPerPixel = 15.0;

QString Q(const std::string& s) { return QString::fromStdString(s); }

[[noreturn]] void OutOfRange() { throw Error(err::kSubscriptOutOfRange, "Subscript out of range"); }

// Tells the user after the editor has closed, so that the message box does not open inside the commit.
void TellRefused(const QString& input, const std::string& caption) {
  const std::string text = "\"" + input.toStdString() + "\" is not a valid entry for the column \"" + caption +
                           "\". The previous value is kept.";
  // The text is captured by value because the lambda runs later from the event loop, when this
  // function's locals are gone.
  QTimer::singleShot(0, [text] { MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation); });
}

}  // namespace

// The grid's columns over the table: column i shows the field its column names, cells of a value-list
// column show the entry's text, read-only and button columns are not editable.
class DataGridModel : public QAbstractTableModel {
 public:
  // Runs while the grid is still being constructed, so it stores the reference and asks the grid
  // for nothing yet.
  explicit DataGridModel(DataGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

  // Drops the connections to the old table before following the new one, so setting the same table
  // twice does not double its signals. Null is allowed and gives zero rows, while the columns
  // stay.
  void SetSource(MemoryRecordset* source) {
    beginResetModel();
    if (source_ != nullptr) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_ != nullptr) Follow(*source_);
    endResetModel();
  }

  // Each begin call needs its end call, with the change to the grid's column list in between:
  // columnCount reads that list directly, and the view expects the old count before the change and
  // the new one after it.
  void InsertColumn(int position) { beginInsertColumns({}, position, position); }
  void ColumnInserted() { endInsertColumns(); }
  void RemoveColumn(int column) { beginRemoveColumns({}, column, column); }
  void ColumnRemoved() { endRemoveColumns(); }

  // Column properties live outside the model, so a change to them has to be announced here. The
  // tests keep an empty grid from reporting a range that ends at -1.
  void PropertiesChanged() {
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() || source_ == nullptr ? 0 : source_->rowCount();
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : grid_.ColumnCount();
  }

  // The table cell a grid cell shows; invalid when the column names no field of the table.
  QModelIndex SourceIndex(const QModelIndex& index) const {
    if (source_ == nullptr || !index.isValid()) return {};
    // The lookup goes by field name, so grid columns may stand in another order than the table's
    // fields: a first column naming field 1 shows table cell (row, 1). Row numbers are the same on
    // both sides.
    const int field = source_->FieldIndex(grid_.Column(index.column()).dataField);
    return field < 0 ? QModelIndex() : source_->index(index.row(), field);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.column() >= columnCount()) return {};
    const GridColumn& column = grid_.Column(index.column());
    // Answered before the table is asked, so a column that names no field still has its alignment.
    if (role == Qt::TextAlignmentRole) return static_cast<int>(column.alignment);
    const QModelIndex cell = SourceIndex(index);
    if (!cell.isValid()) return {};
    const QVariant stored = source_->data(cell, Qt::EditRole);
    if (role == Qt::EditRole) return stored;
    if (role != Qt::DisplayRole) return {};
    // With an entry of value "2" and text "Left", a stored 2 displays as "Left", while the edit
    // role above still gives 2. A stored value that matches no entry is displayed as it is.
    if (column.valueList) {
      if (const GridValueItem* item = FindValueItem(column.valueItems, stored.toString().toStdString())) {
        return Q(item->text);
      }
    }
    return stored;
  }

  // Reports AfterColEdit only when the table accepted the value, with the value from before the
  // write. It emits no dataChanged of its own but relies on the table's signal, which Follow
  // passes on.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QModelIndex cell = SourceIndex(index);
    if (!cell.isValid()) return false;
    const QVariant previous = source_->data(cell, Qt::EditRole);
    if (!source_->setData(cell, value, Qt::EditRole)) return false;
    emit grid_.AfterColEdit(index.row(), index.column(), previous);
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& column = grid_.Column(index.column());
    if (!column.locked && !column.button && SourceIndex(index).isValid()) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount()) {
      return Q(grid_.Column(section).caption);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
  }

 private:
  // Rows of the table come and go under the grid; a change of its fields rebuilds the view.
  void Follow(MemoryRecordset& s) {
    // Field numbers of the table are not column numbers of the grid, so the change is widened to
    // whole rows: field 5 changing in row 3 repaints row 3 from the first grid column to the last.
    connect(&s, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
      if (columnCount() > 0) emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
    });
    connect(&s, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&s, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(&s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(&s, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&s, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // A new table field adds no grid column, so announcing a column insertion would give the view
    // a wrong count; a reset makes it read everything again.
    connect(&s, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); });
    connect(&s, &QAbstractItemModel::columnsInserted, this, [this] { endResetModel(); });
    connect(&s, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); });
    connect(&s, &QAbstractItemModel::columnsRemoved, this, [this] { endResetModel(); });
    connect(&s, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
    connect(&s, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
    // A table that goes before its grid leaves an empty grid, never a dangling one.
    connect(&s, &QObject::destroyed, this, [this] {
      // Cleared before the reset, so that the view finds zero rows and does not reach into the
      // table being destroyed.
      source_ = nullptr;
      beginResetModel();
      endResetModel();
    });
  }

  DataGrid& grid_;
  QPointer<MemoryRecordset> source_;
};

// Drop-down lists for value-list columns, buttons drawn in button columns, length-limited text editors,
// and a word to the user when a typed value does not fit the field.
class DataGridDelegate : public QStyledItemDelegate {
 public:
  explicit DataGridDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  // Returning no editor keeps locked and button cells closed. A drop-down list shows the entry's
  // text and carries its value as item data, which setModelData later stores.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const GridColumn& column = grid_.Column(index.column());
    if (column.locked || column.button) return nullptr;
    if (column.valueList) {
      auto* box = new QComboBox(parent);
      for (const GridValueItem& item : column.valueItems) box->addItem(Q(item.text), Q(item.value));
      if (column.visibleLines > 0) box->setMaxVisibleItems(column.visibleLines);
      return box;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      const MemoryRecordset* source = grid_.DataSource();
      const int field = source != nullptr ? source->FieldIndex(column.dataField) : -1;
      // The length limit applies to text fields with a positive size; other fields accept any
      // length here and are checked when the table takes the value.
      if (field >= 0 && source->FieldTypeOf(field) == FieldType::Text && source->FieldSize(field) > 0) {
        line->setMaxLength(source->FieldSize(field));
      }
    }
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // A stored value that is not in the list gives index -1, so nothing is selected, and
      // setModelData then leaves the stored value alone unless the user picks an entry.
      box->setCurrentIndex(box->findData(index.data(Qt::EditRole).toString()));
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      if (box->currentIndex() >= 0) model->setData(index, box->currentData(), Qt::EditRole);
      return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      const QString text = line->text();
      // Leaving the editor without a change writes nothing, so it raises neither AfterColEdit nor
      // a refusal.
      if (text == index.data(Qt::EditRole).toString()) return;
      if (!model->setData(index, text, Qt::EditRole)) TellRefused(text, grid_.Column(index.column()).caption);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!grid_.Column(index.column()).button) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = index.data(Qt::DisplayRole).toString();
    // The button looks pressed from the mouse press that editorEvent records until the release.
    button.state = QStyle::State_Enabled | (pressed_ == index ? QStyle::State_Sunken : QStyle::State_Raised);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
  }

  // A click takes a press and a release on the same button cell. Releasing over another cell, or
  // outside the cell's rectangle, forgets the press without raising ButtonClick.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (!grid_.Column(index.column()).button) return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonPress) {
      pressed_ = index;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const bool click = pressed_ == index && option.rect.contains(mouse->position().toPoint());
      // Forgotten before the signal goes out, so a handler that repaints or changes the grid finds
      // no button held down.
      pressed_ = QPersistentModelIndex();
      if (click) emit grid_.ButtonClick(index.row(), index.column());
      return true;
    }
    return false;
  }

 private:
  DataGrid& grid_;
  // Persistent, so rows inserted or removed between press and release move it along or invalidate
  // it, where a plain index could end up naming another cell.
  QPersistentModelIndex pressed_;
};

// The model is set before the reset handlers below are connected. Slots run in the order of
// connection, so ApplyColumns works on a view and header that have already dealt with the reset.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(*this)) {
  setModel(model_);
  setItemDelegate(new DataGridDelegate(*this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // What the user drags a column to is kept as its width. Sizes the view sets itself (a new, shown or
  // reset column) are not the user's and are replaced by the columns' own widths.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (applying_ > 0 || section < 0 || section >= ColumnCount() || size <= 0) return;
    GridColumn& column = columns_[static_cast<size_t>(section)];
    // A size equal to the shown one keeps the exact twips. A width of 1000 twips shows as 67
    // pixels, and converting that back would store 1005.
    if (size != ShownWidthPixels(section)) column.width = PixelsToTwips(size);
    emit ColResize(section);
  });
  // Held from here until the new widths are in place, so the sizes the header gives its sections
  // during a reset do not overwrite the stored ones.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++applying_; });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    ApplyColumns();
    --applying_;
  });
}

// The view lets go of the model while the columns it asks about still exist.
DataGrid::~DataGrid() { setModel(nullptr); }

// The closing Refresh also applies the stored widths, so columns set up before the table arrives
// keep them.
void DataGrid::SetDataSource(MemoryRecordset* source) {
  source_ = source;
  model_->SetSource(source);
  Refresh();
}

// Marks a scope in which size changes are the program's own. It counts instead of setting a flag
// because scopes nest: a model reset holds one while ApplyColumns opens another. The destructor
// also restores the count when an exception leaves the scope.
DataGrid::Applying::Applying(DataGrid& grid) : grid_(grid) { ++grid_.applying_; }
DataGrid::Applying::~Applying() { --grid_.applying_; }

void DataGrid::ApplyColumns() {
  Applying applying(*this);
  for (int i = 0; i < ColumnCount(); ++i) {
    const GridColumn& column = columns_[static_cast<size_t>(i)];
    setColumnHidden(i, !column.visible);
    // A hidden column gets no width here; SetColumnVisible applies it when the column is shown.
    if (column.visible) setColumnWidth(i, ShownWidthPixels(i));
  }
}

// A column is shown at least as wide as its header asks for, while the stored width stays
// untouched: 600 twips are 40 pixels, but with a header hint of 55 the column shows 55 and still
// stores 600.
int DataGrid::ShownWidthPixels(int column) const {
  return std::max(TwipsToPixels(Column(column).width), horizontalHeader()->sectionSizeHint(column));
}

void DataGrid::CheckColumn(int column) const {
  if (column < 0 || column >= ColumnCount()) OutOfRange();
}

GridColumn& DataGrid::Column(int column) {
  CheckColumn(column);
  return columns_[static_cast<size_t>(column)];
}

const GridColumn& DataGrid::Column(int column) const {
  CheckColumn(column);
  return columns_[static_cast<size_t>(column)];
}

// A position equal to the column count appends. Use the returned reference before the next column
// is added or removed, since either may move the entries.
GridColumn& DataGrid::AddColumn(int position) {
  if (position < 0 || position > ColumnCount()) OutOfRange();
  Applying applying(*this);
  model_->InsertColumn(position);
  columns_.insert(columns_.begin() + position, GridColumn{});
  model_->ColumnInserted();
  return columns_[static_cast<size_t>(position)];
}

// Later columns move down by one number, which callers that hold column numbers must allow for.
void DataGrid::RemoveColumn(int column) {
  CheckColumn(column);
  Applying applying(*this);
  model_->RemoveColumn(column);
  columns_.erase(columns_.begin() + column);
  model_->ColumnRemoved();
}

// Rounds to the nearest pixel, so 22 twips give 1 and 23 give 2. Converting to pixels and back can
// therefore change a width by a few twips.
int DataGrid::TwipsToPixels(int twips) const {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

int DataGrid::PixelsToTwips(int pixels) const {
  return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

int DataGrid::ColumnWidthTwips(int column) const { return Column(column).width; }

void DataGrid::SetColumnWidthTwips(int column, int twips) {
  // The range check in Column throws before anything has changed.
  Column(column).width = twips;
  Applying applying(*this);
  setColumnWidth(column, ShownWidthPixels(column));
}

int DataGrid::RowHeightTwips() const {
  return static_cast<int>(std::lround(verticalHeader()->defaultSectionSize() * kTwipsPerPixel));
}

void DataGrid::SetRowHeightTwips(int twips) {
  // Zero and negative heights become one pixel; 300 twips give 20.
  const int pixels = std::max(1, static_cast<int>(std::lround(twips / kTwipsPerPixel)));
  // The height the dialog stored is the height it gets back, also below the style's minimum.
  QHeaderView* rows = verticalHeader();
  // The minimum is lowered when needed and not raised again, so a later, taller height leaves it
  // where it is.
  if (rows->minimumSectionSize() > pixels) rows->setMinimumSectionSize(pixels);
  rows->setDefaultSectionSize(pixels);
}

void DataGrid::SetColumnVisible(int column, bool visible) {
  Column(column).visible = visible;
  Applying applying(*this);
  setColumnHidden(column, !visible);
  if (visible) setColumnWidth(column, ShownWidthPixels(column));
}

// Column and AddColumn hand out references, and writing through them notifies nobody. Call this
// after such changes to bring widths, visibility, captions and cells up to date.
void DataGrid::Refresh() {
  ApplyColumns();
  model_->PropertiesChanged();
  viewport()->update();
}

// A wrong column number throws, while a row outside the table gives an empty text.
QString DataGrid::CellText(int row, int column) const {
  CheckColumn(column);
  return model_->index(row, column).data(Qt::DisplayRole).toString();
}

void ClearAllColumns(DataGrid& grid) {
  constexpr const char* kSource = "ModCommon ClearAllColumns";
  int count = 0;
  if (GuardedStep(kSource, [&] { count = grid.ColumnCount(); }) == StepResult::Leave) return;
  for (int i = 0; i < count; ++i) {
    // Takes the first column each time, because the remaining ones move down. A step that ends in
    // Leave stops the loop with the rest of the columns still there.
    if (GuardedStep(kSource, [&] { grid.RemoveColumn(0); }) == StepResult::Leave) return;
  }
}

namespace {

// Can hide a column but not show one, and leaves the value list as it was unless the behaviour
// asks for one, so the caller must set the defaults first.
void ApplyBehaviour(GridColumn& column, const GridColumnBehaviour& behaviour) {
  column.locked = behaviour.readOnly;
  if (behaviour.hidden) column.visible = false;
  column.button = behaviour.button;
  if (!behaviour.valueList) return;
  column.valueList = true;
  column.valueItems = behaviour.items;
  column.visibleLines = behaviour.visibleLines;
  if (behaviour.channelNames) {
    // Channel names come from the running shell and replace the fixed entries copied above.
    column.valueItems.clear();
    ShellHook().availableChannels(column.valueItems);
  }
}

}  // namespace

void AddColumnsFromADO(DataGrid& grid, MemoryRecordset& recordset, const std::vector<int32_t>& widthsTwips) {
  constexpr const char* kSource = "ModCommon AddColumnsFromADO";
  if (GuardedStep(kSource, [&] { grid.SetDataSource(&recordset); }) == StepResult::Leave) return;
  ClearAllColumns(grid);
  for (int counter = 0; counter < recordset.FieldCount(); ++counter) {
    const std::string field = recordset.FieldName(counter);
    GridColumn* column = nullptr;
    bool named = false;
    int32_t id = 0;
    // The steps share column, id and named. The null tests and the flag let a later step cope with
    // an earlier one that did not finish.
    const bool built = RunGuardedSteps(
        kSource,
        {
            [&] { column = &grid.AddColumn(counter); },
            [&] {
              id = FieldTextId(field);
              // Set before the caption is fetched, so a failure in GetText still lets the last
              // step choose the behaviour by id.
              named = true;
              if (column != nullptr) column->caption = GetText(id);
            },
            [&] {
              if (column == nullptr) return;
              column->dataField = field;
              column->visible = true;
              column->alignment = Qt::AlignCenter;
              column->valueItems.clear();
              column->valueList = false;
              // With three widths and four fields, field 3 throws here. Its column already has its
              // field and alignment by then and keeps the default width.
              if (static_cast<size_t>(counter) >= widthsTwips.size()) {
                throw Error(err::kSubscriptOutOfRange,
                            "Subscript out of range: no width for field " + std::to_string(counter));
              }
              column->width = widthsTwips[static_cast<size_t>(counter)];
            },
            [&] {
              if (column != nullptr && named) {
                // Comes last because the step before makes the column visible and clears its value
                // list, which would undo the behaviour.
                ApplyBehaviour(*column, ColumnBehaviourFor(id, ShellHook().hardwareChannels()));
              }
            },
        });
    if (!built) {
      // Stopping early still brings the columns built so far onto the screen.
      grid.Refresh();
      return;
    }
  }
  GuardedStep(kSource, [&] { grid.Refresh(); });
}

}  // namespace ignova
