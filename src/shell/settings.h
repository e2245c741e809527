// Reading and writing single settings (ReadIni/WriteIni).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ignova {

// At most 254 characters; a missing file, section or key and an empty value all give `def`. (There is
// no per-user application settings store on this platform to fall back on.) Never fails.
std::string ReadIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view def);

// Writes one value, creating file, section and key as needed. False when the file could not be written
// (it is then unchanged); callers that do not ask keep the setting in memory all the same.
bool WriteIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value);

}  // namespace ignova
