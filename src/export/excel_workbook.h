// A small workbook layer over libxlsxwriter that answers what the Excel export asks of a workbook: add a
// sheet after the last, name it, assign a block of cells to a rectangle, save. The sheet being filled is
// kept in memory and written out, under its final name, when the next sheet is added or the workbook is
// saved; the library streams every written row to disk (constant memory), so a workbook never holds more
// than one sheet's cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_format;

namespace ignova {

struct ExcelCell {
  enum Kind : uint8_t { kEmpty, kNumber, kText, kDate };
  Kind kind = kEmpty;
  double number = 0;  // a date: days since 1899-12-30
  std::string text;

  static ExcelCell Number(double v) { return {kNumber, v, {}}; }
  static ExcelCell Text(std::string t) { return {kText, 0, std::move(t)}; }
  static ExcelCell Date(double days) { return {kDate, days, {}}; }
};

// Rows of cells, element [0][0] at the rectangle's top left; short rows leave their cells empty.
using ExcelBlock = std::vector<std::vector<ExcelCell>>;

class ExcelWorkbook {
 public:
  // A workbook that will be written to `path`; nothing when the library cannot start one.
  static std::unique_ptr<ExcelWorkbook> Create(const std::string& path);
  ~ExcelWorkbook();
  ExcelWorkbook(const ExcelWorkbook&) = delete;
  ExcelWorkbook& operator=(const ExcelWorkbook&) = delete;

  // Adds a sheet after the last one and makes it the one being filled.
  void AddSheet(const std::string& name);
  // Renames the sheet being filled.
  void RenameSheet(const std::string& name);
  // Fills the rectangle whose top-left cell is (row, column), both counted from 1.
  void Assign(int32_t row, int32_t column, const ExcelBlock& block);
  // Writes the last sheet and closes the file; the workbook opens on its first sheet, the only one
  // selected. False (with the library's
  // reason) when the file could not be written completely.
  bool Save(std::string* error = nullptr);

 private:
  explicit ExcelWorkbook(lxw_workbook* book);
  bool WritePendingSheet();

  lxw_workbook* book_ = nullptr;
  lxw_format* dateFormat_ = nullptr;
  std::string pendingName_;
  bool pending_ = false;
  bool sheetWritten_ = false;  // the first sheet is out: it is the selected one
  std::vector<std::vector<ExcelCell>> rows_;  // the pending sheet, row 0 = sheet row 1
  bool failed_ = false;
  std::string error_;
};

}  // namespace ignova
