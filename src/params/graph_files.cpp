/*
 * Writes the display layouts to a file and reads them back to rebuild the windows. Saving encodes
 * the shared Layouts() array completely in memory before the file is written; loading decodes into
 * a local array first and moves it into place after the step that unloads the old layouts. Both
 * decoders share one routine, so bytes in memory and an opened file follow the same rules.
 */
#include "params/graph_files.h"

#include "params/cycle_records.h"
#include "params/file_records.h"
#include "params/hooks.h"
#include "params/parameter_records.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params/write_failure.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/prompt.h"
#include "shell/save_dialog.h"
#include "shell/texts.h"

#include <optional>

namespace ignova {

namespace {

constexpr const char* kSaveSource = "ModCommon SaveGraphs";
constexpr const char* kLoadSource = "ModCommon LoadGraphs";

FileDialogRequest GraphFileDialog(bool save) {
  FileDialogRequest request;
  request.save = save;
  request.title = GetText(save ? 50003 : 50004);
  request.folder = ParamHooks().setupPath();
  request.filter = GetText(14) + "|*.cag";
  request.defaultExtension = "cag";
  return request;
}

}  // namespace

std::string EncodeGraphFile(const std::vector<DisplayLayout>& layouts) {
  RecordWriter w;
  w.Record(CurrentFileHeader());
  // Stores the highest index, not the count: three layouts are written as 2, and the decoder adds
  // 1 again. An empty array would give -1, which the decoder rejects.
  w.Int32(static_cast<int32_t>(layouts.size()) - 1);
  w.ArrayAlone(layouts);
  return w.Take();
}

namespace {

std::vector<DisplayLayout> DecodeLayouts(RecordReader& r) {
  r.Record<FileHeader>();
  const int32_t top = r.Int32();
  // Every graph-layout file holds at least one record.
  if (top < 0) r.Fail("a layout count of " + std::to_string(static_cast<int64_t>(top) + 1));
  std::vector<DisplayLayout> layouts;
  // The addition is done in 64 bits, since a damaged file may hold the largest int32 and adding 1
  // to that would overflow.
  r.ArrayAlone(layouts, static_cast<int64_t>(top) + 1);
  return layouts;
}

}  // namespace

std::vector<DisplayLayout> DecodeGraphFile(std::string_view bytes) {
  RecordReader r(bytes, "graph-layout file");
  return DecodeLayouts(r);
}

std::vector<DisplayLayout> DecodeGraphFile(const FileToRead& file) {
  RecordReader r(file, "graph-layout file");
  return DecodeLayouts(r);
}

void SaveGraphs() {
  if (Layouts().size() < 2) return;  // a single record (one window or only the free one): nothing to save

  const std::optional<std::filesystem::path> chosen = ChooseFileToSave(GraphFileDialog(true));
  if (!chosen) return;
  const std::filesystem::path path = *chosen;

  std::string bytes;
  // The hook runs before the encoding, so anything it changes in Layouts() still reaches the file.
  const bool encoded = RunGuardedSteps(kSaveSource, {
      [] { ParamHooks().saveLayoutSetting(); },
      [&bytes] { bytes = EncodeGraphFile(Layouts()); },
  });
  if (!encoded || bytes.empty()) return;

  std::string error;
  if (!WriteWholeFile(path, bytes, &error)) {
    ReportWriteFailure(path, error, kSaveSource);
  }
}

void LoadGraphs() {
  FileDialogRequest request = GraphFileDialog(false);
  const std::optional<std::filesystem::path> chosen = UI().ChooseFile(request);
  if (!chosen) return;
  const std::filesystem::path path = *chosen;

  // The whole file is read and checked before any window is closed, so a damaged file changes nothing.
  std::optional<std::vector<DisplayLayout>> loaded;
  const StepResult read = GuardedStep(kLoadSource, [&] {
    FileToRead file;
    std::error_code ec;
    // With the error code, exists() returns false instead of throwing, so a path that cannot be
    // examined is reported as not found as well.
    if (!std::filesystem::exists(path, ec)) throw Error(err::kFileNotFound, "File not found: " + path.string());
    if (!file.Open(path)) throw Error(err::kPathFileAccess, file.ErrorText());
    loaded = DecodeGraphFile(file);
  });
  if (read != StepResult::Done || !loaded) return;

  ParamsHooks& hooks = ParamHooks();
  // Set by a later step, after the layouts are initialised, then shared by both redraws.
  int32_t cycle = 0;
  RunGuardedSteps(kLoadSource, {
      [&] { hooks.closeCursorInfo(); },
      [&] { hooks.unloadLayouts(); },
      [&] { Layouts() = std::move(*loaded); },
      [&] { hooks.updateKanaldaten(); },
      [&] { hooks.initLayouts(true, false, true); },
      [&] { cycle = hooks.averageViewOn() ? MessParameter().ScopeBuffer : CurrentCycle(); },
      [&] {
        // Drawn once as if nothing were recorded (cycle-based graphs start empty), then with the cycles.
        const int32_t recorded = CyclesRecorded();
        CyclesRecorded() = 0;
        try {
          hooks.rePlotData(cycle);
        } catch (...) {
          // Puts the real count back before the exception leaves, or the program would go on as if
          // no cycles had been recorded.
          CyclesRecorded() = recorded;
          throw;
        }
        CyclesRecorded() = recorded;
      },
      [&] { hooks.rePlotData(cycle); },
  });
}

}  // namespace ignova
