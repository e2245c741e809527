#include "acquisition/settings_writes.h"

#include "acquisition/acquisition_hooks.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <cmath>

namespace ignova {

SettingsWriter::~SettingsWriter() {
  for (const std::filesystem::path& file : failed_) {
    try {
      AcquisitionMessage(GetText(64250, file.string()), true);
    } catch (...) {
    }
  }
}

bool SettingsWriter::Write(const std::filesystem::path& file, std::string_view section, std::string_view key,
                           std::string_view value) {
  if (WriteIni(file, section, key, value)) return true;
  failed_.insert(file);
  return false;
}

int32_t ReadSettingNumber(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          std::string_view def) {
  const double v = LeadingValue(ReadIni(file, section, key, def));
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(RoundHalfEven(std::clamp(v, -2147483648.0, 2147483647.0)));
}

}  // namespace ignova
