// The rows and columns of a result-table window, laid out while the windows are built: one row per channel
// element of the record, one value column per statistic the record asks for, the row labels and tags, and
// the geometry pass that fits the window to its table or restores the record's geometry.
#pragma once

#include "display/table_window.h"
#include "params/layout_records.h"

#include <cstdint>
#include <string>

namespace ignova {

// Adds row k of the record's Channels to the window: label, tag, unit label and one cell per shown column;
// sets the window's Columns, Rows and size, and renews its value history. A step that fails is skipped.
void AddTableRow(TableWindow& window, const DisplayLayout& record, int32_t k);

// After all rows: with `fitTables` the window is fitted to its table (at most 7200 twips of rows) and the
// record takes the window's geometry; otherwise the window takes the record's. Then the scroll bars.
void ArrangeTable(TableWindow& window, DisplayLayout& record, bool fitTables);

// The caption of a row of `kind` on channel `channel` (1-based), without its unit.
std::string TableRowCaption(int16_t kind, int16_t channel);

}  // namespace ignova
