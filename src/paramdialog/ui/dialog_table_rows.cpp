/*
 * Translates between the dialog's tables and working arrays on one side and the plain row structs
 * and vectors that the row rules change on the other. A caller reads a table into a vector, alters
 * it and writes it back; the writers of whole tables first fit the table's length, so table row i
 * is element i. The working arrays make the same round trip through the paired "Of" and "Keep"
 * functions. The count parser, the guard that marks a rebuild and the wrapper that runs a
 * procedure under the error handler serve the same rebuilds.
 */
#include "paramdialog/ui/dialog_table_rows.h"

#include "shell/errors.h"
#include "shell/utilities.h"

#include <QString>

#include <algorithm>
#include <string>

namespace ignova {
namespace {

std::string Text(const MemoryRecordset& t, int row, const char* field) {
  return t.Value(row, field).toString().toStdString();
}
// A cell that QVariant cannot convert reads as 0 here and in Whole, without an error.
float Single(const MemoryRecordset& t, int row, const char* field) { return t.Value(row, field).toFloat(); }
int32_t Whole(const MemoryRecordset& t, int row, const char* field) { return t.Value(row, field).toInt(); }
int16_t Short(const MemoryRecordset& t, int row, const char* field) {
  // Clamps instead of wrapping: a cell holding 40000 reads as 32767, not as a negative number.
  return static_cast<int16_t>(std::clamp<int32_t>(Whole(t, row, field), INT16_MIN, INT16_MAX));
}
QVariant Q(const std::string& text) { return QString::fromStdString(text); }

// Brings the table to `count` rows: from the end, or new rows at the end.
void ResizeTable(MemoryRecordset& table, int count) {
  // Going from 6 rows to 4 removes two rows starting at index 2 + 2 = 4, so rows 0 to 3 keep their
  // place and values.
  if (table.RecordCount() > count) table.removeRows(count, table.RecordCount() - count);
  while (table.RecordCount() < count) table.AddNew();
}

// A working array as the rules take it: element i at position i, from index 0 up to its upper bound.
template <typename T>
std::vector<T> FromIndex0(const BoundedArray<T>& a) {
  std::vector<T> out;
  // An array that does not have exactly one dimension counts as empty.
  if (a.Rank() != 1) return out;
  // Missing elements are filled with T{} so positions do not shift: an array holding only indexes
  // 1 to 3 gives four elements, the first a default.
  for (int32_t i = 0; i <= a.Upper(); ++i) out.push_back(a.Has(i) ? a[i] : T{});
  return out;
}

}  // namespace

// Each key must stand for the same member here and in WriteChannelRow, or a read followed by a
// write would move values between columns.
std::vector<ChannelTableRow> ReadChannelRows(const MemoryRecordset& t) {
  std::vector<ChannelTableRow> rows;
  for (int i = 0; i < t.RecordCount(); ++i) {
    ChannelTableRow r;
    r.type = Text(t, i, "60001");
    r.channel = Short(t, i, "60002");
    r.name = Text(t, i, "60008");
    r.cylinder = Short(t, i, "60014");
    r.unit = Text(t, i, "60005");
    r.ignitionOffset = Single(t, i, "60003");
    r.crankOffset = Single(t, i, "60013");
    r.pistonOffset = Single(t, i, "60004");
    r.setupLabel = Text(t, i, "60108");
    r.scaleOffset = Single(t, i, "60006");
    r.scaleFactor = Single(t, i, "60007");
    r.moduleGain = Single(t, i, "60009");
    r.moduleType = Short(t, i, "60010");
    r.color = Whole(t, i, "60011");
    r.cardOffset = Single(t, i, "60012");
    rows.push_back(r);
  }
  return rows;
}

// Does not resize, so the row must exist already. ReadChannelsFromAcquisition relies on this to
// store one channel at a time, leaving the other rows alone.
void WriteChannelRow(MemoryRecordset& t, int row, const ChannelTableRow& r) {
  t.SetValue(row, "60001", Q(r.type));
  t.SetValue(row, "60002", r.channel);
  t.SetValue(row, "60008", Q(r.name));
  t.SetValue(row, "60014", r.cylinder);
  t.SetValue(row, "60005", Q(r.unit));
  t.SetValue(row, "60003", r.ignitionOffset);
  t.SetValue(row, "60013", r.crankOffset);
  t.SetValue(row, "60004", r.pistonOffset);
  t.SetValue(row, "60108", Q(r.setupLabel));
  t.SetValue(row, "60006", r.scaleOffset);
  t.SetValue(row, "60007", r.scaleFactor);
  t.SetValue(row, "60009", r.moduleGain);
  t.SetValue(row, "60010", r.moduleType);
  t.SetValue(row, "60011", r.color);
  t.SetValue(row, "60012", r.cardOffset);
}

void WriteChannelRows(MemoryRecordset& t, const std::vector<ChannelTableRow>& rows) {
  ResizeTable(t, static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) WriteChannelRow(t, static_cast<int>(i), rows[i]);
}

std::vector<GeometryGridRow> ReadGeometryRows(const MemoryRecordset& t) {
  std::vector<GeometryGridRow> rows;
  for (int i = 0; i < t.RecordCount(); ++i) {
    // Filled by position, so the order of keys must follow the members of GeometryGridRow; two
    // swapped floats would still compile.
    rows.push_back({Text(t, i, "61042"), Single(t, i, "10508"), Single(t, i, "10502"), Single(t, i, "10503"),
                    Single(t, i, "10504"), Single(t, i, "10505"), Single(t, i, "61041")});
  }
  return rows;
}

void WriteGeometryRows(MemoryRecordset& t, const std::vector<GeometryGridRow>& rows) {
  ResizeTable(t, static_cast<int>(rows.size()));
  for (size_t k = 0; k < rows.size(); ++k) {
    const int i = static_cast<int>(k);
    const GeometryGridRow& r = rows[k];
    t.SetValue(i, "61042", Q(r.label));
    t.SetValue(i, "10508", r.bore);
    t.SetValue(i, "10502", r.stroke);
    t.SetValue(i, "10503", r.conRod);
    t.SetValue(i, "10504", r.column4);
    t.SetValue(i, "10505", r.exponent);
    t.SetValue(i, "61041", r.rodDiameter);
  }
}

std::vector<AcquisitionRow> ReadAcquisitionRows(const MemoryRecordset& t) {
  std::vector<AcquisitionRow> rows;
  for (int i = 0; i < t.RecordCount(); ++i) rows.push_back({Text(t, i, "61064"), Short(t, i, "61066")});
  return rows;
}

void WriteAcquisitionRows(MemoryRecordset& t, const std::vector<AcquisitionRow>& rows) {
  ResizeTable(t, static_cast<int>(rows.size()));
  for (size_t k = 0; k < rows.size(); ++k) {
    t.SetValue(static_cast<int>(k), "61064", Q(rows[k].name));
    t.SetValue(static_cast<int>(k), "61066", rows[k].type);
  }
}

std::vector<InjectionRow> ReadInjectionRows(const MemoryRecordset& t) {
  std::vector<InjectionRow> rows;
  for (int i = 0; i < t.RecordCount(); ++i) {
    // Also filled by position: channel, use, limit. The first two are both 16-bit, so the compiler
    // would not notice a swap.
    rows.push_back({Short(t, i, "60015"), Short(t, i, "60016"), Single(t, i, "60017")});
  }
  return rows;
}

void WriteInjectionRows(MemoryRecordset& t, const std::vector<InjectionRow>& rows) {
  ResizeTable(t, static_cast<int>(rows.size()));
  for (size_t k = 0; k < rows.size(); ++k) {
    t.SetValue(static_cast<int>(k), "60015", rows[k].channel);
    t.SetValue(static_cast<int>(k), "60016", rows[k].use);
    t.SetValue(static_cast<int>(k), "60017", rows[k].limit);
  }
}

// The initializer follows the member order of ChannelProperties, with the scale factor before the
// scale offset. The casts are explicit because braces reject implicit narrowing, and a module type
// beyond 16 bits is clamped to the nearest limit.
ChannelProperties PropertiesOf(const ChannelSetupValues& v) {
  return {v.name,
          v.unit,
          v.colour,
          static_cast<float>(v.scaleFactor),
          static_cast<float>(v.scaleOffset),
          static_cast<float>(v.moduleGain),
          static_cast<int16_t>(std::clamp<int32_t>(v.moduleType, INT16_MIN, INT16_MAX)),
          static_cast<float>(v.cardOffset)};
}

// Hands out copies in the member order of GeometryWork. Resizing or editing them leaves the dialog
// state as it was until KeepGeometryWork stores them.
GeometryWork GeometryWorkOf(const ParamDialogState& s) {
  const MotorGeometryRecord& g = s.GeoWork;
  return {FromIndex0(g.ConRodLength), FromIndex0(g.Stroke),           FromIndex0(g.Bore),
          FromIndex0(g.PolytropicExponent), FromIndex0(g.CompressionRatio), FromIndex0(g.PistonRodDiameter),
          s.GeoClearance};
}

// Replaces each array as a whole, so lengths changed by ResizeGeometryWork reach the state too.
// UpdateChannelRows must call this before UpdateGeometryRows, which starts again from the stored
// arrays.
void KeepGeometryWork(ParamDialogState& s, const GeometryWork& w) {
  MotorGeometryRecord& g = s.GeoWork;
  g.ConRodLength = BoundedArray<float>::FromValues(w.conRod);
  g.Stroke = BoundedArray<float>::FromValues(w.stroke);
  g.Bore = BoundedArray<float>::FromValues(w.bore);
  g.PolytropicExponent = BoundedArray<float>::FromValues(w.exponent);
  g.CompressionRatio = BoundedArray<float>::FromValues(w.compression);
  g.PistonRodDiameter = BoundedArray<float>::FromValues(w.rodDiameter);
  s.GeoClearance = w.clearance;
}

AcquisitionWork AcquisitionWorkOf(const ParamDialogState& s) {
  const AcquisitionChannelsRecord& a = s.AcqWork;
  // Filled by position: names, types, then ChannelInfo as the texts that KeepAcquisitionWork
  // writes back.
  return {FromIndex0(a.ChannelName), FromIndex0(a.ChannelType), FromIndex0(a.ChannelInfo)};
}

void KeepAcquisitionWork(ParamDialogState& s, const AcquisitionWork& w) {
  AcquisitionChannelsRecord& a = s.AcqWork;
  a.ChannelName = BoundedArray<std::string>::FromValues(w.names);
  a.ChannelType = BoundedArray<int16_t>::FromValues(w.types);
  a.ChannelInfo = BoundedArray<std::string>::FromValues(w.texts);
}

int CountOf(std::string_view text) {
  // Clamping comes before the conversion to int, so a typed 100000 becomes 32767. Negative values
  // pass through, and callers such as UpdateChannelRows deal with them.
  const double value = std::clamp<double>(LeadingValue(text), INT16_MIN, INT16_MAX);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(RoundHalfEven(value));
}

// Remembers the flag's earlier value because guards nest: UpdateChannelRows holds one while
// UpdateSOIRows takes another. If the inner one simply cleared the flag, the outer rebuild would
// go on unmarked and UpdateChannelRows or UpdateAcqRows could be entered again in the middle of
// it.
RowBuilding::RowBuilding() : entry_(ParamDialog().UpdatingRows) { ParamDialog().UpdatingRows = true; }
RowBuilding::~RowBuilding() { ParamDialog().UpdatingRows = entry_; }

bool RunDialogProcedure(std::string_view procedure, const std::function<void()>& body) {
  // True only when the step ended as Done. Since Retry can run the body again, a body should read
  // its tables afresh at its start, as the row builders do.
  return GuardedStep("frmParameter " + std::string(procedure), body) == StepResult::Done;
}

}  // namespace ignova
