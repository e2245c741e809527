/*
 * Writes an export run as tab-separated text into one staged file. Two formats share the data rows
 * and differ in the layout of the optional header. Prepare opens the file and has to succeed
 * before anything is written; WriteHeader or WriteBlockStart then puts the column titles,
 * WriteRows adds the values, and Finish or Abandon settles the file's fate. Each writing method
 * rebuilds its whole text in chunk_ and hands it over in a single Append, so calling the method
 * again after a failed write repeats the same bytes.
 */
#include "export/text_export.h"

#include "export/export_header.h"
#include "export/export_text.h"
#include "export/staged_file.h"
#include "params/global_header.h"
#include "shell/codec.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include "params/parameter_records.h"

namespace ignova {
namespace {

constexpr char kTab = '\t';

class TextWriter : public ExportWriter {
 public:
  // The writing methods use file_ without a null check, so they may run only after this has
  // returned true.
  bool Prepare(ExportRun& run) override {
    std::string reason;
    file_ = StagedFile::Create(*run.fileName, &reason);
    if (file_ == nullptr) {
      ReportCannotCreate(*run.fileName, reason);
      return false;
    }
    return true;
  }

  // Starts the file. Without the header option it begins directly with the names and units lines;
  // the "[DATA1]" marker belongs to the header.
  void WriteHeader(ExportRun& run) override {
    chunk_.clear();
    if (run.headerExport) {
      WriteDescription(run);
      if (run.format == kExportAscii) WriteHeaderColumns();
      else WriteHeaderLines();
      WriteEngineParameters();
      WriteMisc();
      Line("");
      Line(BlockLine(run));
    }
    Line(run.table.NamesLine);
    Line(run.table.UnitsLine);
    file_->Append(chunk_);
  }

  // Opens a later block. Its marker is written whether or not the header option is set: pass 1
  // gives "[DATA2]".
  void WriteBlockStart(ExportRun& run) override {
    chunk_.clear();
    Line("");
    Line(BlockLine(run));
    Line(run.table.NamesLine);
    Line(run.table.UnitsLine);
    file_->Append(chunk_);
  }

  // Pass 0 writes one line per table row; a later pass writes a single line taken from row 0.
  void WriteRows(ExportRun& run) override {
    const ValueTable& t = run.table;
    chunk_.clear();
    const int32_t columns = t.ColumnCount();
    if (run.pass == 0) {
      const int angleDecimals = AngleDecimals(static_cast<float>(ExportResolution()));
      // The offset shifts column 0 alone, and cycle-by-cycle exports keep the table's own x
      // values.
      const double offset = run.cycleByCycle ? 0.0 : run.xOffset;
      for (int32_t row = 0; row <= t.LastRow(); ++row) {
        AppendFixed(chunk_, t.At(0, row) + offset, angleDecimals);
        for (int32_t c = 1; c < columns; ++c) {
          chunk_ += kTab;
          AppendFixed(chunk_, t.At(c, row), 4);
        }
        chunk_ += "\r\n";
      }
    } else {
      // Column 0 is written without decimals here, the values with three, against four in pass 0.
      AppendFixed(chunk_, t.At(0, 0), 0);
      for (int32_t c = 1; c < columns; ++c) {
        chunk_ += kTab;
        AppendFixed(chunk_, t.At(c, 0), 3);
      }
      chunk_ += "\r\n";
    }
    file_->Append(chunk_);
  }

  // A run without a written cycle still counts as a success: the temporary file goes and an
  // existing target stays.
  bool Finish(ExportRun& run) override {
    if (run.cyclesWrittenInAll == 0) {
      file_->Discard();
      return true;
    }
    std::string reason;
    if (file_->Commit(&reason)) return true;
    ReportCannotCreate(*run.fileName, reason);
    return false;
  }

  void Abandon(ExportRun&) override {
    // file_ is null when Prepare failed.
    if (file_ != nullptr) file_->Discard();
  }

 private:
  // Texts are UTF-8 in the program and are converted here; the number rows bypass this because
  // they are plain ASCII.
  void Line(std::string_view utf8) {
    chunk_ += Utf8ToCp1252(utf8);
    chunk_ += "\r\n";
  }

  static std::string BlockLine(const ExportRun& run) { return "[DATA" + std::to_string(run.pass + 1) + "]"; }

  void WriteDescription(const ExportRun& run) {
    Line(ProgramLine());
    Line("Export-" + GetText(5013) + ": " + run.description);
    Line(GetText(10045) + " : " + RecordTimeText(GlobalHeader().RecordTime));
    Line(run.format == kExportAscii ? "Format : ASCII(concerto)" : "Format : ASCII");
    Line("");
  }

  // Format 0: one line per entry.
  void WriteHeaderLines() {
    Line("[HEADER]");
    const auto entries = ExportedHeaderEntries();
    if (!entries.empty()) Line(GetText(61000) + kTab + GetText(60999) + kTab + GetText(61052) + kTab + GetText(61053));
    for (const auto& e : entries) Line(e.Description + kTab + EntryValue(e) + kTab + e.Unit + kTab + e.VariableName);
  }

  // Format 1: one column per entry, texts and numbers apart.
  void WriteHeaderColumns() {
    const auto entries = ExportedHeaderEntries();
    const auto fourLines = [&](bool numeric) {
      const struct {
        int32_t title;
        std::string GlobalHeaderEntry::*field;
      } lines[] = {{61053, &GlobalHeaderEntry::VariableName},
                   {61000, &GlobalHeaderEntry::Description},
                   {61052, &GlobalHeaderEntry::Unit},
                   {60999, nullptr}};
      for (const auto& l : lines) {
        std::string text = GetText(l.title);
        for (const auto& e : entries) {
          // The same test filters all four lines, so an entry keeps its column from line to line.
          // Since the two calls pass opposite values, each entry lands in exactly one block.
          if (IsNumericText(EntryValue(e)) != numeric) continue;
          text += kTab;
          text += l.field != nullptr ? e.*(l.field) : EntryValue(e);
        }
        Line(text);
      }
    };
    Line("[HEADER_STRINGS]");
    fourLines(false);
    Line("");
    Line("[HEADER_NUMBERS]");
    fourLines(true);
  }

  // The title order fixes the columns: the first heads the cylinder column, the others stand over
  // the values in the order CylinderGeometry returns them.
  void WriteEngineParameters() {
    const bool pump = IsPumpEngine();
    std::vector<int32_t> titles = {61042, 10508, 10502, 10503, 10504, 10505};
    if (pump) titles.push_back(61041);
    std::string names;
    std::string units;
    for (size_t i = 0; i < titles.size(); ++i) {
      std::string name;
      std::string unit;
      SplitNameUnit(GetText(titles[i]), name, unit);
      if (i > 0) {
        names += kTab;
        units += kTab;
      }
      names += name;
      units += unit;
    }
    Line("");
    Line("[ENGINEPARAMETER]");
    Line(names);
    Line(units);
    // A pump engine gets one line per cylinder, numbered from 1; other engines get one line "ALL"
    // with the geometry of cylinder 0.
    const int32_t cylinders = pump ? MotorData().CylinderCount : 1;
    for (int32_t c = 0; c < cylinders; ++c) {
      std::string line = pump ? std::to_string(c + 1) : std::string("ALL");
      for (const GeometryValue& g : CylinderGeometry(c, pump)) {
        line += kTab;
        AppendFixed(line, g.value, 3);
      }
      Line(line);
    }
  }

  void WriteMisc() {
    Line("");
    Line("[MISC]");
    Line(GetText(40017) + kTab + "N_" + GetText(61045) + kTab + GetText(61120) + "x");
    Line(GetText(45) + kTab + GetText(47) + kTab + "%");
    std::string values;
    AppendFixed(values, ExportResolution(), 5);
    values += kTab;
    AppendFixed(values, AverageSpeed(), 3);
    values += kTab;
    AppendFixed(values, BurnPointPercent(), 3);
    Line(values);
  }

  std::unique_ptr<StagedFile> file_;
  // Text of the current call, cleared at the start of each writing method.
  std::string chunk_;
};

}  // namespace

std::unique_ptr<ExportWriter> MakeTextWriter() { return std::make_unique<TextWriter>(); }

}  // namespace ignova
