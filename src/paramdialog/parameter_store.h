// The store of the parameter dialog's OK: a checked dialog turned into the five parameter records and
// the sensor fields it changes, built in scratch copies that replace the live ones only as a whole.
#pragma once

#include "acquisition/sensor_table.h"
#include "paramdialog/clock_sensor_area.h"
#include "paramdialog/dialog_snapshot.h"
#include "paramdialog/store_environment.h"
#include "params/parameter_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

struct ParameterRecords {
  MotorDataRecord motorData;
  MotorGeometryRecord motorGeometry;
  AcquisitionChannelsRecord acquisitionChannels;
  MessParameterRecord messParameter;
  BerechnungsParameterRecord berechnungsParameter;
  std::vector<SensorDef> sensors;
  std::string activeSensorName;
};

// Copies of the live records and of the sensor table's entries and sensor in use.
ParameterRecords LiveParameterRecords();
// Puts the records and the sensor fields in place of the live ones.
void TakeOverParameterRecords(ParameterRecords records);

struct StorePlan {
  ParameterRecords records;       // what the live records become
  bool structural = false;        // the cycle buffer must be rebuilt
  bool postTrigger = false;       // data view: the stored cycles are shifted and recalculated
  bool recalculate = false;       // not structural, but what the calculations use changed: the stored
                                  // cycles are recalculated
  int16_t fieldDegreesPerCycle = 720;
};

// Builds the new records from a dialog that passed the checks. Throws Error when the dialog cannot be
// stored (a sensor index outside the table, a clock-pulse count or a whole number beyond 16 bits, a
// table with fewer rows than the counts use); `current` is not changed.
StorePlan BuildStorePlan(const ParamDialogSnapshot& dialog, const ParameterRecords& current,
                         const StoreEnvironment& env, ClockSensorArea& sensorArea);

}  // namespace ignova
