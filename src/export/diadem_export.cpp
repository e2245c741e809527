/*
 * Writes the measured values as raw floats into one or two channel files and describes them in a
 * text header. Prepare stages the header, then each pass opens its channel file in BeginPass,
 * fills it in WriteRows and adds its description to the header in EndPass. The targets are put in
 * place in Finish, channel files first; a failure or an empty export discards what is staged.
 * MakeDiademHeader builds the descriptive text from a plain record, independent of the writer's
 * state.
 */
#include "export/diadem_export.h"

#include "export/export_header.h"
#include "export/export_text.h"
#include "export/staged_file.h"
#include "params/parameter_records.h"
#include "shell/codec.h"
#include "shell/events.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <QDateTime>

#include <array>
#include <bit>
#include <cstring>
#include <system_error>

namespace ignova {
namespace {

void Key(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append(",").append(value).append("\r\n");
}

// One engine value takes two header lines, first the name under 106 and then the value under 102,
// so the two calls must stay together and in this order.
void EnginePair(std::string& out, const std::string& name, const std::string& value) {
  Key(out, "106", name);
  Key(out, "102", value);
}

void EngineData(std::string& out, const std::string& numberFormat) {
  EnginePair(out, GetText(40017) + " [" + GetText(45) + "]", FormatWithPoint(ExportResolution(), "0,00000"));
  EnginePair(out, "N_" + GetText(61045) + " [" + GetText(47) + "]", FormatWithPoint(AverageSpeed(), "0,000"));
  EnginePair(out, GetText(61120) + "x [%]", FormatWithPoint(BurnPointPercent(), "0,000"));
  // Without a pump engine one set of geometry values stands for all cylinders. A pump engine lists
  // each cylinder, its number in front of the name, as in "2: ".
  if (!IsPumpEngine()) {
    for (const GeometryValue& g : CylinderGeometry(0, false)) {
      EnginePair(out, GetText(g.titleId), FormatWithPoint(g.value, numberFormat));
    }
  } else {
    for (int32_t n = 1; n <= MotorData().CylinderCount; ++n) {
      for (const GeometryValue& g : CylinderGeometry(n - 1, true)) {
        EnginePair(out, std::to_string(n) + ": " + GetText(g.titleId), FormatWithPoint(g.value, numberFormat));
      }
    }
  }
  for (const GlobalHeaderEntry& e : ExportedHeaderEntries()) {
    // The brackets appear only with a unit, so an entry without one keeps its plain description.
    EnginePair(out, e.Unit.empty() ? e.Description : e.Description + " [" + e.Unit + "]", EntryValue(e));
  }
}

void GlobalHeaderText(std::string& out, const DiademChannelFile& f) {
  out += "DIAEXTENDED {@:ENGLISH\r\n\r\n#BEGINGLOBALHEADER\r\n1, Windows\r\n";
  Key(out, "101", f.description);
  Key(out, "106", GetText(10045));
  Key(out, "102", RecordTimeText(GlobalHeader().RecordTime));
  if (f.headerExport) EngineData(out, f.numberFormat);
  Key(out, "103", ProgramLine());
  // Date and time come from one reading of the clock, so they cannot fall on different sides of
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  Key(out, "104", now.toString(QStringLiteral("MM-dd-yyyy")).toStdString());
  Key(out, "105", now.toString(QStringLiteral("HH:mm:ss")).toStdString());
  out += "#ENDGLOBALHEADER\r\n";
}

bool IsFirstChannelFile(const std::string& name) {
  // Without this test the subtraction below would wrap around for a short name and substr would
  // throw.
  if (name.size() < 3) return false;
  std::string tail = name.substr(name.size() - 3);
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which non-ASCII file names can contain.
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == "R01";
}

// Appends the four bytes lowest first whatever the machine's byte order: 1.0 has the bits
// 0x3F800000 and is written as 00 00 80 3F.
void AppendFloatLE(std::string& out, float v) {
  auto bits = std::bit_cast<uint32_t>(v);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
  char bytes[4];
  std::memcpy(bytes, &bits, 4);
  out.append(bytes, 4);
}

// Holds the staged files of one export. A second pass finds files_[0] taken and uses slot 1, so
// each pass keeps its own file until Finish.
class DiademWriter : public ExportWriter {
 public:
  bool Prepare(ExportRun& run) override {
    base_ = DiademBase(*run.fileName);
    *run.fileName = base_ + ".r01";
    std::string reason;
    header_ = StagedFile::Create(base_ + ".dat", &reason);
    if (header_ == nullptr) {
      ReportCannotCreate(base_ + ".dat", reason);
      return false;
    }
    return true;
  }

  void BeginPass(ExportRun& run) override {
    // Per-cycle values go into ".r02" only when the curves have taken ".r01".
    current_ = files_[0] != nullptr ? 1 : 0;
    const std::string name = base_ + (current_ == 0 ? ".r01" : ".r02");
    *run.fileName = name;
    std::string reason;
    files_[current_] = StagedFile::Create(name, &reason);
    if (files_[current_] == nullptr) {
      ReportCannotCreate(name, reason);
      // BeginPass has no return value, so the exception is what stops the run before WriteRows
      // could use the null file.
      throw ExportAbandoned{};
    }
  }

  void WriteRows(ExportRun& run) override {
    const ValueTable& t = run.table;
    const int32_t columns = t.ColumnCount();
    // The block is refilled on each call but keeps its memory, so later cycles of the same size
    // need no new allocation.
    block_.clear();
    block_.reserve(static_cast<size_t>(columns) * static_cast<size_t>(t.LastRow() + 1) * 4);
    const double offset = run.cycleByCycle ? 0.0 : run.xOffset;
    for (int32_t row = 0; row <= t.LastRow(); ++row) {
      // Values are stored row by row: with three columns the file holds x0 y0 z0 x1 y1 z1, so
      // column c of a row stands c floats after the row's start.
      for (int32_t c = 0; c < columns; ++c) {
        double v = t.At(c, row);
        // The offset shifts just the x column of the first pass, and is zero for a cycle-by-cycle
        // export.
        if (c == 0 && run.pass == 0) v += offset;
        AppendFloatLE(block_, static_cast<float>(v));
      }
    }
    files_[current_]->Append(block_);
  }

  void EndPass(ExportRun& run) override {
    // Rows per cycle times cycles gives the length of a column: lastRow 719 and 100 cycles make
    // 72000 values.
    const int64_t values = static_cast<int64_t>(run.lastRow + 1) * run.cyclesWritten;
    // A pass without values adds no channel blocks to the header.
    if (values <= 0) return;
    DiademChannelFile f;
    f.fileName = *run.fileName;
    f.description = run.description;
    f.valuesPerColumn = static_cast<int32_t>(values);
    f.namesLine = run.table.NamesLine;
    f.unitsLine = run.table.UnitsLine;
    f.columnCount = static_cast<int16_t>(run.columnCount);
    f.headerExport = run.headerExport;
    // The header text is built in UTF-8 and converted to the Windows code page as it is written.
    header_->Append(Utf8ToCp1252(MakeDiademHeader(f)));
  }

  bool Finish(ExportRun& run) override {
    *run.fileName = base_ + ".dat";
    // An export without any cycle is not a failure: the staged files are dropped and the caller
    // gets true.
    if (run.cyclesWrittenInAll == 0) {
      DiscardAll();
      return true;
    }
    for (auto& f : files_) {
      if (f != nullptr && !Commit(*f)) return false;
    }
    // The header goes last, so when a channel file cannot be committed no new header appears that
    // describes it.
    if (!Commit(*header_)) return false;
    // An old ".r02" beside the new set would be taken for a part of it.
    if (files_[1] == nullptr) {
      std::error_code ec;
      // The overload with an error code does not throw, so a missing or locked old file does not
      // spoil a finished export.
      std::filesystem::remove(base_ + ".r02", ec);
    }
    return true;
  }

  void Abandon(ExportRun&) override { DiscardAll(); }

 private:
  // Any pointer may still be null, because a run can end before a pass has opened its file.
  void DiscardAll() {
    for (auto& f : files_) {
      if (f != nullptr) f->Discard();
    }
    if (header_ != nullptr) header_->Discard();
  }

  bool Commit(StagedFile& f) {
    std::string reason;
    if (f.Commit(&reason)) return true;
    ReportCannotCreate(f.target().string(), reason);
    DiscardAll();
    return false;
  }

  std::string base_;
  std::array<std::unique_ptr<StagedFile>, 2> files_;
  std::unique_ptr<StagedFile> header_;
  int current_ = 0;
  std::string block_;
};

}  // namespace

std::unique_ptr<ExportWriter> MakeDiademWriter() { return std::make_unique<DiademWriter>(); }

std::string DiademBase(const std::string& fileName) {
  size_t nameStart = fileName.find_last_of("/\\");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  const size_t dot = fileName.rfind('.');
  // A dot before the file name belongs to a folder, and one at its start belongs to the name: in
  // "/d/.cad" both positions are 3, so the path is returned whole.
  if (dot == std::string::npos || dot <= nameStart) return fileName;
  return fileName.substr(0, dot);
}

std::string MakeDiademHeader(const DiademChannelFile& f) {
  std::string out;
  if (IsFirstChannelFile(f.fileName)) GlobalHeaderText(out, f);
  const std::string title = GetFileTitle(f.fileName);
  LetMessagesRunWithoutUserInput();
  // Fields and channel numbers both count from 1. A names or units line with too few fields gives
  // empty entries instead of failing.
  for (int16_t j = 1; j <= f.columnCount; ++j) {
    out += "\r\n#BEGINCHANNELHEADER\r\n";
    Key(out, "200", GetField(f.namesLine, j, "\t").value_or(""));
    Key(out, "201", "Ignova Export");
    Key(out, "202", GetField(f.unitsLine, j, "\t").value_or(""));
    Key(out, "210", "EXPLICIT");
    Key(out, "211", title);
    Key(out, "213", "BLOCK");
    Key(out, "214", "REAL32");
    Key(out, "220", std::to_string(f.valuesPerColumn));
    Key(out, "221", std::to_string(j));
    Key(out, "222", std::to_string(f.columnCount));
    out += "253,not calculated\r\n260,Numeric\r\n#ENDCHANNELHEADER\r\n";
  }
  return out;
}

}  // namespace ignova
