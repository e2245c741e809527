// The maker's module rack control (the set-up screen of the amplifier modules) as the analyser drives
// it while the acquisition software is not used. The control keeps the rack configuration (which
// modules sit where and how each channel is set), talks to the modules over the module serial port and
// keeps its configuration in a set-up file.
//
// The real control is reached by dispatch identifier; each member names the identifier it stands for.
// Calls fail by throwing ignova::Error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ignova::rack {

// One channel's settings as the control reads and writes them (identifiers 15 and 37). Channels are
// numbered from 0 in rack order, as the analyser's input channels are.
struct ChannelSettings {
  std::string name;
  std::string unit;
  int32_t colour = 0;         // RGB
  double scaleFactor = 1;
  double scaleOffset = 0;
  double moduleGain = 1;
  int32_t moduleType = 0;
  double cardOffset = 0;
  bool operator==(const ChannelSettings&) const = default;
};

class SetupScreen {
 public:
  virtual ~SetupScreen() = default;

  virtual void WriteChannel(int32_t channel, const ChannelSettings& settings) = 0;  // 15
  // The start-up switches 16, 29, 30, 31 and 35.
  virtual void SetSwitch(int32_t id, bool on) = 0;
  virtual void SaveSetup() = 0;                                  // 17: into the set-up file
  virtual void LoadSetup() = 0;                                  // 18: from the set-up file
  virtual void SetSetupFile(const std::string& file) = 0;        // 19
  virtual void SetSamplingParameter(int32_t value) = 0;          // 20
  // 21: port, ":", baud rate, ",", data bits, ",", parity, ",", stop bits; port "NONE" for no port.
  virtual void SetPortSettings(const std::string& settings) = 0;
  virtual void SetCardCode(int32_t code) = 0;                    // 22
  virtual void ApplySetup() = 0;                                 // 23: to the modules
  virtual void StopActivity() = 0;                               // 24
  virtual void FillRack() = 0;                                   // 25: scans the port; returns when done
  virtual void SetChannelCount(int32_t channels) = 0;            // 26
  virtual void ClearRack() = 0;                                  // 27
  virtual std::string Description() = 0;                         // 33
  virtual float Progress() = 0;                                  // 36: of the current operation, 0..1
  virtual ChannelSettings ReadChannel(int32_t channel) = 0;      // 37
  virtual void SetBusy(bool on) = 0;                             // 40
};

// Creates the control; without an installed factory the stand-in that runs on this platform.
std::unique_ptr<SetupScreen> CreateSetupScreen();

using SetupScreenFactory = std::function<std::unique_ptr<SetupScreen>()>;
void SetSetupScreenFactory(SetupScreenFactory factory);  // an empty factory restores the stand-in

}  // namespace ignova::rack
