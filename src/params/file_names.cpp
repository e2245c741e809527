/*
 * Composes data file names from a base name, clock reading and running number, and keeps the
 * naming switches consistent. MakeNextFileName joins the parts and asks a caller-supplied test
 * whether the result is taken, which keeps it independent of the disk. AutomaticSavePath supplies
 * the folder's test and the current clock. The editor's click handlers run first, then
 * ApplyNamingRules, which may still change the switches before deriving what is enabled.
 */
#include "params/file_names.h"

#include "shell/program.h"

#include <cstdio>
#include <ctime>
#include <system_error>

namespace ignova {
namespace {

// The modulo shortens a year such as 2024 to "24"; months, days and times are below 100 and pass
// unchanged.
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string FourDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", value);
  return text;
}

// `minuteForMm` tells a time pattern from a date pattern: "mm" is the minute there, the month here.
std::string FormatPattern(std::string_view pattern, const ClockReading& when, bool minuteForMm) {
  std::string out;
  size_t i = 0;
  // substr shortens its result at the end of the pattern, so a single trailing "d" matches no
  // token and is copied as it is.
  auto at = [&](std::string_view token) { return pattern.substr(i, token.size()) == token; };
  while (i < pattern.size()) {
    // The four-letter year must be tested before "yy", or "yyyy" would give "2424" for 2024.
    if (at("yyyy")) {
      out += FourDigits(when.year);
      i += 4;
    } else if (at("yy")) {
      out += TwoDigits(when.year);
      i += 2;
    } else if (at("dd")) {
      out += TwoDigits(when.day);
      i += 2;
    } else if (at("mm")) {
      out += TwoDigits(minuteForMm ? when.minute : when.month);
      i += 2;
    } else if (at("hh")) {
      out += TwoDigits(when.hour);
      i += 2;
    } else if (at("ss")) {
      out += TwoDigits(when.second);
      i += 2;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

template <size_t N>
int IndexIn(const std::array<std::string, N>&, int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? index : 0;
}

// The first free "<prefix>NNNN.cad", numbers from 1 on, at least four digits.
std::string FirstFreeNumbered(const std::string& prefix, const NameTaken& taken) {
  // The search restarts at 1 on each call, so gaps are filled: with 0001 and 0003 taken, the
  // result is 0002. It ends only when `taken` answers false.
  for (long long k = 1;; ++k) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04lld", k);
    std::string candidate = prefix + digits + ".cad";
    if (!taken(candidate)) return candidate;
  }
}

}  // namespace

// Returned by reference so that a test can assign a fixed clock; the replacement stays until it is
// assigned again.
std::function<ClockReading()>& NamingClock() {
  static std::function<ClockReading()> clock = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
    return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
  };
  return clock;
}

ClockReading NamingNow() { return NamingClock()(); }

std::string FormatDatePattern(std::string_view pattern, const ClockReading& when) {
  return FormatPattern(pattern, when, false);
}

std::string FormatTimePattern(std::string_view pattern, const ClockReading& when) {
  return FormatPattern(pattern, when, true);
}

int DatePatternIndex(int index) { return IndexIn(Program().DatePatterns, index); }
int TimePatternIndex(int index) { return IndexIn(Program().TimePatterns, index); }

const std::string& DatePatternAt(int index) { return Program().DatePatterns[static_cast<size_t>(DatePatternIndex(index))]; }
const std::string& TimePatternAt(int index) { return Program().TimePatterns[static_cast<size_t>(TimePatternIndex(index))]; }

// The folder is captured by value, so the returned test may outlive the caller's path.
NameTaken NameTakenIn(const std::filesystem::path& folder) {
  return [folder](const std::string& fileName) {
    std::error_code ec;
    // symlink_status looks at the link itself rather than its target, which is why a dangling link
    // still counts as taken.
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder / fileName, ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
  };
}

std::string MakeNextFileName(const FileNameParts& parts, const ClockReading& when, const NameTaken& taken) {
  // A single-file name is returned without asking `taken`, so it stays the same on every call.
  if (!parts.multiFile) return parts.baseName + ".cad";
  std::string name = parts.baseName;
  if (parts.useDate) name += "_" + FormatDatePattern(DatePatternAt(parts.dateFormatIndex), when);
  if (parts.useTime) name += "_" + FormatTimePattern(TimePatternAt(parts.timeFormatIndex), when);
  if (!parts.useRunningNr) {
    const std::string plain = name + ".cad";
    if (!taken(plain)) return plain;
  }
  // Reached by choice or because the plain name is taken: base "Run" with pattern "yyyy-mm-dd"
  // gives "Run_2024-05-07.cad" first, then "Run_2024-05-07_0001.cad".
  return FirstFreeNumbered(name + "_", taken);
}

std::filesystem::path AutomaticSavePath(const std::filesystem::path& folder, const std::string& shownName,
                                        const FileNameParts& parts) {
  const NameTaken taken = NameTakenIn(folder);
  if (!shownName.empty() && !taken(shownName)) return folder / shownName;
  return folder / MakeNextFileName(parts, NamingNow(), taken);
}

void TimeClicked(NamingChecks& checks) {
  if (checks.useTime) checks.useRunningNr = false;
}

void RunningNrClicked(NamingChecks& checks) {
  if (checks.useRunningNr) checks.useTime = false;
}

NamingEnables ApplyNamingRules(NamingChecks& checks) {
  // This must precede the enables and writes to the caller's checks, so the editor has to show
  // them again afterwards.
  if (checks.multiFile && !checks.useDate && !checks.useTime && !checks.useRunningNr) checks.useRunningNr = true;
  NamingEnables e;
  e.parts = checks.multiFile;
  e.dateList = checks.multiFile && checks.useDate;
  e.timeList = checks.multiFile && checks.useTime;
  e.timer = checks.useTime && e.timeList;
  return e;
}

}  // namespace ignova
