// The main window's title, the recent-file lists of its File menu and the program's version text.
//
// The title names who works (per-user mode), what was loaded or saved last, the parameter file the user
// loaded, or else the version; in customer project mode the project's plant and compressor come first.
// The recent-file lists live in "Ignova.ini" [Files]: "FileName1" to "FileName4" (parameter files) and
// "FileNamedata1" to "FileNamedata4" (data files), 1 the most recent. The File menu shows them in the
// entries mnudbmru and mnudbmruData (0 to 3) below the separators m_Trennline_Dateien and
// m_Trennlinie_Data; an entry's tag holds the full path.
#pragma once

#include <functional>
#include <string>

namespace ignova {

// What the title needs of the customer project: its plant and compressor as text. The parameter set
// fills these; until then both are empty.
struct CaptionSources {
  std::function<std::string()> projectPlant = [] { return std::string(); };
  std::function<std::string()> projectCompression = [] { return std::string(); };
};
CaptionSources& CaptionInputs();

// Major and minor as they are, the revision with at least three digits: 2, 2, 27 gives "2.2.027".
std::string FormatVersionString(int major, int minor, int revision);
// The version of this program ("2.2.027").
std::string GetVersionString();

// The title for `text` (empty: the parameter file the user loaded, or the version title).
std::string ComposeMainCaption(const std::string& text);

// UpdateMainCaption: sets the composed title and shows every recent file of [Files] in the File menu.
// Entries are only ever shown, never hidden; an empty key leaves its entry as it is.
void RefreshMainCaption(const std::string& text);
// Makes RefreshMainCaption the routine behind UpdateMainCaption (shell/main_controls.h).
void InstallMainCaption();

enum class RecentList { ParameterFiles, DataFiles };

// Shows the recent files of [Files] in the File menu (the list part of RefreshMainCaption).
void RefreshRecentFileMenus();

// Records a file the user loaded at the top of its list: a path already in the list (compared exactly,
// letter case included) changes nothing; otherwise the entries move down one place, the fourth drops
// out, and the list is written to [Files]. The caller refreshes the caption afterwards.
void RecordRecentFile(RecentList list, const std::string& path);

}  // namespace ignova
