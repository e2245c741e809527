// The demo source: the measurement driver that runs here, without acquisition hardware.
//
// After its hardware initialisation it runs a simulated engine in real time on its clock (the monotonic
// clock in the program, a test clock in tests) at the set speed, and every per-tick read delivers the
// newest completed engine cycle with the one before it, its running count (0 for the first cycle after
// the initialisation), the speed, and its clock pulses per sample as the status. A read that finds no
// newer cycle delivers the newest one again with the same count; before the first cycle is complete it
// reports "nothing new" (-1) with the count -1. The signals are those of DemoEngineModel; the simulated
// engine runs on from one run to the next, so a new run does not repeat the cycles of the last one.
//
// Modes (the acquisition mode in force at the initialisation):
// - scope (0): as above;
// - TDC detection (1): as above, every cylinder cranked unfired (motored, no injection);
// - stream (2): every completed cycle is recorded, up to the recording capacity (the cycle count, 1000
//   when it is 0, at most 32767). While the recording runs a read reports -6 with the count of the newest
//   recorded cycle and that cycle's blocks; once it is full the count is -1000 with the last two cycles
//   and a positive status. The driver state is 2 while the recording runs. Stop ends it early and keeps
//   what was recorded; the group fetch then delivers the recorded cycles; the closing call releases them;
// - replay (-1): every read delivers the next of the cycles pushed by the caller, in a loop, with the
//   pushed one before it as the previous block and the number of the read as the count.
// Without the cycle-data flag (the strobe-light TDC method) reads deliver nothing.
//
// Conditions the engine must handle are produced on demand: injected read statuses (nothing new, data
// lost, clock-count and 60-2 faults, ...), a diagnostic text, a hardware-initialisation fault, a count
// of 60-2 corrections, a stopped engine (speed 0), and failing calls of any operation.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/norn/demo_clock.h"
#include "platform/norn/demo_engine_model.h"
#include "platform/norn/demo_settings.h"
#include "platform/norn/norn_driver.h"

namespace ignova {

// The driver's operations, for injecting failures.
enum class NornCall {
  ClockPulsesPerCycle,
  ChannelList,
  RecordingCapacity,
  CycleCount,
  InitHardware,
  Stop,
  ReadCycle,
  RevolutionsPerCycle,
  ClockPulsesPerSample,
  CylinderCount,
  BoardOutputOptions,
  VersionText,
  CycleDataFlag,
  TriggerDelay,
  DriverState,
  AcquisitionMode,
  PreCycles,
  DiagnosticText,
  CorrectionCount,
  Correction60_2,
  DebugFlag,
  Close,
  QueryMemory,
  Inversion60_2,
  ClockOnBothEdges,
  Release,
  RecordedCycleCount,
  FetchGroup,
  ProgramFolder,
  SettingsFile,
  HardwareType,
  DescriptionText,
  SerialText,
  ChannelCount,
  MaxSampleRate,
  BoardChannelLimit,
  FullRateValue,
  SetChannelCount,
  InfoText1,
  InfoText2,
};

// Every value the driver has been sent, as last sent.
struct NornSentSettings {
  int16_t clockPulsesPerCycle = 0;
  std::string channelList;
  int32_t cycleCount = 0;
  int16_t sensorKind = 0;
  int16_t revolutionsPerCycle = 2;
  int16_t clockPulsesPerSample = 1;
  int16_t cylinderCount = 0;
  std::array<uint8_t, 5> boardOutputs{};
  bool cycleData = true;
  int16_t triggerDelay = 0;
  int32_t acquisitionMode = 0;
  int32_t preCycles = 0;
  int32_t correction60_2 = 0;
  bool debug = false;
  bool inversion60_2 = false;
  bool clockOnBothEdges = false;
  std::filesystem::path programFolder;
  std::filesystem::path settingsFile;
  int16_t hardwareType = 0;
  int16_t hardwareChannels = 0;  // 0: not set, no limit
};

// A board of a real hardware type that the demo source reports to the detection calls, as if it were
// installed. The description holds items each terminated by ";", the first the board name.
struct DeclaredBoard {
  int16_t typeCode = norn_hardware::kSpectrum;
  std::string description;
  std::string serial;
  int16_t channels = 0;
  int32_t maxSampleRate = 0;
  int16_t boardChannelLimit = 0;
  int16_t fullRate = 0;
};

// The board declared in "NornBoard.ini" of `folder` ([Board] Type = the hardware type code or its name
// "SPECTRUM", "NI", "NIMX", "KORVIN"; Description, Serial, Channels, MaxSampleRate, BoardChannelLimit,
// FullRate), or nothing when the file or its type is missing.
std::optional<DeclaredBoard> ReadDeclaredBoard(const std::filesystem::path& folder);

class DemoSource : public NornDriver {
 public:
  static constexpr int16_t kDemoChannels = 32;
  static constexpr int32_t kDemoSampleRate = 1000000;

  // Without a clock the demo source follows the monotonic clock.
  explicit DemoSource(DemoSourceSettings settings = {}, std::shared_ptr<DemoClock> clock = nullptr);

  void SetClockPulsesPerCycle(int16_t pulses) override;
  void SetChannelList(const std::string& channelList) override;
  int16_t RecordingCapacity() override;
  void SetCycleCount(int32_t cycles) override;
  std::string InitHardware(int16_t sensorKind) override;
  void Stop() override;
  NornRead ReadCycle() override;
  void SetRevolutionsPerCycle(int16_t revolutions) override;
  void SetClockPulsesPerSample(int16_t pulses) override;
  void SetCylinderCount(int16_t cylinders) override;
  void SetBoardOutputOptions(const std::array<uint8_t, 5>& options) override;
  std::string VersionText() override;
  void SetCycleDataFlag(bool on) override;
  void SetTriggerDelay(int16_t samples) override;
  int32_t DriverState() override;
  void SetAcquisitionMode(int32_t mode) override;
  void SetPreCycles(int32_t cycles) override;
  std::string DiagnosticText() override;
  int16_t CorrectionCount() override;
  void SetCorrection60_2(int32_t mode) override;
  void SetDebugFlag(bool on) override;
  void Close() override;
  int32_t QueryMemory(int32_t pointsPerCycle, int32_t cycleCode, int16_t revolutionsPerCycle,
                      int16_t sensorKind, const std::string& channelList) override;
  void SetInversion60_2(bool on) override;
  void SetClockOnBothEdges(bool on) override;
  void Release() override;
  int16_t RecordedCycleCount() override;
  NornGroup FetchGroup(int32_t count, int32_t firstCycle) override;
  void SetProgramFolder(const std::filesystem::path& folder) override;
  void SetSettingsFile(const std::filesystem::path& setupFile) override;
  void SetHardwareType(int16_t typeCode) override;
  std::string DescriptionText() override;
  std::string SerialText() override;
  int16_t ChannelCount() override;
  int32_t MaxSampleRate() override;
  int16_t BoardChannelLimit() override;
  int16_t FullRateValue() override;
  void SetChannelCount(int16_t channels) override;
  std::string InfoText1() override;
  std::string InfoText2() override;

  // --- Demo controls ---
  const DemoSourceSettings& Settings() const { return settings_; }
  // New settings take effect at the next hardware initialisation (the speed at once).
  void SetSettings(const DemoSourceSettings& settings);
  // From now on; 0 stops the engine, so no further cycle completes.
  void SetSpeed(double rpm);
  double Speed() const { return rpm_; }

  // --- Conditions on demand ---
  // The next `reads` per-tick reads report `status` with empty blocks and the count unchanged (the
  // simulated engine runs on meanwhile), and `speedValue` or the speed as the speed value. Queued
  // injections follow one another. `countValue`, when given, is reported as the count instead.
  void InjectReadStatus(int16_t status, int32_t reads = 1, std::optional<float> speedValue = std::nullopt,
                        std::optional<int32_t> countValue = std::nullopt);
  // Returned by DiagnosticText until changed; "" reports nothing.
  void SetDiagnosticText(std::string text) { diagnosticText_ = std::move(text); }
  // Answered by InitHardware until cleared with "".
  void SetInitFault(std::string text) { initFault_ = std::move(text); }
  void SetCorrectionCount(int16_t corrections) { corrections_ = corrections; }
  // From now on the detection calls report this board when its type is asked for (nothing: only the
  // demo type is found). Without a declaration here the one in "NornBoard.ini" of the program folder
  // counts, read when a hardware type is set.
  void DeclareBoard(std::optional<DeclaredBoard> board) {
    declared_ = std::move(board);
    declaredHere_ = true;
  }
  // The next `times` calls of `call` throw Error(number, description).
  void InjectCallFailure(NornCall call, int32_t number, std::string description, int32_t times = 1);

  // --- Replay ---
  void PushReplayCycle(RawBlock block, float speed, int16_t status);
  void ClearReplay() { replay_.clear(); }

  // --- What tests look at ---
  const NornSentSettings& Sent() const { return sent_; }
  // Every call but the polled ones (read, diagnostic text, driver state, correction count), as
  // "Name(arguments)"; the oldest entries go beyond 10,000.
  const std::deque<std::string>& CallLog() const { return callLog_; }
  void ClearCallLog() { callLog_.clear(); }
  // The engine model of the last initialisation, or nullptr.
  DemoEngineModel* Model() { return model_.get(); }
  // Engine cycles completed since the initialisation, by the clock.
  int64_t CompletedCycles();
  // The simulated engine runs on from run to run: the engine-model cycle that count 0 of this run is.
  // 0 for the first run of a demo source.
  int64_t RunFirstCycle() const { return runBase_; }
  bool Acquiring() const { return acquiring_; }

 private:
  struct Injection {
    int16_t status;
    int32_t reads;
    std::optional<float> speedValue;
    std::optional<int32_t> countValue;
  };
  struct Failure {
    int32_t number = 0;
    std::string description;
    int32_t remaining = 0;
  };
  struct ReplayCycle {
    RawBlock block;
    float speed;
    int16_t status;
  };

  void Call(NornCall call, std::string entry);
  void Polled(NornCall call);
  void Advance();
  NornRead Nothing() const;
  NornRead ReadRecording();
  NornRead ReadReplay();
  int32_t CycleDegrees() const { return sent_.revolutionsPerCycle == 1 ? 360 : 720; }
  int16_t CapacityFromCycleCount() const;

  DemoSourceSettings settings_;
  std::shared_ptr<DemoClock> clock_;
  NornSentSettings sent_;
  std::deque<std::string> callLog_;
  std::map<NornCall, Failure> failures_;
  std::deque<Injection> injections_;
  std::string diagnosticText_;
  std::string initFault_;
  int16_t corrections_ = 0;
  std::optional<DeclaredBoard> declared_;
  bool declaredHere_ = false;
  // The declared board when it is of the type set, else nothing.
  const DeclaredBoard* BoardOfType() const;

  std::unique_ptr<DemoEngineModel> model_;
  bool settingsChanged_ = false;
  void SwitchScopeToStream();

  bool acquiring_ = false;
  int32_t runMode_ = 0;
  double rpm_ = 0.0;
  double crankDeg_ = 0.0;
  double lastClockMs_ = 0.0;
  int64_t completed_ = 0;
  int64_t runBase_ = 0;
  bool hadRun_ = false;
  int32_t lastCount_ = -1;
  int16_t capacity_ = 0;
  std::vector<float>
      recorded_;  // speed of every recorded cycle; cycle i of the recording is cycle i of the run

  std::vector<ReplayCycle> replay_;
  int64_t replayReads_ = 0;
};

}  // namespace ignova
