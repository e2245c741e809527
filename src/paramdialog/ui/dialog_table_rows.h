// The dialog's tables and working arrays as the row rules take them: each table read into its rows and
// written back, the geometry and acquisition working copies as plain arrays, and the counts of the
// entry fields. The rules themselves are in channel_rows.h, side_tables.h and option_rules.h.
#pragma once

#include "acquisition/acquisition_channels.h"
#include "paramdialog/channel_rows.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/side_tables.h"
#include "shell/ui/memory_recordset.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

std::vector<ChannelTableRow> ReadChannelRows(const MemoryRecordset& table);
void WriteChannelRow(MemoryRecordset& table, int row, const ChannelTableRow& values);
// Surplus rows go from the end, missing rows are added at the end, then every row is written.
void WriteChannelRows(MemoryRecordset& table, const std::vector<ChannelTableRow>& rows);

std::vector<GeometryGridRow> ReadGeometryRows(const MemoryRecordset& table);
void WriteGeometryRows(MemoryRecordset& table, const std::vector<GeometryGridRow>& rows);

std::vector<AcquisitionRow> ReadAcquisitionRows(const MemoryRecordset& table);
void WriteAcquisitionRows(MemoryRecordset& table, const std::vector<AcquisitionRow>& rows);

std::vector<InjectionRow> ReadInjectionRows(const MemoryRecordset& table);
void WriteInjectionRows(MemoryRecordset& table, const std::vector<InjectionRow>& rows);

// A channel's properties as the acquisition software or the rack control answers them.
ChannelProperties PropertiesOf(const ChannelSetupValues& values);

// The per-cylinder geometry working arrays of the dialog state (GeoWork's first six and GeoClearance).
GeometryWork GeometryWorkOf(const ParamDialogState& state);
void KeepGeometryWork(ParamDialogState& state, const GeometryWork& work);

// The acquisition-channel working copy (AcqWork's names, types and texts, index = row number).
AcquisitionWork AcquisitionWorkOf(const ParamDialogState& state);
void KeepAcquisitionWork(ParamDialogState& state, const AcquisitionWork& work);

// A count field's value: its leading number ("." as the decimal point), to the nearest whole number.
int CountOf(std::string_view text);

// Sets UpdatingRows while a row builder runs and gives it back its value on entry on every way out.
class RowBuilding {
 public:
  RowBuilding();
  ~RowBuilding();
  RowBuilding(const RowBuilding&) = delete;
  RowBuilding& operator=(const RowBuilding&) = delete;

 private:
  bool entry_;
};

// Runs a procedure of the dialog under the central handler with the source "frmParameter " and its
// name: Retry runs it again, anything else leaves it. False when it was left on a failure.
bool RunDialogProcedure(std::string_view procedure, const std::function<void()>& body);

}  // namespace ignova
