// The clock-sensor area of the measurement page (sensor type, resolution, the clock module's sensors) as
// the rest of the dialog calls it. The dialog holds one implementation; the first one keeps the stored
// values: the sensor-type list selects the stored sensor choice and the resolution list holds the one
// resolution the stored clock pulses give.
#pragma once

#include <cstdint>
#include <memory>

namespace ignova {

class ParameterDialog;

class DialogSensorArea {
 public:
  virtual ~DialogSensorArea() = default;
  // The list index of `SensorType` that matches the stored sensor choice.
  virtual int GetSensorTypeIndex() = 0;
  // The sensor-type code of the current `SensorType` entry; stores nothing.
  virtual int16_t SetSensorTypeIndex() = 0;
  // The sensor type was chosen (or the dialog lets the area catch up): does nothing until the dialog is
  // ready; rebuilds the resolution list and lets the dependent controls follow.
  virtual void SensorType_Click() = 0;
};

std::unique_ptr<DialogSensorArea> MakeStoredSensorArea(ParameterDialog& dialog);

}  // namespace ignova
