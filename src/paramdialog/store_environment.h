// The program-wide state the checks and the store of the parameter dialog read besides the dialog.
#pragma once

#include <cstdint>
#include <string>

namespace ignova {

struct StoreEnvironment {
  int16_t hardwareChannels = 16;  // fast input channels of the A/D hardware
  bool tachyxActive = false;      // the crank-angle clock module is in use
  std::string adType = "DEMO";
  bool showZEL = false;           // customer project mode: a pump's geometry gives the clearance volume
};

// The environment as the program has it now.
StoreEnvironment ProgramStoreEnvironment();

}  // namespace ignova
