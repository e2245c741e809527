// What the store of the parameter dialog needs of the dialog's clock-sensor area.
#pragma once

#include "acquisition/sensor_table.h"
#include "paramdialog/dialog_snapshot.h"
#include "params/parameter_records.h"

#include <cstdint>

namespace ignova {

struct ClockSensorPage;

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

// The measurement page's clock-sensor area as the store sees it.
class ClockSensorPageArea : public ClockSensorArea {
 public:
  explicit ClockSensorPageArea(const ClockSensorPage& page) : page_(page) {}
  void StoreSensorSettings(SensorDef& selected, MessParameterRecord& messParameter) override;
  int16_t SetSensorTypeIndex() override;

 private:
  const ClockSensorPage& page_;
};

// Copies the area's controls into the snapshot: pulse count, resolution, trigger pair, both edges, the
// module's sensor and the sensor type.
void TakeClockSensorPage(const ClockSensorPage& page, ParamDialogSnapshot& dialog);

}  // namespace ignova
