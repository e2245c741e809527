// Start-up (Main): the steps that run once per start, in their order, each operation under the start-up
// failure handling (Retry repeats the failed operation, Ignore goes on with the next, Abort leaves).
//
// What start-up needs of subsystems that live elsewhere goes through StartupHooks: the application fills
// the members with the real operations; each default does nothing or the least start-up needs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ignova {

struct StartupHooks {
  // Measurement engine: create `Messen` when none exists (its timer host at 40 ms, switched off, and its
  // acquisition driver object); hand the driver the program folder (followed by "/") and the path of
  // "Setup6.ini".
  std::function<void()> CreateEngine = [] {};
  std::function<void(const std::string& folderWithSeparator)> SetDriverProgramFolder = [](const std::string&) {};
  std::function<void(const std::filesystem::path& setup6Ini)> SetDriverSetupFile = [](const std::filesystem::path&) {};

  // Display windows: fill the table of default trace colours (InitDefaultColors).
  std::function<void()> InitDefaultColors = [] {};

  // Message window: empty it (frmMessagesInit); add a line, shown or not (AddMessage).
  std::function<void()> InitMessages = [] {};
  std::function<void(const std::string& text, bool show)> AddMessage = [](const std::string&, bool) {};

  // Main window: load it without showing it (its load handling runs); set the start-up toolbar buttons
  // ("ZEL_SetProject" and "ZEL_Compare" visible and enabled exactly when `showZel`, "VARNOKS" visible
  // exactly when `showDebug`); show it, enable its toolbar and maximise it; enable the toolbar alone
  // (after an Abort); refresh the caption (UpdateMainCaption); show the clock module's state in the
  // status bar (SetTXStatusbar).
  std::function<void()> LoadMainWindow = [] {};
  std::function<void(bool showZel, bool showDebug)> SetStartupToolbarButtons = [](bool, bool) {};
  std::function<void()> ShowMainWindow = [] {};
  std::function<void()> EnableToolbar = [] {};
  std::function<void(const std::string& text)> UpdateMainCaption = [](const std::string&) {};
  std::function<void()> SetTXStatusbar = [] {};

  // Customer project: ResetZELProject.
  std::function<void()> ResetZELProject = [] {};

  // Acquisition: DetectHardware and HardwarePresent; the result-kind table (InitResultKindTable with
  // DebugMode); the link to the acquisition software (frmAcquilon_Init) and AQLinkActive; the module rack
  // set-up control (InitSetupScreen); the crank-angle sensors (LoadSensors); the clock-module detection
  // (AQReadActTachyx, which sets Program().TachyxActive); the hardware settings dialog
  // (ShowHardwareSettings); clearing the acquisition software's run property (the Boolean at the third
  // position of its application interface) after start-up.
  std::function<void()> DetectHardware = [] {};
  std::function<bool()> HardwarePresent = [] { return true; };
  std::function<void(bool debugMode)> InitResultKindTable = [](bool) {};
  std::function<void()> StartAcquisitionLink = [] {};
  std::function<bool()> AcquisitionLinkActive = [] { return false; };
  std::function<void()> InitSetupScreen = [] {};
  std::function<void()> LoadSensors = [] {};
  std::function<void()> DetectClockModule = [] {};
  std::function<void()> ShowHardwareSettings = [] {};
  std::function<void()> ClearAcquisitionRunFlag = [] {};

  // Set-up: load "$Autosave.cap" (LoadData as a parameter file from the autosave location, no file name,
  // every flag true); MessParameter.SimulationOn equals 1; operation 23 of the module rack control.
  std::function<void()> LoadAutosave = [] {};
  std::function<bool()> SimulationOn = [] { return false; };
  std::function<void()> ModuleRackOperation23 = [] {};

  // About window: the version text (GetVersionString); prepare the window from AboutInfo() without
  // showing it (ShowAbout with FillOnly); discard the prepared window (HideSplash).
  std::function<std::string()> GetVersionString;  // default: the build's version, "2.2.027"
  std::function<void()> PrepareAbout = [] {};
  std::function<void()> HideSplash = [] {};
};

// The hooks start-up calls; the application fills them before Main runs.
StartupHooks& Startup();

// The version of this build as the system writes it: major, minor, revision with three digits.
std::string BuildVersionString();

enum class StartupOutcome {
  Completed,      // every step ran; ProgramStarted is true
  LeftAfterShow,  // an Abort after the main window was shown: the program runs on with ProgramStarted false
};

// Runs start-up. The one-copy test comes before (InstanceLock, in the application's main). An Abort
// before the main window is shown ends the process at once (TerminateProgram), without the close
// procedure and without the autosave file; not so in a later start-up (an automation client's Init),
// which finds the window of the first.
StartupOutcome Main();

}  // namespace ignova
