/*
 * Holds the program-wide values in one static object and derives the INI paths from its folder.
 * SetProgramFolder changes only the folder, so BuildSettingsPaths must run after it.
 */
#include "shell/program.h"

#include <QCoreApplication>

#include <system_error>

namespace ignova {

ProgramValues& Program() {
  static ProgramValues values;
  return values;
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  // On Linux this link names the running executable. Qt is asked next, only when its application
  // object exists; the working directory is last.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  if (QCoreApplication::instance() != nullptr) {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
  }
  return std::filesystem::current_path();
}

void SetProgramFolder(const std::filesystem::path& folder) { Program().ProgramFolder = folder; }

void BuildSettingsPaths() {
  ProgramValues& p = Program();
  // A folder set earlier is kept.
  if (p.ProgramFolder.empty()) p.ProgramFolder = ExecutableFolder();
  p.ProgIni = p.ProgramFolder / "Ignova.ini";
  p.Setup6Ini = p.ProgramFolder / "Setup6.ini";
  p.NimxIni = p.ProgramFolder / "NIMX.ini";
  p.SensorsIni = p.ProgramFolder / "Sensors.ini";
}

}  // namespace ignova
