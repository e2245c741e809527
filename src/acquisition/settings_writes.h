// Writes of "Ignova.ini" and "Setup6.ini" keys by the hardware operations and dialogs. A file that could
// not be written is told to the user once, with its path, in the message window; the values in memory
// are changed all the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

namespace ignova {

class SettingsWriter {
 public:
  SettingsWriter() = default;
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;
  // Tells the user of every file that failed.
  ~SettingsWriter();

  bool Write(const std::filesystem::path& file, std::string_view section, std::string_view key,
             std::string_view value);

 private:
  std::set<std::filesystem::path> failed_;
};

// A number stored in a settings file: its leading number rounded (halves to even); junk reads 0, a
// missing key `def`.
int32_t ReadSettingNumber(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view def);

}  // namespace ignova
