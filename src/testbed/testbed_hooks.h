// What the host link needs of the display windows above it, filled in by the application.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

// What a result-table window shows: the row labels ("lblName") and the value texts of each shown value
// column ("txtWert" c), values[c][k] being column c of row k.
struct HostTableTexts {
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> values;
};

struct TestbedHooksRecord {
  // The texts of the open table window of layout `index`; nothing when no window of that layout is open.
  std::function<std::optional<HostTableTexts>(int32_t index)> hostTable = [](int32_t) {
    return std::optional<HostTableTexts>();
  };
  // The acquisition software's result channels: a value for the channel of that name, one channel
  // created, all removed.
  std::function<void(const std::string& name, float value)> aqSendData = [](const std::string&, float) {};
  std::function<void(const std::string& name, const std::string& unit)> aqAddChannel = [](const std::string&,
                                                                                          const std::string&) {};
  std::function<void()> aqDelAllChannels = [] {};
};

TestbedHooksRecord& TestbedHooks();

}  // namespace ignova
