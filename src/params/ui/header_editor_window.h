// The global-header editor frmEditGlobalHeader: the header's rows in a grid, the row count, the header
// files, the automatic file names with their example, and the data and export folders. What it shows,
// reads back and saves is the logic of params/header_editor.h; this window only holds the controls.
#pragma once

#include "params/header_editor.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace ignova {

class DataGrid;
class MemoryRecordset;

class frmEditGlobalHeader : public QDialog {
  Q_OBJECT
 public:
  explicit frmEditGlobalHeader(QWidget* parent = nullptr);
  ~frmEditGlobalHeader() override;

  // Fills the editor from the program-wide header for `mode` and refreshes the example name. The caller
  // shows it (frmEditGlobalHeader_Init).
  void Init(HeaderEditorMode mode);
  HeaderEditorMode Mode() const { return state_.mode; }

  // The rules between the naming controls, the timer and the example; the example alone.
  void UpdateFileNameExample();
  void MakeNextFileName();
  // One tick of the one-second refresh.
  void TimerTick() { MakeNextFileName(); }

  // The grid's default column widths and row height (the context menu of the grid's headings).
  void RestoreDefaultGridLayout();

  // The editor's controls as the logic reads them back.
  HeaderEditorState EditorState() const;

 protected:
  void done(int result) override;

 private:
  void BuildControls();
  void ShowState(const HeaderEditorState& state);
  void FillGrid(const HeaderEditorState& state);
  void ApplyGridColumns();
  std::vector<HeaderGridRow> GridRows() const;
  NamingChecks Checks() const;
  FileNameParts NamingParts() const;

  void RowCountChosen();
  void TimeClickedByUser();
  void RunningNrClickedByUser();
  void ChooseFolder(QLineEdit* box, const char* dummyName, const char* extension, bool recompute);
  void SaveHeaderFile();
  void LoadHeaderFileChosen();
  void Confirm();

  HeaderEditorState state_;
  bool loading_ = false;
  bool closed_ = false;

  DataGrid* grid_ = nullptr;
  MemoryRecordset* recordset_ = nullptr;
  QGroupBox* frmPathSettings_ = nullptr;
  QLabel* lblBasePath_ = nullptr;
  QLineEdit* txtBasePath_ = nullptr;
  QPushButton* cmdGetDefSetup_ = nullptr;
  QLabel* lblExportPath_ = nullptr;
  QLineEdit* txtExportPath_ = nullptr;
  QPushButton* cmdGetDefExport_ = nullptr;
  QGroupBox* frameMainSetting_ = nullptr;
  QComboBox* cmbHeaderRows_ = nullptr;
  QCheckBox* chkShowOnSave_ = nullptr;
  QCheckBox* chkMutiFile_ = nullptr;
  QPushButton* cmdHeaderLoad_ = nullptr;
  QPushButton* cmdHeaderSave_ = nullptr;
  QGroupBox* frameMultiFile_ = nullptr;
  QLabel* lblMultiDefinition_ = nullptr;
  QLabel* lblBaseFileName_ = nullptr;
  QLineEdit* txtBaseFileName_ = nullptr;
  QCheckBox* chkUseDate_ = nullptr;
  QComboBox* cmbUseDate_ = nullptr;
  QCheckBox* chkUseTime_ = nullptr;
  QComboBox* cmbUseTime_ = nullptr;
  QCheckBox* chkUseRunningNr_ = nullptr;
  QLabel* lblExampleName_ = nullptr;
  QLabel* lblRecordedDate_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QTimer* Timer1_ = nullptr;
};

// frmEditGlobalHeader_Init(mode) once the editor is to be shown: disables the main window's toolbar and
// menus, fills the editor and shows it, modal in modes 0 and 1, without blocking in mode 2. While an
// editor is open a second request brings it to the front; a save request that finds it open in another
// mode saves beside it (SaveBesideOpenHeaderEditor).
void frmEditGlobalHeader_Init(int16_t mode);

// The editor that is open, or nullptr.
frmEditGlobalHeader* OpenHeaderEditor();

}  // namespace ignova
