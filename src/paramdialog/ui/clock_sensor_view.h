// The clock-sensor area of the parameter dialog's measurement page as widgets over a ClockSensorPage:
// the page's values are shown after every handler, and the user's clicks go to the page's handlers.
// Object names are the system's control names, control arrays with their index appended ("cmbSensor7"),
// as the parameter dialog names its controls.
//
// The window around the view may change some of its controls itself (the count box's text, which controls
// are shown or enabled); TakeControls reads those back into the page, and every handler starts with it.
#pragma once

#include "paramdialog/clock_sensor_page.h"

#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ignova {

class ClockSensorView : public QWidget {
 public:
  // The page must outlive the view.
  ClockSensorView(ClockSensorPage& page, QWidget* parent = nullptr);

  // Shows the page's values; the handlers call it after every change.
  void Refresh();
  // Reads into the page what the window around may have set in the controls: the count box's text and the
  // shown and enabled states.
  void TakeControls();
  // Runs before each of the view's handlers, after TakeControls: the window around brings the page's share
  // of its state up to date.
  void SetBeforeHandling(std::function<void()> before) { beforeHandling_ = std::move(before); }
  // The window around applies the edits of the count box itself (and then runs SensorType_Click); the
  // view no longer applies them when the box is left.
  void LeaveCountEditsToWindow();
  QLabel* MaxCyclesLabel() const { return maxCycles_; }

 private:
  void Build();
  void Handle(const std::function<void()>& handler);

  ClockSensorPage& page_;
  std::function<void()> beforeHandling_;
  QMetaObject::Connection countEdits_;
  bool refreshing_ = false;
  QComboBox* sensorType_ = nullptr;
  QLineEdit* count_ = nullptr;
  QComboBox* resolution_ = nullptr;
  QLabel* maxCycles_ = nullptr;
  std::array<QCheckBox*, 2> trigger_{};
  QCheckBox* bothEdges_ = nullptr;
  QGroupBox* moduleGroup_ = nullptr;
  QComboBox* tachyxCombo_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  std::array<QGroupBox*, kSensorOptionFrames> frames_{};
  std::array<QLabel*, kSensorOptionRows> rowLabels_{};
  std::array<QComboBox*, kSensorOptionRows> rowLists_{};
};

}  // namespace ignova
