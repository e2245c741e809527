#include "params/load_data.h"
#include "params/runnable_set.h"

#include "params/cycle_records.h"
#include "params/data_file_defaults.h"
#include "params/engine_cycle.h"
#include "params/file_hooks.h"
#include "params/hooks.h"
#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "params/stored_text.h"
#include "params/structures.h"
#include "params/unsaved_data.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/file_aside.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/main_caption.h"
#include "shell/main_controls.h"
#include "shell/menu_state.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/status_bar.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <optional>

namespace ignova {

namespace {

constexpr const char* kSource = "ModCommon LoadData";
constexpr const char* kForeignFile = "It does not begin like a parameter or data file of this program.";
constexpr const char* kNothingLoaded = "Nothing was loaded; the current set-up is unchanged.";

int64_t& CycleBufferLimitSetting() {
  static int64_t limit = 0;
  return limit;
}

int64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return int64_t{4} << 30;
  return static_cast<int64_t>(pages) * pageSize;
}

StoredFileKind KindOf(const LoadRequest& request) {
  return request.isSetup || request.isAutosave ? StoredFileKind::Parameter : StoredFileKind::Data;
}

}  // namespace

// --- messages for files that cannot be taken over ---------------------------------------------------

void ReportFailure(const std::filesystem::path& path, const std::string& problem, const char* source) {
  WriteLog(problem + " (" + path.string() + ")", source, err::kBadFileFormat);
  MsgBox(problem + "\r\r" + path.string() + "\r\r" + kNothingLoaded, MsgButtons::Ok, MsgIcon::Exclamation,
         GetText(50004));
}

std::string ReadFailureReason(const std::filesystem::path& path) {
  if (IsFolder(path)) return "it is a folder";
  // Never by opening it as it is: a named pipe would hold the program until something writes to it.
  const std::string reason = OpenFailureReason(path);
  return reason.empty() ? "reading it failed" : reason;
}

namespace {

void ReportDamaged(const std::filesystem::path& path, const std::exception& e, const std::optional<FileHeader>& header) {
  std::string problem = e.what();
  if (header && !HasOwnHeaderText(*header)) {
    problem += "\r" + std::string(kForeignFile);
  }
  ReportFailure(path, problem);
}

// --- the global header of the live set-up, while a data file is viewed ------------------------------

struct HeaderSet {
  bool reset = false;  // an autosave file before 21000 holds none: the header's reset values
  GlobalHeaderRecord record;
  std::vector<GlobalHeaderEntry> rows;
};

// While a data file is viewed, the live set-up (and its header) exists only in the autosave file. A
// parameter file loaded then takes the live header from there, since it does not replace the header
// itself. An autosave file that cannot be read leaves the header as it is.
std::optional<HeaderSet> LiveHeaderFromAutosave() {
  const std::filesystem::path path = AutosaveReadPath();
  try {
    FileToRead file;
    if (!file.Open(path)) return std::nullopt;
    DecodedSetFile autosave = DecodeSetFile(file, StoredFileKind::Parameter);
    if (autosave.Records.Version() > kProgramVersionNumber) return std::nullopt;
    HeaderSet header;
    header.reset = autosave.Records.Version() < fv::kGeometryAndHeader;
    header.record = std::move(autosave.Records.GlobalHeader);
    header.rows = std::move(autosave.Records.HeaderEntries);
    return header;
  } catch (const std::exception& e) {
    WriteLog(std::string("The live header could not be read from the autosave file: ") + e.what(), kSource,
             err::kBadFileFormat);
    return std::nullopt;
  }
}

// --- taking the scratch records over ------------------------------------------------------------------

void TakeOverRecords(SetFileRecords& f) {
  const int32_t v = f.Version();
  LoadedFileHeader() = f.Header;
  FileInfo() = std::move(f.Info);
  MotorData() = std::move(f.MotorData);
  MotorGeometry() = std::move(f.MotorGeometry);
  AcquisitionChannels() = std::move(f.AcquisitionChannels);
  MessParameter() = std::move(f.MessParameter);
  Layouts() = std::move(f.Layouts);
  ExportLayout() = std::move(f.ExportLayout);
  FileReserve1() = std::move(f.Reserve1);
  FileReserve2() = std::move(f.Reserve2);
  if (v >= fv::kBerechnungsParameter) BerechnungsParameter() = std::move(f.BerechnungsParameter);
  Program().WindowEndInclusive = v >= fv::kWindowEndInclusive ? 1 : 0;
  CurrentCycle() = 0;
  CyclesRecorded() = 0;
  // The cycle buffer is rebuilt for the loaded set: measured cycles it held are gone.
  Program().DataUnsaved = false;
}

void UseHeader(const HeaderSet& header) {
  if (header.reset) {
    ResetGlobalHeader();
    return;
  }
  GlobalHeader() = header.record;
  HeaderEntries() = header.rows;
}

void CorrectHeader() {
  if (GlobalHeader().EntryCount < 1) ResetGlobalHeader();
  GlobalHeaderRecord& h = GlobalHeader();
  if (IsBlank(h.RecordTime)) h.RecordTime = Variant(kNotDefined);
  if (IsBlank(h.Reserved17)) h.Reserved17 = Variant(kNotDefined);
  if (IsBlank(h.BaseExportPath)) h.BaseExportPath = Variant(ParamHooks().exportPath().string());
  if (IsBlank(h.BaseFileName)) h.BaseFileName = Variant("Data");
  if (IsBlank(h.BasePath)) h.BasePath = Variant(ParamHooks().dataPath().string());
}

void TakeOverHeader(const SetFileRecords& f, const LoadRequest& request, const std::filesystem::path& path,
                    const std::optional<HeaderSet>& liveHeader) {
  const bool old = f.Version() < fv::kGeometryAndHeader;
  const HeaderSet fromFile{old, f.GlobalHeader, f.HeaderEntries};
  if (request.isAutosave) {
    UseHeader(fromFile);
  } else if (KindOf(request) == StoredFileKind::Parameter && !Settings().HeaderLoadWithSetup) {
    if (liveHeader) {
      UseHeader(*liveHeader);
      CorrectHeader();
    }
    if (old) {
      GlobalHeaderRecord& h = GlobalHeader();
      if (IsBlank(h.BaseFileName)) h.BaseFileName = Variant("Data");
      if (IsBlank(h.BasePath)) h.BasePath = Variant(ParamHooks().dataPath().string());
      if (IsBlank(h.BaseExportPath)) h.BaseExportPath = Variant(ParamHooks().exportPath().string());
    }
  } else if (old) {
    ResetGlobalHeader();
    const std::filesystem::path folder = path.parent_path();
    GlobalHeader().BasePath = Variant(folder.string());
    GlobalHeader().BaseExportPath = Variant((folder / "Exports").string());
  } else {
    UseHeader(fromFile);
  }
  CorrectHeader();
}

void TakeOverProjectAndCalculation(SetFileRecords& f) {
  const int32_t v = f.Version();
  if (v >= fv::kProject) {
    ZELProject() = f.Project;
  } else {
    ResetZELProject();
  }
  if (v < fv::kBerechnungsParameter) {
    SetEngineCycleConstants(MotorData().EngineType);
    ResetAveraging();
  }
}

void TakeOverSensor(const SetFileRecords& f) {
  DataFileHooks& h = FileHooks();
  const bool active = Program().TachyxActive;
  const auto use = [&h](const std::string& name) {
    if (!name.empty()) h.setActiveSensorName(name);
  };
  if (f.Version() < fv::kSensorIndexAndName) {
    int index = 0;
    if (active) {
      const double type = MessParameter().SensorType.NumberOr(0);
      index = type == 1 ? 2 : type == 2 ? 1 : 0;
    }
    use(h.sensorName(index));
  } else {
    if (active) {
      const int16_t k = f.SensorIndex;
      use(k >= 0 && k <= 3 ? h.sensorName(k) : h.sensorName(h.findSensor(TextOf(f.SensorName))));
    }
    if (f.Version() >= fv::kSensorDefinition) h.getSensorRecord(f.SensorRecord);
  }
  // A stored multiplier belongs to the stored count: an unchanged OK must find it again.
  if (active) h.setActiveSensorClock(MessParameter().CdmPerCycle, f.Version() >= fv::kSensorDefinition);
}

void TakeOverCycles(DecodedSetFile& file) {
  const int32_t v = file.Records.Version();
  std::vector<CycleRecord>& cycles = Cycles();
  CyclesRecorded() = 0;
  if (v < fv::kGeometryAndHeader) {
    const size_t count = std::min(file.LegacyCycles.size(), cycles.size());
    for (size_t i = 0; i < count; ++i) cycles[i] = std::move(file.LegacyCycles[i]);
  } else {
    const size_t count = std::min(file.Cycles.size(), cycles.size());
    for (size_t i = 0; i < count; ++i) {
      StoredCycle& s = file.Cycles[i];
      CycleRecord& rec = cycles[i];
      rec.CycleNumber = s.CycleNumber;
      rec.Resolution = s.Resolution;
      rec.SampleStep = s.ValidCount;
      rec.Speed = std::move(s.Speed);
      rec.Curves = std::move(s.Curves);
      rec.ZeroOffset = std::move(s.CylinderValues);
      rec.AQChannelValues = std::move(s.SlowChannelValues);
      if (s.HasFullCycleValues) {
        rec.IMEP = std::move(s.FullCycleValues1);
        rec.PMEP = std::move(s.FullCycleValues2);
        rec.NMEP = std::move(s.FullCycleValues3);
      }
    }
  }
  if (v < fv::kFullCycleBlocks) {
    for (CycleRecord& rec : cycles) {
      for (BoundedArray<float>* a : {&rec.IMEP, &rec.PMEP, &rec.NMEP}) std::fill(a->begin(), a->end(), kNoValue);
    }
  }
}

// Clock pulses of a parameter set saved for both edges of the CDM sensor: the module and the other
// boards count one edge.
void CorrectClockEdges(bool parameterFile) {
  MessParameterRecord& mp = MessParameter();
  BerechnungsParameterRecord& bp = BerechnungsParameter();
  const bool active = Program().TachyxActive;
  if (parameterFile && mp.SensorType.NumberOr(0) == 0 && bp.CdmBothEdges.NumberOr(0) != 0 &&
      (Settings().ADType != "KORVIN" || active)) {
    mp.CdmPerCycle = static_cast<int16_t>(RoundHalfEven(mp.CdmPerCycle / 2.0));
    bp.CdmBothEdges = Variant::Bool(false);
  }
  if (active) bp.CdmBothEdges = Variant::Bool(false);
}

void CorrectHeaderFolders(StoredFileKind kind, const std::filesystem::path& path) {
  GlobalHeaderRecord& h = GlobalHeader();
  if (kind == StoredFileKind::Parameter) {
    const bool perUser = Settings().UseWinUser;
    if (perUser || !IsFolder(StoredPath(h.BasePath))) h.BasePath = Variant(ParamHooks().dataPath().string());
    if (perUser || !IsFolder(StoredPath(h.BaseExportPath))) {
      h.BaseExportPath = Variant(ParamHooks().exportPath().string());
    }
    return;
  }
  const std::filesystem::path folder = path.parent_path();
  h.BasePath = Variant(folder.string());
  const std::string exportName = GetFileTitle(TextOf(h.BaseExportPath));
  const std::filesystem::path sibling = folder / exportName;
  h.BaseExportPath = Variant(!exportName.empty() && IsFolder(sibling) ? sibling.string() : folder.string());
}

double FileDate(const std::filesystem::path& path) {
  const QFileInfo info(QString::fromStdString(path.string()));
  QDateTime when = info.birthTime();
  if (!when.isValid()) when = info.lastModified();
  when = when.toLocalTime();
  return static_cast<double>(QDate(1899, 12, 30).daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

bool IniFlag(const char* key) {
  try {
    return ConvertB(ReadIni(Program().ProgIni, "ResultsOutput", key, "0"));
  } catch (...) {
    return false;
  }
}

int32_t IniWhole(const char* key) {
  try {
    return ConvertI(ReadIni(Program().ProgIni, "ResultsOutput", key, "0"));
  } catch (...) {
    return 0;
  }
}

int16_t ToInt16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

ResultOutputSettings ReadResultOutputKeys() {
  ResultOutputSettings s;
  s.Seriell = IniFlag("Seriell");
  s.SeriellControl = IniFlag("SeriellControl");
  s.Log = IniFlag("log");
  s.AOT = IniFlag("AOT");
  s.Druckkanaele = IniFlag("Druckkanäle");
  s.UseAlternativeSaveName = ToInt16(IniWhole("UseAlternativeSaveName"));
  s.Acquilon = IniFlag("Acquilon");
  s.UseSchenkControlMode = s.SeriellControl ? IniWhole("UseSchenkControlMode") : 0;
  s.SchenkTransferMode = ToInt16(IniWhole("SchenkTransferMode"));
  if (s.SeriellControl) s.Seriell = false;
  return s;
}

void ReloadResultOutputSettings(bool isAutosave) {
  const ResultOutputSettings s = ReadResultOutputKeys();
  FileHooks().applyResultOutputSettings(s);
  if (isAutosave) FileHooks().showSchenkModeButton(s.SeriellControl || s.Seriell, s.Log);
}

// Whether the last load began to take a file over (false: the program's state is as it was before).
bool& TakeOverBegun() {
  static bool begun = false;
  return begun;
}

// Everything from closing the display windows to the status bar, once the file was read whole.
bool TakeOver(DecodedSetFile& file, const LoadRequest& request, const std::filesystem::path& path,
              const std::optional<HeaderSet>& liveHeader) {
  TakeOverBegun() = true;
  const StoredFileKind kind = KindOf(request);
  const bool parameterFile = kind == StoredFileKind::Parameter;
  SetFileRecords& f = file.Records;
  ParamsHooks& params = ParamHooks();
  DataFileHooks& hooks = FileHooks();
  return RunGuardedSteps(kSource, {
      [&] { params.closeCursorInfo(); },
      [&] { params.unloadLayouts(); },
      [&] { TakeOverRecords(f); },
      [&] { TakeOverHeader(f, request, path, liveHeader); },
      [&] { TakeOverProjectAndCalculation(f); },
      [&] { hooks.initResultKindTable(); },
      [&] { SetMenuState(true, !parameterFile); },
      [&] { params.updateKanaldaten(); },
      [&] { hooks.scaleLayoutsToWindow(); },
      [&] { TakeOverSensor(f); },
      // Before the buffer is built: its resolution and window length follow the clock pulses in use.
      [&] { CorrectClockEdges(parameterFile); },
      [&] { InitStructures(!request.isSetup); },
      [&] {
        CurrentCycle() = 0;
        CyclesRecorded() = 0;
        if (!parameterFile) TakeOverCycles(file);
      },
      [&] {
        if (request.rebuildDisplays) {
          const bool setup = request.isSetup || request.isAutosave;
          params.initLayouts(setup, false, !setup);
        }
      },
      [&] { CorrectHeaderFolders(kind, path); },
      [&] {
        if (!parameterFile && TextOf(GlobalHeader().RecordTime) == kNotDefined) {
          GlobalHeader().RecordTime = Variant::Date(FileDate(path));
        }
      },
      [&] {
        if (parameterFile) ReloadResultOutputSettings(request.isAutosave);
      },
      [&] {
        if (!request.isAutosave) {
          RecordRecentFile(parameterFile ? RecentList::ParameterFiles : RecentList::DataFiles, path.string());
        }
      },
      [&] {
        if (request.isAutosave) {
          Program().CurrentDataName.clear();
        } else if (parameterFile) {
          Program().CurrentDataName = path.string();
        }
      },
      [&] {
        if (!parameterFile) hooks.reCalculate();
      },
      [&] {
        if (parameterFile && MessParameter().SimulationOn.NumberOr(0) == 0 && request.restoreSetup) {
          hooks.storeAcquisitionSetup(request.isAutosave, FileInfo().SetupBlobTop.NumberOr(0) < 0);
        }
      },
      [&] {
        if (parameterFile) hooks.setupAcquilonOutputChannels();
      },
      [&] {
        if (!parameterFile) {
          UpdateMainCaption(GetText(7014) + " " + path.string());
          if (const std::optional<std::string> title = FileTitleFromPath(path.string())) {
            Program().CurrentFileTitle = *title;
          }
        } else if (Controls().ToolbarEnabled()) {
          UpdateMainCaption(GetText(7012) + " " + path.string());
        }
      },
      [&] { hooks.updateWindowRange(request.isSetup); },
      [] { UpdateStatusBar(); },
      [&] {
        if (Program().TachyxActive) hooks.setTXStatusbar();
      },
  });
}

// The new parameter set in place of a file, shown in the status bar like a loaded set.
void UseNewParameterSet() {
  NewParameterSet(true);
  RunGuardedSteps(kSource, {[] { UpdateStatusBar(); }});
}

// An autosave file that start-up could not take over gets another name beside it, so that the autosave
// written at the close does not replace it.
void KeepAutosaveAside(const std::filesystem::path& path) {
  std::string error;
  if (const auto aside = KeepFileAside(path, &error)) {
    WriteLog("The autosave file could not be loaded and was kept as " + aside->string(), kSource, -1);
    return;
  }
  WriteLog("The autosave file could not be loaded and could not be kept aside: " + error + " (" + path.string() + ")",
           kSource, -1);
}

std::optional<std::filesystem::path> ChooseLoadPath(const LoadRequest& request, const std::filesystem::path& fileName) {
  if (request.isAutosave) return AutosaveReadPath();
  if (!fileName.empty()) return fileName;
  FileDialogRequest dialog;
  dialog.save = false;
  dialog.title = GetText(50004);
  if (KindOf(request) == StoredFileKind::Parameter) {
    dialog.folder = ParamHooks().setupPath();
    dialog.filter = GetText(10) + "|*.cap;*.msp";
  } else {
    const std::filesystem::path base = StoredPath(GlobalHeader().BasePath);
    dialog.folder = IsFolder(base) ? base : ParamHooks().dataPath();
    dialog.filter = GetText(11) + "|*.cad;*.msd";
  }
  return UI().ChooseFile(dialog);
}

}  // namespace

ResultOutputSettings ReadResultOutputSettings() { return ReadResultOutputKeys(); }

void SetCycleBufferLimit(int64_t bytes) { CycleBufferLimitSetting() = bytes; }

void CheckCycleBufferFits(const SetFileRecords& records, bool allCurves, int64_t extraBytes) {
  const int16_t windowEndInclusive = records.Version() >= fv::kWindowEndInclusive ? 1 : 0;
  const int64_t need =
      CycleBufferBytes(records.MotorData, records.MessParameter, windowEndInclusive, allCurves) + extraBytes;
  const int64_t limit = CycleBufferLimitSetting() > 0 ? CycleBufferLimitSetting() : PhysicalMemory();
  if (need <= limit) return;
  constexpr int64_t kMB = int64_t{1} << 20;
  throw Error(err::kBadFileFormat,
              "The set-up of the file asks for a cycle buffer of " + std::to_string(need / kMB) + " MB (" +
                  std::to_string(records.MotorData.CylinderCount) + " cylinders, " +
                  std::to_string(records.MotorData.AdditionalChannels) + " additional channels, " +
                  std::to_string(records.MessParameter.ScopeBuffer) + " cycles); at most " +
                  std::to_string(limit / kMB) + " MB can be held.");
}

namespace {

// The load once the file can be read: `readHeader` reads its header, `decode` the whole file with the
// check to run before its cycles.
LoadOutcome LoadSetFile(const LoadRequest& request, const std::filesystem::path& path,
                        const std::function<FileHeader()>& readHeader,
                        const std::function<DecodedSetFile(const BeforeCyclesCheck&)>& decode) {
  const StoredFileKind kind = KindOf(request);
  std::optional<FileHeader> header;
  DecodedSetFile file;
  try {
    header = readHeader();
    if (VersionNumber(*header) > kProgramVersionNumber) {
      std::string text = GetText(5000);
      if (!HasOwnHeaderText(*header)) text += "\r" + std::string(kForeignFile);
      MsgBox(text, MsgButtons::Ok, MsgIcon::Information);
      try {
        FileHooks().hideSplash();
      } catch (...) {
      }
      return LoadOutcome::Refused;
    }
    // A buffer larger than memory is refused before the cycles for it are read.
    file = decode([kind](const SetFileRecords& records) { CheckCycleBufferFits(records, kind == StoredFileKind::Data); });
    // Before the defaults: they make arrays of their own for old cycle records.
    CheckCycleBufferFits(file.Records, kind == StoredFileKind::Data, VersionDefaultsBytes(file));
    ApplyVersionDefaults(file);
    CheckChannelColorsFit(file.Records.MotorData, file.Records.MessParameter);
    CheckRunnableSet(file.Records);
  } catch (const std::bad_alloc&) {
    ReportFailure(path, "There is not enough memory to read the file.");
    return LoadOutcome::Failed;
  } catch (const std::exception& e) {
    ReportDamaged(path, e, header);
    return LoadOutcome::Failed;
  }

  std::optional<HeaderSet> liveHeader;
  if (kind == StoredFileKind::Parameter && !request.isAutosave && ReturnEnabled() && !Settings().HeaderLoadWithSetup) {
    liveHeader = LiveHeaderFromAutosave();
  }
  if (!OfferToStoreUnsavedData()) return LoadOutcome::Cancelled;
  // Viewing a data file from live work: the live set-up goes to the autosave file first, so that
  // "Return to Measure" can bring it back. Without it the data file is not opened.
  if (kind == StoredFileKind::Data && !request.isAutosave && !ReturnEnabled()) {
    if (SaveAutosave() != SaveOutcome::Saved) return LoadOutcome::Failed;
  }
  return TakeOver(file, request, path, liveHeader) ? LoadOutcome::Loaded : LoadOutcome::Failed;
}

}  // namespace

LoadOutcome LoadFileBytes(const LoadRequest& request, const std::filesystem::path& path, std::string_view bytes) {
  return LoadSetFile(
      request, path, [bytes] { return DecodeSetFileHeader(bytes); },
      [&](const BeforeCyclesCheck& check) { return DecodeSetFile(bytes, KindOf(request), check); });
}

LoadOutcome LoadData(const LoadRequest& request, const std::filesystem::path& fileName) {
  // A load rebuilds the cycle buffer: never inside another operation on it that lets messages run.
  const BufferOperation operation(LoadOperationName());
  if (operation.RefusedAndTold("LoadData")) return LoadOutcome::Cancelled;
  const std::optional<std::filesystem::path> chosen = ChooseLoadPath(request, fileName);
  if (!chosen) return LoadOutcome::Cancelled;
  const std::filesystem::path path = *chosen;

  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (request.isAutosave) {
      if (!OfferToStoreUnsavedData()) return LoadOutcome::Cancelled;
      // A first start in an empty folder shows the new set's sensor, resolution and mode like a load does.
      UseNewParameterSet();
      return LoadOutcome::Defaults;
    }
    MsgBox(GetText(60812), MsgButtons::Ok, MsgIcon::Exclamation);
    return LoadOutcome::NotFound;
  }
  // Only a regular file is opened, and without waiting; it is read as far as its records go, piece by
  // piece, so a file that is refused by its first records costs neither time nor memory.
  FileToRead file;
  if (IsFolder(path) || !file.Open(path)) {
    const std::string reason = IsFolder(path) ? ReadFailureReason(path) : SystemReasonOf(file.ErrorText());
    ReportFailure(path, "Can't read the file: " + reason + ".");
    return LoadOutcome::Failed;
  }
  return LoadSetFile(
      request, path, [&file] { return DecodeSetFileHeader(file); },
      [&](const BeforeCyclesCheck& check) { return DecodeSetFile(file, KindOf(request), check); });
}

LoadOutcome LoadData(bool isSetup, bool isAutosave, const std::filesystem::path& fileName, bool restoreSetup,
                     bool rebuildDisplays) {
  return LoadData(LoadRequest{isSetup, isAutosave, restoreSetup, rebuildDisplays}, fileName);
}

LoadOutcome LoadAutosave() {
  const std::filesystem::path path = AutosaveReadPath();
  TakeOverBegun() = false;
  const LoadOutcome outcome = LoadData(LoadRequest{true, true, true, true});
  if ((outcome != LoadOutcome::Refused && outcome != LoadOutcome::Failed) || TakeOverBegun()) return outcome;
  // Nothing was taken over: the records are still those the process started with, which no measurement
  // can use and which the close would write over the file.
  if (path == AutosaveWritePath() && !IsFolder(path)) KeepAutosaveAside(path);
  UseNewParameterSet();
  return outcome;
}

void ReportFileNotLoaded(const std::filesystem::path& path, const std::string& problem) {
  ReportFailure(path, problem);
}

}  // namespace ignova
