// Program-wide values of the shell: paths of the settings files and the state flags that start-up sets
// and the other subsystems read.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ignova {

struct ProgramValues {
  bool ProgramStarted = false;        // false during start-up; the host link ignores telegrams meanwhile
  bool ScopeVisible = true;           // read by the display refresh, changed by the remote-control class
  bool DataUnsaved = false;           // measured cycles not stored yet
  bool TachyxActive = false;          // a crank-angle clock module is present and in use
  bool DisplaysRefreshed = false;     // set by the first display refresh or cycle calculation
  bool SuppressLayoutScaling = false; // true only while the current set-up is reloaded
  std::string CurrentFileTitle;
  std::string CurrentDataName;
  int16_t WindowEndInclusive = 1;

  std::filesystem::path ProgramFolder;  // folder of the executable
  std::filesystem::path ProgIni;        // "Ignova.ini"
  std::filesystem::path Setup6Ini;      // "Setup6.ini", the acquisition software's settings
  std::filesystem::path NimxIni;        // "NIMX.ini"
  std::filesystem::path SensorsIni;     // "Sensors.ini", the crank-angle sensor table
  std::string WinUserName;              // login name of the user running the program
  std::filesystem::path UserIni;        // per-user INI: <user>.ini in the program folder
  std::filesystem::path HelpFile;

  std::array<std::string, 10> DatePatterns{};
  std::array<std::string, 4> TimePatterns{};
  std::string ComSettings;              // serial settings of the acquisition modules, "port:baud,data,parity,stop"
};

ProgramValues& Program();

// The folder of the running executable. Tests may point it elsewhere with SetProgramFolder.
std::filesystem::path ExecutableFolder();
void SetProgramFolder(const std::filesystem::path& folder);

// Builds ProgIni, Setup6Ini, NimxIni and SensorsIni from the program folder.
void BuildSettingsPaths();

}  // namespace ignova
