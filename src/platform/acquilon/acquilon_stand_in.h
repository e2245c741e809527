// The acquisition software as it runs on this platform: an in-process stand-in with the installation
// it works on (its channels and channel set-ups), the crank-angle clock module behind it, a log of every
// call it was asked, and switches that make a call fail.
//
// The installation outlives the application objects: the link may create, release and create the
// software again (a second start-up try) and finds the same channels and module.
#pragma once

#include "platform/acquilon/acquilon.h"
#include "platform/acquilon/simulated_tachyx.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ignova::acquilon {

struct AcquilonCall {
  std::string name;   // "Start", "put ParentWindow", "ModuleCommand", ...
  std::string text;   // text argument, if any
  int64_t number = 0; // numeric argument, if any
};

struct StandInChannel {
  std::string name;
  bool used = true;
  std::string moduleType;  // "SLM" for slow modules
  std::string channelText;
  std::vector<float> samples;
  std::vector<ReducedValueRecord> reduced;
};

struct StandInChannelSetup {
  std::string name;
  std::string unit;
  double mainDisplayColor = 0;
  double scale = 1;
  double offset = 0;
  double moduleGain = 1;
  double cardOffset = 0;
  double rangeFactor = 1;
  double zeroOffset = 0;
  int32_t moduleType = 0;
};

class StandInApplication;

// The fast inputs of a fresh installation, and the most that the software takes from its settings.
inline constexpr size_t kDefaultFastInputs = 8;
inline constexpr double kMostFastInputs = 256;

// The value a slow channel of the stand-in reads at `seconds`: each channel (`index` in the list) drifts
// around its own level with a period of about a minute.
float SlowChannelValue(size_t index, double seconds);

// The installation and the controls of the stand-in; one per process.
class AcquilonStandInControl {
 public:
  std::string version = "6.5.2";
  SimulatedTachyx module;
  std::vector<StandInChannel> channels;       // the acquisition channels, fast and slow
  std::vector<StandInChannelSetup> setups;    // one per fast input channel
  std::vector<StandInChannel> mathChannels;   // result channels the analyser created
  int32_t daqType = 0;
  int32_t moduleComPort = 0;
  // Seconds on the clock of the slow modules. A used "SLM" channel without samples of its own reads a
  // value that drifts slowly with it (one sample; its reduced values around it). Default: monotonic.
  std::function<double()> slowClock;

  std::vector<AcquilonCall> calls;            // every call asked of any application object, in order

  // The next `times` calls of `operation` (a call name as logged; "Create" for the creation of the
  // application object) fail with an error carrying `description`.
  void FailNext(const std::string& operation, int times = 1, const std::string& description = {});
  // Raises OnException on the live application object; false when none is connected.
  bool RaiseException(const std::string& text);
  // The application object currently alive, or nullptr.
  StandInApplication* Live() const { return live_; }

  std::vector<std::string> CallNames() const;
  int CountCalls(const std::string& name) const;
  // The module commands asked, in order, without their carriage return.
  std::vector<std::string> ModuleCommands() const;
  void ClearCalls() { calls.clear(); }

  // A fresh installation: default channels (kDefaultFastInputs fast inputs, four slow ones), a powered
  // module, no failures, empty log.
  void Reset();
  // The hardware has `count` fast inputs: every one of them gets a fast channel and a channel set-up
  // (added ones with their defaults); inputs beyond `count` that are there already stay.
  void OfferFastInputs(size_t count);

  // Used by the stand-in itself.
  void Log(const std::string& name, const std::string& text = {}, int64_t number = 0);
  void CheckFailure(const std::string& operation);
  void SetLive(StandInApplication* app) { live_ = app; }

 private:
  std::map<std::string, std::pair<int, std::string>> failures_;
  StandInApplication* live_ = nullptr;
};

AcquilonStandInControl& AcquilonStandIn();

// The application object of the stand-in.
class StandInApplication : public Application {
 public:
  explicit StandInApplication(AcquilonStandInControl& control);
  ~StandInApplication() override;

  ChannelList& Channels() override;
  void SetWindowVisible(bool visible) override;
  void Measure(int32_t mode) override;
  void Stop() override;
  void Start() override;
  void SetParentWindow(WindowHandle window) override;
  bool FullScreen() override;
  void SetFullScreen(bool on) override;
  void Setup() override;
  void SetEmbeddedFlagB(bool on) override;
  void SetEmbeddedFlagA(bool on) override;
  void SetHardwareMode(bool on) override;
  void SaveSetup(const std::string& file) override;
  void SetProgramPath(const std::string& folder) override;
  void SetLeft(int32_t pixels) override;
  int32_t Top() override;
  void SetTop(int32_t pixels) override;
  void SetWidth(int32_t pixels) override;
  void SetHeight(int32_t pixels) override;
  void ShowHardwareSetup() override;
  void StopMeasurement() override;
  void StartStoring(const std::string& file) override;
  std::string ModuleCommand(const std::string& command, int32_t timeout) override;
  int32_t DisplayMode() override;
  void SetDisplayMode(int32_t mode) override;
  int32_t SetupFlag() override;
  std::string StoreFileName() override;
  int32_t RunState() override;
  std::string Version() override;
  double ClockNow() override;
  void OpenChannelSetup(int32_t channelIndex) override;
  void SetScreenVisible(int32_t screenIndex, bool visible) override;
  void LoadSetup(const std::string& file) override;
  void SetDaqType(int32_t type) override;
  void SetModuleComPort(int32_t port) override;
  void Advise(TolvEvents* sink) override;

  void RaiseException(const std::string& text);
  bool Connected() const { return sink_ != nullptr; }
  // As the software does at its start, at Setup and after loading a set-up: it offers a channel set-up
  // for every fast input of the hardware, whose number the analyser keeps in "Setup6.ini" beside the
  // software ([Hardware] "NoAD_MaxChannels").
  void OfferHardwareInputs();

  // State as the software holds it, for tests.
  bool started = false;
  bool windowVisible = false;
  WindowHandle parentWindow = 0;
  bool fullScreen = false;
  bool embeddedFlagA = false;
  bool embeddedFlagB = false;
  bool hardwareMode = false;
  std::string programPath;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t displayMode = 0;
  int32_t runState = 0;
  int32_t setupFlag = 0;
  std::string storeFileName;
  std::map<int32_t, bool> screensVisible;

 private:
  AcquilonStandInControl& control_;
  TolvEvents* sink_ = nullptr;
  std::unique_ptr<ChannelList> channels_;
  int32_t storeCounter_ = 0;
};

}  // namespace ignova::acquilon
