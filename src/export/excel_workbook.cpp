/*
 * Collects the cells of one sheet in memory and passes them to libxlsxwriter when the next sheet
 * is added or the workbook is saved. That delay is what allows a sheet to be renamed and its cells
 * to be assigned in any order. The first error is kept in failed_ and error_ and reported by Save.
 */
#include "export/excel_workbook.h"

#include <xlsxwriter.h>

namespace ignova {

ExcelWorkbook::ExcelWorkbook(lxw_workbook* book) : book_(book) {
  dateFormat_ = workbook_add_format(book_);
  format_set_num_format(dateFormat_, "yyyy-mm-dd hh:mm:ss");
}

std::unique_ptr<ExcelWorkbook> ExcelWorkbook::Create(const std::string& path) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (book == nullptr) return nullptr;
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<ExcelWorkbook>(new ExcelWorkbook(book));
}

ExcelWorkbook::~ExcelWorkbook() {
  // A workbook abandoned before its save still owns the library's temporary files.
  if (book_ != nullptr) lxw_workbook_free(book_);
}

void ExcelWorkbook::AddSheet(const std::string& name) {
  // The sheet filled so far must go out under its own name before pendingName_ and rows_ are
  // reused.
  WritePendingSheet();
  pendingName_ = name;
  pending_ = true;
  rows_.clear();
}

void ExcelWorkbook::RenameSheet(const std::string& name) { pendingName_ = name; }

void ExcelWorkbook::Assign(int32_t row, int32_t column, const ExcelBlock& block) {
  const size_t top = static_cast<size_t>(row - 1);
  if (rows_.size() < top + block.size()) rows_.resize(top + block.size());
  for (size_t r = 0; r < block.size(); ++r) {
    auto& target = rows_[top + r];
    const size_t left = static_cast<size_t>(column - 1);
    if (target.size() < left + block[r].size()) target.resize(left + block[r].size());
    for (size_t c = 0; c < block[r].size(); ++c) {
      // An empty cell in the block leaves what an earlier Assign put there.
      if (block[r][c].kind != ExcelCell::kEmpty) target[left + c] = block[r][c];
    }
  }
}

bool ExcelWorkbook::WritePendingSheet() {
  if (!pending_ || book_ == nullptr) return !failed_;
  pending_ = false;
  lxw_worksheet* sheet = workbook_add_worksheet(book_, pendingName_.c_str());
  if (sheet == nullptr) {
    failed_ = true;
    error_ = "Can't add the sheet " + pendingName_;
    return false;
  }
  // In constant-memory mode the library needs rows in ascending order, so the row loop has to stay
  // outside.
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (size_t c = 0; c < rows_[r].size(); ++c) {
      const ExcelCell& cell = rows_[r][c];
      const auto row = static_cast<lxw_row_t>(r);
      const auto col = static_cast<lxw_col_t>(c);
      lxw_error e = LXW_NO_ERROR;
      if (cell.kind == ExcelCell::kNumber) e = worksheet_write_number(sheet, row, col, cell.number, nullptr);
      else if (cell.kind == ExcelCell::kDate) e = worksheet_write_number(sheet, row, col, cell.number, dateFormat_);
      else if (cell.kind == ExcelCell::kText) e = worksheet_write_string(sheet, row, col, cell.text.c_str(), nullptr);
      // Later errors do not replace the first one, and the remaining cells are still tried.
      if (e != LXW_NO_ERROR && !failed_) {
        failed_ = true;
        error_ = lxw_strerror(e);
      }
    }
  }
  rows_.clear();
  rows_.shrink_to_fit();
  // Only the first sheet is selected and opened: a spreadsheet program opens several selected sheets
  // as a group, and an edit would then go to all of them.
  if (!sheetWritten_) worksheet_activate(sheet);
  sheetWritten_ = true;
  return !failed_;
}

bool ExcelWorkbook::Save(std::string* error) {
  // The result can be ignored, since failed_ remembers it.
  WritePendingSheet();
  const lxw_error e = workbook_close(book_);
  // workbook_close frees the workbook even when it fails; clearing the pointer keeps the
  // destructor from freeing it again.
  book_ = nullptr;
  if (e != LXW_NO_ERROR && !failed_) {
    failed_ = true;
    error_ = lxw_strerror(e);
  }
  if (failed_ && error != nullptr) *error = error_;
  return !failed_;
}

}  // namespace ignova
