// The global-header editor without its window: what it shows for a header in each mode, how a change
// of the row count changes the rows, how its controls are read back into the header, and what its OK
// saves. The window (params/ui) shows this state in its controls and hands them back; the save after a
// run uses it directly when the editor confirms without being shown.
#pragma once

#include "params/file_names.h"
#include "params/global_header.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ignova {

enum class HeaderEditorMode : int16_t { Definition = 0, Entry = 1, Save = 2 };

// The editor's grid: five text fields named by their text ids, in this order.
struct HeaderGridField {
  const char* name;
  int maxLength;
};
inline constexpr std::array<HeaderGridField, 5> kHeaderGridFields{{
    {"61000", 50},  // Description
    {"60999", 80},  // Entry
    {"61001", 80},  // Default entry
    {"61052", 80},  // Unit
    {"61053", 50},  // Variable Name
}};
enum HeaderGridColumn { kDescriptionColumn = 0, kEntryColumn, kDefaultEntryColumn, kUnitColumn, kVariableNameColumn };

// One record of the grid, cells in field order.
using HeaderGridRow = std::array<std::string, 5>;

// The row counts the editor offers, and the list texts (" 1", " 10", ...).
inline constexpr std::array<int16_t, 16> kHeaderRowCounts{1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
std::string HeaderRowCountText(int16_t count);
// The list entry for a row count: the last count not above it (the first for a count below 1).
int HeaderRowCountIndex(int entryCount);

// The editor's view of the program around it when it opens.
struct HeaderEditorContext {
  bool noCurrentFile = true;    // CurrentFileTitle is empty: the data have no file yet
  bool analysisMode = false;    // the toolbar's "Return" is enabled
  bool recordedShown = false;   // the toolbar's "Return" or "SaveData" is enabled
  std::filesystem::path dataPath;  // DataPath, shown when the header's folder does not exist
  bool useWinUser = false;      // the folder buttons stay disabled
};
HeaderEditorContext CurrentHeaderEditorContext();

struct HeaderEditorState {
  HeaderEditorMode mode = HeaderEditorMode::Definition;
  std::vector<HeaderGridRow> rows;
  // Column widths in field order and the row height, in twips.
  std::array<int, 5> widths{};
  int rowHeight = 0;
  bool entryVisible = false;         // "Entry" shown (and editable) outside definition mode
  bool definitionEditable = false;   // all columns editable, "Default entry" shown
  int rowCountIndex = 0;             // into kHeaderRowCounts
  bool showOnSave = false;
  NamingChecks naming;
  std::string baseFileName;
  int dateFormatIndex = 0;
  int timeFormatIndex = 0;
  std::string basePath;
  std::string exportPath;
  bool definitionFrame = false;      // frame "Definition" shown
  bool multiFileFrame = false;       // frame "Multfile settings" shown
  bool headerFileButtons = false;    // "Save ..." and "Load ..." shown
  bool folderButtons = false;        // the two folder buttons enabled
  bool recordedShown = false;
  std::string recordedCaption;
};

// The grid's default layout: column widths in field order and the row height, in twips.
inline constexpr std::array<int, 5> kDefaultHeaderGridWidths{1740, 5385, 5385, 1380, 2115};
inline constexpr int kDefaultHeaderRowHeight = 225;

// The stored widths the editor opens with, out-of-range ones replaced by their fallbacks.
std::array<int, 5> HeaderGridWidths(const GlobalHeaderRecord& header);

// What the editor shows for the header in `mode`.
HeaderEditorState BuildHeaderEditor(HeaderEditorMode mode, const GlobalHeaderRecord& header,
                                    const std::vector<GlobalHeaderEntry>& rows, const HeaderEditorContext& context);

// Grows the rows with "Remark_<n>" rows or shrinks them from the end.
void ChangeHeaderRowCount(std::vector<HeaderGridRow>& rows, int newCount);

// Reads the editor back into a header record and its rows; fields the editor does not show keep what
// `header` held.
void ReadBackHeaderEditor(const HeaderEditorState& state, GlobalHeaderRecord& header,
                          std::vector<GlobalHeaderEntry>& rows);

// The naming parts as the editor's controls hold them.
FileNameParts NamingPartsOf(const HeaderEditorState& state);

// "Recorded : <time> ( V<major>.<minor>.<revision> )" of the last file taken over.
std::string RecordedCaption(const Variant& recordTime);
// A recorded time as text: a date in the system locale's short date and long time, a text as it is.
std::string RecordTimeOnScreen(const Variant& recordTime);

// What OK saves.
enum class HeaderOkSave { Nothing, AutomaticName, SaveDialog };
HeaderOkSave OkSaveKind(HeaderEditorMode mode, const HeaderEditorContext& context, bool multiFile, bool showOnSave);
// In save mode the editor confirms at once, without being shown.
bool ConfirmsWithoutWindow(HeaderEditorMode mode, const HeaderEditorContext& context, const GlobalHeaderRecord& header);

// OK: reads the editor back into the program-wide header and saves as OkSaveKind says; `shownName` is
// the example shown (composed again when it has been taken since).
void ConfirmHeaderEditor(const HeaderEditorState& state, const HeaderEditorContext& context,
                         const std::string& shownName);

// While the editor is open the main toolbar and the File, Settings, Programs, Extras and Window menus
// are disabled; every way of closing it enables them again (the module configuration, COM port and
// hardware entries only outside analysis mode).
void DisableMainWindowForHeaderEditor();
void EnableMainWindowAfterHeaderEditor();

// A save of measured data that finds the editor open for another purpose (a modal editor a run's end
// found open): the data take the way the editor's OK would give them, without the editor, which keeps
// the header as the user is editing it: the next automatic name, else the save dialog. A cancelled save
// dialog is told in the message window, since no window asked for the save.
void SaveBesideOpenHeaderEditor();

// frmEditGlobalHeader_Init(mode): in save mode without a file name, with "Save multifile" on and
// "Show header at save" off, the editor confirms at once and saves under the next automatic name;
// otherwise the window opens (ParamHooks().showHeaderEditor).
void EditGlobalHeader(int16_t mode);

// The save of measured data after a run and on the toolbar's Save data: through the header editor when
// the data have no file yet and "Save multifile" is on, or when "Show header at save" is on; otherwise
// the save dialog.
void SaveDataChecked();

}  // namespace ignova
