// Rebuilds of the channel, geometry and acquisition tables when a count that shapes them was applied, and
// the read of the channel properties from the acquisition side. Each builder runs under the central
// handler and leaves UpdatingRows as it found it, so a failure never leaves the tables dead.
#include "paramdialog/dialog_hooks.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/side_tables.h"
#include "paramdialog/ui/dialog_table_rows.h"
#include "paramdialog/ui/dialog_tables.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "shell/errors.h"
#include "shell/program_settings.h"
#include "shell/shell_hooks.h"
#include "shell/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace ignova {
namespace {

int CylinderRows(const std::vector<ChannelTableRow>& rows) {
  const std::string cylinder = GetText(52);
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const ChannelTableRow& r) { return r.type == cylinder; }));
}

}  // namespace

std::string ParameterDialog::FieldText(const char* name) const {
  const QLineEdit* field = Control<QLineEdit>(name);
  return field != nullptr ? field->text().toStdString() : std::string();
}

void ParameterDialog::SetFieldText(const char* name, const std::string& text) {
  if (QLineEdit* field = Control<QLineEdit>(name)) field->setText(QString::fromStdString(text));
}

ChannelCounts ParameterDialog::FieldCounts() const {
  return {CountOf(FieldText("txtZylinderAnzahl")), CountOf(FieldText(kAdditionalChannelsField))};
}

int ParameterDialog::ListIndex(const char* name) const {
  const QComboBox* list = Control<QComboBox>(name);
  return list != nullptr ? list->currentIndex() : -1;
}

bool ParameterDialog::Ticked(const char* name) const {
  const QCheckBox* box = Control<QCheckBox>(name);
  return box != nullptr && box->checkState() != Qt::Unchecked;
}

// Brings the channel rows to the cylinder and additional-channel counts within the hardware's channels;
// the geometry working arrays, the geometry, reference-cylinder, injection and zero-correction lists
// follow, and every row takes the acquisition side's properties of its channel.
void ParameterDialog::UpdateChannelRows() {
  ParamDialogState& s = ParamDialog();
  if (!s.DialogReady || s.UpdatingRows) return;
  const RowBuilding building;
  RunDialogProcedure("UpdateChannelRows", [&] {
    ChannelCounts typed = FieldCounts();
    if (typed.cylinders <= 0) SetFieldText("txtZylinderAnzahl", "1");
    // A pasted negative count would leave fewer rows than cylinders and reach the stored set.
    if (typed.additional < 0) {
      typed.additional = 0;
      SetFieldText(kAdditionalChannelsField, "0");
    }
    MemoryRecordset& table = *ParamTables().rsChannels;
    std::vector<ChannelTableRow> rows = ReadChannelRows(table);
    const int oldCylinders = CylinderRows(rows);
    const int hardware = ShellHook().hardwareChannels();
    const ChannelCounts counts = LimitChannelCounts(typed.cylinders, typed.additional, hardware);
    if (hardware < std::max(typed.cylinders, 1) + typed.additional) {
      SetFieldText("txtZylinderAnzahl", std::to_string(counts.cylinders));
      SetFieldText(kAdditionalChannelsField, std::to_string(counts.additional));
    }
    std::vector<int16_t> existing;
    for (const ChannelTableRow& r : rows) existing.push_back(r.channel);
    ResizeChannelRows(rows, counts, AssignInputChannels(existing, counts.Total(), hardware));
    WriteChannelRows(table, rows);
    GeometryWork work = GeometryWorkOf(s);
    ResizeGeometryWork(work, oldCylinders, counts.cylinders);
    KeepGeometryWork(s, work);
    UpdateGeometryRows();
    UpdateReferenceCylinderList();
    UpdateSOIRows();
    UpdateZeroCorrControls(true);
    ReadChannelsFromAcquisition();
  });
}

// Saves the grid into the working arrays (a single row into every cylinder's element) and rebuilds it
// for the engine type chosen now: one row per pump cylinder, else one row for all cylinders.
void ParameterDialog::UpdateGeometryRows() {
  RunDialogProcedure("UpdateGeometryRows", [&] {
    ParamDialogState& s = ParamDialog();
    MemoryRecordset& table = *ParamTables().rsGeometry;
    GeometryWork work = GeometryWorkOf(s);
    SaveGeometryRows(ReadGeometryRows(table), work, ClearanceMode(s.GeometryEngineType, Settings().ShowZEL));
    KeepGeometryWork(s, work);
    const int engineType = ListIndex("CboMotortyp");
    const bool clearance = ClearanceMode(engineType, Settings().ShowZEL);
    WriteGeometryRows(table, BuildGeometryRows(work, engineType, FieldCounts().cylinders, clearance));
    SetCompressionCaption(*GeometryGrid(), clearance);
  });
}

// Brings the acquisition-channel rows to their count; kept rows keep their values.
void ParameterDialog::UpdateAcqRows() {
  ParamDialogState& s = ParamDialog();
  if (!s.DialogReady || s.UpdatingRows) return;
  const RowBuilding building;
  RunDialogProcedure("UpdateAcquisitionChannelRows", [&] {
    const int count = CountOf(FieldText("txtAcquilonChNr"));
    MemoryRecordset& table = *ParamTables().rsAcqChannels;
    std::vector<AcquisitionRow> rows = ReadAcquisitionRows(table);
    AcquisitionWork work = AcquisitionWorkOf(s);
    if (count < 0) SetFieldText("txtAcquilonChNr", "0");
    ResizeAcquisitionRows(rows, work, count);
    WriteAcquisitionRows(table, rows);
    KeepAcquisitionWork(s, work);
  });
}

// Row by row: a channel that cannot be read goes to the central handler and its row keeps its values;
// Retry reads it again, Ignore goes on with the next row.
void ParameterDialog::ReadChannelsFromAcquisition() {
  ParamDialogHooks& h = ParamDialogHook();
  MemoryRecordset& table = *ParamTables().rsChannels;
  const bool link = h.aqLinkActive();
  std::vector<ChannelTableRow> rows = ReadChannelRows(table);
  const size_t count = std::min(rows.size(), static_cast<size_t>(std::max(FieldCounts().Total(), 0)));
  for (size_t i = 0; i < count; ++i) {
    const StepResult read = GuardedStep("frmParameter ReadChannelsFromAcquisition", [&] {
      ChannelSetupValues values;
      if (link) {
        if (!h.aqGetChannel(rows[i].channel, values)) return;
      } else {
        values = h.rackReadChannel(rows[i].channel);
      }
      ApplyChannelProperties(rows[i], PropertiesOf(values));
      WriteChannelRow(table, static_cast<int>(i), rows[i]);
    });
    if (read == StepResult::Leave) return;
  }
}

}  // namespace ignova
