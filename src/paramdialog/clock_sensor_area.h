// What the store of the parameter dialog needs of the dialog's clock-sensor area. The area's own page
// replaces the first form below with its real controls.
#pragma once

#include "acquisition/sensor_table.h"
#include "params/parameter_records.h"

#include <cstdint>
#include <string>

namespace ignova {

class ClockSensorArea {
 public:
  virtual ~ClockSensorArea() = default;
  // StoreSensorSettings: with the clock module in use, writes the area's option lists into the selected
  // sensor's record and, for some sensor kinds, TriggerPulses. Both arguments are the store's scratch
  // copies, so that a refused store changes nothing.
  virtual void StoreSensorSettings(SensorDef& selected, MessParameterRecord& messParameter) = 0;
  // SetSensorTypeIndex: the sensor-type code of the selected SensorType entry.
  virtual int16_t SetSensorTypeIndex() = 0;
};

// The first form: the sensor options stay as they are; the type code follows the entry's text
// ("CDM-Sensor" 0, text 49 1, "TRG-Sensor" 2, any other 0).
class SensorTypeTextArea : public ClockSensorArea {
 public:
  explicit SensorTypeTextArea(std::string sensorTypeText) : text_(std::move(sensorTypeText)) {}
  void StoreSensorSettings(SensorDef&, MessParameterRecord&) override {}
  int16_t SetSensorTypeIndex() override;

 private:
  std::string text_;
};

}  // namespace ignova
