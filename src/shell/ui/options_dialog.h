// The options dialog frmOptionen: the program settings that are not part of a parameter set. OK writes
// them to "Ignova.ini" and, for the default folders with per-user folders on, to "<login name>.ini"; when
// a file cannot be written, a message box names it and the dialog stays open.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ignova {

class frmOptionen : public QDialog {
  Q_OBJECT
 public:
  explicit frmOptionen(QWidget* parent = nullptr);
  ~frmOptionen() override;

  // Puts the settings into the controls; the click rules are off meanwhile.
  void Fill();
  // OK: writes the keys and applies the controls to the settings. False, with the user told and nothing
  // applied, when a settings file could not be written.
  bool SaveData();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ApplyCaption();
  void OnAnalogCorrection(bool checked);
  void OnDigitalCorrection(bool checked);
  void OnPerUserFolders();
  void PickFolder(QLineEdit* box, const char* dummyName, const char* extension);
  void FillLanguages();

  bool filling_ = false;
  QLineEdit* txtDefaultSetupPath_ = nullptr;
  QLineEdit* txtDefaultDataPath_ = nullptr;
  QLineEdit* txtDefaultExportPath_ = nullptr;
  QCheckBox* chkWindowsUserSettings_ = nullptr;
  QCheckBox* chkAutoSaveScope_ = nullptr;
  QCheckBox* chkAutoSaveStream_ = nullptr;
  QCheckBox* chkDoExportOnStore_ = nullptr;
  QCheckBox* chkExportAverageOnly_ = nullptr;
  QCheckBox* chkXaxe_ExportType_ = nullptr;
  QCheckBox* chkHeaderExport_ = nullptr;
  QCheckBox* chkLoadGlobalHeaderWithSetup_ = nullptr;
  QCheckBox* chkBlockAveOnDemand_ = nullptr;
  QCheckBox* ChkStatusMeldungen_ = nullptr;
  QComboBox* cboPhaseShift_ = nullptr;
  QCheckBox* chkPhaseShiftHalfCycle_ = nullptr;
  QCheckBox* chkAnalog60_2Corr_ = nullptr;
  QCheckBox* chkDigital60_2Corr_ = nullptr;
  QCheckBox* chkInvert60m2_ = nullptr;
  QComboBox* cbSpecOutA_ = nullptr;
  QLabel* lblSpecOutA_ = nullptr;
  QCheckBox* chkSpecOutAInvert_ = nullptr;
  QComboBox* cbSpecOutB_ = nullptr;
  QLabel* lblSpecOutB_ = nullptr;
  QCheckBox* chkSpecOutBInvert_ = nullptr;
  QComboBox* cboLanguage_ = nullptr;
  QCheckBox* chkDebugMode_ = nullptr;
  QCheckBox* chkDebugTachyx_ = nullptr;
  QLabel* lblProgrammer_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
};

// Creates the dialog, fills it and shows it modally; returns when it has closed. The main status bar is
// refreshed whenever it closes.
void frmOptionen_Init();

}  // namespace ignova
