/*
 * Stores a global header with its rows in a file of its own and loads it back into the
 * program-wide header. Encoding and decoding keep the row count and the rows in agreement, because
 * the reader sizes the array from the record's EntryCount. Loading works on a local copy until
 * decoding has succeeded, so a failed load leaves the current header as it was.
 */
#include "params/header_file.h"

#include "params/hooks.h"
#include "params/load_data.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params/write_failure.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/log.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/save_dialog.h"
#include "shell/texts.h"

#include <algorithm>
#include <new>

namespace ignova {
namespace {

constexpr int32_t kHeaderFileFormat = 1;
constexpr const char* kLoadSource = "frmEditGlobalHeader cmdHeaderLoad";
constexpr const char* kSaveSource = "frmEditGlobalHeader cmdHeaderSave";

}  // namespace

std::string EncodeHeaderFile(const GlobalHeaderRecord& record, const std::vector<GlobalHeaderEntry>& rows) {
  GlobalHeaderRecord stored = record;
  stored.EntryCount = std::max<int16_t>(stored.EntryCount, 1);
  std::vector<GlobalHeaderEntry> storedRows = rows;
  // Cuts or pads a copy of the rows to the count: with EntryCount 3, five rows lose two, and two
  // rows gain an empty one.
  storedRows.resize(static_cast<size_t>(stored.EntryCount));
  RecordWriter w;
  w.Int32(kHeaderFileFormat);
  w.Record(stored);
  w.ArrayAlone(storedRows);
  return w.Take();
}

namespace {

HeaderFileContent DecodeHeader(RecordReader& r) {
  r.Int32();  // format number: read and ignored
  HeaderFileContent content;
  r.Record(content.record);
  // Must precede the array, whose length it sets; a stored count of 0 still reads one row.
  if (content.record.EntryCount < 1) content.record.EntryCount = 1;
  r.ArrayAlone(content.rows, content.record.EntryCount);
  return content;
}

}  // namespace

HeaderFileContent DecodeHeaderFile(std::string_view bytes) {
  RecordReader r(bytes, "header file");
  return DecodeHeader(r);
}

HeaderFileContent DecodeHeaderFile(const FileToRead& file) {
  RecordReader r(file, "header file");
  return DecodeHeader(r);
}

std::optional<std::filesystem::path> ChooseHeaderFile(bool save) {
  FileDialogRequest request;
  request.save = save;
  request.title = save ? "Header save as ..." : "Header load ...";
  request.folder = ParamHooks().setupPath();
  request.filter = "Ignova header|*.cah";
  request.defaultExtension = "cah";
  return save ? ChooseFileToSave(request) : UI().ChooseFile(request);
}

bool WriteHeaderFile(const std::filesystem::path& path, const GlobalHeaderRecord& record,
                     const std::vector<GlobalHeaderEntry>& rows) {
  std::string bytes;
  // A text too long for the stored form is a failure of the header, not of the file.
  if (GuardedStep(kSaveSource, [&] { bytes = EncodeHeaderFile(record, rows); }) != StepResult::Done) return false;
  std::string error;
  if (WriteWholeFile(path, bytes, &error)) return true;
  ReportWriteFailure(path, error, kSaveSource);
  return false;
}

bool LoadHeaderFile(const std::filesystem::path& path) {
  FileToRead file;
  if (IsFolder(path) || !file.Open(path)) {
    ReportFailure(path, "Can't read the file: " + ReadFailureReason(path) + ".", kLoadSource);
    return false;
  }
  HeaderFileContent content;
  try {
    content = DecodeHeaderFile(file);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it and show only
    // the library's text.
    ReportFailure(path, "There is not enough memory to read the file.", kLoadSource);
    return false;
  } catch (const std::exception& e) {
    ReportFailure(path, e.what(), kLoadSource);
    return false;
  }
  // With this setting on, the folders named in the file are replaced by the program's current data
  // and export folders.
  if (Settings().UseWinUser) {
    content.record.BasePath = Variant(ParamHooks().dataPath().string());
    content.record.BaseExportPath = Variant(ParamHooks().exportPath().string());
  }
  // Record and rows are replaced together, so EntryCount keeps matching the number of rows.
  GlobalHeader() = std::move(content.record);
  HeaderEntries() = std::move(content.rows);
  return true;
}

}  // namespace ignova
