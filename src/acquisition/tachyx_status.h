// The clock module's sensor summary for the main window's status bar: the display texts of single
// settings and the sensor panel's tooltip.
#pragma once

#include "acquisition/sensor_table.h"

#include <string>
#include <string_view>

namespace ignova {

// The display text of one setting of a definition by key ("MODE", "EDGE", "AUX1", ...); "unknown" for a
// key not known or a value outside the key's list.
std::string GetClockModuleStatus(const SensorDef& sensor, std::string_view key);

std::string AuxSignalName(int32_t value);  // 0..15, else "unknown"
std::string DiSignalName(int32_t value);   // 0..7, else "Disabled"

struct TXStatusbarText {
  std::string panelText;  // the active sensor's name while the module is in use, else empty
  std::string tooltip;    // lines separated by a single carriage return, never ending with one
};

// The sensor panel's text and tooltip as they stand now.
TXStatusbarText ComposeTXStatusbar();

// Composes them and hands them to the main window's sensor panel (AcqHooks().SetSensorPanel).
void SetTXStatusbar();

}  // namespace ignova
