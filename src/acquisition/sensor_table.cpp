/*
 * Keeps the sensor table in memory, looks up its entries by name and links the active sensor with
 * the sensor type of the parameter set. The active sensor is held as a name and not as an index,
 * so each use goes through FindSensor, which falls back to entry 0. SyncActiveSensor works in two
 * directions: with the module present the sensor type selects the sensor, without it the sensor
 * selects the type.
 */
#include "acquisition/sensor_table.h"

#include "acquisition/acquisition_hooks.h"
#include "shell/codec.h"
#include "shell/program.h"

namespace ignova {

SensorTableState& SensorTable() {
  static SensorTableState state;
  return state;
}

bool SameSensorName(std::string_view a, std::string_view b) {
  const std::string ca = Utf8ToCp1252(a);
  const std::string cb = Utf8ToCp1252(b);
  if (ca.size() != cb.size()) return false;
  for (size_t i = 0; i < ca.size(); ++i) {
    if (Cp1252ToLower(static_cast<unsigned char>(ca[i])) != Cp1252ToLower(static_cast<unsigned char>(cb[i])))
      return false;
  }
  return true;
}

int16_t FindSensor(std::string_view name) {
  const auto& sensors = SensorTable().Sensors;
  for (size_t i = 0; i < sensors.size(); ++i) {
    if (SameSensorName(sensors[i].Name, name)) return static_cast<int16_t>(i);
  }
  // The same result as for a match at the first entry; SensorExists tells the two apart.
  return 0;
}

bool SensorExists(std::string_view name) {
  for (const SensorDef& s : SensorTable().Sensors) {
    if (SameSensorName(s.Name, name)) return true;
  }
  return false;
}

const SensorDef& ActiveSensor() {
  const auto& table = SensorTable();
  if (table.Sensors.empty()) {
    // Static because the function returns a reference, which must stay valid after the return.
    static const SensorDef fallback = FixedSensor(0);
    return fallback;
  }
  return table.Sensors[static_cast<size_t>(FindSensor(table.ActiveSensorName))];
}

std::string SensorNameProblem(std::string_view name) {
  // Also covers the empty name, on which front() and back() below would be undefined.
  if (name.find_first_not_of(" \t") == std::string_view::npos) return "the name is empty";
  if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
    return "the name begins or ends with a blank";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "the name holds a control character";
    // The name stands in a "[name]" header, where a closing bracket would end it early.
    if (c == '[' || c == ']') return "the name holds a bracket";
  }
  // The length check keeps a single quote character from matching itself as both ends.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    return "the name is enclosed in quotes";
  // A sensor's settings live in the section of its name: one of the file's own sections would mix its
  // keys into the count, the name list or the routing, and removing the sensor would delete them.
  for (const char* reserved : {"Sensors", "SensorNames", "OUTPUTS"}) {
    if (SameSensorName(name, reserved)) return "the name is reserved for a section of \"Sensors.ini\"";
  }
  return {};
}

SensorDef FixedSensor(int index) {
  SensorDef s;
  s.Name = kFixedSensorNames[index];
  switch (index) {
    case 0: s.Mode = kSensorCdmA; break;
    case 1: s.Mode = kSensorTrigger; break;
    // A 60-2 wheel has 58 teeth and a gap of 2; the 36-2 wheel below has 34 and 2.
    case 2: s.Mode = kSensorMissingTeeth; s.CA_Teeth1 = 58; s.CA_Hole1 = 2; break;
    default: s.Mode = kSensorMissingTeeth; s.CA_Teeth1 = 34; s.CA_Hole1 = 2; break;
  }
  return s;
}

bool IsSpectrumBoard() { return AcqHooks().ADType() == "SPECTRUM"; }

void SyncActiveSensor() {
  auto& table = SensorTable();
  if (table.Sensors.size() < kFixedSensorCount) return;  // LoadSensors has not run yet
  if (Program().TachyxActive) {
    int index = 0;
    switch (AcqHooks().SensorType()) {
      case 1: index = 2; break;
      case 2: index = 1; break;
      default: index = 0; break;
    }
    table.ActiveSensorName = table.Sensors[static_cast<size_t>(index)].Name;
    return;
  }
  // The kind has to be read before the name is reset to entry 0 below, or the chosen sensor would
  // no longer decide the type.
  switch (ActiveSensor().Mode) {
    case kSensorMissingTeeth:
    case kSensorDoubleTeeth: AcqHooks().SetSensorType(IsSpectrumBoard() ? 1 : 0); break;
    case kSensorTrigger: AcqHooks().SetSensorType(2); break;
    default: AcqHooks().SetSensorType(0); break;
  }
  table.ActiveSensorName = table.Sensors[0].Name;
}

}  // namespace ignova
