// What the About window and the options dialog need of the acquisition subsystem, which lives above the
// shell. The application fills the members; until then the About window shows the demo source and the
// options dialog treats the board as one without the digital 60-2 capability.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace ignova {

// The hardware in use as the About window shows it.
struct AboutHardware {
  std::string adType = "DEMO";         // "SPECTRUM", "NI", "NIMX", "KORVIN" or "DEMO"
  std::string boardName = "Demo";
  int16_t boardCount = 1;
  int16_t hardwareChannels = 0;
  int32_t maxSampleRate = 0;
  bool nimxFullRate = false;
  std::string driverInfoText1;         // the device driver's version text
  std::string driverInfoText2;         // the measurement driver's acquisition version text
  std::string filterInfoText;          // the signal filter's version text
  std::string rackVersion;             // what the module rack set-up control reports
  std::string acquilonVersion = "Acquilon not found";
  // Serial number, board (PCB), FPGA and processor revision of the crank-angle clock module; the FPGA
  // word 0 means no module.
  std::array<int32_t, 4> tachyxWords{};
};

struct DialogHooks {
  // Collects the hardware description for the About window. A failure (a control that does not answer)
  // reaches the caller of ShowAbout.
  std::function<AboutHardware()> aboutHardware = [] { return AboutHardware{}; };
  // BoardChannelLimit of the detected A/D board: not 0 when the board offers the digital 60-2 options.
  std::function<int16_t()> boardChannelLimit = [] { return int16_t{0}; };
};

DialogHooks& DialogHook();

}  // namespace ignova
