// The reference comparison dialog frmZEL_Compare ("ZEL Messungsvergleich"): the current and the
// reference measurement, and "Vergleichen".
#pragma once

#include <QDialog>

class QLineEdit;

namespace ignova {

class frmZEL_Compare : public QDialog {
  Q_OBJECT
 public:
  explicit frmZEL_Compare(QWidget* parent = nullptr);

  // Opening: the reference used last (or the project's), the current measurement of the export folder.
  void Fill();

 protected:
  // However the dialog closes, the reference field is kept in "ZEL.ini".
  void done(int result) override;

 private:
  void PickFile(QLineEdit* field);

  QLineEdit* txtActFile_ = nullptr;
  QLineEdit* txtReference_ = nullptr;
};

void frmZEL_Compare_Init();

}  // namespace ignova
