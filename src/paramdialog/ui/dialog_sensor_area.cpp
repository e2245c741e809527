#include "paramdialog/ui/dialog_sensor_area.h"

#include "paramdialog/clock_sensor_page.h"
#include "paramdialog/dialog_state.h"
#include "paramdialog/dialog_values.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "params/parameter_records.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace ignova {
namespace {

// The first form of the area: it shows the stored choice and changes nothing.
class StoredSensorArea final : public DialogSensorArea {
 public:
  explicit StoredSensorArea(ParameterDialog& dialog) : dialog_(dialog) {}

  int GetSensorTypeIndex() override { return ignova::GetSensorTypeIndex(Snapshot()); }
  int16_t SetSensorTypeIndex() override { return ignova::SetSensorTypeIndex(Snapshot()); }

  // The resolution list holds the one resolution of the stored set: pulses per sample times the cycle
  // length over the pulses per cycle, in degrees crank angle.
  void SensorType_Click() override {
    const ParamDialogState& s = ParamDialog();
    if (!s.DialogReady) return;
    auto* resolution = dialog_.Control<QComboBox>("Resolution");
    resolution->clear();
    const MessParameterRecord& mp = MessParameter();
    if (mp.CdmPerCycle > 0) {
      const double degrees = static_cast<double>(mp.ResolutionIndex) * s.FieldDegreesPerCycle / mp.CdmPerCycle;
      resolution->addItem(QString::fromStdString(DoubleText(degrees)));
      resolution->setCurrentIndex(0);
    }
    dialog_.EnableControls();
  }

 private:
  // The two lists as the page functions read them.
  ClockSensorPage Snapshot() const {
    ClockSensorPage page;
    for (const auto& [name, list] : {std::pair{"SensorType", &page.SensorType}, std::pair{"TachyxCombo", &page.TachyxCombo}}) {
      if (auto* combo = dialog_.Control<QComboBox>(name)) {
        for (int i = 0; i < combo->count(); ++i) list->items.push_back(combo->itemText(i).toStdString());
        list->selected = combo->currentIndex();
      }
    }
    return page;
  }

  ParameterDialog& dialog_;
};

}  // namespace

std::unique_ptr<DialogSensorArea> MakeStoredSensorArea(ParameterDialog& dialog) {
  return std::make_unique<StoredSensorArea>(dialog);
}

}  // namespace ignova
