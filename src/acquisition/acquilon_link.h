// frmAcquilon: the link to the acquisition software. It starts the software, embeds it in its host
// window, handles its events and its small toolbar, runs the configuration mode in which the user edits
// the module rack inside the software, and talks to the crank-angle clock module through it.
//
// Every public procedure either tests AQLinkActive first and does nothing while it is false, or is
// called only while it is set.
#pragma once

#include "acquisition/acquilon_window.h"
#include "acquisition/tachyx_protocol.h"
#include "platform/acquilon/acquilon.h"

#include <memory>
#include <string>
#include <vector>

namespace ignova {

enum class LinkStartOutcome {
  Disabled,       // AQEnabled is off
  Active,         // the software runs and is embedded
  VersionTooOld,  // the user was told once; later tries return this at once
  Failed,         // logged and shown in the message window; a second try may succeed
};

class FrmAcquilon : private acquilon::TolvEvents {
 public:
  FrmAcquilon();
  ~FrmAcquilon() override;
  FrmAcquilon(const FrmAcquilon&) = delete;
  FrmAcquilon& operator=(const FrmAcquilon&) = delete;

  // Lifecycle.
  LinkStartOutcome frmAcquilon_Init();
  // Program close: releases the software. The window stays as it is.
  void Unload();
  bool AQLinkActive() const { return linkActive_; }
  // The application object for callers that need a call not wrapped here; nullptr while inactive.
  acquilon::Application* Application() const { return linkActive_ ? app_.get() : nullptr; }

  // The software reported a change of its A/D card or COM port since the flag was last cleared.
  bool HardwareChanged() const { return hardwareChanged_; }
  void SetHardwareChanged(bool changed) { hardwareChanged_ = changed; }
  bool ConfigMode() const { return configMode_; }

  void AQSetDisplay();
  void AQGetDisplay();
  void CheckMeasure();
  void AQRunAsConfig();
  std::string AQGetVersionString();
  void AQSETHardwareScreen();

  // Clock module.
  void AQReadActTachyx();
  // Empty when the module reports no problem; a missing or malformed reply is reported, not read as
  // "no problem".
  std::string AQReadStatusTachyx();
  void AQSetTachyxDefault();
  void AQSetTachyxOff();
  // False when the active sensor cannot be programmed (told to the user): the run must not start.
  bool AQSetTachyxActSensor();
  // The same programming for callers that handle its failures themselves: a sensor that cannot be
  // programmed and a failing module command throw.
  void ProgramActiveSensor();

  // Events of the host window.
  void OnResize();
  // The close box: leaves configuration mode. Returns true: the close is cancelled (the window is
  // never unloaded this way).
  bool OnCloseBox();
  void OnToolbarButton(const std::string& key);

  // The host window; until one is installed a headless one. The window must outlive its use here.
  void SetWindow(AcquilonHostWindow* window);
  AcquilonHostWindow& Window() { return *window_; }

 private:
  void OnException(const std::string& text) override;
  void StartLink();
  void ReleaseSoftware();
  void ShowAcquilonScreens(bool visible);
  void EnterConfigMode();
  void LeaveConfigMode();
  void CentreInMainWindow();
  std::string Exchange(const std::string& command);
  bool SendSequence(const std::vector<std::string>& commands, const char* source);
  // The commands for the active sensor, or the reason it cannot be programmed (logged and told).
  TachyxProgram ActiveSensorProgram(std::string& refusal);

  std::unique_ptr<acquilon::Application> app_;
  std::unique_ptr<HeadlessAcquilonWindow> headless_;
  AcquilonHostWindow* window_ = nullptr;
  bool linkActive_ = false;
  bool placementPending_ = false;
  bool placingWindow_ = false;
  bool configMode_ = false;
  bool hardwareChanged_ = false;
  bool inResize_ = false;
  bool versionRefused_ = false;
  std::string lastStatusFailure_;
};

// The program's one link, created on first use.
FrmAcquilon& frmAcquilon();

}  // namespace ignova
