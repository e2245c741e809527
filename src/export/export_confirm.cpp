/*
 * Carries out the OK of the settings dialog in its export modes, and the export that runs without
 * a window. ConfirmExport picks the mode from LayoutIndex, asks for a file and hands over to
 * ExportWithDialogSettings, which puts the dialog's options into the global settings, runs the
 * export and then either stores them as the default or restores the old ones. RunAutoExport fills
 * a form of its own and exports with the options already in force. Both routes end in
 * ImpEx().ExportData.
 */
#include "export/export_confirm.h"

#include "display/layout_registry.h"
#include "export/impex.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "params/stored_text.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/settings_write_failures.h"
#include "shell/texts.h"

#include <algorithm>
#include <optional>

namespace ignova {

namespace {

constexpr const char* kSource = "frmGraphSettings cmdOK_Click";
// LayoutIndex values that mark the two export modes; ConfirmExport accepts any other layout
// without exporting.
constexpr int16_t kExportIndex = -1;
constexpr int16_t kDefaultExportIndex = -2;

// The options and cycle range an export for one run overrides and puts back afterwards.
struct ExportOverrides {
  bool headerExport = false;
  bool cycleByCycle = false;
  bool averageOnly = false;
  Variant rangeMode, firstCycle, lastCycle;

  // The order of the values must match the order of the members, since they are filled by
  // position.
  static ExportOverrides Current() {
    const ProgramSettings& s = Settings();
    const DisplayLayout& e = ExportLayout();
    return {s.HeaderExport, s.ExportCycleByCycle, s.ExportAverageOnly, e.ExportRangeMode, e.ExportFirstCycle,
            e.ExportLastCycle};
  }
  // Must put back each value that Current reads; a setting added to one belongs in the other too.
  void Restore() const {
    ProgramSettings& s = Settings();
    s.HeaderExport = headerExport;
    s.ExportCycleByCycle = cycleByCycle;
    s.ExportAverageOnly = averageOnly;
    DisplayLayout& e = ExportLayout();
    e.ExportRangeMode = rangeMode;
    e.ExportFirstCycle = firstCycle;
    e.ExportLastCycle = lastCycle;
  }
};

std::vector<int32_t> ChosenKeys(const GraphSettingsForm& f) {
  std::vector<int32_t> keys;
  for (const FormListLine& l : f.chosen.lines) keys.push_back(l.key);
  return keys;
}

// The header's export folder wins while it exists; otherwise the folder from the program settings
// is used.
std::filesystem::path ExportFolder() {
  const std::filesystem::path headerFolder = StoredPath(GlobalHeader().BaseExportPath);
  return IsFolder(headerFolder) ? headerFolder : Settings().ExportPath;
}

std::optional<std::filesystem::path> ChooseExportFile(const GraphSettingsForm& f) {
  FileDialogRequest request;
  request.save = true;
  request.folder = ExportFolder();
  request.fileName = Program().CurrentFileTitle;
  request.filter = ExportFileFilter(f.cboExport);
  // The default extension is what follows the last "*." of the filter: "Ignova Text-Export|*.txt"
  // gives "txt".
  const size_t star = request.filter.rfind("*.");
  if (star != std::string::npos) request.defaultExtension = request.filter.substr(star + 2);
  return UI().ChooseFile(request);
}

int16_t ChosenGraphType(const GraphSettingsForm& f) {
  // An index outside 0 to 4, such as -1 for no selection, raises an error instead of reading past
  // the table.
  if (f.typeIndex < 0 || f.typeIndex > 4) ThrowSubscriptOutOfRange();
  return f.IndexToType[static_cast<size_t>(f.typeIndex)];
}

// The user asked for these defaults: a file that cannot take them is named in a box.
void WriteExportOptions(const GraphSettingsForm& f) {
  SettingsWriteOccasion occasion(SettingsWriteTelling::MessageBox);
  WriteIniValues(Program().ProgIni, {{"Settings", "HeaderExport", f.chkHeaderExport > 0 ? "1" : "0"},
                                     {"Settings", "ExportCycleByCylce", f.chkXaxe_ExportType > 0 ? "1" : "0"},
                                     {"Settings", "ExportAverageOnly", f.chkExportAverageOnly > 0 ? "1" : "0"}});
}

// Export steps after the file choice. The dialog's options hold for this run; without "make this the
// default export" everything it changed is put back, also when the export fails.
void ExportWithDialogSettings(GraphSettingsForm& f, const std::filesystem::path& target) {
  // The copy has to be taken before the first assignment below, or Restore would put the dialog's
  // values back.
  const ExportOverrides remembered = ExportOverrides::Current();
  const bool makeDefault = f.chkMakeDefaultExport != 0;
  try {
    // The graph type is checked first, so a bad selection throws before any setting has changed.
    const int16_t graphType = ChosenGraphType(f);
    ProgramSettings& s = Settings();
    s.HeaderExport = f.chkHeaderExport > 0;
    s.ExportCycleByCycle = f.chkXaxe_ExportType > 0;
    s.ExportAverageOnly = f.chkExportAverageOnly > 0;
    StoreExportCycles(f);
    // Runs after StoreExportCycles, so the cycle range chosen in the dialog is already in place.
    UpdateWindowRange();
    std::string fileName = target.string();
    const ExportOutcome outcome =
        ImpEx().ExportData(static_cast<int16_t>(f.cboExport), graphType, fileName, f.txtBezeichnung, ChosenKeys(f));
    if (outcome == ExportOutcome::NothingToExport) MsgBox(GetText(7004));
    // The default is stored whatever the outcome, so also when there was nothing to export. The
    // return skips the restore, and the options stay in force.
    if (makeDefault) {
      SaveLayout(f, true);
      WriteExportOptions(f);
      return;
    }
  } catch (...) {
    if (!makeDefault) remembered.Restore();
    throw;
  }
  remembered.Restore();
}

}  // namespace

std::string ExportFileFilter(int32_t format) {
  switch (format) {
    case 0: return "Ignova Text-Export|*.txt";
    case 1: return "Ignova ASCII(Concerto)-Export|*.asc";
    case 2: return "Ignova Diadem-Export|*.dat";
    case 3: return "Ignova Flexpro-Export|*.fpd";
    case 4: return "Ignova Excel-Export|*.xlsx";
    default: return "Ignova ASCII-Export|*.asc";
  }
}

bool ConfirmExport(GraphSettingsForm& f, const std::function<void()>& hideDialog) {
  if (f.chosen.lines.empty()) {
    MsgBox(GetText(500), MsgButtons::Ok, MsgIcon::Information);
    return false;
  }
  // Each turn starts from the beginning: after a retry the user is asked for the file again, and
  // the previous choice is not reused.
  for (;;) {
    try {
      // The default export is just stored; the dialog closes if SaveLayout succeeds.
      if (f.LayoutIndex == kDefaultExportIndex) return SaveLayout(f, true);
      if (f.LayoutIndex != kExportIndex) return true;
      // A cancelled file choice leaves the dialog open with nothing changed.
      const std::optional<std::filesystem::path> target = ChooseExportFile(f);
      if (!target) return false;
      if (hideDialog) hideDialog();
      ExportWithDialogSettings(f, *target);
      return true;
    } catch (const std::exception& e) {
      // Any answer but Retry leaves the dialog open. The settings have been restored by then,
      // unless they were to become the default.
      if (HandleError(kSource, e) != MsgRetry) return false;
    }
  }
}

AutoExportReport RunAutoExport(const std::filesystem::path& path) {
  GraphSettingsForm f;
  InitGraphSettings(f, -3, kSettingsExport, false);
  if (f.chosen.lines.empty()) return {AutoExportStatus::NoChannels, {}};
  std::string fileName = path.string();
  // No options are overridden here, so nothing needs restoring afterwards. A negative typeIndex
  // counts as 0, where the dialog route would raise an error.
  const ExportOutcome outcome = ImpEx().ExportData(static_cast<int16_t>(f.cboExport),
                                                   static_cast<int16_t>(std::max(f.typeIndex, 0)), fileName,
                                                   f.txtBezeichnung, ChosenKeys(f));
  // Only a written export reports a file name; the other results return an empty one.
  switch (outcome) {
    case ExportOutcome::Written: return {AutoExportStatus::Written, fileName};
    case ExportOutcome::NothingToExport: return {AutoExportStatus::NothingToExport, {}};
    default: return {AutoExportStatus::Failed, {}};
  }
}

}  // namespace ignova
