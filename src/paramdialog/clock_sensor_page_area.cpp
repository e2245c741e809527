#include "acquisition/sensor_table.h"
#include "paramdialog/clock_sensor_area.h"
#include "paramdialog/clock_sensor_page.h"

#include <utility>

namespace ignova {

namespace {

// Puts a value in place of a live one for a while and gives the live one back at the end.
template <typename T>
class Borrowed {
 public:
  Borrowed(T& live, T& scratch) : live_(live), scratch_(scratch), saved_(std::move(live)) { live_ = scratch_; }
  ~Borrowed() {
    scratch_ = std::move(live_);
    live_ = std::move(saved_);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

 private:
  T& live_;
  T& scratch_;
  T saved_;
};

}  // namespace

void ClockSensorPageArea::StoreSensorSettings(SensorDef& selected, MessParameterRecord& messParameter) {
  // The page writes the live sensor table and the live record; it works on the scratch values here,
  // lent in their place.
  auto& sensors = SensorTable().Sensors;
  const int k = page_.TachyxCombo.selected;
  if (k < 0 || k >= static_cast<int>(sensors.size())) return;
  Borrowed<SensorDef> sensor(sensors[static_cast<size_t>(k)], selected);
  Borrowed<Variant> pulses(MessParameter().TriggerPulses, messParameter.TriggerPulses);
  ignova::StoreSensorSettings(page_);
}

int16_t ClockSensorPageArea::SetSensorTypeIndex() { return ignova::SetSensorTypeIndex(page_); }

void TakeClockSensorPage(const ClockSensorPage& page, ParamDialogSnapshot& dialog) {
  dialog.cdmCount = page.txtCDMCount;
  dialog.resolution = page.Resolution.SelectedText();
  dialog.trgPulsPerRevolution = page.chkTrgPulsType[0] ? 1 : 0;
  dialog.cdmBothEdges = page.chkCDMBothEdges ? 1 : 0;
  dialog.cdmBothEdgesVisible = page.bothEdgesVisible;
  dialog.cdmBothEdgesEnabled = page.bothEdgesEnabled;
  dialog.tachyxSensor = page.TachyxCombo.selected;
  dialog.tachyxSensorText = page.TachyxCombo.SelectedText();
}

}  // namespace ignova
