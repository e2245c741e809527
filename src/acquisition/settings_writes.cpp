/*
 * Writes, restores and reads single keys of settings files; restoring without a value removes the
 * key, so one that was absent before is absent again.
 */
#include "acquisition/settings_writes.h"

#include "shell/settings.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cmath>

namespace ignova {

bool SettingsWriter::Write(const std::filesystem::path& file, std::string_view section, std::string_view key,
                           std::string_view value) {
  return WriteIni(file, section, key, value);
}

bool SettingsWriter::Restore(const std::filesystem::path& file, std::string_view section, std::string_view key,
                             const std::optional<std::string>& value) {
  return value ? WriteIni(file, section, key, *value) : RemoveIniKey(file, section, key);
}

int32_t ReadSettingNumber(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view def) {
  const double v = LeadingValue(ReadIni(file, section, key, def));
  if (!std::isfinite(v)) return 0;
  // The clamp must come before the cast, because converting a double outside the int32_t range is
  // undefined; 3e9 ends as 2147483647, and 2.5 rounds to 2.
  return static_cast<int32_t>(RoundHalfEven(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace ignova
