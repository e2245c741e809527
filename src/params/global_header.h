// The global header: the descriptive rows of a measurement, the time it was recorded and the settings
// of where data files go and how they are named automatically.
//
// Invariant: HeaderEntries() holds exactly GlobalHeader().EntryCount rows and EntryCount >= 1; whoever
// changes the count resizes the rows in the same step.
#pragma once

#include "params/record_fields.h"
#include "params/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

struct GlobalHeaderRecord {
  int16_t EntryCount = 0;          // rows in HeaderEntries, at least 1
  bool ShowOnSave = false;         // "Show header at save"
  Variant BaseFileName;            // text: base of automatic data file names
  Variant BasePath;                // text: data folder
  bool MultiFile = false;          // "Save multifile": automatic data file names on
  bool UseRunningNr = false;
  bool UseDate = false;
  int16_t DateFormatIndex = 0;     // index into DatePatterns
  bool UseTime = false;
  int16_t TimeFormatIndex = 0;     // index into TimePatterns
  int16_t DescriptionWidth = 0;    // grid column widths and row height [twips]
  int16_t EntryWidth = 0;
  int16_t UnitWidth = 0;
  int16_t VariableNameWidth = 0;
  int16_t RowHeight = 0;
  Variant RecordTime;              // date the last run ended, or the text "not defined"
  Variant Reserved17;              // a text nothing reads ("not defined" after a reset)
  Variant BaseExportPath;          // text: export folder
  Variant Reserved19;
  Variant Reserved20;
  bool operator==(const GlobalHeaderRecord&) const = default;
};

template <typename Io, RecordOf<GlobalHeaderRecord> R>
void Fields(Io& io, R& r) {
  io(r.EntryCount, r.ShowOnSave, r.BaseFileName, r.BasePath, r.MultiFile, r.UseRunningNr, r.UseDate,
     r.DateFormatIndex, r.UseTime, r.TimeFormatIndex, r.DescriptionWidth, r.EntryWidth, r.UnitWidth,
     r.VariableNameWidth, r.RowHeight, r.RecordTime, r.Reserved17, r.BaseExportPath, r.Reserved19,
     r.Reserved20);
}

// One header row.
struct GlobalHeaderEntry {
  std::string Description;
  std::string DefaultEntry;
  std::string Entry;               // empty: the default entry applies
  std::string Unit;
  std::string VariableName;        // name under which exports and the host use the row
  bool operator==(const GlobalHeaderEntry&) const = default;
};

template <typename Io, RecordOf<GlobalHeaderEntry> R>
void Fields(Io& io, R& r) {
  io(r.Description, r.DefaultEntry, r.Entry, r.Unit, r.VariableName);
}

inline constexpr const char* kNotDefined = "not defined";

GlobalHeaderRecord& GlobalHeader();
std::vector<GlobalHeaderEntry>& HeaderEntries();  // indexes 0..EntryCount-1, stored alone

// The header after a new parameter set: base name "Data", the default data and export folders, widths
// 1740, 5385, 1380, 2115, row height 225, "not defined" as recorded time, one row "Remark_1".
void ResetGlobalHeader();

}  // namespace ignova
