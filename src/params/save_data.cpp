#include "params/save_data.h"

#include "params/cycle_records.h"
#include "params/file_hooks.h"
#include "params/hooks.h"
#include "params/stored_text.h"
#include "params/volume.h"
#include "params/write_failure.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/save_dialog.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QString>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

namespace ignova {

namespace {

constexpr const char* kSource = "ModCommon SaveData";

int16_t ClampToInt16(int64_t v) {
  if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(v);
}

// The sizes record, filled into the program-wide copy as the file stores it.
FileInfoRecord FillFileInfo(const MotorDataRecord& motorData) {
  FileInfoRecord& info = FileInfo();
  info.CycleArrayTop = ClampToInt16(static_cast<int64_t>(Cycles().size()) - 2);
  info.LayoutTop = Layouts().empty() ? int16_t{0} : ClampToInt16(static_cast<int64_t>(Layouts().size()) - 1);
  const BoundedArray<Variant>& output = MessParameter().ResultOutput;
  info.ResultOutputTop = output.empty() ? Variant(int16_t{50}) : Variant(output.Upper(0));
  // Left as it was when there are no set-up bytes (data files).
  if (const BoundedArray<uint8_t>* blob = motorData.AQSetupBlob.ArrayIf<uint8_t>(); blob && !blob->empty()) {
    const int32_t top = blob->Upper(0);
    info.SetupBlobTop = Variant(FileHooks().acquisitionLinkActive() ? -top : top);
  }
  return info;
}

std::vector<DisplayLayout> LayoutsToStore() {
  if (!Layouts().empty()) return Layouts();
  // The sizes record says at least one layout; a free record keeps the file readable.
  DisplayLayout free;
  free.Name = kFreeLayoutName;
  return {free};
}

std::optional<std::filesystem::path> ChooseSavePath(StoredFileKind kind, bool isAutosave, const std::string& fileName,
                                                    bool noDialog) {
  if (isAutosave) return AutosaveWritePath();
  if ((fileName.empty() || !GlobalHeader().MultiFile) && !noDialog) {
    FileDialogRequest request;
    request.save = true;
    request.title = GetText(50003);
    if (kind == StoredFileKind::Parameter) {
      request.folder = ParamHooks().setupPath();
      request.filter = GetText(10) + "|*.cap;*.msp";
      request.defaultExtension = "cap";
    } else {
      const std::filesystem::path base = StoredPath(GlobalHeader().BasePath);
      request.folder = IsFolder(base) ? base : ParamHooks().dataPath();
      if (ReturnEnabled() || !Program().CurrentFileTitle.empty()) request.fileName = Program().CurrentFileTitle;
      request.filter = GetText(11) + "|*.cad;*.msd";
      request.defaultExtension = "cad";
    }
    return ChooseFileToSave(request);
  }
  return std::filesystem::path(fileName);
}

// Streams the encoded records into the file as they are made: the file is never held whole in memory.
// The bytes of `kind` go to the writer's temporary file, which replaces `path` only when complete.
bool StreamSetFile(WholeFileWriter& writer, const SetFileRecords& records, StoredFileKind kind) {
  return EncodeSetFileTo(records, kind, Cycles(), [&writer](std::string_view piece) { return writer.Write(piece); }) &&
         writer.Commit();
}

enum class StreamOutcome { Written, FileFailed, RecordsFailed };

// The current set written to `path`. A failure of the records goes to the error handler (Retry captures,
// encodes and writes again from the start); a failure of the file leaves the target as it was and its
// reason in `error`.
StreamOutcome WriteCurrentSet(StoredFileKind kind, const std::filesystem::path& path, std::string& error) {
  WholeFileWriter writer;
  bool fileFailed = false;
  const StepResult step = GuardedStep(kSource, [&] {
    fileFailed = false;
    const SetFileRecords records = CaptureSetFile(kind);
    fileFailed = !writer.Open(path) || !StreamSetFile(writer, records, kind);
  });
  if (fileFailed) {
    error = writer.ErrorText();
    return StreamOutcome::FileFailed;
  }
  return step == StepResult::Done ? StreamOutcome::Written : StreamOutcome::RecordsFailed;
}

void ExportAfterSave(const std::filesystem::path& path) {
  const std::string name = AutoExportFileName(path.string(), ExportLayout().ExportOption);
  const std::filesystem::path exportFolder = StoredPath(GlobalHeader().BaseExportPath);
  const std::filesystem::path folder = IsFolder(exportFolder) ? exportFolder : ParamHooks().exportPath();
  const std::filesystem::path exportPath = folder / name;
  AutoExportReport report;
  if (GuardedStep(kSource, [&] { report = FileHooks().autoExport(exportPath); }) == StepResult::Leave) return;
  // The caption names only an export that was written; an empty default export or an empty range is
  // logged instead of asked about, so a save the test-bed host asked for is never held up by a box.
  std::string caption = GetText(7015) + " " + path.string();
  switch (report.status) {
    case AutoExportStatus::Written:
      // The export itself reads the stored average-only option, never the toolbar's Average button.
      caption += Settings().ExportAverageOnly ? " ; AutoExport(" + GetText(60046) + "): " : " ; AutoExport: ";
      caption += report.path.string();
      break;
    case AutoExportStatus::NoChannels: AddMessage("AutoExport: " + GetText(500)); break;
    case AutoExportStatus::NothingToExport: AddMessage("AutoExport: " + GetText(7004)); break;
    default: break;
  }
  UpdateMainCaption(caption);
}

std::string MomentText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
  return text;
}

void LogRescueFailure(const std::string& reason) {
  WriteLog("Unsaved measured data could not be saved: " + reason, kSource, -1);
}

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
  return {};
}

// A new file in `folder` (created when missing); a file of the same name that appears meanwhile gets
// the next name. Nothing when the folder cannot take it; the system's reason is logged then. A failure
// of the records raises (the partial file is removed).
std::optional<std::filesystem::path> WriteRescueFile(const std::filesystem::path& folder, const SetFileRecords& records) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string error;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::filesystem::path path = RescueDataPath(folder);
    WholeFileWriter writer;
    if (writer.OpenNew(path) && StreamSetFile(writer, records, StoredFileKind::Data)) return path;
    error = writer.ErrorText();
    if (SystemReasonOf(error) != std::generic_category().message(EEXIST)) break;
  }
  WriteLog("Unsaved measured data could not be saved in " + folder.string() + ": " + error, kSource, -1);
  return std::nullopt;
}

}  // namespace

std::filesystem::path AutosaveFolder() {
  return Settings().UseWinUser ? ParamHooks().setupPath() : Program().ProgramFolder;
}

std::filesystem::path AutosaveWritePath() { return AutosaveFolder() / kAutosaveFileName; }

std::filesystem::path AutosaveReadPath() {
  const std::filesystem::path programFolderFile = Program().ProgramFolder / kAutosaveFileName;
  if (!Settings().UseWinUser) return programFolderFile;
  const std::filesystem::path userFile = ParamHooks().setupPath() / kAutosaveFileName;
  std::error_code ec;
  return std::filesystem::exists(userFile, ec) ? userFile : programFolderFile;
}

SetFileRecords CaptureSetFile(StoredFileKind kind) {
  SetFileRecords r;
  r.Header = CurrentFileHeader();
  r.MotorData = MotorData();
  // A data file stores no set-up bytes. The live set keeps its own: an autosave whose fetch of the set-up
  // fails afterwards still stores the last one.
  if (kind == StoredFileKind::Data) r.MotorData.AQSetupBlob = Variant();
  r.Info = FillFileInfo(r.MotorData);
  r.MotorGeometry = MotorGeometry();
  r.AcquisitionChannels = AcquisitionChannels();
  r.HasAcquisitionChannels = true;
  r.MessParameter = MessParameter();
  if (kind == StoredFileKind::Data) {
    r.MessParameter.ScopeBuffer = static_cast<int16_t>(CountStoredCycles(Cycles(), MessParameter().ScopeBuffer));
  }
  r.Layouts = LayoutsToStore();
  r.Info.LayoutTop = static_cast<int16_t>(r.Layouts.size() - 1);

  DataFileHooks& hooks = FileHooks();
  const std::string sensor = hooks.activeSensorName();
  r.SensorIndex = hooks.findSensor(sensor);
  r.SensorName = Variant(sensor);
  r.SensorRecord = hooks.sensorRecord();
  r.FullCycleMode = VolumeTables().FullCycleMode ? int16_t{-1} : int16_t{0};

  r.ExportLayout = ExportLayout();
  r.ExportChannelTop = r.ExportLayout.Channels.Rank() == 1 ? r.ExportLayout.Channels.Upper(0) : -1;
  r.Reserve1 = FileReserve1();
  r.Reserve2 = FileReserve2();

  r.GlobalHeader = GlobalHeader();
  r.HeaderEntries = HeaderEntries();
  const int16_t rows = r.GlobalHeader.EntryCount < 1 ? int16_t{1} : r.GlobalHeader.EntryCount;
  r.GlobalHeader.EntryCount = rows;
  r.HeaderEntries.resize(static_cast<size_t>(rows));
  if (kind == StoredFileKind::Parameter) {
    for (GlobalHeaderEntry& row : r.HeaderEntries) row.Entry.clear();
  }
  r.Project = ZELProject();
  r.BerechnungsParameter = BerechnungsParameter();
  return r;
}

SaveOutcome SaveData(bool isSetup, bool isAutosave, const std::string& fileName, bool noDialog) {
  // A save walks the cycle buffer: never inside another operation on it that lets messages run.
  const BufferOperation operation(SaveOperationName());
  if (operation.RefusedAndTold("SaveData")) return SaveOutcome::Failed;
  const StoredFileKind kind = isSetup || isAutosave ? StoredFileKind::Parameter : StoredFileKind::Data;

  // The set-up of the acquisition software or module rack goes into parameter files. A failure to fetch
  // it whole leaves the bytes it had (the last whole set-up); the save goes on and the failure is logged.
  if (kind == StoredFileKind::Parameter) {
    try {
      FileHooks().readAcquisitionSetup();
    } catch (const std::exception& e) {
      WriteLog(e.what(), kSource, ErrorNumber(e));
      AddMessage(e.what(), false);
    } catch (...) {
    }
  }

  const std::optional<std::filesystem::path> chosen = ChooseSavePath(kind, isAutosave, fileName, noDialog);
  if (!chosen) return SaveOutcome::Cancelled;
  const std::filesystem::path path = *chosen;

  if (!RunGuardedSteps(kSource, {
          [] { ParamHooks().saveLayoutSetting(); },
          [] { FileHooks().storeMainWindowSize(); },
      })) {
    return SaveOutcome::Failed;
  }

  std::string error;
  const StreamOutcome written = path.empty() ? StreamOutcome::FileFailed : WriteCurrentSet(kind, path, error);
  if (written == StreamOutcome::RecordsFailed) return SaveOutcome::Failed;
  if (written == StreamOutcome::FileFailed) {
    ReportWriteFailure(path, error, kSource);
    return SaveOutcome::Failed;
  }

  if (kind == StoredFileKind::Parameter) {
    GuardedStep(kSource, [&] { UpdateMainCaption(GetText(7013) + " " + path.string()); });
    return SaveOutcome::Saved;
  }

  Program().DataUnsaved = false;
  if (const std::optional<std::string> title = FileTitleFromPath(path.string())) Program().CurrentFileTitle = *title;
  if (!ReturnEnabled() && Settings().AutoExportActive > 0) {
    ExportAfterSave(path);
  } else {
    GuardedStep(kSource, [&] { UpdateMainCaption(GetText(7015) + " " + path.string()); });
  }
  return SaveOutcome::Saved;
}

SaveOutcome SaveAutosave() { return SaveData(true, true, std::string(), false); }

std::optional<std::string> FileTitleFromPath(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  const bool windowsRoot = path.size() >= 2 && path[1] == ':' && sep != std::string_view::npos && sep + 1 <= 5;
  if (windowsRoot) return std::nullopt;
  std::string name(sep == std::string_view::npos ? path : path.substr(sep + 1));
  if (HasExtension(name)) name.resize(name.rfind('.'));
  return name;
}

std::string AutoExportFileName(std::string_view path, int16_t exportOption) {
  const std::string title = GetFileTitle(path);
  std::string name = RemoveExtension(title);
  if (name.empty()) name = title;  // a data file saved without an extension keeps its whole name
  switch (exportOption) {
    case 0: return name + ".txt";
    case 1: return name + ".asc";
    case 2: return name + ".dat";
    case 3: return name + ".fpd";
    case 4: return name + ".xlsx";  // the workbook writer adds no extension of its own
    default: return name;
  }
}

std::vector<std::filesystem::path> RescueFolders() {
  std::filesystem::path data = StoredPath(GlobalHeader().BasePath);
  if (!IsFolder(data)) data = ParamHooks().dataPath();
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& folder : {data, Program().ProgramFolder, HomeFolder()}) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  return folders;
}

std::filesystem::path RescueDataPath(const std::filesystem::path& folder) {
  const std::string stem = "Unsaved measurement " + MomentText();
  std::filesystem::path path = folder / (stem + ".cad");
  std::error_code ec;
  for (int k = 2; std::filesystem::exists(path, ec) || path == AutosaveWritePath(); ++k) {
    path = folder / (stem + " (" + std::to_string(k) + ").cad");
  }
  return path;
}

std::optional<std::filesystem::path> SaveUnsavedCyclesForExit() {
  if (!Program().DataUnsaved) return std::nullopt;
  try {
    const SetFileRecords records = CaptureSetFile(StoredFileKind::Data);
    for (const std::filesystem::path& folder : RescueFolders()) {
      if (const std::optional<std::filesystem::path> path = WriteRescueFile(folder, records)) {
        Program().DataUnsaved = false;
        WriteLog("Unsaved measured data saved to " + path->string(), kSource, 0);
        return path;
      }
    }
  } catch (const std::exception& e) {
    LogRescueFailure(e.what());
    return std::nullopt;
  } catch (...) {
    LogRescueFailure("an unknown failure while the data file was built");
    return std::nullopt;
  }
  LogRescueFailure("no folder could take the file");
  return std::nullopt;
}

}  // namespace ignova
