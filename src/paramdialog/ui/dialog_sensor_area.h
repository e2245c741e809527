// The clock-sensor area of the measurement page (sensor type, pulse count, resolution, trigger pulse, both
// edges, the clock module's sensors): what the rest of the dialog calls of it, and PageSensorArea, a
// ClockSensorPage that lives as long as the dialog's window, shown by a ClockSensorView on the page.
//
// Other parts of the dialog read and write some of the area's controls by name (the engine-type switch
// converts the count in "txtCDMCount", EnableControls shows and enables the sensor controls, the analyze
// locks disable them); every call of PageSensorArea first takes those controls and the dialog's state into
// the page, and shows the page again when it is done.
#pragma once

#include "paramdialog/clock_sensor_page.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace ignova {

class ClockSensorView;
class ParameterDialog;

// What the rest of the dialog calls of the clock-sensor area.
class DialogSensorArea {
 public:
  virtual ~DialogSensorArea() = default;
  // The list index of `SensorType` that matches the stored sensor choice (or the module's chosen sensor).
  virtual int GetSensorTypeIndex() = 0;
  // The sensor-type code of the current `SensorType` entry; stores nothing.
  virtual int16_t SetSensorTypeIndex() = 0;
  // The sensor type was chosen, or the dialog lets the area catch up: does nothing until the dialog is
  // ready; rebuilds the resolution list, after which the dialog's EnableControls and UpdateMaxCycles follow.
  virtual void SensorType_Click() = 0;
};

// The area over its page, owned by the dialog's window.
class PageSensorArea final : public DialogSensorArea {
 public:
  explicit PageSensorArea(ParameterDialog& dialog);
  // The view goes before the page it shows.
  ~PageSensorArea() override;
  PageSensorArea(const PageSensorArea&) = delete;
  PageSensorArea& operator=(const PageSensorArea&) = delete;

  // Makes the view over the page as a child of `parent`; the window calls it once while it is built.
  QWidget* MakeView(QWidget* parent);

  int GetSensorTypeIndex() override;
  int16_t SetSensorTypeIndex() override;
  void SensorType_Click() override;

  // Opening: fills the sensor-type list and, with the clock module present, the module's sensor list.
  void FillLists();
  // Loading. The selections return false (selecting nothing) for a position outside their list; -1
  // selects nothing.
  void LoadClockPulses(const std::string& count, bool bothEdges);
  bool SelectModuleSensor(int64_t position);
  bool SelectSensorType(int64_t position);
  void LoadTriggerPulses(bool perRevolution);

  // The page as OK stores it, with what the dialog changed in the controls taken in.
  const ClockSensorPage& TakenPage();

 private:
  void TakeDialogState();
  void Synchronize();
  void Show();
  // Runs a handler of the page between Synchronize and Show.
  void Run(const std::function<void()>& handler);
  // A call into the dialog from inside a handler: the dialog reads the area's controls, so they show the
  // page first, and what the dialog sets in them comes back into the page.
  void CallDialog(const std::function<void()>& call);

  ParameterDialog& dialog_;
  ClockSensorPage page_;
  QPointer<ClockSensorView> view_;
};

}  // namespace ignova
