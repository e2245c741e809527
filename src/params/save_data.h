// Saving parameter files, data files and the autosave file "$Autosave.cap".
#pragma once

#include "params/data_file_format.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

inline constexpr const char* kAutosaveFileName = "$Autosave.cap";

enum class SaveOutcome { Saved, Cancelled, Failed };

// SaveData(IsSetup, IsAutosave, FileName, NoDialog). `isSetup` writes a parameter file, otherwise a data
// file with the recorded cycles; `isAutosave` (with `isSetup`) writes "$Autosave.cap" in the autosave
// folder without asking. Otherwise the save dialog asks for the path unless `noDialog` is set or a
// `fileName` is given while automatic data file names are on (MultiFile).
//
// The file is written as it is encoded (never held whole in memory) to a temporary file that replaces
// the target only when complete: a failed save leaves the previous file as it was. DataUnsaved is cleared, the title and the
// automatic export updated only after a data file was written and renamed into place. Cancel in the
// dialog ends silently; a file that cannot be written gives "Can't create file ..."; other failures go to
// the error handler ("ModCommon SaveData").
SaveOutcome SaveData(bool isSetup, bool isAutosave, const std::string& fileName, bool noDialog);

// SaveData(true, true, "", false).
SaveOutcome SaveAutosave();

// The autosave folder: the default setup folder in per-user mode, else the program folder.
std::filesystem::path AutosaveFolder();
std::filesystem::path AutosaveWritePath();
// Where the autosave file is read from: as written, or in per-user mode the program folder's one when
// the setup folder holds none.
std::filesystem::path AutosaveReadPath();

// The records of the current set-up as a file of `kind` stores them: the current header, the sizes
// (filled into the program-wide FileInfo as well), the parameter records, the layouts, the sensor in
// use, the export settings, the reserves, the global header (rows stored with empty entries in a
// parameter file), the customer project and the calculation parameters. A data file stores no set-up
// bytes (the live MotorData keeps them) and the number of stored cycles as ScopeBuffer.
SetFileRecords CaptureSetFile(StoredFileKind kind);

// CurrentFileTitle after a data file was saved or loaded at `path`: the name after the last separator,
// less its extension when it has one. Nothing (the title stays) for a Windows root
// path whose last "\" stands at position 5 or earlier, as in "C:\run.cad".
std::optional<std::string> FileTitleFromPath(std::string_view path);

// The automatic export's file name for the data file `path` and the export option: the data file's
// name without its extension, then ".txt", ".asc", ".dat", ".fpd" or ".xlsx" (options 0 to 4).
std::string AutoExportFileName(std::string_view path, int16_t exportOption);

// Where an unsaved measurement goes when the program must end at once, in this order: the data folder
// (the global header's BasePath when it exists, else DataPath), the program folder, the home folder.
std::vector<std::filesystem::path> RescueFolders();
// A new file in `folder` named after the moment, never an existing file nor the autosave file.
std::filesystem::path RescueDataPath(const std::filesystem::path& folder);
// Saves measured cycles that are not stored yet to a new file in the first of RescueFolders() that takes
// it, without any dialog or message; the path written, or nothing when there was nothing to save or it
// failed. Each failure is logged with its reason (the system's error of each folder, or the text of the
// failure that kept the file from being built). For the repeat guard and the unattended close.
std::optional<std::filesystem::path> SaveUnsavedCyclesForExit();

}  // namespace ignova
