/*
 * Works out folders from the program INI, the user INI and the settings in force, testing each
 * candidate on disk. Only the last-resort folder is created; a configured or user folder that is
 * missing is passed over.
 */
#include "shell/option_folders.h"

#include "shell/file_io.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"

namespace ignova {
namespace {

// One box: the program-wide key when its folder exists, else the default folder (created); with the
// per-user box checked, the user's own folder when it exists.
std::filesystem::path BoxFolder(const char* optionsKey, const std::filesystem::path& programDefault,
                                const std::filesystem::path& fallback, bool perUser, const char* userKey,
                                const std::filesystem::path& userDefault) {
  std::filesystem::path box = ReadIni(Program().ProgIni, "Options", optionsKey, programDefault.string());
  if (!IsFolder(box)) {
    box = fallback;
    CreateFolderWhenMissing(box);
  }
  if (perUser) {
    // Without a user default, the box found so far is the default, so a missing key leaves it as
    // it is.
    const std::filesystem::path own =
        ReadIni(Program().UserIni, "Settings", userKey, (userDefault.empty() ? box : userDefault).string());
    if (IsFolder(own)) box = own;
  }
  return box;
}

}  // namespace

OptionFolders FoldersForPerUserBox(bool perUser) {
  const std::filesystem::path& program = Program().ProgramFolder;
  OptionFolders f;
  f.setup = BoxFolder("DefaultSetupPath", program / "Setups", program / "Setups", perUser, "UserDefaultSetupPath", {});
  // Must come before the export folder, whose fallback lies below this result, which may already
  // be the user's own folder.
  f.data = BoxFolder("DefaultDataPath", program / "Data", program / "Data", perUser, "UserDefaultDataPath", {});
  // With DataPath "/d" and no key, "/d/Export" is tried first; if it is no folder, "Export" below
  // the data box is created and used.
  f.exportFolder = BoxFolder("DefaultExportPath", Settings().DataPath / "Export", f.data / "Export", perUser,
                             "UserDefaultExportPath", Settings().ExportPath);
  return f;
}

std::filesystem::path FolderInForce(const std::string& box, const std::filesystem::path& current,
                                    const std::filesystem::path& fallback) {
  if (IsFolder(box)) return box;
  if (IsFolder(current)) return current;
  CreateFolderWhenMissing(fallback);
  return fallback;
}

}  // namespace ignova
