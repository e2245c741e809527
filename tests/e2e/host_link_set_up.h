// What a program copy with its host link needs before it starts: a parameter set to load at start-up
// (the link opens once it is loaded) and [ResultsOutput] with the link's port.
#pragma once

#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "support/program_copy.h"

#include <fstream>
#include <string>

namespace ignova::test {

// `keys`: further lines of [ResultsOutput], each ended by CR LF. False when the set-up was not written.
inline bool PrepareHostLinkSetUp(const ProgramCopy& copy, const std::string& keys, const std::string& port) {
  Program().ProgramFolder = copy.folder();
  Settings().UseWinUser = false;
  NewParameterSet(true);
  if (SaveData(true, true, "", false) != SaveOutcome::Saved) return false;
  std::ofstream ini(copy / "Ignova.ini", std::ios::binary);
  ini << "[ResultsOutput]\r\n" << keys << "Port=" << port << "\r\n";
  return static_cast<bool>(ini);
}

}  // namespace ignova::test
