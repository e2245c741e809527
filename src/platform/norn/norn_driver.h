// The measurement driver of the Norn family, as the engine reaches it.
//
// The engine polls the driver; the driver calls nothing back. Every operation may fail: a failing call
// throws ignova::Error, which the calling procedure handles as its own run-time error.
//
// A raw block is one engine cycle of all fast channels counted from the trigger: row r is entry r of the
// channel list (cylinder channels first, then the additional channels), column k is sample k. A block
// holds clock pulses per cycle / clock pulses per sample samples; sample k lies (k + 1) samples' worth of
// crank angle after the trigger, so that the crank angle a after the trigger is found at sample
// a / resolution - 1, as the engine converts angles to sample indices.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "calc/array2d.h"

namespace ignova {

using RawBlock = Array2D;

// Status of a per-tick read. Above 0: a completed cycle, the value being its clock pulses per sample.
namespace norn_status {
constexpr int16_t kNothingToReport = 0;
constexpr int16_t kNothingNew = -1;
constexpr int16_t kNothingToReportAlt = -2;
constexpr int16_t kClockCountLow = -3;
constexpr int16_t kClockCountHigh = -4;
constexpr int16_t kDataNotValid = -5;
constexpr int16_t kRecording = -6;
constexpr int16_t kCorrectionErrors = -7;
constexpr int16_t kCorrectionTicks = -8;
constexpr int16_t kTransferError = -9;
constexpr int16_t kCorrectionMultiple = -10;
constexpr int16_t kCorrectionSum = -11;
constexpr int16_t kDataLost = -12;
}  // namespace norn_status

// The cycle count of a read once a stream recording is complete.
constexpr int32_t kRecordingComplete = -1000;

// Acquisition modes.
namespace norn_mode {
constexpr int32_t kScope = 0;
constexpr int32_t kTdc = 1;
constexpr int32_t kStream = 2;
constexpr int32_t kReplay = -1;
}  // namespace norn_mode

// Driver state: 2 while a stream recording is running.
namespace norn_state {
constexpr int32_t kIdle = 0;
constexpr int32_t kAcquiring = 1;
constexpr int32_t kRecording = 2;
constexpr int32_t kRecordingComplete = 3;
}  // namespace norn_state

// Hardware type codes of the detection.
namespace norn_hardware {
constexpr int16_t kDemo = 0;
constexpr int16_t kNi = 2;
constexpr int16_t kSpectrum = 6;
constexpr int16_t kNimx = 7;
constexpr int16_t kKorvin = 8;
}  // namespace norn_hardware

// What one per-tick read delivers. The blocks are empty when the status reports no cycle.
struct NornRead {
  RawBlock block;
  RawBlock previous;
  int32_t count = 0;   // the running count of completed cycles of the run (0 for the first), or -1000
  float speed = 0.0f;  // rpm of a completed cycle; for the clock-count statuses the counted pulses
  int16_t status = norn_status::kNothingNew;
};

// One row of a fetched group: the driver's cycle count, the speed and the status of that cycle.
struct NornCycleInfo {
  int32_t count = 0;
  float speed = 0.0f;
  int16_t status = 0;
};

// A group of recorded cycles: position p holds recorded cycle first + p.
struct NornGroup {
  std::vector<RawBlock> blocks;
  std::vector<NornCycleInfo> info;
};

class NornDriver {
 public:
  virtual ~NornDriver() = default;

  // The engine's operations, in the driver's interface order.
  virtual void SetClockPulsesPerCycle(int16_t pulses) = 0;
  // Entries "input( module type; gain; card offset)" joined by "#"; the rows of every raw block follow it.
  virtual void SetChannelList(const std::string& channelList) = 0;
  // Cycles a stream recording can hold.
  virtual int16_t RecordingCapacity() = 0;
  virtual void SetCycleCount(int32_t cycles) = 0;
  // Empty when the hardware is ready, otherwise the fault, worded for the user.
  virtual std::string InitHardware(int16_t sensorKind) = 0;
  virtual void Stop() = 0;
  virtual NornRead ReadCycle() = 0;
  virtual void SetRevolutionsPerCycle(int16_t revolutions) = 0;
  virtual void SetClockPulsesPerSample(int16_t pulses) = 0;
  virtual void SetCylinderCount(int16_t cylinders) = 0;
  // Output A option, output A inversion, output B option, output B inversion, 0.
  virtual void SetBoardOutputOptions(const std::array<uint8_t, 5>& options) = 0;
  // Holds " V" followed by the version as a.bb.ccc.
  virtual std::string VersionText() = 0;
  virtual void SetCycleDataFlag(bool on) = 0;
  // Delay of the trigger output in samples; takes effect at once.
  virtual void SetTriggerDelay(int16_t samples) = 0;
  virtual int32_t DriverState() = 0;
  virtual void SetAcquisitionMode(int32_t mode) = 0;
  virtual void SetPreCycles(int32_t cycles) = 0;
  // Empty when there is nothing to report.
  virtual std::string DiagnosticText() = 0;
  // 60-2 corrections of the last cycle.
  virtual int16_t CorrectionCount() = 0;
  // 0 off, 1 digital, 2 analog.
  virtual void SetCorrection60_2(int32_t mode) = 0;
  virtual void SetDebugFlag(bool on) = 0;
  // Ends the acquisition and releases the recording.
  virtual void Close() = 0;
  // Bytes the driver needs for |cycleCode| cycles of this configuration (the estimate asks for -1 and -2
  // and takes the difference as the memory per further cycle).
  virtual int32_t QueryMemory(int32_t pointsPerCycle, int32_t cycleCode, int16_t revolutionsPerCycle,
                              int16_t sensorKind, const std::string& channelList) = 0;
  virtual void SetInversion60_2(bool on) = 0;
  virtual void SetClockOnBothEdges(bool on) = 0;
  virtual void Release() = 0;
  virtual int16_t RecordedCycleCount() = 0;
  // Up to `count` recorded cycles from `firstCycle` on (fewer at the end of the recording).
  virtual NornGroup FetchGroup(int32_t count, int32_t firstCycle) = 0;

  // Start-up and close of the program.
  virtual void SetProgramFolder(const std::filesystem::path& folder) = 0;
  virtual void SetSettingsFile(const std::filesystem::path& setupFile) = 0;

  // Hardware detection.
  virtual void SetHardwareType(int16_t typeCode) = 0;
  // Items each terminated by ";", the first being the board name; empty when no board of the type exists.
  virtual std::string DescriptionText() = 0;
  virtual std::string SerialText() = 0;
  virtual int16_t ChannelCount() = 0;
  virtual int32_t MaxSampleRate() = 0;
  virtual int16_t BoardChannelLimit() = 0;
  virtual int16_t FullRateValue() = 0;
  virtual void SetChannelCount(int16_t channels) = 0;
  virtual std::string InfoText1() = 0;
  virtual std::string InfoText2() = 0;
};

}  // namespace ignova
