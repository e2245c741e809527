#include "calc/curve_rows.h"

#include "shell/errors.h"

namespace ignova {

namespace {

void CheckRow(const BoundedArray<double>& table, int32_t row) {
  if (table.Rank() != 2 || row < table.Lower(0) || row > table.Upper(0)) ThrowSubscriptOutOfRange();
}

}  // namespace

void ReadTableRow(const BoundedArray<double>& table, int32_t row, std::vector<double>& out) {
  CheckRow(table, row);
  const size_t rows = static_cast<size_t>(table.Count(0));
  const size_t samples = static_cast<size_t>(table.Count(1));
  const double* src = table.data() + (row - table.Lower(0));
  out.resize(samples);
  for (size_t i = 0; i < samples; ++i) out[i] = src[i * rows];
}

void WriteTableRow(BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  CheckRow(table, row);
  const size_t rows = static_cast<size_t>(table.Count(0));
  if (curve.size() > static_cast<size_t>(table.Count(1))) ThrowSubscriptOutOfRange();
  double* dst = table.data() + (row - table.Lower(0));
  for (size_t i = 0; i < curve.size(); ++i) dst[i * rows] = curve[i];
}

BoundedArray<double>& VariantTable(Variant& field) {
  BoundedArray<double>* table = field.ArrayIf<double>();
  if (table == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: the curve table holds no numbers");
  return *table;
}

}  // namespace ignova
