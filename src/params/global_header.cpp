/*
 * Holds the one program-wide header record and its rows in function-local statics, built on first
 * use, and puts both back to their starting values on a reset. Callers get references, so a write
 * through them changes the shared state directly.
 */
#include "params/global_header.h"

#include "params/hooks.h"
#include "shell/texts.h"

namespace ignova {

GlobalHeaderRecord& GlobalHeader() {
  static GlobalHeaderRecord record;
  return record;
}

std::vector<GlobalHeaderEntry>& HeaderEntries() {
  static std::vector<GlobalHeaderEntry> entries;
  return entries;
}

void ResetGlobalHeader() {
  GlobalHeaderRecord h;
  h.EntryCount = 1;
  h.ShowOnSave = false;
  h.BaseFileName = Variant("Data");
  h.BasePath = Variant(ParamHooks().dataPath().string());
  h.MultiFile = false;
  h.UseRunningNr = false;
  h.UseDate = false;
  h.DateFormatIndex = 0;
  h.UseTime = false;
  h.TimeFormatIndex = 0;
  h.DescriptionWidth = 1740;
  h.EntryWidth = 5385;
  h.UnitWidth = 1380;
  h.VariableNameWidth = 2115;
  h.RowHeight = 225;
  h.RecordTime = Variant(kNotDefined);
  h.Reserved17 = Variant(kNotDefined);
  h.BaseExportPath = Variant(ParamHooks().exportPath().string());
  // Replaces the whole record, so fields not set above return to their defaults too.
  GlobalHeader() = std::move(h);

  GlobalHeaderEntry row;
  row.Description = GetText(61002) + "_1";
  HeaderEntries() = {row};
}

}  // namespace ignova
