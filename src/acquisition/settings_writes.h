// Writes of "Ignova.ini" and "Setup6.ini" keys by the hardware operations and dialogs. One writer is one
// occasion: a file that could not be written is told to the user once, with its path and the system's
// reason (settings_write_failures.h); the values in memory are changed all the same unless the caller
// asks AllWritten() first.
#pragma once

#include "shell/settings_write_failures.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ignova {

class SettingsWriter {
 public:
  explicit SettingsWriter(SettingsWriteTelling telling = SettingsWriteTelling::MessageWindow) : occasion_(telling) {}

  bool Write(const std::filesystem::path& file, std::string_view section, std::string_view key,
             std::string_view value);
  // Puts a key back as it was read before: `value`, or no key at all when it had none.
  bool Restore(const std::filesystem::path& file, std::string_view section, std::string_view key,
               const std::optional<std::string>& value);
  bool AllWritten() const { return occasion_.AllWritten(); }

 private:
  SettingsWriteOccasion occasion_;
};

// A number stored in a settings file: its leading number rounded (halves to even); junk reads 0, a
// missing key `def`.
int32_t ReadSettingNumber(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view def);

}  // namespace ignova
