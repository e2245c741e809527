// The default-folder rules of the options dialog: what its folder boxes show after the per-user check
// box changed, and which folder a box's text leaves in force on OK.
#pragma once

#include <filesystem>
#include <string>

namespace ignova {

struct OptionFolders {
  std::filesystem::path setup;
  std::filesystem::path data;
  std::filesystem::path exportFolder;
};

// The boxes re-read from the INI files: [Options] DefaultSetupPath, DefaultDataPath and DefaultExportPath
// of "Ignova.ini" when those folders exist, else "Setups", "Data" and "<data box>/Export" in the program
// folder (created when missing); with `perUser`, a folder of the user's INI [Settings]
// UserDefault...Path replaces each when it exists. The export folder's defaults start from the data
// folder in force (Settings().DataPath and Settings().ExportPath), not from the boxes.
OptionFolders FoldersForPerUserBox(bool perUser);

// The folder a box leaves in force: the box when it names an existing folder; otherwise `current` when
// that still exists; otherwise `fallback`, which is created. An empty box names no folder.
std::filesystem::path FolderInForce(const std::string& box, const std::filesystem::path& current,
                                    const std::filesystem::path& fallback);

}  // namespace ignova
