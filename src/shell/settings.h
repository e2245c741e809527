// Reading and writing single settings (ReadIni/WriteIni).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// At most 254 characters; a missing file, section or key and an empty value all give `def`. (There is
// no per-user application settings store on this platform to fall back on.) Never fails.
std::string ReadIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view def);

// A key's value as ReadIni reads it (an empty value included), or nothing when the file, its section or
// the key is missing, or the file cannot be read.
std::optional<std::string> ReadIniIfPresent(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key);

// Writes one value, creating file, section and key as needed. False when the file could not be written:
// it is then unchanged, and the failure is told (settings_write_failures.h); callers that do not ask keep
// the setting in memory all the same.
bool WriteIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value);

struct IniValue {
  std::string section;
  std::string key;
  std::string value;
};

// Writes several values of one file, in this order, in one read and one write: the file ends as the
// same WriteIni calls would leave it, or, when it cannot be written, as it was (told as by WriteIni).
bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniValue>& values);

// Removes one key. A missing file, section or key leaves the file untouched. False when the file could
// not be read or written: it is then unchanged (told as by WriteIni).
bool RemoveIniKey(const std::filesystem::path& file, std::string_view section, std::string_view key);

}  // namespace ignova
