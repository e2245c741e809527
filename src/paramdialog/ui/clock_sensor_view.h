// The clock-sensor area of the parameter dialog's measurement page as widgets over a ClockSensorPage:
// the page's values are shown after every handler, and the user's clicks go to the page's handlers.
// Object names are the system's control names, control arrays as "cmbSensor(0)".
#pragma once

#include "paramdialog/clock_sensor_page.h"

#include <QWidget>

#include <array>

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
  QLabel* MaxCyclesLabel() const { return maxCycles_; }

 private:
  void Build();
  void Handle(const std::function<void()>& handler);

  ClockSensorPage& page_;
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
