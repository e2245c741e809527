#include "calc/curve_rows.h"

#include "shell/errors.h"

#include <algorithm>

namespace ignova {

namespace {

void CheckRow(const BoundedArray<double>& table, int32_t row) {
  if (table.Rank() != 2 || row < table.Lower(0) || row > table.Upper(0)) ThrowSubscriptOutOfRange();
}

void CheckFits(const BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  CheckRow(table, row);
  if (curve.size() > static_cast<size_t>(table.Count(1))) ThrowSubscriptOutOfRange();
}

}  // namespace

void CheckRowFits(const BoundedArray<double>& table, int32_t row, size_t samples) {
  CheckRow(table, row);
  if (samples > static_cast<size_t>(table.Count(1))) ThrowSubscriptOutOfRange();
}

void ReadTableRow(const BoundedArray<double>& table, int32_t row, std::vector<double>& out) {
  CheckRow(table, row);
  const size_t rows = static_cast<size_t>(table.Count(0));
  const size_t samples = static_cast<size_t>(table.Count(1));
  const double* src = table.data() + (row - table.Lower(0));
  out.resize(samples);
  for (size_t i = 0; i < samples; ++i) out[i] = src[i * rows];
}

void ReadTableRows(const BoundedArray<double>& table, std::vector<std::vector<double>>& rows) {
  if (table.Rank() != 2) ThrowSubscriptOutOfRange();
  const size_t count = static_cast<size_t>(table.Count(0));
  const size_t samples = static_cast<size_t>(table.Count(1));
  rows.resize(count);
  for (std::vector<double>& r : rows) r.resize(samples);
  const double* src = table.data();
  for (size_t i = 0; i < samples; ++i) {
    for (size_t r = 0; r < count; ++r) rows[r][i] = *src++;
  }
}

void WriteTableRow(BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  CheckFits(table, row, curve);
  const size_t rows = static_cast<size_t>(table.Count(0));
  double* dst = table.data() + (row - table.Lower(0));
  for (size_t i = 0; i < curve.size(); ++i) dst[i * rows] = curve[i];
}

BoundedArray<double>& VariantTable(Variant& field) {
  BoundedArray<double>* table = field.ArrayIf<double>();
  if (table == nullptr) throw Error(err::kTypeMismatch, "Type mismatch: the curve table holds no numbers");
  return *table;
}

std::vector<double>& RowWriter::BufferFor(BoundedArray<double>& table, int32_t row) {
  // A row written twice before the flush keeps its latest curve.
  for (const Pending& p : pending_) {
    if (p.table == &table && p.row == row) return buffers_[p.buffer];
  }
  if (buffersUsed_ == buffers_.size()) buffers_.emplace_back();
  pending_.push_back({&table, row, buffersUsed_});
  return buffers_[buffersUsed_++];
}

void RowWriter::Write(BoundedArray<double>& table, int32_t row, std::span<const double> curve) {
  if (!deferred_) {
    WriteTableRow(table, row, curve);
    return;
  }
  CheckFits(table, row, curve);
  BufferFor(table, row).assign(curve.begin(), curve.end());
}

void RowWriter::WriteOwned(BoundedArray<double>& table, int32_t row, std::vector<double>& curve) {
  if (!deferred_) {
    WriteTableRow(table, row, curve);
    return;
  }
  CheckFits(table, row, curve);
  BufferFor(table, row).swap(curve);
}

void RowWriter::WriteRows(size_t first, size_t past) {
  std::sort(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.begin() + static_cast<std::ptrdiff_t>(past),
            [](const Pending& a, const Pending& b) { return a.row < b.row; });
  BoundedArray<double>& table = *pending_[first].table;
  const size_t rows = static_cast<size_t>(table.Count(0));
  const size_t samples = buffers_[pending_[first].buffer].size();
  bool whole = past - first == rows;
  for (size_t k = first; k < past && whole; ++k) whole = buffers_[pending_[k].buffer].size() == samples;
  if (!whole) {
    for (size_t k = first; k < past; ++k) WriteTableRow(table, pending_[k].row, buffers_[pending_[k].buffer]);
    return;
  }
  // Every row of the table, all of the same length: one sequential pass.
  double* dst = table.data();
  for (size_t i = 0; i < samples; ++i) {
    for (size_t k = first; k < past; ++k) *dst++ = buffers_[pending_[k].buffer][i];
  }
}

void RowWriter::Flush() {
  while (!pending_.empty()) FlushTable(*pending_.front().table);
  buffersUsed_ = 0;
}

void RowWriter::FlushTable(const BoundedArray<double>& table) {
  // The table's rows to the front, the others after them in their order.
  const auto mid = std::stable_partition(pending_.begin(), pending_.end(),
                                         [&table](const Pending& p) { return p.table == &table; });
  const auto count = static_cast<size_t>(mid - pending_.begin());
  if (count == 0) return;
  WriteRows(0, count);
  pending_.erase(pending_.begin(), mid);
  if (pending_.empty()) buffersUsed_ = 0;
}

RowWriter& ImmediateRows() {
  static RowWriter writer;
  return writer;
}

}  // namespace ignova
