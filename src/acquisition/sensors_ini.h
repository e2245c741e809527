// The sensor table's file "Sensors.ini" in the program folder.
#pragma once

#include "acquisition/sensor_table.h"

#include <string>
#include <string_view>

namespace ignova {

// Builds the table and the output routing from the file: the four fixed sensors always at 0..3, then the
// user sensors listed under "SensorNames" (unknown and repeated names skipped, no gaps). Clears
// TachyxWords; ActiveSensorName becomes "CDM Sensor". A value that is not a number takes its default and
// is logged; a count larger than the names listed reads only those. Never fails: a missing file gives the
// defaults; one that cannot be read whole (a read error, a zero byte) is renamed to "Sensors (not
// loaded).ini" and named in a message before the defaults replace it.
void LoadSensors();

// Writes the whole table and the output routing. False (with a message) when the file could not be
// written; it is then unchanged.
bool SaveSensors();

// Appends the definition and writes it to the file at once. False, and the reason in `problem`, when the
// name is already in the table (without regard to case) or cannot name a sensor; nothing changes then.
bool AddSensor(const SensorDef& definition, std::string* problem = nullptr);

// Removes the named user sensor from the file and the table; true when it was found. The keys under
// "SensorNames" are renumbered without gaps. With `resize` false the table keeps its length (its last
// entry then stands twice) until the caller shrinks it. The four fixed sensors cannot be removed.
bool RemoveSensor(std::string_view name, bool resize);

// The text a number is written as: one blank before a number that is not negative.
std::string SensorsIniNumber(int64_t value);

}  // namespace ignova
