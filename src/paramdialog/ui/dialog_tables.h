// The four in-memory tables of the parameter dialog and the set-up of the grids that show them. The
// tables belong to the dialog state and live as long as the program: their fields are defined once, at
// the first opening, and later openings find them (and the last opening's rows) in place. The grids
// belong to the window and are set up anew at every opening.
#pragma once

#include "shell/ui/data_grid.h"
#include "shell/ui/memory_recordset.h"

#include <memory>

namespace ignova {

struct ParamDialogTables {
  std::unique_ptr<MemoryRecordset> rsChannels;     // channel table, grid DataGrid (page 3)
  std::unique_ptr<MemoryRecordset> rsGeometry;     // engine geometry, grid DataGrid1 (page 2)
  std::unique_ptr<MemoryRecordset> rsAcqChannels;  // acquisition software's channels, grid DataGrid2 (page 4)
  std::unique_ptr<MemoryRecordset> rsSOI;          // injection timing, grid DataGrid3 (page 1)
};

// The tables, each created (without fields) on first use.
ParamDialogTables& ParamTables();

// Defines the fields of each table that has none yet; a table with fields is left as it is.
void DefineDialogTables();

// Removes every row of a table.
void ClearRecordset(MemoryRecordset& recordset);

// Channel table columns shown only on request (scale offset .. card offset).
inline constexpr int kFirstAdvancedChannelColumn = 9;
inline constexpr int kLastAdvancedChannelColumn = 14;
// Geometry column whose caption turns into the clearance volume for a pump in customer mode.
inline constexpr int kCompressionColumn = 4;

// Binds the four grids to their tables and builds their columns: the channel table's advanced columns
// hidden, the compression column's caption for the engine type, the user interaction the two row tables
// do not offer switched off.
void SetUpDialogGrids(DataGrid& channels, DataGrid& geometry, DataGrid& acqChannels, DataGrid& soi,
                      bool pumpWithClearance);

// The caption of the geometry table's compression column: "Schadraum [dm³]" for a pump in customer mode.
void SetCompressionCaption(DataGrid& geometry, bool pumpWithClearance);

// Shows the six advanced channel columns when the first of them is hidden, hides all six otherwise.
void ToggleAdvancedChannelColumns(DataGrid& channels);

}  // namespace ignova
