// Fills every member of MainCommands() with a recorder, so that a test sees which subsystem operation a
// command reached and with which arguments ("startScope(2)", "loadData(1,/x.cap)").
#pragma once

#include "shell/main_commands.h"

#include <string>
#include <vector>

namespace ignova::test {

struct HookRecorder {
  std::vector<std::string> calls;
  bool closeAppAnswer = true;
  bool scopeOnAnswer = false;
  bool firstCycleHasDataAnswer = false;
  bool aqLinkActiveAnswer = false;
  bool comPortChangedAnswer = false;
  bool hardwareTypeChangedAnswer = false;
  bool cdmBothEdgesValue = false;
  double cdmPerCycleValue = 0;
  double phaseShiftValue = 0;
  int cycleEndAngleValue = 360;
  bool tachyxAfterRescan = false;

  // Installs the recorders; the main window's own members (arranging, tool windows, help) are recorded
  // too unless `keepWindowHooks`.
  void Install(bool keepWindowHooks = false);
  std::string Last() const { return calls.empty() ? std::string() : calls.back(); }
  bool Called(const std::string& call) const;
};

}  // namespace ignova::test
