// The module rack control while the acquisition link is off: its start-up initialisation, the A/D
// hardware it is told about, and the rack window frmTolvConfig in which the user edits the rack.
#pragma once

#include "platform/rack/rack_control.h"

#include <filesystem>
#include <string>

namespace ignova {

// The control on frmTolvConfig, created on first use; it lives for the whole run.
rack::SetupScreen& TolvSetupScreen();
// Tests: the next use creates a fresh control.
void ReleaseTolvSetupScreen();

// The current set-ups in the program folder: the rack's and the acquisition software's.
std::filesystem::path TolvConfigSetupFile();
std::filesystem::path AQSetupFile();

// Start-up, after the hardware detection: set-up file, hardware, module port, start-up switches.
void InitSetupScreen();
// Tells the control (and with the link active the acquisition software) about the A/D hardware.
void ConfigureHardware(bool force);

// What the rack window shows; the program installs its window, tests a recording one.
class RackWindowView {
 public:
  virtual ~RackWindowView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetCloseButtonsEnabled(bool enabled) = 0;  // OKButton and CancelButton
  virtual void ShowWindow(bool visible) = 0;
};

// frmTolvConfig: the rack window while the link is off.
class FrmTolvConfig {
 public:
  // frmTolvconfig_init: disables the main window and shows the rack window.
  void Init();
  void OnClearButton();
  // Scans the port for modules; OK and Cancel are disabled meanwhile. A close box pressed during the
  // scan closes the window (without apply) once the scan has returned.
  void OnFillRack();
  void OnOKButton();
  void OnCancelButton();
  // The close box: true when the window may close now; during a scan false (it closes afterwards).
  bool OnCloseBox();
  bool Scanning() const { return scanning_; }

  void SetView(RackWindowView* view) { view_ = view; }

 private:
  void Close(bool apply);
  bool scanning_ = false;
  bool closePending_ = false;
  RackWindowView* view_ = nullptr;
};

FrmTolvConfig& frmTolvConfig();

}  // namespace ignova
