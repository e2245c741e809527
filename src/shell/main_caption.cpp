/*
 * Composes the window title from settings and program state, and keeps two recent-file lists in
 * step between the INI file and the File menu. A refresh copies the non-empty INI keys into menu
 * captions and tags. Recording first does the same for its list, then shifts only the tags and
 * writes them back, so the captions lag behind until the next refresh.
 */
#include "shell/main_caption.h"

#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/texts.h"

#include <array>
#include <cstdio>
#include <vector>

namespace ignova {

namespace {

constexpr const char* kFilesSection = "Files";
constexpr int kRecentCount = 4;

struct RecentMenu {
  const char* separator;
  const char* entry;
  const char* readPrefix;
  const char* writePrefix;
};

// Key names are compared without letter case, so both prefixes of the data list name the same keys.
constexpr RecentMenu kParameterMenu{"m_Trennline_Dateien", "mnudbmru", "FileName", "FileName"};
constexpr RecentMenu kDataMenu{"m_Trennlinie_Data", "mnudbmruData", "FileNameData", "FileNamedata"};

const RecentMenu& MenuOf(RecentList list) {
  return list == RecentList::ParameterFiles ? kParameterMenu : kDataMenu;
}

void ShowListFromIni(const RecentMenu& menu) {
  MainControls& c = Controls();
  // Keys count from 1 but menu indexes from 0: a path stored under FileName2 lands at index 1 with
  // the caption "&2 " and the path.
  for (int n = 1; n <= kRecentCount; ++n) {
    const std::string value = ReadIni(Program().ProgIni, kFilesSection, menu.readPrefix + std::to_string(n), "");
    if (value.empty()) continue;
    c.SetMenuVisible(menu.separator, true);
    c.SetMenuCaption(menu.entry, "&" + std::to_string(n) + " " + value, n - 1);
    c.SetMenuVisible(menu.entry, true, n - 1);
    c.SetMenuTag(menu.entry, value, n - 1);
  }
}

}  // namespace

// The one shared instance; its functions are called anew for each title, so a replacement takes
// effect at the next composition.
CaptionSources& CaptionInputs() {
  static CaptionSources sources;
  return sources;
}

std::string FormatVersionString(int major, int minor, int revision) {
  // Three ints of at most 11 characters, two dots and the terminator take 36 bytes, so the text is
  // never cut.
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%03d", major, minor, revision);
  return text;
}

std::string GetVersionString() { return BuildVersionString(); }

std::string ComposeMainCaption(const std::string& text) {
  std::string title;
  if (Settings().UseWinUser) title = Program().WinUserName + ": ";
  if (!text.empty()) {
    title += text;
  } else if (!Program().CurrentDataName.empty()) {
    title += GetText(7023) + " " + Program().CurrentDataName;
  } else {
    title += GetText(1, GetVersionString());
  }
  // Put in front last, so it precedes the user name too: user U and text T give "Project(P C):  U:
  // T".
  if (Settings().ShowZEL) {
    title = "Project(" + CaptionInputs().projectPlant() + " " + CaptionInputs().projectCompression() + "):  " + title;
  }
  return title;
}

void RefreshRecentFileMenus() {
  ShowListFromIni(kParameterMenu);
  ShowListFromIni(kDataMenu);
}

void RefreshMainCaption(const std::string& text) {
  Controls().SetTitle(ComposeMainCaption(text));
  RefreshRecentFileMenus();
}

void InstallMainCaption() { SetMainCaptionHandler(RefreshMainCaption); }

void RecordRecentFile(RecentList list, const std::string& path) {
  const RecentMenu& menu = MenuOf(list);
  MainControls& c = Controls();
  // The entries mirror [Files] once the caption was first composed; showing the list first keeps the
  // stored entries even when a file is recorded before that.
  ShowListFromIni(menu);

  std::array<std::string, kRecentCount> tags;
  for (int i = 0; i < kRecentCount; ++i) tags[i] = c.MenuTag(menu.entry, i);
  for (const std::string& tag : tags) {
    if (tag == path) return;
  }
  // Runs from the bottom up so that each tag is copied before it is overwritten: A, B, C, D
  // becomes A, A, B, C, and the new path then replaces the first A.
  for (int i = kRecentCount - 2; i >= 0; --i) {
    if (tags[i].empty()) continue;
    tags[i + 1] = tags[i];
    c.SetMenuTag(menu.entry, tags[i + 1], i + 1);
    c.SetMenuVisible(menu.entry, true, i + 1);
  }
  tags[0] = path;
  c.SetMenuTag(menu.entry, path, 0);
  c.SetMenuVisible(menu.entry, true, 0);
  std::vector<IniValue> entries;
  // Empty places are skipped, so no blank value is written to their keys.
  for (int i = 0; i < kRecentCount; ++i) {
    if (!tags[i].empty()) entries.push_back({kFilesSection, menu.writePrefix + std::to_string(i + 1), tags[i]});
  }
  WriteIniValues(Program().ProgIni, entries);
}

}  // namespace ignova
