/*
 * Builds one cycle's columns for the current pass: pass 0 takes the curve kinds, any other pass
 * the kinds with one value per cycle. BuildValueTable walks the run's entries and, at the first
 * that fits the pass, has StartTable lay down column 0, the angle axis or the cycle number. Each
 * fitting entry then adds a name, a unit and either a curve as long as that axis or a single
 * float. The table lives in the run, so its buffers carry over between cycles.
 */
#include "export/value_table.h"

#include "calc/curve_rows.h"
#include "calc/result_kinds.h"
#include "calc/result_values.h"
#include "export/export_text.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>

namespace ignova {
namespace {

constexpr char kTab = '\t';
// A per-cycle kind without any quantity.
constexpr float kNoQuantity = -999999.0F;

std::string ResultName(int16_t kind) {
  const auto& names = MessParameter().ResultNames;
  return names.Has(kind) ? names[kind] : std::string();
}

bool IsCurveKind(int16_t kind) { return kind < 10; }

// The table a curve kind reads in the record, or nullptr for a kind without curve (a column of 0).
BoundedArray<double>* CurveTable(CycleRecord& rec, int16_t kind) {
  // Kinds 0, 7 and 9 share one table. Kind 6 takes its table from VolumeTables(), not from the
  // record.
  switch (kind) {
    case 0:
    case 7:
    case 9: return &rec.Curves;
    case 1: return &rec.DerivativeCurves;
    case 2: return &VariantTable(rec.IHCurves);
    case 3: return &VariantTable(rec.QHCurves);
    case 4: return &rec.LowPassCurves;
    case 5: return &rec.HighPassCurves;
    case 6: return &VolumeTables().VolumeTable;
    default: return nullptr;
  }
}

// The entry's curve over the `rows` samples of the angle axis into `column`.
void ReadCurve(CycleRecord& rec, const ExportEntry& e, size_t rows, std::vector<double>& column) {
  BoundedArray<double>* table = CurveTable(rec, e.kind);
  if (table == nullptr) {
    column.assign(rows, 0.0);
    return;
  }
  // The speed curve is the row after every channel, whatever channel the entry carries.
  const int32_t row = e.kind == 7 ? table->Upper(0) : e.channel - 1;
  ReadTableRow(*table, row, column);
  // A row shorter than the angle axis raises an error and a longer one is cut, so all curve
  // columns end up equally long.
  if (column.size() < rows) ThrowSubscriptOutOfRange();
  column.resize(rows);
}

float AcquisitionValue(const CycleRecord& rec, int16_t kind) {
  // Kind 51 is element 0, kind 74 element 23.
  const int32_t index = kind - 51;
  const Variant& values = rec.AQChannelValues;
  if (const auto* f = values.ArrayIf<float>()) return (*f)[index];
  if (const auto* d = values.ArrayIf<double>()) return static_cast<float>((*d)[index]);
  if (const auto* v = values.ArrayIf<Variant>()) {
    const Variant& x = (*v)[index];
    return x.IsEmpty() || x.IsNull() ? 0.0F : x.ToFloat();
  }
  throw Error(err::kTypeMismatch, "Type mismatch");
}

float PerCycleValue(const CycleRecord& rec, const ExportEntry& e, int32_t cycle) {
  if (e.kind >= 51 && e.kind <= 74) return AcquisitionValue(rec, e.kind);
  if (e.kind >= 88) return kNoQuantity;
  // Channels count from 1 in the entry but from 0 here. A missing result becomes 0, unlike kinds
  // from 88 up, which get the marker value.
  const Variant v = GetResultValue(static_cast<double>(e.kind), e.channel - 1, cycle);
  if (v.IsEmpty() || v.IsNull()) return 0.0F;
  return v.ToFloat();
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += kTab;
    out += parts[i];
  }
  return out;
}

// Must run before the first ReadCurve of a cycle, which takes its sample count from curves[0].
// Names and units shrink back to one element, while further curve buffers stay allocated.
void StartTable(ExportRun& run, int32_t cycle, ValueTable& t) {
  t.started = true;
  if (run.pass == 0) {
    const auto& axis = VolumeTables().AngleAxis.values();
    if (t.curves.empty()) t.curves.resize(1);
    t.curves[0].assign(axis.begin(), axis.end());
    t.names.assign(1, GetText(5004));
    t.units.assign(1, GetText(45));
  } else {
    // Record 0 shows as cycle 1; an average-only run shows 0 instead.
    t.values.assign(1, run.averageOnly ? 0.0F : static_cast<float>(cycle + 1));
    t.names.assign(1, GetText(5031));
    t.units.assign(1, run.averageOnly ? GetText(60046) : std::string());
  }
}

}  // namespace

// Item data 480312 gives kind 48 and channel 3; the last two digits are ignored. Negative data
// gives kind -1, which BuildValueTable skips.
ExportEntry DecodeEntry(int32_t itemData) {
  if (itemData < 0) return {-1, 0};
  ExportEntry e{static_cast<int16_t>(itemData / 10000 % 100), static_cast<int16_t>(itemData / 100 % 100)};
  if (e.kind == 7) e.channel = 1;
  return e;
}

std::string ColumnName(const ExportEntry& e) {
  const int16_t kind = e.kind;
  if (kind == 7) return ResultName(7);
  if (kind == 9 || kind == 30) return MotorData().ChannelName[e.channel - 1];
  if (kind == 48 || kind == 49) return ResultName(kind) + SingleToText(BerechnungsParameter().SoiChannel[e.channel - 1]);
  if (kind >= 51 && kind <= 74) {
    const double channels = MotorGeometry().AQChannelCount.NumberOr(0);
    const auto& aq = AcquisitionChannels().ChannelName;
    // With 4 acquisition channels, kinds 51 to 54 take the channel's own name if there is one;
    // kind 55 falls back to the result name.
    if (kind <= 50 + channels && aq.Has(kind - 50)) return aq[kind - 50];
    return ResultName(kind);
  }
  const bool labelled = kind < 40 || kind == 47 || kind == 50 || kind == 75 || kind == 76 || kind == 77 ||
                        kind == 80 || kind == 81;
  return labelled ? ResultName(kind) + CylinderLabel(e.channel) : ResultName(kind);
}

std::string ColumnUnit(const ExportEntry& e) {
  switch (e.kind) {
    case 0: case 9: case 10: case 12: case 30: case 33: case 34: case 35:
      return MotorData().Unit[e.channel - 1];
    default:
      return GetResultUnit(e.kind);
  }
}

void BuildValueTable(ExportRun& run, int32_t cycle) {
  ValueTable& t = run.table;
  t.pass = run.pass;
  t.started = false;
  CycleRecord& rec = Cycles().at(static_cast<size_t>(cycle));
  size_t used = 0;  // columns in use after column 0; the buffers of earlier cycles are reused
  for (const ExportEntry& e : run.entries) {
    if (e.kind < 0 || IsCurveKind(e.kind) != (run.pass == 0)) continue;
    if (!t.started) StartTable(run, cycle, t);
    ++used;
    t.names.resize(used + 1);
    t.units.resize(used + 1);
    t.names[used] = ColumnName(e);
    t.units[used] = ColumnUnit(e);
    if (run.pass == 0) {
      if (t.curves.size() < used + 1) t.curves.resize(used + 1);
      ReadCurve(rec, e, t.curves[0].size(), t.curves[used]);
    } else {
      t.values.resize(used + 1);
      t.values[used] = PerCycleValue(rec, e, cycle);
    }
  }
  // Without a fitting entry the previous cycle's columns and lines are still in the table, so
  // callers must check started first.
  if (!t.started) return;
  // Drops curves left from a cycle that had more columns; values needs no such cut, as it regrows
  // from one element.
  if (run.pass == 0) t.curves.resize(used + 1);
  t.NamesLine = Join(t.names);
  t.UnitsLine = Join(t.units);
}

}  // namespace ignova
