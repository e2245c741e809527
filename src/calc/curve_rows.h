// Rows of the (row, sample) tables of a cycle record, read into and written from contiguous curves.
//
// The record tables keep the first index fastest (the layout their files use), so one row's samples
// lie a whole column apart; the calculations work on contiguous copies and write their rows back.
#pragma once

#include "params/bounded_array.h"
#include "params/variant.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

// Samples 0..Count(1)-1 of row `row` of a two-dimensional table into `out` (resized). A table that is
// not two-dimensional or a row outside it raises Error 9.
void ReadTableRow(const BoundedArray<double>& table, int32_t row, std::vector<double>& out);

// Writes `curve` into row `row`, sample i to column i. A row outside the table, or a curve longer than
// the table's rows (a table sized with its stage switched off holds one sample per row), raises Error 9
// before anything is written.
void WriteTableRow(BoundedArray<double>& table, int32_t row, std::span<const double> curve);

// The table held by a variant field (QHCurves, IHCurves); a field holding no table of doubles raises
// Error 13 (type mismatch).
BoundedArray<double>& VariantTable(Variant& field);

}  // namespace ignova
