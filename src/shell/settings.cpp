#include "shell/settings.h"

#include "shell/profile.h"
#include "shell/settings_write_failures.h"

#include <functional>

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

std::optional<std::string> ReadIniIfPresent(const std::filesystem::path& file, std::string_view section,
                                            std::string_view key) {
  try {
    if (!ProfileRead(file, section, key)) return std::nullopt;
  } catch (...) {
    return std::nullopt;  // unreadable counts as missing, as ReadIni gives its default then
  }
  return ReadIni(file, section, key, "");
}

bool WriteIni(const std::filesystem::path& file, std::string_view section, std::string_view key,
              std::string_view value) {
  return WriteIniValues(file, {IniValue{std::string(section), std::string(key), std::string(value)}});
}

namespace {

// Loads the file, lets `edit` change it and saves it when `edit` says it changed something. A file that
// cannot be read or written stays as it was and the failure is told.
bool EditIni(const std::filesystem::path& file, const std::function<bool(ProfileDocument&)>& edit) {
  std::string error;
  try {
    ProfileDocument doc;
    if (doc.Load(file, &error)) {
      if (!edit(doc) || doc.Save(file, &error)) return true;
    }
  } catch (const std::exception& e) {
    error = "Can't write " + file.string() + ": " + e.what();
  }
  TellSettingsNotWritten(file, error);
  return false;
}

}  // namespace

bool WriteIniValues(const std::filesystem::path& file, const std::vector<IniValue>& values) {
  return EditIni(file, [&](ProfileDocument& doc) {
    for (const IniValue& v : values) doc.Set(v.section, v.key, v.value);
    return true;
  });
}

bool RemoveIniKey(const std::filesystem::path& file, std::string_view section, std::string_view key) {
  return EditIni(file, [&](ProfileDocument& doc) {
    if (!doc.Get(section, key)) return false;
    doc.Remove(section, key);
    return true;
  });
}

}  // namespace ignova
