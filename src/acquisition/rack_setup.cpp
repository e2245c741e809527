/*
 * Holds the one rack control of the program, tells it about the A/D hardware and runs the window
 * in which the rack is edited. InitSetupScreen gives the control its set-up file before it passes
 * on the hardware through ConfigureHardware. In the window, OK saves the set-up, while Cancel and
 * the close box load the stored one again. Init disables the main window and Close enables it, so
 * every way out of the rack window has to pass through Close.
 */
#include "acquisition/rack_setup.h"

#include "acquisition/acquilon_link.h"
#include "acquisition/acquisition_hooks.h"
#include "acquisition/acquisition_setup.h"
#include "acquisition/hardware_detection.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/program_settings.h"

#include <memory>

namespace ignova {
namespace {

std::unique_ptr<rack::SetupScreen>& Control() {
  static std::unique_ptr<rack::SetupScreen> control;
  return control;
}

// Sampling parameter and card code of the control for the hardware found; the acquisition software owns
// the card while the link runs.
struct RackHardware {
  int32_t samplingParameter = 100;
  int32_t cardCode = 0;
};

RackHardware RackHardwareFor(bool linkActive) {
  // While the link is active, or without hardware, the control gets the defaults 100 and 0
  // whatever ADType says.
  if (linkActive || !Hardware().HardwarePresent) return {};
  const std::string& type = Settings().ADType;
  if (type == "SPECTRUM") return {5120, 6};
  if (type == "NI") return {1000, 2};
  return {};
}

}  // namespace

rack::SetupScreen& TolvSetupScreen() {
  if (!Control()) Control() = rack::CreateSetupScreen();
  return *Control();
}

void ReleaseTolvSetupScreen() { Control().reset(); }

std::filesystem::path TolvConfigSetupFile() { return Program().ProgramFolder / "$IGNCurrent.TCs"; }
std::filesystem::path AQSetupFile() { return Program().ProgramFolder / "$IGNCurrent.AQs"; }

void InitSetupScreen() {
  rack::SetupScreen& control = TolvSetupScreen();
  control.SetSetupFile(TolvConfigSetupFile().string());
  ConfigureHardware(false);
  SetAcquisitionComPort();
  for (const int32_t id : {16, 30, 31, 29}) control.SetSwitch(id, true);
  control.SetSwitch(35, false);
}

void ConfigureHardware(bool force) {
  rack::SetupScreen& control = TolvSetupScreen();
  const bool linkActive = frmAcquilon().AQLinkActive();
  const RackHardware rackHardware = RackHardwareFor(linkActive);
  control.SetChannelCount(Hardware().HardwareChannels);
  control.SetSamplingParameter(rackHardware.samplingParameter);
  control.SetCardCode(rackHardware.cardCode);
  // The control has just been given the defaults in this case; the real A/D type goes to the
  // acquisition software instead.
  if (linkActive && Hardware().HardwarePresent) {
    AQChangeADType(AcquilonTypeCode(Settings().ADType), Hardware().HardwareChannels, force);
  }
}

// --- the rack window ---

FrmTolvConfig& frmTolvConfig() {
  static FrmTolvConfig window;
  return window;
}

void FrmTolvConfig::Init() {
  AcqHooks().EnableMainWindow(false);
  // A close request left over from an earlier showing would otherwise close the window after the
  // next scan.
  closePending_ = false;
  std::string description;
  // A failing control must not keep the window from opening; the description then stays empty and
  // the caption reads "TolvConfig ()".
  try {
    description = TolvSetupScreen().Description();
  } catch (const std::exception& e) {
    HandleError("frmTolvConfig Init", e);
  }
  if (view_ != nullptr) {
    view_->SetCaption("TolvConfig (" + description + ")");
    view_->SetCloseButtonsEnabled(true);
    view_->ShowWindow(true);
  }
}

void FrmTolvConfig::OnClearButton() {
  try {
    TolvSetupScreen().ClearRack();
  } catch (const std::exception& e) {
    HandleError("frmTolvConfig ClearButton_Click", e);
  }
}

void FrmTolvConfig::OnFillRack() {
  if (scanning_) return;
  if (view_ != nullptr) view_->SetCloseButtonsEnabled(false);
  // Set before FillRack so that a button or close box handler called while it runs sees the scan
  // and does not save, reload or hide the window under it.
  scanning_ = true;
  try {
    TolvSetupScreen().FillRack();
  } catch (const std::exception& e) {
    // Cleared before the error is handled, so that handlers called during HandleError no longer
    // see a scan.
    scanning_ = false;
    HandleError("frmTolvConfig FillRack_Click", e);
  }
  scanning_ = false;
  if (view_ != nullptr) view_->SetCloseButtonsEnabled(true);
  if (closePending_) {
    closePending_ = false;
    Close(false);
  }
}

void FrmTolvConfig::OnOKButton() {
  if (!scanning_) Close(true);
}

void FrmTolvConfig::OnCancelButton() {
  if (!scanning_) Close(false);
}

bool FrmTolvConfig::OnCloseBox() {
  if (scanning_) {
    // The request is only noted here; OnFillRack carries it out after FillRack has returned, also
    // when the scan failed.
    closePending_ = true;
    return false;
  }
  Close(false);
  return true;
}

void FrmTolvConfig::Close(bool apply) {
  try {
    if (apply) {
      TolvSetupScreen().SaveSetup();
    } else {
      TolvSetupScreen().LoadSetup();
    }
  } catch (const std::exception& e) {
    HandleError(apply ? "frmTolvConfig OKButton_Click" : "frmTolvConfig CancelButton_Click", e);
  }
  // Outside the try block, so that a failed save or load still hides the window and gives the main
  // window back; otherwise the program would stay disabled.
  if (view_ != nullptr) view_->ShowWindow(false);
  AcqHooks().EnableMainWindow(true);
}

}  // namespace ignova
