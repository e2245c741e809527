/*
 * Hands a cycle's channel curves to its calculation by swapping buffers when the offer matches the
 * table, and by reading the table back otherwise.
 */
#include "calc/fresh_curves.h"

#include "calc/curve_rows.h"

namespace ignova {

bool FreshCurvesFit(const FreshCurves& fresh, const BoundedArray<double>& table, int32_t channels) {
  if (fresh.table != &table || table.Rank() != 2 || table.Lower(0) != 0) return false;
  // The sign is tested first, since a negative count cast to size_t would turn into a huge one.
  if (channels <= 0 || fresh.rows.size() != static_cast<size_t>(channels) || channels > table.Count(0)) return false;
  const auto samples = static_cast<size_t>(table.Count(1));
  for (const std::vector<double>* row : fresh.rows) {
    if (row == nullptr || row->size() != samples) return false;
  }
  return true;
}

void TakeOrReadCurves(const BoundedArray<double>& table, const FreshCurves& fresh, int32_t channels,
                      std::vector<std::vector<double>>& rows) {
  if (!FreshCurvesFit(fresh, table, channels)) {
    ReadTableRows(table, rows);
    return;
  }
  // Sized to the whole table before the swaps index it: with 2 channels and 3 table rows, rows 0
  // and 1 are swapped in and row 2 is cleared.
  rows.resize(static_cast<size_t>(table.Count(0)));
  for (size_t r = 0; r < fresh.rows.size(); ++r) rows[r].swap(*fresh.rows[r]);
  // Nothing reads them; empty rather than holding an older cycle's values.
  for (size_t r = fresh.rows.size(); r < rows.size(); ++r) rows[r].clear();
}

}  // namespace ignova
