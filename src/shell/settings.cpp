#include "shell/settings.h"

#include "shell/profile.h"

namespace ignova {

std::string ReadIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
                    std::string_view def) {
  try {
    const auto value = ProfileRead(file, section, key, 254);
    if (value && !value->empty()) return *value;
  } catch (...) {
    // A read never reports a failure; the default stands.
  }
  return std::string(def);
}

bool WriteIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value) {
  try {
    return ProfileWrite(file, section, key, value);
  } catch (...) {
    return false;
  }
}

}  // namespace ignova
