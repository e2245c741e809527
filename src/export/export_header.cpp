/*
 * Reads the values that the export headers need from the global header, engine and cycle records,
 * and keeps no state of its own. Cycle values are fetched through CycleAt, so an index outside the
 * buffer raises an error instead of reading past it.
 */
#include "export/export_header.h"

#include "export/export_run.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/main_caption.h"
#include "shell/texts.h"

#include <algorithm>

namespace ignova {

std::string ProgramLine() { return GetText(1, GetVersionString()); }

std::vector<GlobalHeaderEntry> ExportedHeaderEntries() {
  const auto& rows = HeaderEntries();
  // A negative EntryCount counts as 0 and one beyond the table stops at its end: with 10 rows, -1
  // gives no entries and 12 gives 10.
  const size_t count = std::min(rows.size(), static_cast<size_t>(std::max<int16_t>(GlobalHeader().EntryCount, 0)));
  return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count)};
}

const std::string& EntryValue(const GlobalHeaderEntry& entry) {
  return entry.Entry.empty() ? entry.DefaultEntry : entry.Entry;
}

bool IsPumpEngine() { return MotorData().EngineType.NumberOr(0) == 2; }

std::vector<GeometryValue> CylinderGeometry(int32_t cylinder, bool withPistonRod) {
  const MotorGeometryRecord& g = MotorGeometry();
  std::vector<GeometryValue> values = {{10508, g.Bore[cylinder]},
                                       {10502, g.Stroke[cylinder]},
                                       {10503, g.ConRodLength[cylinder]},
                                       {10504, g.CompressionRatio[cylinder]},
                                       {10505, g.PolytropicExponent[cylinder]}};
  // Has to stay last: the FlexPro export picks the quantities by position and goes on to index 5
  // for a pump alone.
  if (withPistonRod) values.push_back({61041, g.PistonRodDiameter[cylinder]});
  return values;
}

double ExportResolution() { return CycleAt(0).Resolution; }

double AverageSpeed() { return CycleAt(MessParameter().ScopeBuffer).Speed.NumberOr(0); }

double BurnPointPercent() { return MessParameter().BurnPointPercent.NumberOr(0); }

}  // namespace ignova
