#include "shell/log.h"

#include "shell/codec.h"
#include "shell/program.h"

#include <QDateTime>

#include <filesystem>
#include <fstream>

namespace ignova {
namespace {

constexpr size_t kPrintZone = 14;
constexpr std::uintmax_t kLogRestartSize = 1048576;

// Characters of a UTF-8 text (each becomes one byte of the Windows-1252 file).
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Moves to the start of the next print zone after the text written so far (`column` characters); a
// field that ends on a zone boundary is followed directly by the next one, an empty field still takes
// its zone.
void NextZone(std::string& line, size_t& column, size_t fieldStart) {
  size_t next = ((column + kPrintZone - 1) / kPrintZone) * kPrintZone;
  if (next <= fieldStart) next = fieldStart + kPrintZone;
  line.append(next - column, ' ');
  column = next;
}

}  // namespace

std::string LogTimestamp() {
  return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")).toStdString();
}

std::string FormatLogLine(std::string_view timestamp, std::string_view source, std::string_view message,
                          std::optional<int32_t> code) {
  std::string line(timestamp);
  size_t column = CharCount(timestamp);
  size_t fieldStart = 0;
  for (std::string_view field : {source, message}) {
    NextZone(line, column, fieldStart);
    fieldStart = column;
    line += field;
    column += CharCount(field);
  }
  if (code) {
    NextZone(line, column, fieldStart);
    // Numbers print with a sign position (a blank when not negative) and a trailing blank.
    line += (*code < 0 ? "" : " ") + std::to_string(*code) + " ";
  }
  return line;
}

void AppendLogLine(const std::string& fileName, std::string_view source, std::string_view message,
                   std::optional<int32_t> code, bool truncateFirst) {
  try {
    const auto path = Program().ProgramFolder / fileName;
    std::ofstream out(path, std::ios::binary | (truncateFirst ? std::ios::trunc : std::ios::app));
    if (!out) return;
    out << Utf8ToCp1252(FormatLogLine(LogTimestamp(), source, message, code)) << "\r\n";
  } catch (...) {
    // Logging swallows its own failures.
  }
}

void WriteLog(std::string_view message, std::string_view source, int32_t code) {
  AppendLogLine("$IGNOVALog.dat", source, message, code);
}

void CheckLogFile(bool debugMode) {
  try {
    const auto path = Program().ProgramFolder / "$IGNOVALog.dat";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return;
    if (size <= kLogRestartSize && !debugMode) return;
    std::filesystem::remove(path, ec);
    WriteLog("Logfile restart", "Ignova Main", -1);
  } catch (...) {
  }
}

}  // namespace ignova
