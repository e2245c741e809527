// The clock module's small modal dialogs: frmAddSensor (a new sensor definition), frmTXOptions (the
// module's routing) and frmTXSettings (the active sensor's settings). Controls carry the system's names as
// object names, control arrays as "cmbSensor(0)".
#pragma once

#include "acquisition/add_sensor_form.h"
#include "acquisition/clock_module_forms.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ignova {

class AddSensorDialog : public QDialog {
 public:
  explicit AddSensorDialog(QWidget* parent = nullptr);
  AddSensorForm Form() const;
  void OkClicked();

 private:
  void Refresh();  // cmbSensorType_Click: the sections and captions the type shows

  QLineEdit* name_ = nullptr;
  QComboBox* type_ = nullptr;
  QComboBox* sections_ = nullptr;
  std::array<QLabel*, 3> teethLabel_{};
  std::array<QLineEdit*, 3> teeth_{};
  std::array<QLabel*, 3> holeLabel_{};
  std::array<QLineEdit*, 3> hole_{};
  bool formReady_ = false;
};

class TXOptionsDialog : public QDialog {
 public:
  explicit TXOptionsDialog(QWidget* parent = nullptr);
  void OkClicked();

 private:
  std::array<QComboBox*, 6> lists_{};
};

class TXSettingsDialog : public QDialog {
 public:
  explicit TXSettingsDialog(QWidget* parent = nullptr);
  void OkClicked();

 private:
  TXSettingsForm form_;
  std::array<QComboBox*, 8> lists_{};
};

// Modal: the main window waits until they close.
void ShowAddSensorDialog(QWidget* parent);
void ShowTXOptionsDialog(QWidget* parent);
void ShowTXSettingsDialog(QWidget* parent);

}  // namespace ignova
