// The module rack control as it runs on this platform: a rack of amplifier modules on a simulated module
// port, kept in the control's set-up file, with a log of every identifier it was asked and switches that
// make a call fail.
//
// The set-up file is a small profile file that always holds at least its header, also for an empty
// rack. A scan (identifier 25) takes a few steps and lets window messages run between them; its
// progress and that of an apply (identifier 23) climb from 0 to 1 as they are read.
#pragma once

#include "platform/rack/rack_control.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ignova::rack {

struct RackCall {
  int32_t id = 0;
  std::string text;    // text argument, if any
  double number = 0;   // numeric argument, if any
};

// A module as the scan finds it on the port.
struct RackModule {
  std::string type;         // "AMP4", "SLM8", ...
  int32_t channels = 4;
  double gain = 1;          // gain of its amplifier channels
  int32_t moduleType = 1;   // the type code the analyser stores per channel
};

// The modules on the simulated port and what the control was asked; one per process.
class RackStandInControl {
 public:
  std::vector<RackModule> portModules;   // found by a scan, in slot order
  std::vector<RackCall> calls;
  int32_t scanSteps = 5;
  // Runs between two steps of a scan. Default: 100 ms with window messages running.
  std::function<void()> scanStep;
  // Identifier 15 shows the channel it was given; the program installs a small window. Default: none.
  std::function<void(int32_t channel, const ChannelSettings&)> showChannelWindow;
  bool scanning = false;

  void FailNext(int32_t id, int times = 1);
  std::vector<int32_t> Ids() const;
  int CountCalls(int32_t id) const;
  void ClearCalls() { calls.clear(); }
  // Two amplifier modules of four channels on the port, default steps, no failures, empty log.
  void Reset();

  void Log(int32_t id, const std::string& text = {}, double number = 0);
  void CheckFailure(int32_t id);

 private:
  std::map<int32_t, int> failures_;
};

RackStandInControl& RackStandIn();

// One channel of the rack: the module it sits on and its settings.
struct RackChannel {
  int32_t slot = 0;
  ChannelSettings settings;
};

class StandInSetupScreen : public SetupScreen {
 public:
  explicit StandInSetupScreen(RackStandInControl& control) : control_(control) {}

  void WriteChannel(int32_t channel, const ChannelSettings& settings) override;
  void SetSwitch(int32_t id, bool on) override;
  void SaveSetup() override;
  void LoadSetup() override;
  void SetSetupFile(const std::string& file) override;
  void SetSamplingParameter(int32_t value) override;
  void SetPortSettings(const std::string& settings) override;
  void SetCardCode(int32_t code) override;
  void ApplySetup() override;
  void StopActivity() override;
  void FillRack() override;
  void SetChannelCount(int32_t channels) override;
  void ClearRack() override;
  std::string Description() override;
  float Progress() override;
  ChannelSettings ReadChannel(int32_t channel) override;
  void SetBusy(bool on) override;

  // State as the control holds it, for tests.
  std::string setupFile;
  std::string portSettings;
  int32_t samplingParameter = 0;
  int32_t cardCode = 0;
  int32_t channelCount = 0;
  bool busy = false;
  bool applied = false;
  std::map<int32_t, bool> switches;
  std::vector<RackModule> modules;
  std::vector<RackChannel> channels;

 private:
  RackStandInControl& control_;
  float progress_ = 1.0F;
  float progressStep_ = 0.0F;
};

// The text of a rack's set-up file, and the rack read back from one (false: not a rack set-up).
std::string RackSetupText(const std::vector<RackModule>& modules, const std::vector<RackChannel>& channels);
bool ParseRackSetup(std::string_view text, std::vector<RackModule>& modules, std::vector<RackChannel>& channels);

}  // namespace ignova::rack
