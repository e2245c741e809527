// The analog voltage outputs of the main window and the DAQ device query, as a stand-in: devices with an
// information text and a number of output channels. Setting a device or a channel that does not exist,
// or writing to one, fails; every write is kept and, when a log file is set, appended to it.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace ignova::analog {

struct AnalogOutputDevice {
  std::string information;  // what the device query answers for information item 1
  int32_t channels = 0;
};

struct AnalogWrite {
  int32_t device = 0;
  int32_t channel = 0;  // from 0
  double volts = 0;
  bool operator==(const AnalogWrite&) const = default;
};

// Error code of the device query for a device number that has no device.
inline constexpr int32_t kNoSuchDevice = -10401;

class AnalogOutputs {
 public:
  AnalogOutputs();

  // The devices, numbered from 1.
  void SetDevices(std::vector<AnalogOutputDevice> devices);
  const std::vector<AnalogOutputDevice>& Devices() const { return devices_; }

  // Information item 1 of `device`: 0 with the text, or kNoSuchDevice (never a failure).
  int32_t DeviceInformation(int32_t device, std::string& information) const;

  // The output control. The channel is one channel number (from 0) or a list "1,2,3"; a list sets the
  // channels a start-up prepares and writes nothing.
  void SetDevice(int32_t device);
  void SetChannel(const std::string& channel);
  const std::string& Channel() const { return channel_; }
  // Writes one voltage to the current device and channel; raises Error when either does not exist.
  void WriteValue(double volts);

  // The most recent writes (up to kKeptWrites), oldest first.
  const std::deque<AnalogWrite>& Writes() const { return writes_; }
  void ClearWrites() { writes_.clear(); }
  // Appends a line "device;channel;volts;time" (local time to the millisecond) for every write; an
  // empty path writes no file.
  void SetLogFile(std::filesystem::path file) { logFile_ = std::move(file); }
  // As SetLogFile, emptying the file first: the log of one program run.
  void StartLogFile(std::filesystem::path file);

  static constexpr size_t kKeptWrites = 10000;

 private:
  std::vector<AnalogOutputDevice> devices_;
  int32_t device_ = 0;
  std::string channel_;
  std::deque<AnalogWrite> writes_;
  std::filesystem::path logFile_;
};

// The program's outputs, made on first use with one device of eight channels.
AnalogOutputs& AnalogOut();

}  // namespace ignova::analog
