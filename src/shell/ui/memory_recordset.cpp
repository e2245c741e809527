/*
 * Keeps a typed table on top of QStandardItemModel, with one Field per column describing what its
 * cells may hold. Column numbers and positions in fields_ are the same thing, so a column has to
 * come from AppendField. Writes through SetValue and edits from a view both end in the setData
 * override, which passes the input through Convert and stores the converted value or refuses it.
 * Empty values for new fields and new records bypass that conversion.
 */
#include "shell/ui/memory_recordset.h"

#include "shell/errors.h"
#include "shell/utilities.h"

#include <cmath>
#include <limits>

namespace ignova {
namespace {

constexpr int32_t kItemNotFound = 3265;  // a field name the table does not have

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A number typed into a cell: the whole text must be the number; "," is read as ".".
std::optional<double> NumberFrom(const QVariant& input) {
  // Numeric variants are taken as they are, without a detour through text.
  if (input.typeId() == QMetaType::Int || input.typeId() == QMetaType::LongLong ||
      input.typeId() == QMetaType::Double || input.typeId() == QMetaType::Float) {
    return input.toDouble();
  }
  // "1,5" becomes "1.5" and gives 1.5, but "1.234,5" becomes "1.234.5" and is refused. An empty
  // text is no number either, so clearing a numeric cell does not turn it into 0.
  QString text = input.toString().trimmed();
  text.replace(',', '.');
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

MemoryRecordset::MemoryRecordset(QObject* parent) : QStandardItemModel(parent) {}

void MemoryRecordset::AppendField(const std::string& name, FieldType type, int size) {
  // The field goes in first because FieldCount() supplies the new column count, and the column
  // must exist before its header can be set.
  fields_.push_back(Field{name, type, size});
  setColumnCount(FieldCount());
  setHeaderData(FieldCount() - 1, Qt::Horizontal, Q(name));
  // Rows already there get the new field's empty value.
  for (int row = 0; row < rowCount(); ++row) {
    QStandardItemModel::setData(index(row, FieldCount() - 1),
                                type == FieldType::Text ? QVariant(QString()) : QVariant(0));
  }
}

std::string MemoryRecordset::FieldName(int field) const {
  if (field < 0 || field >= FieldCount()) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  return fields_[static_cast<size_t>(field)].name;
}

FieldType MemoryRecordset::FieldTypeOf(int field) const {
  if (field < 0 || field >= FieldCount()) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  return fields_[static_cast<size_t>(field)].type;
}

int MemoryRecordset::FieldSize(int field) const {
  if (field < 0 || field >= FieldCount()) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  return fields_[static_cast<size_t>(field)].size;
}

int MemoryRecordset::FieldIndex(const std::string& name) const {
  for (int i = 0; i < FieldCount(); ++i) {
    if (fields_[static_cast<size_t>(i)].name == name) return i;
  }
  return -1;
}

int MemoryRecordset::CheckedField(const std::string& name) const {
  const int field = FieldIndex(name);
  if (field < 0) {
    // The name is added to the message because the error number alone does not tell which field
    // was asked for.
    throw Error(kItemNotFound, "Item cannot be found in the collection corresponding to the requested name: " + name);
  }
  return field;
}

int MemoryRecordset::AddNew() {
  QList<QStandardItem*> items;
  for (const Field& f : fields_) {
    auto* item = new QStandardItem();
    item->setData(f.type == FieldType::Text ? QVariant(QString()) : QVariant(0), Qt::EditRole);
    items.append(item);
  }
  if (items.isEmpty()) {
    // Without fields there are no items to append, so a bare row is inserted to make the returned
    // row number valid.
    insertRow(rowCount());
  } else {
    appendRow(items);
  }
  return rowCount() - 1;
}

QVariant MemoryRecordset::Value(int row, const std::string& field) const {
  // The field is checked before the row, so an unknown name raises 3265 even when the row is wrong
  // too.
  const int column = CheckedField(field);
  if (row < 0 || row >= rowCount()) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  return data(index(row, column), Qt::EditRole);
}

void MemoryRecordset::SetValue(int row, const std::string& field, const QVariant& value) {
  const int column = CheckedField(field);
  if (row < 0 || row >= rowCount()) throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  if (!setData(index(row, column), value, Qt::EditRole)) {
    throw Error(err::kTypeMismatch, "Type mismatch: \"" + value.toString().toStdString() + "\" for field " + field);
  }
}

std::optional<QVariant> MemoryRecordset::Convert(int field, const QVariant& input) const {
  const Field& f = fields_.at(static_cast<size_t>(field));
  if (f.type == FieldType::Text) {
    const QString text = input.toString();
    // Too long a text is refused, not cut: with size 5, "abcdef" yields nothing.
    if (f.size > 0 && text.size() > f.size) return std::nullopt;
    return QVariant(text);
  }
  const std::optional<double> number = NumberFrom(input);
  if (!number) return std::nullopt;
  switch (f.type) {
    case FieldType::Integer: {
      // This test comes before rounding so that a huge number never reaches the 64-bit conversion.
      // The half leaves room for values such as 2147483647.4; the test after rounding catches a
      // result of 2147483648.
      if (*number < std::numeric_limits<int32_t>::min() - 0.5 || *number > std::numeric_limits<int32_t>::max() + 0.5)
        return std::nullopt;
      const int64_t rounded = RoundHalfEven(*number);
      if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
      return QVariant(static_cast<int>(rounded));
    }
    case FieldType::Single:
      // 1e39 is refused here but fits a Double field.
      if (std::fabs(*number) > std::numeric_limits<float>::max()) return std::nullopt;
      return QVariant(static_cast<float>(*number));
    default:
      return QVariant(*number);
  }
}

bool MemoryRecordset::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Roles other than edit and display, such as colours or alignment, carry no field value and are
  // stored unconverted.
  if (role != Qt::EditRole && role != Qt::DisplayRole) return QStandardItemModel::setData(index, value, role);
  if (!index.isValid() || index.column() >= FieldCount()) return false;
  const std::optional<QVariant> stored = Convert(index.column(), value);
  if (!stored) return false;
  return QStandardItemModel::setData(index, *stored, Qt::EditRole);
}

}  // namespace ignova
