// Loading parameter files, data files and the autosave file, in every version of their format, and
// bringing the program into line with what was loaded.
#pragma once

#include "params/data_file_format.h"
#include "params/file_hooks.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ignova {

enum class LoadOutcome {
  Loaded,     // the file was taken over
  Defaults,   // no autosave file: the parameter set got its defaults
  Cancelled,  // the dialog or the store question was cancelled
  NotFound,   // "File not found"
  Refused,    // a newer version than the program: "Can't load data. Wrong programm version."
  Failed,     // unreadable, damaged or of another kind; the program's state is unchanged
};

struct LoadRequest {
  bool isSetup = true;          // a parameter file (false: a data file)
  bool isAutosave = false;      // the autosave file (no dialog, no file name)
  bool restoreSetup = true;     // hand the embedded set-up to the acquisition software or module rack
  bool rebuildDisplays = true;  // re-create the display windows
};

// LoadData(IsSetup, IsAutosave, ReadLayouts, FileName, RestoreSetup, RebuildDisplays); the layouts are
// always read. `fileName` empty: the autosave file, or the open dialog.
//
// Only a regular file is opened, and without waiting: a named pipe, a device, a socket or a folder is
// refused at once with what it is. The whole file is read and checked into scratch records first, piece
// by piece as the records need it: a file refused by its first records (sizes beyond the file's own, a
// buffer beyond memory) is read no further and costs no memory. Only then does anything change: the
// store question for unsaved measured cycles (text 7006), the autosave file rewritten before a data file
// is viewed from live work, the display windows closed, and the records, cycles, header, project,
// sensor, menus, recent-file list and caption taken over. A file that cannot be read, is damaged, of
// another kind or asks for more memory than the computer has gives a message, and nothing changes.
LoadOutcome LoadData(bool isSetup, bool isAutosave, const std::filesystem::path& fileName, bool restoreSetup,
                     bool rebuildDisplays);
LoadOutcome LoadData(const LoadRequest& request, const std::filesystem::path& fileName = {});

// The message of a file that could not be taken over: the problem, the file and that nothing was
// loaded; also logged. The other file readers of the program use it too.
void ReportFileNotLoaded(const std::filesystem::path& path, const std::string& problem);

// LoadData(true, true, ...) as start-up calls it: the autosave set-up with the embedded acquisition set-up.
// An autosave file that is refused or cannot be read is renamed to "$Autosave (not loaded).cap" (a number
// added when that name is taken), so that the close does not write over it, and the parameter set gets
// its defaults as when there is no autosave file.
LoadOutcome LoadAutosave();

// The result-output switches of [ResultsOutput] in "Ignova.ini" as the loader re-reads them after a file:
// missing keys as "0", serial output off while serial control is on.
ResultOutputSettings ReadResultOutputSettings();

// The load once the file's bytes are in memory (`path` names the file for messages, its folder and its
// date). For tests and the fuzzing target.
LoadOutcome LoadFileBytes(const LoadRequest& request, const std::filesystem::path& path, std::string_view bytes);

// The message for a file that cannot be taken over: the problem, the file, and that nothing was loaded;
// logged under `source`.
void ReportFailure(const std::filesystem::path& path, const std::string& problem,
                   const char* source = "ModCommon LoadData");
// Why a file could not be read: "it is a folder", what else it is when it is no regular file, or the
// system's reason. Never opens the file in a way that could wait.
std::string ReadFailureReason(const std::filesystem::path& path);

// Raises Error when the cycle buffer for these records, with `extraBytes` more, would not fit in memory
// (more than the computer has, or than the limit set for tests).
void CheckCycleBufferFits(const SetFileRecords& records, bool allCurves, int64_t extraBytes = 0);
// 0: the computer's memory. Tests and the fuzzing target set a small limit.
void SetCycleBufferLimit(int64_t bytes);

}  // namespace ignova
