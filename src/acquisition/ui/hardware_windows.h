// The hardware windows of the acquisition side: the hardware settings dialog frmHardwareSettings, the
// module serial-port dialog frmComPort and the rack window frmTolvConfig. Controls carry the system's
// control names as object names.
#pragma once

#include "acquisition/com_port_settings.h"
#include "acquisition/hardware_settings.h"
#include "acquisition/rack_setup.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace ignova {

class HardwareSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit HardwareSettingsDialog(QWidget* parent = nullptr);

  void done(int result) override;

 private:
  void RefreshBoardButtons();
  void ShowBoardInfo();
  void OnBoardButton(const std::string& key);

  FrmHardwareSettings logic_;
  bool loading_ = true;
  QToolBar* toolbar_;
  QLabel* boardName_;
  QLabel* serialLabel_;
  QLineEdit* serial_;
  QLabel* cardsFound_;
  QLabel* channels_;
  QComboBox* demoChannels_;
  QLabel* maxSpeed_;
  QComboBox* addSlm_;
  QLabel* korvinLabel_;
  QCheckBox* korvin_;
};

class ComPortDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ComPortDialog(QWidget* parent = nullptr);

  void done(int result) override;

 private:
  QComboBox* port_;
  QComboBox* baudRate_;
  QComboBox* dataBits_;
  QComboBox* parity_;
  QComboBox* stopBits_;
};

class RackWindow : public QWidget, public RackWindowView {
  Q_OBJECT
 public:
  // `owner` (the main window) is not the parent: the rack window is deleted with it and kept above it.
  RackWindow(FrmTolvConfig& logic, QWidget* owner = nullptr);
  ~RackWindow() override;

  void SetCaption(const std::string& caption) override;
  void SetCloseButtonsEnabled(bool enabled) override;
  void ShowWindow(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void KeepAboveOwner();

  FrmTolvConfig& logic_;
  QPointer<QWidget> owner_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool hiding_ = false;
};

// The small window the rack control shows when a channel's settings are written to it.
class RackChannelWindow : public QWidget {
  Q_OBJECT
 public:
  explicit RackChannelWindow(QWidget* parent = nullptr);
  void ShowChannel(int32_t channel, const rack::ChannelSettings& settings);

 private:
  QLabel* text_;
};

// Installs the windows: the two dialogs open modally over `mainWindow`; the rack window is created
// hidden and handed to frmTolvConfig(); the rack control's channel window. Returns the rack window.
RackWindow* InstallHardwareWindows(QWidget* mainWindow);

}  // namespace ignova
