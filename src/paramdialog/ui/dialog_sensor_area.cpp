/*
 * Keeps the clock-sensor page in step with the widgets that show it, since each value exists in
 * page_ and in the view. Calls that change the page go through Run, which pulls widgets and dialog
 * state in, lets the handler work on page_ and pushes the result out; the getters only pull. When
 * a handler calls back into the dialog, CallDialog does the reverse: push, call, pull. Without a
 * view, page_ alone holds the values.
 */
#include "paramdialog/ui/dialog_sensor_area.h"

#include "paramdialog/dialog_state.h"
#include "paramdialog/ui/clock_sensor_view.h"
#include "paramdialog/ui/parameter_dialog.h"

#include "shell/program.h"
#include "shell/program_settings.h"

#include <QComboBox>

namespace ignova {

PageSensorArea::PageSensorArea(ParameterDialog& dialog) : dialog_(dialog) {
  page_.EnableControls = [this] {
    // The page's own rules run first, so the Show in CallDialog puts their result into the widgets
    // before the dialog applies its rules on top.
    EnableSensorPageControls(page_);
    CallDialog([this] { dialog_.EnableControls(); });
  };
  page_.UpdateMaxCycles = [this] { CallDialog([this] { dialog_.UpdateMaxCycles(); }); };
}

// QPointer does not own the view but turns null once the parent widget has deleted it, so the view
// is not deleted twice.
PageSensorArea::~PageSensorArea() { delete view_.data(); }

QWidget* PageSensorArea::MakeView(QWidget* parent) {
  view_ = new ClockSensorView(page_, parent);
  // The dialog applies the typed count as a pending edit of its own and then calls SensorType_Click.
  view_->LeaveCountEditsToWindow();
  view_->SetBeforeHandling([this] { TakeDialogState(); });
  return view_;
}

int PageSensorArea::GetSensorTypeIndex() {
  Synchronize();
  // The qualifier is needed: the member of the same name hides the free function.
  return ignova::GetSensorTypeIndex(page_);
}

int16_t PageSensorArea::SetSensorTypeIndex() {
  Synchronize();
  return ignova::SetSensorTypeIndex(page_);
}

void PageSensorArea::SensorType_Click() {
  Run([this] { ignova::SensorType_Click(page_); });
}

void PageSensorArea::FillLists() {
  Run([this] {
    const bool module = Program().TachyxActive;
    page_.SensorType.items = SensorTypeEntries(Settings().ADType, module);
    // An index kept from the former list could point to another entry.
    page_.SensorType.selected = -1;
    if (module) {
      page_.TachyxCombo.items = SensorNames();
      page_.TachyxCombo.selected = -1;
    }
    page_.TachyxCombo.visible = module;
  });
}

void PageSensorArea::LoadClockPulses(const std::string& count, bool bothEdges) {
  Run([&] {
    page_.txtCDMCount = count;
    page_.chkCDMBothEdges = bothEdges;
  });
}

bool PageSensorArea::SelectModuleSensor(int64_t position) {
  // Tested in 64 bits before the cast to int, so a huge position cannot wrap into the list. With 5
  // items, position 5 selects nothing and returns false.
  const bool inList = position >= -1 && position < static_cast<int64_t>(page_.TachyxCombo.items.size());
  Run([&] {
    if (!inList || position == -1) page_.TachyxCombo.selected = -1;
    else SelectTachyxSensor(page_, static_cast<int>(position));
  });
  return inList;
}

bool PageSensorArea::SelectSensorType(int64_t position) {
  const bool inList = position >= -1 && position < static_cast<int64_t>(page_.SensorType.items.size());
  Run([&] {
    if (!inList || position == -1) page_.SensorType.selected = -1;
    else ignova::SelectSensorType(page_, static_cast<int>(position));
  });
  return inList;
}

void PageSensorArea::LoadTriggerPulses(bool perRevolution) {
  Run([&] { page_.chkTrgPulsType = {perRevolution, !perRevolution}; });
}

const ClockSensorPage& PageSensorArea::TakenPage() {
  Synchronize();
  return page_;
}

void PageSensorArea::TakeDialogState() {
  const ParamDialogState& s = ParamDialog();
  page_.DialogReady = s.DialogReady;
  page_.FieldDegreesPerCycle = s.FieldDegreesPerCycle;
  if (const auto* engine = dialog_.Control<QComboBox>("CboMotortyp")) page_.engineTypePosition = engine->currentIndex();
}

void PageSensorArea::Synchronize() {
  if (view_) view_->TakeControls();
  TakeDialogState();
}

void PageSensorArea::Show() {
  if (view_) view_->Refresh();
}

void PageSensorArea::Run(const std::function<void()>& handler) {
  Synchronize();
  handler();
  Show();
}

void PageSensorArea::CallDialog(const std::function<void()>& call) {
  Show();
  call();
  // Without this pull, the Show that ends Run would overwrite what the dialog has just set in the
  // controls.
  if (view_) view_->TakeControls();
}

}  // namespace ignova
