/*
 * Simulates voltage outputs without hardware. Calls select a device and then a channel, and each
 * write is checked against that selection, kept in a bounded history and optionally appended to a
 * log file. The device comes first because a single channel number is checked against the device
 * selected at that moment. One shared instance, built on first use, serves callers of AnalogOut.
 */
#include "platform/analog/analog_outputs.h"

#include "shell/errors.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <optional>
#include <cstdio>
#include <fstream>

namespace ignova::analog {
namespace {

constexpr int32_t kInvalidArgument = 5;

// The whole text must be a number: "3" gives 3, while "3 ", "1,2" and an empty text give nothing,
// as does a value beyond 32 bits.
std::optional<int32_t> WholeNumber(const std::string& text) {
  int32_t v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The local time to the millisecond: a log line per cycle needs more than the second.
std::string WriteTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[40];
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  // strftime returns the length written, so the milliseconds overwrite its terminator and continue
  // the same text.
  std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
  return text;
}

}  // namespace

AnalogOutputs::AnalogOutputs() : devices_{{"Ignova analog output stand-in", 8}} {}

void AnalogOutputs::SetDevices(std::vector<AnalogOutputDevice> devices) { devices_ = std::move(devices); }

int32_t AnalogOutputs::DeviceInformation(int32_t device, std::string& information) const {
  if (device < 1 || device > static_cast<int32_t>(devices_.size())) return kNoSuchDevice;
  information = devices_[device - 1].information;
  return 0;
}

void AnalogOutputs::SetDevice(int32_t device) {
  if (device < 1 || device > static_cast<int32_t>(devices_.size())) {
    throw Error(kInvalidArgument, "No analog output device " + std::to_string(device));
  }
  device_ = device;
}

void AnalogOutputs::SetChannel(const std::string& channel) {
  // A text with a comma is stored unchecked. WriteValue cannot read it as one number and raises
  // Error until a single channel is set.
  if (channel.find(',') == std::string::npos) {
    const std::optional<int32_t> number = WholeNumber(channel);
    const int32_t count = device_ >= 1 ? devices_[device_ - 1].channels : 0;
    if (!number || *number < 0 || *number >= count) {
      throw Error(kInvalidArgument, "No analog output channel " + channel + " on device " + std::to_string(device_));
    }
  }
  channel_ = channel;
}

void AnalogOutputs::WriteValue(double volts) {
  const std::optional<int32_t> channel = WholeNumber(channel_);
  if (device_ < 1 || device_ > static_cast<int32_t>(devices_.size()) || !channel || *channel < 0 ||
      *channel >= devices_[device_ - 1].channels) {
    throw Error(kInvalidArgument, "No analog output channel " + channel_ + " on device " + std::to_string(device_));
  }
  writes_.push_back({device_, *channel, volts});
  // Write number 10001 pushes out the oldest, so memory stays bounded in a long run.
  if (writes_.size() > kKeptWrites) writes_.pop_front();
  if (!logFile_.empty()) {
    // Opened and closed for each write, so each line is handed to the system before the call
    // returns. Device 1, channel 0 and 2.5 volts start the line as "1;0;2.5;".
    std::ofstream out(logFile_, std::ios::app | std::ios::binary);
    char line[96];
    std::snprintf(line, sizeof line, "%d;%d;%.6g;", device_, *channel, volts);
    out << line << WriteTime() << '\n';
  }
}

void AnalogOutputs::StartLogFile(std::filesystem::path file) {
  logFile_ = std::move(file);
  // The temporary stream empties the file and closes it at once; later writes open it again to
  // append.
  std::ofstream(logFile_, std::ios::trunc | std::ios::binary);
}

AnalogOutputs& AnalogOut() {
  static AnalogOutputs outputs;
  return outputs;
}

}  // namespace ignova::analog
