// The display settings dialog (frmGraphSettings): a window over GraphSettingsForm. Every opening makes a
// fresh dialog; the controls carry the form's control names as object names.
#pragma once

#include "export/graph_settings_form.h"

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace ignova {

class GraphSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GraphSettingsDialog(QWidget* parent = nullptr);
  ~GraphSettingsDialog() override;

  GraphSettingsForm& form() { return form_; }
  // Prepares the dialog; false when it is not to be shown (see InitGraphSettings).
  bool Init(int16_t layoutIndex, int32_t mode, bool allowTypeChange);
  // Brings every control in line with the form.
  void Refresh();

  void reject() override;  // Cancel, Esc and the title bar: Cancelled, nothing stored

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Connect();
  void OnOk();
  void OnColors();
  void OnFocusChanged(QWidget* old, QWidget* now);
  void SyncSelection(QListWidget* list, FormList& model);
  int32_t YBoxOf(QObject* o) const;
  void PlaceConfirmFrame();

  GraphSettingsForm form_;
  bool refreshing_ = false;
  QLineEdit* yBoxes_[2] = {nullptr, nullptr};
  QListWidget* chosen_ = nullptr;
  QListWidget* available_ = nullptr;
  QComboBox* types_ = nullptr;
};

// frmGraphSettings_Init: opens the dialog modally for a layout record (modes 1, 2, 4) or the export
// settings (mode 3) and, on OK in a layout mode, rebuilds the record's window. Returns Cancelled.
bool RunGraphSettings(int16_t layoutIndex, int16_t mode, bool allowTypeChange, const std::string& fileName);

// What OK does in the export modes; until it is set, OK there leaves the dialog open. The handler calls
// its second argument to hide the dialog before it exports.
using ExportOk = std::function<bool(GraphSettingsForm&, const std::function<void()>& hideDialog)>;
ExportOk& ExportOkHandler();

}  // namespace ignova
