// An in-memory table that a dialog builds, shows in a DataGrid and reads back: ordered fields, each
// named by a text id written in decimal ("60002") and typed, and rows of stored values. It has no source
// and no connection; only the dialog adds or removes rows.
#pragma once

#include <QStandardItemModel>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

namespace ignova {

enum class FieldType { Text, Integer, Single, Double };

class MemoryRecordset : public QStandardItemModel {
  Q_OBJECT
 public:
  explicit MemoryRecordset(QObject* parent = nullptr);

  // Appends a field; `size` limits a text field's length (0: no limit).
  void AppendField(const std::string& name, FieldType type = FieldType::Text, int size = 0);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  std::string FieldName(int field) const;
  FieldType FieldTypeOf(int field) const;
  int FieldSize(int field) const;
  // The position of the field of that name, or -1.
  int FieldIndex(const std::string& name) const;

  int RecordCount() const { return rowCount(); }
  // Appends an empty record (numbers 0, texts empty) and returns its row.
  int AddNew();
  // Value of a field of a record; an unknown field or row raises Error 9 / 3265.
  QVariant Value(int row, const std::string& field) const;
  void SetValue(int row, const std::string& field, const QVariant& value);

  // The value a field of this type stores for an input (a text typed into a cell, a value of a list):
  // numbers accept "," as the decimal point; nothing when the input does not fit the field.
  std::optional<QVariant> Convert(int field, const QVariant& input) const;

  // Edits through the grid are converted to the field's type; an input that does not fit is refused
  // (false) and the stored value stays.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  struct Field {
    std::string name;
    FieldType type;
    int size;
  };
  int CheckedField(const std::string& name) const;
  std::vector<Field> fields_;
};

}  // namespace ignova
