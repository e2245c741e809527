// A workbook as openpyxl reads it back (read_xlsx.py beside this file): the sheets in order, the active
// one, those whose tab is selected, each sheet's size and the cells of its first 30 rows and its last row with their types.
#pragma once

#include <QJsonObject>

#include <filesystem>
#include <string>
#include <vector>

namespace ignova::test {

struct Workbook {
  QJsonObject json;  // empty when python3 or openpyxl could not read the file

  std::vector<std::string> Sheets() const;
  std::string Active() const;
  std::vector<std::string> Selected() const;
  // "n:0.5", "s:text", "d:2026-12-04 09:05:07" or "" for an empty cell.
  std::string Cell(const std::string& sheet, const std::string& address) const;
  double Number(const std::string& sheet, const std::string& address) const;
  int Rows(const std::string& sheet) const;
};

Workbook ReadBackWorkbook(const std::filesystem::path& file);

}  // namespace ignova::test
