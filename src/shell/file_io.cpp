#include "shell/file_io.h"

#include <QSaveFile>
#include <QString>

#include <fstream>
#include <iterator>

namespace ignova {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  // The stream library throws from a failed read (a folder where the file should be) even with its
  // exceptions off; a file that cannot be read is simply not there for the callers.
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString().toStdString();
    return false;
  }
  if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    if (error) *error = out.errorString().toStdString();
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    if (error) *error = out.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace ignova
