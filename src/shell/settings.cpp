#include "shell/settings.h"

#include "shell/profile.h"
#include "shell/settings_write_failures.h"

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
  return WriteIniValues(file, {IniValue{std::string(section), std::string(key), std::string(value)}});
}

bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniValue>& values) {
  std::string error;
  try {
    ProfileDocument doc;
    if (doc.Load(file, &error)) {
      for (const IniValue& v : values) doc.Set(v.section, v.key, v.value);
      if (doc.Save(file, &error)) return true;
    }
  } catch (const std::exception& e) {
    error = "Can't write " + file.string() + ": " + e.what();
  }
  TellSettingsNotWritten(file, error);
  return false;
}

}  // namespace ignova
