// What the text and DIAdem headers of an export take from the parameter set: the program line, the
// global header entries, the engine geometry and the resolution, speed and burn point of the run.
#pragma once

#include "params/global_header.h"

#include <string>
#include <vector>

namespace ignova {

// "Ignova V2.2.027".
std::string ProgramLine();

// The entries 0 .. EntryCount - 1 of the global header.
std::vector<GlobalHeaderEntry> ExportedHeaderEntries();
// An entry's value: the current data's entry, or the set-up's default when that is empty.
const std::string& EntryValue(const GlobalHeaderEntry& entry);

bool IsPumpEngine();

// The title of an engine value ("Bore [mm]") and the geometry values of cylinder `cylinder`, in the
// order bore, stroke, connecting rod, compression, polytropic exponent, piston rod diameter.
struct GeometryValue {
  int32_t titleId;
  double value;
};
std::vector<GeometryValue> CylinderGeometry(int32_t cylinder, bool withPistonRod);

// Degrees per sample of the first record, the average record's speed and the user's burn point.
double ExportResolution();
double AverageSpeed();
double BurnPointPercent();

}  // namespace ignova
