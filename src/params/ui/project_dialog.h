// The customer project dialog frmZEL_Project: the description of the compressor under test, loaded from
// and saved to project files ("*.capr").
#pragma once

#include "params/project_record.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ignova {

// No Q_OBJECT: the record's header is beyond what moc parses, and the dialog declares no signals.
class frmZEL_Project : public QDialog {
 public:
  explicit frmZEL_Project(QWidget* parent = nullptr);

  // Puts a record's fields into the controls: texts as their text, switches ticked above 0.
  void FillFrom(const ZELProjectRecord& project);
  // Stores the controls into a record: texts as text values, check boxes as int16 0 or 1, elements 0
  // to 3 of the per-cylinder arrays; every other field keeps its value.
  void ReadInto(ZELProjectRecord& project) const;

  void Load();
  void Save();

 private:
  struct TextField {
    QLineEdit* box;
    Variant ZELProjectRecord::*single;
    ProjectCylinderArray ZELProjectRecord::*perCylinder;
    int cylinder;
  };
  struct SwitchField {
    QCheckBox* box;
    Variant ZELProjectRecord::*single;
    ProjectCylinderArray ZELProjectRecord::*perCylinder;
    int cylinder;
  };
  QWidget* BuildGeneral();
  QWidget* BuildDesign();
  QWidget* BuildSensors();
  QLineEdit* AddText(QWidget* parent, const char* name, Variant ZELProjectRecord::*single,
                     ProjectCylinderArray ZELProjectRecord::*perCylinder = nullptr, int cylinder = 0);
  QCheckBox* AddSwitch(QWidget* parent, const char* name, const QString& caption, Variant ZELProjectRecord::*single,
                       ProjectCylinderArray ZELProjectRecord::*perCylinder = nullptr, int cylinder = 0);

  std::vector<TextField> texts_;
  std::vector<SwitchField> switches_;
  QPushButton* cmdLoad_ = nullptr;
  QPushButton* cmdSave_ = nullptr;
  QPushButton* cmdAutoCreate_ = nullptr;
};

// Fills the dialog from ZELProject() and shows it modally; OK takes the dialog over into ZELProject().
void frmZEL_Project_Init();

}  // namespace ignova
