// The parameter dialog frmParameter: one modeless window with five pages in which the user edits the
// whole parameter set. Its controls carry the system's control names as object names (control arrays
// append their index: "chkTrgPulsType0", "cmbSensor7"). Its state outlives the window (dialog_state.h,
// dialog_tables.h); the window is made at each opening and destroyed when it closes.
//
// While it is open the main toolbar and the five top-level menus are disabled and the display windows
// hidden; OK, Cancel and the close box bring them back. Enter and Esc neither press OK nor close it.
#pragma once

#include "paramdialog/channel_rows.h"
#include "paramdialog/ui/dialog_sensor_area.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ignova {

class DataGrid;
class DialogEntry;
class MemoryRecordset;

// The additional-channels field keeps its name's umlaut (the source is UTF-8).
inline constexpr char kAdditionalChannelsField[] = "txtZusatzkan\u00e4le";

class ParameterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ParameterDialog(QWidget* parent = nullptr);
  ~ParameterDialog() override;

  // The opening sequence (frmParameter_Init) on `page` 0..4.
  void Init(int16_t page, bool cancelAllowed);

  // A control by its name; nullptr when there is none of that name and type.
  template <typename T>
  T* Control(const char* name) const {
    return findChild<T*>(QString::fromUtf8(name));
  }
  QTabWidget* Tabs() const { return tabs_; }
  DataGrid* ChannelGrid() const { return grids_[0]; }   // DataGrid
  DataGrid* GeometryGrid() const { return grids_[1]; }  // DataGrid1
  DataGrid* AcqGrid() const { return grids_[2]; }       // DataGrid2
  DataGrid* SoiGrid() const { return grids_[3]; }       // DataGrid3
  // The clock-sensor area of the measurement page as the dialog's handlers call it.
  DialogSensorArea& SensorArea() { return replacedArea_ ? *replacedArea_ : *pageArea_; }
  // Puts `area` in the place of the page's area for those calls (tests watch them); the page, its
  // controls, the loading and OK stay with the page's area.
  void SetSensorArea(std::unique_ptr<DialogSensorArea> area) { replacedArea_ = std::move(area); }

  // Copies the parameter records into the controls, the tables and the dialog state. False when the user
  // left it through the error handler (the controls keep what was filled so far).
  bool LoadParameterToControls(MemoryRecordset& channels);

  // Steps of the opening and of OK that the dialog's pages fill in; see dialog_steps.cpp.
  void UpdateReferenceCylinderList();
  void UpdateSOIRows();
  void UpdateZeroCorrControls(bool quiet);
  void EnableControls();
  void UpdateMaxCycles();
  bool CheckAndStoreParameter();

  // Rebuilds of the tables after a structural count was applied; see dialog_rows.cpp.
  void UpdateChannelRows();
  void UpdateGeometryRows();
  void UpdateAcqRows();
  // Every row's channel properties from the acquisition software, or the rack control without the link.
  void ReadChannelsFromAcquisition();

  // The grids' cell handlers (dialog_cells.cpp) and the option handlers (dialog_options.cpp).
  void DataGrid_AfterColEdit(int row, int column, const QVariant& previous);
  void DataGrid_ButtonClick(int row, int column);
  void DataGrid1_ColResize(int column);
  void OpenChannelSetupScreen(int row, int16_t channel);
  void SetupScreenNotSupported();
  void CboMotortyp_Click();
  void cmbZeroCorrType_Click();

  // The buttons.
  void cmdOK_Click();
  void cmdCancel_Click();
  void GetTDC_Click();
  void cmdSimulationsFile_Click();
  // The tick (index 1) and the cross (0) beside a pending entry field; see dialog_entry.cpp.
  void cmdDoit_Click(int16_t index);
  // A double click on the dialog's background (Form_DblClick).
  void Form_DblClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void reject() override;

 private:
  enum class Closing { Other, Ok, Cancel };
  void BuildWindow();
  void ConnectOptionHandlers();
  void ConnectGridHandlers();
  // An entry field's text ("" without the field), and the cylinder and additional-channel counts it shows.
  std::string FieldText(const char* name) const;
  void SetFieldText(const char* name, const std::string& text);
  ChannelCounts FieldCounts() const;
  int ListIndex(const char* name) const;
  bool Ticked(const char* name) const;
  void LocalizeTabs();
  void LockMainWindow(bool locked);
  void CentreOverMainWindow();
  void HandOverBoardType();
  void FillFixedLists();
  void ApplyAnalyzeLocks();
  void CloseAs(Closing how);
  void Unload();

  QTabWidget* tabs_ = nullptr;
  DataGrid* grids_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<PageSensorArea> pageArea_;  // lives as long as the window, its view on Frame1
  std::unique_ptr<DialogSensorArea> replacedArea_;
  Closing closing_ = Closing::Other;
  bool unloaded_ = false;
  // Destroyed before the widgets it watches (members go before the base class).
  std::unique_ptr<DialogEntry> entry_;
};

// frmParameter_Init(page, cancelAllowed): opens the one dialog on that page (a dialog still open is
// closed first, as the close box would).
void ShowParameterDialog(int16_t page, bool cancelAllowed);
// The open dialog, or nullptr.
ParameterDialog* OpenParameterDialog();

// Whether the control of that name is one of the settings that shape recorded data, locked while a
// stored data file is viewed.
bool AnalyzeLocked(std::string_view controlName);

}  // namespace ignova
