#include "shell/startup.h"

#include "shell/about_info.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/file_io.h"
#include "shell/leftover_temporaries.h"
#include "shell/log.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/status_bar.h"
#include "shell/stopwatch.h"
#include "shell/texts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#ifndef IGNOVA_VERSION_MAJOR
#define IGNOVA_VERSION_MAJOR 2
#define IGNOVA_VERSION_MINOR 2
#define IGNOVA_VERSION_PATCH 27
#endif
#ifndef IGNOVA_SUPPORT_CONTACT
#define IGNOVA_SUPPORT_CONTACT "support@tolvane.example"
#endif

namespace ignova {
namespace {

constexpr const char* kSource = "ModCommon Main";

// A hook the application left empty does nothing and answers `fallback`.
template <typename R, typename... Params, typename... Args>
R Call(const std::function<R(Params...)>& hook, R fallback, Args&&... args) {
  return hook ? hook(std::forward<Args>(args)...) : fallback;
}
template <typename... Params, typename... Args>
void Call(const std::function<void(Params...)>& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}

std::string FolderWithSeparator() { return Program().ProgramFolder.string() + "/"; }

// The login name of the user running the program (the platform's counterpart of the Windows user).
std::string LoginName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  if (const char* name = ::getlogin(); name != nullptr) return name;
  return {};
}

// The folder rule of the three default folders: the configured folder when it exists, otherwise the
// default folder under the program folder, which is then created when missing (a configured folder
// that does not exist is never created). Three operations, so that a failure of one can be retried or
// skipped on its own.
void AddFolderRule(std::vector<std::function<void()>>& ops, std::filesystem::path ProgramSettings::*folder,
                   const char* optionsKey, const char* userKey,
                   std::function<std::filesystem::path()> defaultFolder) {
  auto fallback = std::make_shared<std::filesystem::path>();
  ops.push_back([=] {
    *fallback = defaultFolder();
    const std::filesystem::path configured = ReadIni(Program().ProgIni, "Options", optionsKey, fallback->string());
    Settings().*folder = IsFolder(configured) ? configured : *fallback;
  });
  ops.push_back([=] {
    if (Settings().*folder == *fallback) CreateFolderWhenMissing(*fallback);
  });
  ops.push_back([=] {
    if (!Settings().UseWinUser) return;
    // A folder named in the user's file is taken only when it exists; it is never created.
    const std::filesystem::path own =
        ReadIni(Program().UserIni, "Settings", userKey, (Settings().*folder).string());
    if (IsFolder(own)) Settings().*folder = own;
  });
}

std::vector<std::function<void()>> StartupOperations(bool& mainWindowShown) {
  ProgramValues& p = Program();
  ProgramSettings& s = Settings();
  std::vector<std::function<void()>> ops;
  const auto add = [&ops](std::function<void()> op) { ops.push_back(std::move(op)); };

  // Engine and the values of a fresh start.
  add([] { Call(Startup().CreateEngine); });
  add([] { Call(Startup().SetDriverProgramFolder, FolderWithSeparator()); });
  add([&p] {
    p.TachyxActive = false;
    p.DisplaysRefreshed = false;
    p.ProgramStarted = false;
    p.ScopeVisible = true;
    p.DataUnsaved = false;
    p.SuppressLayoutScaling = false;
    p.CurrentFileTitle.clear();
    p.CurrentDataName.clear();
  });
  add([] { BuildSettingsPaths(); });
  add([&p] { Call(Startup().SetDriverSetupFile, p.Setup6Ini); });

  // The acquisition software's settings file: seeded when missing, a few keys always set, in one read
  // and one write of the whole file (a write that fails leaves it as it was and is told).
  add([&p] {
    const std::string inputMode = ReadIni(p.NimxIni, "National Instruments MX", "InputMode", "0");
    std::error_code ec;
    std::vector<IniValue> values;
    if (!std::filesystem::exists(p.Setup6Ini, ec)) {
      for (const char* family : {"UseSLM", "UseAMPQ", "UseAMPN"}) values.push_back({"Hardware", family, "0"});
    }
    values.push_back({"National Instruments MX", "FullCardReset", "1"});
    values.push_back({"National Instruments MX", "InputMode", inputMode});
    values.push_back({"ModulesGeneral", "ForgetSLM", "0"});
    WriteIniValues(p.Setup6Ini, values);
  });

  // Debug switches, user, logs.
  add([&p, &s] { s.DebugMode = ReadFlagB(p.ProgIni, "Options", "DebugMode", "0"); });
  add([&p, &s] { s.TXDebug = ReadWholeI(p.ProgIni, "Options", "TXDebug", "0") != 0 || s.DebugMode; });
  add([&p] {
    p.WinUserName = LoginName();
    p.UserIni = p.ProgramFolder / (p.WinUserName + ".ini");
  });
  add([] { AppendLogLine("$CPHost.log", "Ignova Main", "Clear logfile on start", std::nullopt, true); });
  add([&s] { CheckLogFile(s.DebugMode); });
  add([] { LetMessagesRun(); });
  add([] { Call(Startup().InitDefaultColors); });

  // Pattern lists of the automatic file names.
  add([&p] {
    p.DatePatterns = {"ddmmyyyy", "dd_mm_yyyy", "ddmmyy", "dd_mm_yy", "mmddyyyy",
                      "mm_dd_yyyy", "mmddyy", "mm_dd_yy", "yyyymmdd", "yyyy_mm_dd"};
  });
  add([&p] { p.TimePatterns = {"hhmmss", "hh_mm_ss", "ssmmhh", "ss_mm_hh"}; });

  // Stopwatches.
  add([] { CalcTimer().Calibrieren(); });
  add([] { RunTimer().Calibrieren(); });
  add([] { WaitTimer().Calibrieren(); });

  // Folders.
  add([&p, &s] { s.UseWinUser = ReadFlagB(p.ProgIni, "Settings", "UseWinUser", "0"); });
  add([&p, &s] { s.SynCheckAlways = ReadFlagB(p.ProgIni, "Settings", "SynCheckAlways", "0"); });
  add([&p, &s] { s.SynCheckNever = ReadFlagB(p.ProgIni, "Settings", "SynCheckNever", "0"); });
  AddFolderRule(ops, &ProgramSettings::SetupPath, "DefaultSetupPath", "UserDefaultSetupPath",
                [] { return Program().ProgramFolder / "Setups"; });
  AddFolderRule(ops, &ProgramSettings::DataPath, "DefaultDataPath", "UserDefaultDataPath",
                [] { return Program().ProgramFolder / "Data"; });
  AddFolderRule(ops, &ProgramSettings::ExportPath, "DefaultExportPath", "UserDefaultExportPath",
                [] { return Settings().DataPath / "Export"; });
  add([&p] { CreateFolderWhenMissing(p.ProgramFolder / "Scripts"); });
  // What killed saves left behind: the checked writer's temporary files in the program's folders.
  add([&p, &s] { RemoveLeftoverTemporariesIn({p.ProgramFolder, s.SetupPath, s.DataPath, s.ExportPath}); });

  // Texts, help file, message window.
  add([&p, &s] { s.LanguageFile = ReadIni(p.ProgIni, "Options", "LanguageFile", "Default"); });
  add([&s] { LoadLanguageFile(s.LanguageFile); });
  add([&p] {
    // Text 2 names the language of the table; exact comparison.
    const bool german = GetText(2) == "Deutsch";
    p.HelpFile = p.ProgramFolder / "Manual" / (german ? "Ignova_d.hlp" : "Ignova_e.hlp");
  });
  add([] { Call(Startup().InitMessages); });
  add([] { Call(Startup().AddMessage, std::string("Ignova started"), false); });
  add([] { LetMessagesRun(); });

  // Hardware and program settings.
  add([&p, &s] { s.ADType = ReadIni(p.ProgIni, "Settings", "ADType", "DEMO"); });
  add([&p, &s] {
    s.AQAdditionalChannels =
        static_cast<int16_t>(std::clamp(ReadWholeI(p.Setup6Ini, "Hardware", "AdditionalChannels", "0"), 0, 3));
  });
  struct FlagB {
    const char* section;
    const char* key;
    bool ProgramSettings::*value;
    const char* def;
  };
  for (const FlagB& f : {FlagB{"Settings", "HeaderLoadWithSetup", &ProgramSettings::HeaderLoadWithSetup, "0"},
                         FlagB{"Settings", "HeaderExport", &ProgramSettings::HeaderExport, "0"},
                         FlagB{"Settings", "ExportCycleByCylce", &ProgramSettings::ExportCycleByCycle, "0"},
                         FlagB{"Settings", "ExportAverageOnly", &ProgramSettings::ExportAverageOnly, "0"},
                         FlagB{"Settings", "AutoSaveScope", &ProgramSettings::AutoSaveScope, "0"},
                         FlagB{"Settings", "AutoSaveStream", &ProgramSettings::AutoSaveStream, "0"},
                         FlagB{"Settings", "BlockAveOnDemand", &ProgramSettings::BlockAveOnDemand, "0"},
                         FlagB{"Settings", "AQEnabled", &ProgramSettings::AQEnabled, "1"}}) {
    add([&p, &s, f] { s.*f.value = ReadFlagB(p.ProgIni, f.section, f.key, f.def); });
  }
  add([&p, &s] { s.Analog60_2Corr = ReadFlagV(p.ProgIni, "Settings", "Analog60_2Corr", "0"); });
  add([&p, &s] { s.Digital60_2Corr = ReadFlagV(p.ProgIni, "Settings", "Digital60_2Corr", "0"); });
  add([&p, &s] { s.Invert60_2 = ReadFlagV(p.ProgIni, "Settings", "Invert60_2", "0"); });
  add([&p, &s] { s.ShowStatusMessages = ReadFlagV(p.ProgIni, "Options", "ShowStatusMeldungen", "1"); });
  add([&p, &s] { s.PhaseShiftHalfCycle = ReadFlagV(p.ProgIni, "Options", "PhaseShiftHalfCycle", "0"); });
  add([&p, &s] {
    s.AutoExportActive =
        static_cast<int16_t>(RoundedV(ReadIni(p.ProgIni, "Options", "AutoExportActive", "0"), -32768, 32767));
  });
  add([&p, &s] {
    s.ZeroCorrectionAvePoints = RoundedV(ReadIni(p.ProgIni, "MATH", "ZeroCorrectionAvePoints", "4"), 1, 360);
  });
  add([&p, &s] { s.ShowZEL = ReadFlagB(p.ProgIni, "ZEL", "ShowZEL", "0"); });
  // The customer-project mode runs without the acquisition software.
  add([&s] {
    if (s.ShowZEL) s.AQEnabled = false;
  });
  add([] { Call(Startup().LoadMainWindow); });
  add([&s] { Call(Startup().SetStartupToolbarButtons, s.ShowZEL, s.DebugMode || s.TXDebug); });
  add([] { Call(Startup().ResetZELProject); });
  add([] { Call(Startup().DetectHardware); });
  add([&s] { Call(Startup().InitResultKindTable, s.DebugMode); });
  add([&p, &s] {
    // Used as read, without checks: the module serial-port handling takes them as they are.
    s.ComPort = ReadIni(p.ProgIni, "Settings", "ComPort", "None");
    s.BaudRate = ReadIni(p.ProgIni, "Settings", "BaudRate", "9600");
    s.DataBits = ReadIni(p.ProgIni, "Settings", "DataBits", "8");
    s.Parity = ReadIni(p.ProgIni, "Settings", "Parity", "0");
    s.StopBits = ReadIni(p.ProgIni, "Settings", "StopBits", "1");
    p.ComSettings = ComSettingsText(s);
  });
  add([&p] { p.WindowEndInclusive = 1; });

  // Acquisition link (with one second try), module rack, sensors, clock module.
  add([] { Call(Startup().StartAcquisitionLink); });
  auto secondTry = std::make_shared<bool>(false);
  add([&s, secondTry] {
    *secondTry = s.AQEnabled && !Call(Startup().AcquisitionLinkActive, false);
    if (*secondTry) Call(Startup().SetDriverProgramFolder, FolderWithSeparator());
  });
  add([secondTry] {
    if (*secondTry) Call(Startup().StartAcquisitionLink);
  });
  add([secondTry] {
    if (*secondTry && !Call(Startup().AcquisitionLinkActive, false)) {
      Call(Startup().SetDriverProgramFolder, FolderWithSeparator());
    }
  });
  add([] { Call(Startup().InitSetupScreen); });
  add([] { Call(Startup().LoadSensors); });
  add([] { Call(Startup().DetectClockModule); });

  // The last set-up.
  add([] { Call(Startup().LoadAutosave); });
  add([] {
    if (Call(Startup().SimulationOn, false)) Call(Startup().ModuleRackOperation23);
  });
  add([] { LetMessagesRun(); });
  add([] { WriteLog("program start", "Main", -1); });

  // About, main window.
  add([] {
    AboutInfoValues& about = AboutInfo();
    about.AppCompanyName = "Tolvane";
    about.AppName = "Diredodare Vuradide";
    about.Message = std::string("Support: ") + IGNOVA_SUPPORT_CONTACT;
    about.VersionNumber = Startup().GetVersionString ? Startup().GetVersionString() : BuildVersionString();
  });
  add([] { Call(Startup().PrepareAbout); });
  add([&mainWindowShown] {
    Call(Startup().ShowMainWindow);
    mainWindowShown = true;
  });
  // The user starts from an enabled toolbar, whatever the steps before did with it.
  add([] { Call(Startup().EnableToolbar); });
  // The hardware dialog waits for a person: a start-up an automation client runs again goes on without it.
  add([] {
    if (!Call(Startup().HardwarePresent, false) && !Unattended()) Call(Startup().ShowHardwareSettings);
  });
  // The status bar names the board in force, which the hardware dialog may just have changed.
  add([] { UpdateStatusBar(); });
  add([&s] {
    if (s.AQEnabled) Call(Startup().ClearAcquisitionRunFlag);
  });
  add([] { LetMessagesRun(); });
  add([] { Call(Startup().UpdateMainCaption, std::string()); });
  add([&p] {
    if (p.TachyxActive) Call(Startup().SetTXStatusbar);
  });
  add([] { LetMessagesRun(); });
  add([&p] { p.ProgramStarted = true; });
  add([] { UI().SetBusyPointer(false); });
  return ops;
}

}  // namespace

StartupHooks& Startup() {
  static StartupHooks hooks;
  return hooks;
}

std::string BuildVersionString() {
  char revision[16];
  std::snprintf(revision, sizeof revision, "%03d", IGNOVA_VERSION_PATCH);
  return std::to_string(IGNOVA_VERSION_MAJOR) + "." + std::to_string(IGNOVA_VERSION_MINOR) + "." + revision;
}

StartupOutcome Main() {
  bool mainWindowShown = false;
  const bool runningBefore = Program().ProgramStarted;
  if (Program().ProgramFolder.empty()) SetProgramFolder(ExecutableFolder());
  UI().SetBusyPointer(true);
  // Before the handler shows a failure: the normal pointer, and no prepared About window in the way.
  const auto beforeHandler = [] {
    UI().SetBusyPointer(false);
    Call(Startup().HideSplash);
  };
  for (const auto& op : StartupOperations(mainWindowShown)) {
    if (GuardedStep(kSource, op, beforeHandler) != StepResult::Leave) continue;
    try {
      Call(Startup().EnableToolbar);
    } catch (...) {
    }
    // Without a visible window the program would run on unseen: end it, without the close procedure
    // and without writing the autosave file. A start-up run again by an automation client (the program
    // runs, nobody is asked) finds the window of the first one: a failure there ends the client's call,
    // not the program.
    if (!mainWindowShown && !runningBefore && !Unattended()) TerminateProgram(EXIT_FAILURE);
    return StartupOutcome::LeftAfterShow;
  }
  return StartupOutcome::Completed;
}

}  // namespace ignova
