/*
 * Maps a sensor-type text to its code, with 0 for other texts.
 */
#include "paramdialog/clock_sensor_area.h"

#include "shell/texts.h"

namespace ignova {

int16_t SensorTypeTextArea::SetSensorTypeIndex() {
  if (text_ == GetText(49)) return 1;
  if (text_ == "TRG-Sensor") return 2;
  return 0;
}

}  // namespace ignova
