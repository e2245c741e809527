// The field rules the host protocol's dialects share.
#include "testbed/host_fields.h"

#include "params/save_data.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ignova {

std::optional<std::string> Rest(const std::string& telegram) {
  const size_t comma = telegram.find(',');
  if (comma == std::string::npos) return std::nullopt;
  return telegram.substr(comma + 1);
}

std::string NameField(const std::string& rest) {
  // The blank is looked for first, the CR only when there is none: "run7 x" and "run7\r\n" both
  // give "run7".
  size_t end = rest.find(' ');
  if (end == std::string::npos) end = rest.find('\r');
  return end == std::string::npos ? rest : rest.substr(0, end);
}

// Without a CR, find returns npos and substr keeps the whole text.
std::string CutAtCr(const std::string& text) { return text.substr(0, text.find('\r')); }

bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

GlobalHeaderEntry* HeaderEntryNamed(const std::string& variable) {
  auto& rows = HeaderEntries();
  // A negative EntryCount becomes 0 before the cast, which would otherwise turn it into a huge
  // size; the row count caps it from above.
  const size_t count = std::min(rows.size(), static_cast<size_t>(std::max<int16_t>(GlobalHeader().EntryCount, 0)));
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].VariableName == variable) return &rows[i];
  }
  return nullptr;
}

std::filesystem::path HostDataFolder() {
  std::error_code ec;
  const std::string* stored = GlobalHeader().BasePath.TextIf();
  // With `ec` passed, a path that cannot be examined counts as no folder instead of throwing.
  if (stored != nullptr && !stored->empty() && std::filesystem::is_directory(*stored, ec)) return *stored;
  return Settings().DataPath;
}

bool SaveForHost(const std::string& path) {
  const UnattendedMessages noBoxes(true);
  return SaveData(false, false, path, true) == SaveOutcome::Saved;
}

std::optional<double> WholeNumber(const std::string& text) {
  double v = 0;
  // from_chars accepts no leading plus sign, so it is skipped here.
  const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  const auto res = std::from_chars(first, text.data() + text.size(), v);
  // Fractions pass, trailing characters do not: "1.5" gives 1.5, "12\r" nothing.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

double LeadingValue(const std::string& text) {
  double v = 0;
  const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  // The result goes unchecked because a failed conversion leaves `v` at 0; "3.5mm" gives 3.5.
  std::from_chars(first, text.data() + text.size(), v);
  return v;
}

std::optional<int16_t> ToInt16(double v) {
  const double r = std::nearbyint(v);
  // The range is tested after rounding: 32767.4 passes as 32767, 32767.5 becomes 32768 and is
  // refused. NaN needs isfinite, since both comparisons are false for it.
  if (!std::isfinite(r) || r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int16_t>(r);
}

}  // namespace ignova
