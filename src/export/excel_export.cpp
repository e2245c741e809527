/*
 * Writes the export into a workbook that is built in a staged file and moved to its target at the
 * end. Prepare creates the file and the empty first sheet, WriteHeader adds the header sheet if
 * asked for, and WriteRows appends blocks of rows to the data sheet of the pass. nextRow_ and
 * sheetSplit_ track the place in that sheet, so BeginPass must reset them before the first rows of
 * a pass. Finish saves and commits, or discards everything when no cycle was written.
 */
#include "export/excel_export.h"

#include "export/excel_workbook.h"
#include "export/export_header.h"
#include "export/export_text.h"
#include "export/staged_file.h"
#include "params/global_header.h"
#include "params/parameter_records.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <charconv>

namespace ignova {
namespace {

// The rows a data sheet takes below its two title rows, as in the old workbook format.
constexpr int32_t kRowsPerSheet = 65534;

ExcelCell Num(double v) { return ExcelCell::Number(v); }
ExcelCell Txt(std::string t) { return ExcelCell::Text(std::move(t)); }

// A single as the number its shortest decimal text reads as: 12.3 rather than 12.300000190734863.
double SingleAsDecimal(float v) {
  const std::string text = SingleToText(v);
  double d = v;
  // If the text cannot be parsed, d keeps the widened single it started with.
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

// A text time is kept as it stands, a numeric one becomes a date cell, and anything else leaves
// the cell empty.
ExcelCell RecordTimeCell(const Variant& t) {
  if (const std::string* text = t.TextIf()) return Txt(*text);
  if (t.IsNumeric()) return ExcelCell::Date(t.NumberOr(0));
  return {};
}

class ExcelWriter : public ExportWriter {
 public:
  bool Prepare(ExportRun& run) override {
    std::string reason;
    file_ = StagedFile::Create(*run.fileName, &reason);
    if (file_ != nullptr) book_ = ExcelWorkbook::Create(file_->temp().string());
    // book_ is also null when the staged file could not be created, so this one test covers both
    // failures.
    if (book_ == nullptr) {
      ReportCannotCreate(*run.fileName, reason);
      return false;
    }
    book_->AddSheet("Result");
    return true;
  }

  void BeginPass(ExportRun&) override {
    nextRow_ = 0;
    sheetSplit_ = 0;
  }

  void WriteHeader(ExportRun& run) override {
    if (run.headerExport) WriteHeaderSheet(run);
  }

  void WriteRows(ExportRun& run) override {
    const ValueTable& t = run.table;
    const int32_t rows = t.LastRow() + 1;
    const int32_t columns = t.ColumnCount();
    const std::string sheet = "DATA" + std::to_string(run.pass + 1);
    if (nextRow_ == 0) {
      book_->AddSheet(sheet);
      WriteTitles(t);
    }
    // A block is not divided between sheets. With blocks of 720 rows, 91 fit (65520 rows); the
    // next would make 66240, so it opens a new sheet and starts there at row 0.
    if (rows + nextRow_ > kRowsPerSheet) {
      // The first split turns "DATA1" into "DATA1_1". This works because the workbook still holds
      // that sheet in memory, so the renaming must come before AddSheet.
      if (sheetSplit_ == 0) book_->RenameSheet(sheet + "_1");
      ++sheetSplit_;
      book_->AddSheet(sheet + "_" + std::to_string(sheetSplit_ + 1));
      WriteTitles(t);
      nextRow_ = 0;
    }
    const double offset = run.cycleByCycle ? 0.0 : run.xOffset;
    ExcelBlock block(static_cast<size_t>(rows), std::vector<ExcelCell>(static_cast<size_t>(columns)));
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) {
        double v = t.At(c, r);
        if (run.pass == 0 && c == 0) v += offset;
        // The value is picked by column alone, without the row, which fits a table of a single
        // row. The conversion keeps the widened single's extra digits out of the cell.
        if (run.pass == 1) v = SingleAsDecimal(t.values[static_cast<size_t>(c)]);
        block[static_cast<size_t>(r)][static_cast<size_t>(c)] = Num(v);
      }
    }
    // Rows 1 and 2 hold the titles, so the first block starts at row 3 and, after 720 rows, the
    // next at row 723.
    book_->Assign(nextRow_ + 3, 1, block);
    nextRow_ += rows;
  }

  bool Finish(ExportRun& run) override {
    if (run.cyclesWrittenInAll == 0) {
      Abandon(run);
      return true;
    }
    std::string reason;
    const bool saved = book_->Save(&reason);
    // The workbook is released before the staged file is committed or discarded.
    book_.reset();
    if (saved && file_->Commit(&reason)) return true;
    file_->Discard();
    ReportCannotCreate(*run.fileName, reason);
    return false;
  }

  void Abandon(ExportRun&) override {
    book_.reset();
    if (file_ != nullptr) file_->Discard();
  }

 private:
  // Units are read by the index of the names, so the table needs at least as many units as names.
  void WriteTitles(const ValueTable& t) {
    ExcelBlock titles(2);
    for (size_t c = 0; c < t.names.size(); ++c) {
      titles[0].push_back(Txt(t.names[c]));
      titles[1].push_back(Txt(t.units[c]));
    }
    book_->Assign(1, 1, titles);
  }

  void WriteHeaderSheet(const ExportRun& run) {
    book_->AddSheet("Header");
    book_->Assign(1, 1, {{Txt("Exported from"), Txt(ProgramLine())},
                         {Txt("Export-" + GetText(5013)), Txt(run.description)},
                         {Txt(GetText(10045)), RecordTimeCell(GlobalHeader().RecordTime)},
                         {},
                         {Txt("[HEADER]")}});
    const auto entries = ExportedHeaderEntries();
    ExcelBlock table = {{Txt(GetText(61000)), Txt(GetText(60999)), Txt(GetText(61052)), Txt(GetText(61053))}};
    for (const GlobalHeaderEntry& e : entries) table.push_back({Txt(e.Description), Txt(EntryValue(e)), Txt(e.Unit), Txt(e.VariableName)});
    book_->Assign(6, 1, table);

    // The table's title row is row 6 and its n entries end at row 6 + n; one row stays blank. With
    // three entries the table ends at row 9 and the engine part starts at row 11.
    const int32_t r = 8 + static_cast<int32_t>(entries.size());
    const bool pump = IsPumpEngine();
    // The first title heads the cylinder column; the others must stay in the order in which
    // CylinderGeometry returns its values, with one more for a pump engine.
    std::vector<int32_t> titles = {61042, 10508, 10502, 10503, 10504, 10505};
    if (pump) titles.push_back(61041);
    ExcelBlock engine = {{Txt("[ENGINEPARAMETER]")}, {}, {}};
    for (const int32_t id : titles) {
      std::string name;
      std::string unit;
      SplitNameUnit(GetText(id), name, unit);
      engine[1].push_back(Txt(name));
      engine[2].push_back(Txt(unit));
    }
    book_->Assign(r, 1, engine);

    ExcelBlock values;
    const int32_t cylinders = pump ? MotorData().CylinderCount : 1;
    for (int32_t c = 0; c < cylinders; ++c) {
      // The first cell is the cylinder number for a pump engine, or "ALL" for the single shared
      // row.
      std::vector<ExcelCell> row = {pump ? Num(c + 1) : Txt("ALL")};
      for (const GeometryValue& g : CylinderGeometry(c, pump)) row.push_back(Num(SingleAsDecimal(static_cast<float>(g.value))));
      values.push_back(row);
    }
    book_->Assign(r + 3, 1, values);

    const int32_t m = r + 2 + cylinders + 2;  // two rows below the last engine row
    book_->Assign(m, 1, {{Txt("[MISC]")},
                         {Txt(GetText(40017)), Num(SingleAsDecimal(static_cast<float>(ExportResolution()))), Txt(GetText(45))},
                         {Txt("N_" + GetText(61045)), Num(AverageSpeed()), Txt(GetText(47))},
                         {Txt(GetText(61120) + "x"), Num(BurnPointPercent()), Txt("%")}});
  }

  std::unique_ptr<StagedFile> file_;
  std::unique_ptr<ExcelWorkbook> book_;
  int32_t nextRow_ = 0;
  int32_t sheetSplit_ = 0;
};

}  // namespace

std::unique_ptr<ExportWriter> MakeExcelWriter() { return std::make_unique<ExcelWriter>(); }

}  // namespace ignova
