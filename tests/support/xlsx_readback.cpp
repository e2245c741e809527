/*
 * Reads a workbook back through an external Python script that prints JSON, and answers questions
 * about sheets and cells from it. Cells are keyed by sheet and address, as in "Sheet1!A1", each
 * holding a type letter and a value.
 */
#include "support/xlsx_readback.h"

#include "shell/utilities.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace ignova::test {

namespace {

// A value that is no array gives an empty list.
std::vector<std::string> Names(const QJsonValue& list) {
  std::vector<std::string> names;
  for (const auto& n : list.toArray()) names.push_back(n.toString().toStdString());
  return names;
}

}  // namespace

std::vector<std::string> Workbook::Sheets() const { return Names(json["sheets"]); }

std::vector<std::string> Workbook::Selected() const { return Names(json["selected"]); }

std::string Workbook::Active() const { return json["active"].toString().toStdString(); }

// An entry ["n", 0.5] becomes "n:0.5"; for other types the value is taken as text.
std::string Workbook::Cell(const std::string& sheet, const std::string& address) const {
  const QJsonValue v = json["cells"].toObject()[QString::fromStdString(sheet + "!" + address)];
  if (!v.isArray()) return "";
  const QJsonArray a = v.toArray();
  const std::string type = a[0].toString().toStdString();
  if (type == "n") return "n:" + FormatWithPoint(a[1].toDouble(), "");
  return type + ":" + a[1].toString().toStdString();
}

// The type letter is not looked at, so a text cell gives 0. Expects a cell that is present; Cell
// also answers for absent ones.
double Workbook::Number(const std::string& sheet, const std::string& address) const {
  return json["cells"].toObject()[QString::fromStdString(sheet + "!" + address)].toArray()[1].toDouble();
}

int Workbook::Rows(const std::string& sheet) const {
  return json["size"].toObject()[QString::fromStdString(sheet)].toArray()[0].toInt();
}

// The script's exit status is not examined: if it prints nothing or invalid JSON, parsing yields
// an empty object, which the caller sees as a workbook without sheets.
Workbook ReadBackWorkbook(const std::filesystem::path& file) {
  const std::string command = "/usr/bin/python3 " IGNOVA_READ_XLSX_SCRIPT " '" + file.string() + "'";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    ::pclose(pipe);
  }
  return {QJsonDocument::fromJson(QByteArray::fromStdString(output)).object()};
}

}  // namespace ignova::test
