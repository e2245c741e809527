// The value table of one cycle in one pass: the columns of the chosen channel-list entries with their
// names and units, read from the cycle buffer.
#pragma once

#include "export/export_run.h"

#include <cstdint>

namespace ignova {

// Fills run.table for record `cycle` of the cycle buffer and the run's pass; run.table.started tells
// whether any entry belongs to the pass. A source the record does not hold (an array missing or not an
// array, a row, sample or element beyond it) raises Error 9 or 13.
void BuildValueTable(ExportRun& run, int32_t cycle);

// Name and unit of an entry's column (the run's pass decides nothing here).
std::string ColumnName(const ExportEntry& entry);
std::string ColumnUnit(const ExportEntry& entry);

}  // namespace ignova
