// Automatic data file names: a base name, optionally today's date and the current time written with a
// chosen pattern, optionally a running number, then ".cad", in the data folder of the global header.
//
// The composition is given the clock reading and a test of whether a name is taken, so that it runs and
// is tested without a folder or a display; the header editor shows the result as its example and saves
// under it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ignova {

// A local clock reading, to the second.
struct ClockReading {
  int year = 1900;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
  bool operator==(const ClockReading&) const = default;
};

// The clock the names are composed with: the local time unless a test sets another.
std::function<ClockReading()>& NamingClock();
ClockReading NamingNow();

// Writes the reading with a pattern of the pattern lists: "dd" day, "yyyy" year, "yy" the year's last two
// digits, "hh" hour (24-hour clock), "ss" second, "mm" the month in a date pattern and the minute in a
// time pattern, every other character as it is.
std::string FormatDatePattern(std::string_view pattern, const ClockReading& when);
std::string FormatTimePattern(std::string_view pattern, const ClockReading& when);

// The pattern of DatePatterns / TimePatterns at `index`; an index outside the list gives entry 0.
const std::string& DatePatternAt(int index);
const std::string& TimePatternAt(int index);
// The list index the editor selects for a stored index: entry 0 for one outside the list.
int DatePatternIndex(int index);
int TimePatternIndex(int index);

// The naming controls of the header editor, as the name is composed from them.
struct FileNameParts {
  bool multiFile = false;
  std::string baseName;
  bool useDate = false;
  int dateFormatIndex = 0;
  bool useTime = false;
  int timeFormatIndex = 0;
  bool useRunningNr = false;
};

// Answers whether a name (without folder) is taken.
using NameTaken = std::function<bool(const std::string& fileName)>;

// Any directory entry of that name in `folder` counts as taken (a file, a folder, a dangling link),
// compared by the file system's own rules. Nothing is taken in a folder that does not exist.
NameTaken NameTakenIn(const std::filesystem::path& folder);

// The next name, without folder. Without "Save multifile" it is the base name and ".cad". Otherwise the
// base name, "_" and the date, "_" and the time, then "_" and the first free running number written with
// at least four digits when the running number is chosen. A composed name never names a taken entry: a
// name without a running number that is taken gets "_" and the first free running number too; past 9999
// the number goes on with all its digits.
std::string MakeNextFileName(const FileNameParts& parts, const ClockReading& when, const NameTaken& taken);

// Where the automatic save writes: `folder` / `shownName` while that name is still free, else a name
// composed again now (the entry was created since the name was shown).
std::filesystem::path AutomaticSavePath(const std::filesystem::path& folder, const std::string& shownName,
                                        const FileNameParts& parts);

// The rules between the naming controls of the editor.
struct NamingChecks {
  bool multiFile = false;
  bool useDate = false;
  bool useTime = false;
  bool useRunningNr = false;
};
// What the rules enable: the naming parts, the two pattern lists, and whether the one-second refresh runs.
struct NamingEnables {
  bool parts = false;
  bool dateList = false;
  bool timeList = false;
  bool timer = false;
  bool operator==(const NamingEnables&) const = default;
};

// A click on the time or the running number: checking one unchecks the other.
void TimeClicked(NamingChecks& checks);
void RunningNrClicked(NamingChecks& checks);
// With "Save multifile" and none of date, time and running number checked, the running number gets
// checked; then the enables follow from the checks.
NamingEnables ApplyNamingRules(NamingChecks& checks);

}  // namespace ignova
