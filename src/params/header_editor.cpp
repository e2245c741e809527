/*
 * Turns the program-wide header into editable state, turns that state back into the header, and
 * decides how measured data are then saved. BuildHeaderEditor and ReadBackHeaderEditor are
 * counterparts: what the first substitutes for display, the second either undoes or stores. A
 * confirmation reads back first and then chooses the save from the updated header.
 * EditGlobalHeader can run this whole path without a window, while SaveBesideOpenHeaderEditor
 * works from the stored header and skips the reading back.
 */
#include "params/header_editor.h"

#include "params/file_records.h"
#include "params/hooks.h"
#include "params/save_data.h"
#include "params/stored_text.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ignova {
namespace {

// Replaces an out-of-range value by the fallback rather than the nearest limit, so an entry width
// of 9500 opens as 8400, not 9000.
int InRangeOr(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

// Limits instead of wrapping: 40000 becomes 32767, where a bare cast would give a negative width.
int16_t ToInt16Clamped(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// The main window's menus that the editor keeps disabled while it is open.
constexpr std::array<const char*, 5> kMainMenus{"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"};

}  // namespace

std::string HeaderRowCountText(int16_t count) { return " " + std::to_string(count); }

int HeaderRowCountIndex(int entryCount) {
  int index = 0;
  for (size_t i = 0; i < kHeaderRowCounts.size(); ++i) {
    // Relies on kHeaderRowCounts being in ascending order, as the last match wins: for 7 rows the
    // last count that fits is 5, which gives index 4.
    if (kHeaderRowCounts[i] <= entryCount) index = static_cast<int>(i);
  }
  return index;
}

HeaderEditorContext CurrentHeaderEditorContext() {
  HeaderEditorContext c;
  c.noCurrentFile = Program().CurrentFileTitle.empty();
  c.analysisMode = ReturnEnabled();
  c.recordedShown = ReturnEnabled() || SaveDataEnabled();
  c.dataPath = ParamHooks().dataPath();
  c.useWinUser = Settings().UseWinUser;
  return c;
}

std::array<int, 5> HeaderGridWidths(const GlobalHeaderRecord& h) {
  // One stored width serves both the entry and the default-entry column, so the two open equally
  // wide.
  const int entry = InRangeOr(h.EntryWidth, 1000, 9000, 8400);
  return {InRangeOr(h.DescriptionWidth, 200, 5000, 2000), entry, entry, InRangeOr(h.UnitWidth, 200, 5000, 2000),
          InRangeOr(h.VariableNameWidth, 200, 5000, 2000)};
}

HeaderEditorState BuildHeaderEditor(HeaderEditorMode mode, const GlobalHeaderRecord& header,
                                    const std::vector<GlobalHeaderEntry>& rows, const HeaderEditorContext& context) {
  const bool definition = mode == HeaderEditorMode::Definition;
  HeaderEditorState s;
  s.mode = mode;
  // Takes the smaller of the two numbers, so a count that disagrees with the rows cannot index
  // past their end; a negative count gives no rows.
  const size_t count = std::min(rows.size(), static_cast<size_t>(std::max<int16_t>(header.EntryCount, 0)));
  for (size_t i = 0; i < count; ++i) {
    const GlobalHeaderEntry& row = rows[i];
    // Definition mode shows the entry as stored, even when empty; the other modes show the default
    // in its place, and ReadBackHeaderEditor turns an unchanged default back into an empty entry.
    const std::string& shownEntry = definition || !row.Entry.empty() ? row.Entry : row.DefaultEntry;
    s.rows.push_back({row.Description, shownEntry, row.DefaultEntry, row.Unit, row.VariableName});
  }
  s.widths = HeaderGridWidths(header);
  s.rowHeight = header.RowHeight;
  s.definitionEditable = definition;
  s.entryVisible = !definition;
  s.rowCountIndex = HeaderRowCountIndex(header.EntryCount);

  s.definitionFrame = definition;
  s.multiFileFrame = definition || (mode == HeaderEditorMode::Save && context.noCurrentFile &&
                                    !context.analysisMode && header.MultiFile && header.ShowOnSave);
  s.headerFileButtons = definition;
  s.folderButtons = !context.useWinUser;

  s.showOnSave = header.ShowOnSave;
  s.naming.multiFile = header.MultiFile;
  s.naming.useDate = header.UseDate;
  // The time first, then the running number: a header holding both opens with the running number only.
  s.naming.useTime = header.UseTime;
  TimeClicked(s.naming);
  s.naming.useRunningNr = header.UseRunningNr;
  RunningNrClicked(s.naming);

  s.basePath = TextOf(header.BasePath);
  // The substitute folder is more than display: reading the editor back stores it in the header.
  if (!IsFolder(StoredPath(header.BasePath))) s.basePath = context.dataPath.string();
  s.exportPath = TextOf(header.BaseExportPath);
  s.baseFileName = TextOf(header.BaseFileName);
  s.dateFormatIndex = DatePatternIndex(header.DateFormatIndex);
  s.timeFormatIndex = TimePatternIndex(header.TimeFormatIndex);

  s.recordedShown = context.recordedShown;
  s.recordedCaption = RecordedCaption(header.RecordTime);

  // With no part selected the running number is switched on, so the name has at least one part
  // that can tell files apart.
  if (!s.naming.useDate && !s.naming.useTime && !s.naming.useRunningNr) s.naming.useRunningNr = true;
  return s;
}

void ChangeHeaderRowCount(std::vector<HeaderGridRow>& rows, int newCount) {
  newCount = std::max(newCount, 0);
  // Numbering continues from the present size: growing from 2 to 4 adds rows ending in _3 and _4,
  // and existing rows keep their text.
  for (int n = static_cast<int>(rows.size()) + 1; n <= newCount; ++n) {
    HeaderGridRow row;
    row[kDescriptionColumn] = GetText(61002) + "_" + std::to_string(n);
    rows.push_back(row);
  }
  if (rows.size() > static_cast<size_t>(newCount)) rows.resize(static_cast<size_t>(newCount));
}

void ReadBackHeaderEditor(const HeaderEditorState& s, GlobalHeaderRecord& h, std::vector<GlobalHeaderEntry>& rows) {
  const bool definition = s.mode == HeaderEditorMode::Definition;
  h.BaseFileName = Variant(s.baseFileName);
  h.BasePath = Variant(s.basePath);
  h.BaseExportPath = Variant(s.exportPath);
  h.DateFormatIndex = ToInt16Clamped(s.dateFormatIndex);
  h.TimeFormatIndex = ToInt16Clamped(s.timeFormatIndex);
  h.DescriptionWidth = ToInt16Clamped(s.widths[kDescriptionColumn]);
  // Takes the width from the column the mode shows, since both entry columns share this field.
  h.EntryWidth = ToInt16Clamped(s.widths[definition ? kDefaultEntryColumn : kEntryColumn]);
  h.UnitWidth = ToInt16Clamped(s.widths[kUnitColumn]);
  h.VariableNameWidth = ToInt16Clamped(s.widths[kVariableNameColumn]);
  h.RowHeight = ToInt16Clamped(s.rowHeight);
  // The count comes from the selected list entry, not from s.rows; the index is clamped because it
  // goes straight into the table.
  h.EntryCount = kHeaderRowCounts[static_cast<size_t>(std::clamp<int>(s.rowCountIndex, 0, kHeaderRowCounts.size() - 1))];
  h.MultiFile = s.naming.multiFile;
  h.ShowOnSave = s.showOnSave;
  h.UseDate = s.naming.useDate;
  h.UseRunningNr = s.naming.useRunningNr;
  h.UseTime = s.naming.useTime;

  // Sized from the new count to keep the header and its rows in step. Rows the grid lacks stay
  // empty, and grid rows beyond the count are dropped.
  rows.assign(static_cast<size_t>(h.EntryCount), GlobalHeaderEntry{});
  for (size_t i = 0; i < rows.size() && i < s.rows.size(); ++i) {
    const HeaderGridRow& cells = s.rows[i];
    GlobalHeaderEntry& row = rows[i];
    row.Description = cells[kDescriptionColumn];
    row.DefaultEntry = cells[kDefaultEntryColumn];
    row.Entry = cells[kEntryColumn];
    row.Unit = cells[kUnitColumn];
    row.VariableName = cells[kVariableNameColumn];
    // An entry equal to the default is stored as empty, so it follows the default if that is
    // changed later. In definition mode the entry is left as it is.
    if (!definition && row.Entry == row.DefaultEntry) row.Entry.clear();
  }
}

FileNameParts NamingPartsOf(const HeaderEditorState& s) {
  FileNameParts p;
  p.multiFile = s.naming.multiFile;
  p.baseName = s.baseFileName;
  p.useDate = s.naming.useDate;
  p.dateFormatIndex = s.dateFormatIndex;
  p.useTime = s.naming.useTime;
  p.timeFormatIndex = s.timeFormatIndex;
  p.useRunningNr = s.naming.useRunningNr;
  return p;
}

std::string RecordTimeOnScreen(const Variant& recordTime) {
  if (recordTime.Code() != vt::kDate) return TextOf(recordTime);
  const double days = *recordTime.DoubleIf();
  // Not-a-number, infinite or very large values go out as plain text, before the rounding and the
  // integer conversion could leave their range.
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return TextOf(recordTime);
  // Whole seconds, as the clock took them.
  const auto seconds = static_cast<int64_t>(std::llround(days * 86400.0));
  // Rounds down for negative values too, so the rest stays within 0 to 86399 seconds. For 2.25
  // days, 194400 seconds give 2 whole days and 21600 seconds, shown as 1 January 1900, 06:00.
  const int64_t wholeDays = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const QDate date = QDate(1899, 12, 30).addDays(wholeDays);
  const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds - wholeDays * 86400));
  const QLocale locale = QLocale::system();
  // The long time format without the time zone, as the system's clock shows it.
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  return (locale.toString(date, QLocale::ShortFormat) + ' ' + locale.toString(time, timeFormat.trimmed())).toStdString();
}

std::string RecordedCaption(const Variant& recordTime) {
  // The version comes from the program-wide file header, not from the time passed in.
  const FileHeader& loaded = LoadedFileHeader();
  return GetText(10045) + " : " + RecordTimeOnScreen(recordTime) + " ( V" + std::to_string(loaded.VersionMajor) + "." +
         std::to_string(loaded.VersionMinor) + "." + std::to_string(loaded.VersionRevision) + " )";
}

HeaderOkSave OkSaveKind(HeaderEditorMode mode, const HeaderEditorContext& context, bool multiFile, bool showOnSave) {
  if (mode != HeaderEditorMode::Save) return HeaderOkSave::Nothing;
  // Checked before showOnSave, so automatic naming wins when both are on.
  if (context.noCurrentFile && !context.analysisMode && multiFile) return HeaderOkSave::AutomaticName;
  if (showOnSave) return HeaderOkSave::SaveDialog;
  return HeaderOkSave::Nothing;
}

bool ConfirmsWithoutWindow(HeaderEditorMode mode, const HeaderEditorContext& context, const GlobalHeaderRecord& header) {
  return mode == HeaderEditorMode::Save && context.noCurrentFile && header.MultiFile && !header.ShowOnSave;
}

void ConfirmHeaderEditor(const HeaderEditorState& state, const HeaderEditorContext& context,
                         const std::string& shownName) {
  // Must come before the choice below: h refers to the same program-wide header, so the switch
  // sees the settings just confirmed.
  ReadBackHeaderEditor(state, GlobalHeader(), HeaderEntries());
  const GlobalHeaderRecord& h = GlobalHeader();
  switch (OkSaveKind(state.mode, context, h.MultiFile, h.ShowOnSave)) {
    case HeaderOkSave::AutomaticName: {
      const std::filesystem::path path = AutomaticSavePath(state.basePath, shownName, NamingPartsOf(state));
      SaveData(false, false, path.string(), false);
      break;
    }
    case HeaderOkSave::SaveDialog:
      SaveData(false, false, std::string(), false);
      break;
    case HeaderOkSave::Nothing:
      break;
  }
}

void DisableMainWindowForHeaderEditor() {
  MainControls& c = Controls();
  c.SetToolbarEnabled(false);
  for (const char* menu : kMainMenus) c.SetMenuEnabled(menu, false);
}

void EnableMainWindowAfterHeaderEditor() {
  MainControls& c = Controls();
  c.SetToolbarEnabled(true);
  for (const char* menu : kMainMenus) c.SetMenuEnabled(menu, true);
  const bool analysis = ReturnEnabled();
  for (const char* entry : {"TolvConfig", "ComPort", "Hardware"}) c.SetMenuEnabled(entry, !analysis);
}

void EditGlobalHeader(int16_t mode) {
  const HeaderEditorContext context = CurrentHeaderEditorContext();
  const auto editorMode = static_cast<HeaderEditorMode>(mode);
  if (!ConfirmsWithoutWindow(editorMode, context, GlobalHeader())) {
    ParamHooks().showHeaderEditor(mode);
    return;
  }
  DisableMainWindowForHeaderEditor();
  try {
    ConfirmHeaderEditor(BuildHeaderEditor(editorMode, GlobalHeader(), HeaderEntries(), context), context, std::string());
  } catch (...) {
    // Enables the main window again before passing the failure on; otherwise the toolbar and menus
    // would stay disabled.
    EnableMainWindowAfterHeaderEditor();
    throw;
  }
  EnableMainWindowAfterHeaderEditor();
}

void SaveBesideOpenHeaderEditor() {
  const HeaderEditorContext context = CurrentHeaderEditorContext();
  const GlobalHeaderRecord& h = GlobalHeader();
  SaveOutcome outcome = SaveOutcome::Cancelled;
  if (OkSaveKind(HeaderEditorMode::Save, context, h.MultiFile, h.ShowOnSave) == HeaderOkSave::AutomaticName) {
    // Built from the stored header, so edits still pending in the open window do not affect the
    // file name.
    const HeaderEditorState state = BuildHeaderEditor(HeaderEditorMode::Save, h, HeaderEntries(), context);
    outcome = SaveData(false, false, AutomaticSavePath(state.basePath, std::string(), NamingPartsOf(state)).string(),
                       false);
  } else {
    // Reached for Nothing as well as SaveDialog, so the data are offered for saving even when the
    // editor's OK would save nothing.
    outcome = SaveData(false, false, std::string(), false);
  }
  if (outcome == SaveOutcome::Cancelled) AddMessage(GetText(64910), true);
}

void SaveDataChecked() {
  const GlobalHeaderRecord& h = GlobalHeader();
  if ((Program().CurrentFileTitle.empty() && h.MultiFile) || h.ShowOnSave) {
    EditGlobalHeader(static_cast<int16_t>(HeaderEditorMode::Save));
    return;
  }
  SaveData(false, false, std::string(), false);
}

}  // namespace ignova
