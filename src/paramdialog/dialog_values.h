// What the parameter dialog shows for the stored records, worked out without a window: the texts of
// numbers, the record defaults taken at opening, the clock pulses per cycle as the user types them, the
// sensor-type list, the geometry rows and their clearance volumes, and the corrected texts of a few fields.
#pragma once

#include "acquisition/sensor_table.h"
#include "params/parameter_records.h"
#include "params/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

// Texts of numbers as the dialog shows them: no thousands separator, no trailing zeros, an integral value
// without decimals, "." as the decimal point; each reads back through ParseNumber to the same value.
std::string IntegerText(int64_t value);
std::string SingleFieldText(float value);
std::string DoubleText(double value);
// The text of the value a stored variant holds; an empty variant gives "".
std::string VariantText(const Variant& value);
// A signed number with a blank in the sign position of a non-negative one (" 1", "-1").
std::string CountingText(int64_t value);
// A stored flag or check-box value: empty and 0 are false, any other number true, "True"/"False" as read.
bool VariantIsTrue(const Variant& value);

// Record defaults taken when the dialog opens: a resolution index below 1 becomes 1, clock pulses per
// cycle below 1 become 3600, an empty engine type becomes four-stroke (0).
void ApplyOpeningDefaults(MessParameterRecord& mess, MotorDataRecord& motor);

// 360 for the two-stroke (1) and the pump (2), otherwise 720.
int16_t DegreesPerCycleFor(int32_t engineType);

// The clock-pulse count the dialog shows for the stored `CdmPerCycle`, with the both-edges box and the
// divisor between stored and shown count. `activeSensor` is the clock module's sensor in use (nullptr
// without the module).
struct ClockPulseView {
  std::string text;
  bool bothEdgesTicked = false;
  int32_t divisor = 1;
  bool clearRecordBothEdges = false;  // with the module the record's both-edges flag becomes False
};
ClockPulseView ClockPulsesForDialog(int16_t cdmPerCycle, const Variant& sensorType, const Variant& cdmBothEdges,
                                    bool tachyxActive, const SensorDef* activeSensor);

// The acquisition software's code for our A/D type: 3 SPECTRUM, 1 NI, 7 NIMX, 8 KORVIN, 0 any other.
int16_t BoardTypeCode(const std::string& adType);

// One geometry row per cylinder for a pump, otherwise a single row.
int GeometryRowCount(int32_t engineType, int32_t cylinders);
// "All" when there is one row, otherwise the counting text of the row (" 1", " 2", ...).
std::string GeometryRowLabel(int rowCount, int row);
// The clearance volume in litres of a cylinder given in millimetres: displacement / (ratio - 1), in
// single precision. A ratio of exactly 1 raises Error 11 (division by zero).
float CylinderClearance(float bore, float stroke, float compressionRatio);
// A polytropic exponent of 0 shows as 1.34.
float ShownPolytropicExponent(float stored);

// The burn-point percentage: empty gives "50", below 0 "0", above 100 "100", else the stored text.
std::string BurnPointText(const Variant& stored);
// The misfire threshold: empty gives "0".
std::string MisfireText(const Variant& stored);

}  // namespace ignova
