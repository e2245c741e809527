/*
 * Runs the whole start-up, Main, in a temporary program folder with the subsystems replaced by
 * hooks that log their calls. The fixture resets the global values, settings and hooks before a
 * test; the test then writes INI files, queues the user's answers and calls Main. Results are read
 * from the outcome, the order of hook calls, the global values and the files left behind. Where a
 * test ends the program, the terminator throws, so control comes back to the test instead of the
 * process exiting.
 */
#include "shell/about_info.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/texts.h"

#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <unistd.h>

namespace ignova {
namespace {

namespace fs = std::filesystem;

// Thrown by the fixture's terminator with the exit code, so a test can expect the end of the
// program as an exception.
struct ProgramEnded {
  int code;
};

// A user who answers from a queue and may act before answering (change a file, then press Retry).
class TestUser : public ScriptedUserInterface {
 public:
  // Runs the next queued action, if there is one, and then lets the base class record the message
  // and answer it. The action comes first so that the answer, such as Retry, already meets the
  // changed state.
  MsgAnswer ShowMessage(const MsgRequest& request) override {
    if (!beforeAnswer.empty()) {
      // Copied out before the erase, which would otherwise destroy the function about to be
      // called.
      auto act = beforeAnswer.front();
      beforeAnswer.erase(beforeAnswer.begin());
      act();
    }
    return ScriptedUserInterface::ShowMessage(request);
  }
  // One action is used up per message box, in step with the answers queue.
  std::vector<std::function<void()>> beforeAnswer;
};

// Holds the temporary folder, the user and what the hooks record. Tests change the plain members,
// such as hardwarePresent or linkComesUpAt, to steer what the hooks answer during Main.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ui = std::make_unique<TestUser>();
    // Ownership moves to the installed interface in the next line; this pointer stays usable while
    // that interface is installed.
    user = ui.get();
    InstallUserInterface(std::move(ui));
    ResetRepeatGuard();
    InitDefaultTexts();
    SetProgramTerminator([](int code) { throw ProgramEnded{code}; });
    // Resetting all program values would also lose the program folder, from which the paths of the
    // settings files and logs are built, so it is saved and put back.
    const fs::path folderPath = Program().ProgramFolder;
    Program() = ProgramValues{};
    Program().ProgramFolder = folderPath;
    Settings() = ProgramSettings{};
    AboutInfo() = AboutInfoValues{};
    RecordHooks();
  }
  void TearDown() override {
    // The hooks capture this fixture by pointer, so they must be replaced before it is destroyed.
    SetProgramTerminator({});
    Startup() = StartupHooks{};
    InitDefaultTexts();
    ResetRepeatGuard();
  }

  // Every hook records its name; the ones with an answer keep their default answer.
  void RecordHooks() {
    StartupHooks& h = Startup();
    h = StartupHooks{};
    // Builds a hook that appends its name to the trace. It stores just the pointer, which is fine
    // for the string literals passed below.
    const auto record = [this](const char* name) { return [this, name] { trace.push_back(name); }; };
    h.CreateEngine = record("CreateEngine");
    h.SetDriverProgramFolder = [this](const std::string& folder) {
      trace.push_back("SetDriverProgramFolder");
      driverFolder = folder;
    };
    h.SetDriverSetupFile = [this](const fs::path& p) {
      trace.push_back("SetDriverSetupFile");
      driverSetupFile = p;
    };
    h.InitDefaultColors = record("InitDefaultColors");
    h.InitMessages = record("InitMessages");
    h.AddMessage = [this](const std::string& text, bool show) {
      trace.push_back("AddMessage");
      messages.push_back(text + (show ? " (shown)" : ""));
    };
    h.LoadMainWindow = record("LoadMainWindow");
    h.SetStartupToolbarButtons = [this](bool zel, bool debug) {
      trace.push_back("SetStartupToolbarButtons");
      toolbarZel = zel;
      toolbarDebug = debug;
    };
    // Takes a snapshot at the moment of the call: whether the program already counts as started
    // and whether the log already has its start line. After Main has returned, this order could no
    // longer be seen.
    h.ShowMainWindow = [this] {
      trace.push_back("ShowMainWindow");
      startedWhenShown = Program().ProgramStarted;
      logHadStartWhenShown = Log().find("program start") != std::string::npos;
    };
    h.EnableToolbar = record("EnableToolbar");
    h.UpdateMainCaption = [this](const std::string& text) {
      trace.push_back("UpdateMainCaption");
      caption = text;
    };
    h.SetTXStatusbar = record("SetTXStatusbar");
    h.ResetZELProject = record("ResetZELProject");
    h.DetectHardware = record("DetectHardware");
    h.HardwarePresent = [this] {
      trace.push_back("HardwarePresent");
      return hardwarePresent;
    };
    h.InitResultKindTable = [this](bool debug) {
      trace.push_back("InitResultKindTable");
      resultKindDebug = debug;
    };
    // Counts down to the start that succeeds. With linkComesUpAt 2 the first call leaves 1 and the
    // link down, the second reaches 0 and brings it up; with 0 the count is not touched and the
    // link stays down.
    h.StartAcquisitionLink = [this] {
      trace.push_back("StartAcquisitionLink");
      if (linkComesUpAt > 0 && --linkComesUpAt == 0) linkActive = true;
    };
    h.AcquisitionLinkActive = [this] {
      trace.push_back("AcquisitionLinkActive");
      return linkActive;
    };
    h.InitSetupScreen = record("InitSetupScreen");
    h.LoadSensors = record("LoadSensors");
    // Keeps the value found on entry before overwriting it, so a test can see that start-up had
    // cleared it first.
    h.DetectClockModule = [this] {
      trace.push_back("DetectClockModule");
      tachyxBeforeDetection = Program().TachyxActive;
      Program().TachyxActive = clockModulePresent;
    };
    h.ShowHardwareSettings = record("ShowHardwareSettings");
    h.ClearAcquisitionRunFlag = record("ClearAcquisitionRunFlag");
    h.LoadAutosave = [this] {
      trace.push_back("LoadAutosave");
      logHadStartAtAutosave = Log().find("program start") != std::string::npos;
    };
    h.SimulationOn = [this] {
      trace.push_back("SimulationOn");
      return simulationOn;
    };
    h.ModuleRackOperation23 = record("ModuleRackOperation23");
    h.GetVersionString = [this] {
      trace.push_back("GetVersionString");
      return std::string("2.2.027");
    };
    h.PrepareAbout = record("PrepareAbout");
    h.HideSplash = record("HideSplash");
  }

  std::string Log() const { return folder.ReadFile("$IGNOVALog.dat"); }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
  }
  // The default "<missing>" tells an absent key from a stored "0". An empty value also reads as
  // missing, by the rule of ReadIni.
  std::string Ini(const char* file, const char* section, const char* key) const {
    return ReadIni(folder / file, section, key, "<missing>");
  }
  bool Has(const std::string& name) const { return std::find(trace.begin(), trace.end(), name) != trace.end(); }

  test::TempProgramFolder folder;
  TestUser* user = nullptr;
  std::vector<std::string> trace;
  std::vector<std::string> messages;
  std::string driverFolder;
  fs::path driverSetupFile;
  // Differs from the empty caption that start-up sets, so the test can tell that the hook was
  // called at all.
  std::string caption = "<none>";
  bool toolbarZel = false;
  bool toolbarDebug = false;
  bool resultKindDebug = false;
  bool hardwarePresent = true;
  bool linkActive = false;
  int linkComesUpAt = 0;  // the n-th start of the link brings it up; 0: never
  bool clockModulePresent = false;
  bool tachyxBeforeDetection = true;
  bool simulationOn = false;
  // Starts at the opposite of the value the test expects, as do logHadStartWhenShown and
  // logHadStartAtAutosave; a hook that was never called would then fail the test.
  bool startedWhenShown = true;
  bool logHadStartWhenShown = false;
  bool logHadStartAtAutosave = true;
};

TEST_F(StartupTest, AFreshProgramFolder) {
  EXPECT_EQ(Main(), StartupOutcome::Completed);

  // Every subsystem is called in the order of the steps.
  const std::vector<std::string> expected = {
      "CreateEngine", "SetDriverProgramFolder", "SetDriverSetupFile", "InitDefaultColors", "InitMessages",
      "AddMessage", "LoadMainWindow", "SetStartupToolbarButtons", "ResetZELProject", "DetectHardware",
      "InitResultKindTable", "StartAcquisitionLink",
      // the link did not come up: the second try
      "AcquisitionLinkActive", "SetDriverProgramFolder", "StartAcquisitionLink", "AcquisitionLinkActive",
      "SetDriverProgramFolder",
      "InitSetupScreen", "LoadSensors", "DetectClockModule", "LoadAutosave", "SimulationOn", "GetVersionString",
      "PrepareAbout", "ShowMainWindow", "EnableToolbar", "HardwarePresent", "ClearAcquisitionRunFlag", "UpdateMainCaption"};
  // Compares the complete list, so a missing, extra or swapped call fails. A new step in Main has
  // to be added here too.
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(driverFolder, folder.path().string() + "/");
  EXPECT_EQ(driverSetupFile, folder / "Setup6.ini");
  EXPECT_EQ(messages, std::vector<std::string>{"Ignova started"});
  EXPECT_EQ(caption, "");

  // The settings files and the keys of the acquisition software's file.
  const ProgramValues& p = Program();
  EXPECT_EQ(p.ProgIni, folder / "Ignova.ini");
  EXPECT_EQ(p.Setup6Ini, folder / "Setup6.ini");
  EXPECT_EQ(p.NimxIni, folder / "NIMX.ini");
  EXPECT_EQ(p.SensorsIni, folder / "Sensors.ini");
  // No Setup6.ini existed, so start-up creates it with the three module switches off. A file that
  // exists already keeps its own switches.
  EXPECT_EQ(Ini("Setup6.ini", "Hardware", "UseSLM"), "0");
  EXPECT_EQ(Ini("Setup6.ini", "Hardware", "UseAMPQ"), "0");
  EXPECT_EQ(Ini("Setup6.ini", "Hardware", "UseAMPN"), "0");
  EXPECT_EQ(Ini("Setup6.ini", "National Instruments MX", "FullCardReset"), "1");
  EXPECT_EQ(Ini("Setup6.ini", "National Instruments MX", "InputMode"), "0");
  EXPECT_EQ(Ini("Setup6.ini", "ModulesGeneral", "ForgetSLM"), "0");
  EXPECT_FALSE(fs::exists(folder / "Ignova.ini"));  // start-up only reads it
  EXPECT_FALSE(fs::exists(folder / "NIMX.ini"));

  // Folders.
  const ProgramSettings& s = Settings();
  EXPECT_EQ(s.SetupPath, folder / "Setups");
  EXPECT_EQ(s.DataPath, folder / "Data");
  EXPECT_EQ(s.ExportPath, folder / "Data" / "Export");
  for (const char* sub : {"Setups", "Data", "Data/Export", "Scripts"}) EXPECT_TRUE(fs::is_directory(folder / sub)) << sub;

  // Logs.
  const std::string host = folder.ReadFile("$CPHost.log");
  // One line end means one line: the file holds nothing besides the message about clearing it.
  EXPECT_EQ(Count(host, "\r\n"), 1u);
  EXPECT_EQ(host.substr(28), "Ignova Main   Clear logfile on start\r\n");
  const std::string log = Log();
  EXPECT_EQ(Count(log, "\r\n"), 1u);
  EXPECT_NE(log.find("Main          program start -1 \r\n"), std::string::npos) << log;
  // Together with the next check this places the start line in the log after LoadAutosave and
  // before ShowMainWindow.
  EXPECT_FALSE(logHadStartAtAutosave);
  EXPECT_TRUE(logHadStartWhenShown);

  // Values of the start.
  EXPECT_TRUE(p.ProgramStarted);
  // ProgramStarted is still false while the window is being shown and turns true later in the run.
  EXPECT_FALSE(startedWhenShown);
  EXPECT_TRUE(p.ScopeVisible);
  EXPECT_FALSE(p.DataUnsaved);
  EXPECT_FALSE(p.TachyxActive);
  EXPECT_EQ(p.WindowEndInclusive, 1);
  EXPECT_EQ(p.ComSettings, "None:9600,8,0,1");
  EXPECT_EQ(p.HelpFile, folder / "Manual" / "Ignova_e.hlp");
  EXPECT_EQ(p.DatePatterns[0], "ddmmyyyy");
  EXPECT_EQ(p.DatePatterns[9], "yyyy_mm_dd");
  EXPECT_EQ(p.TimePatterns[3], "ss_mm_hh");
  EXPECT_FALSE(p.WinUserName.empty());
  // The user name comes from the machine, so the expected file name is built from the value found,
  // not from a fixed one.
  EXPECT_EQ(p.UserIni, folder / (p.WinUserName + ".ini"));
  EXPECT_FALSE(user->busy_);
  EXPECT_TRUE(user->messages.empty());

  // Settings and their defaults.
  EXPECT_FALSE(s.DebugMode);
  EXPECT_FALSE(s.TXDebug);
  EXPECT_EQ(s.LanguageFile, "Default");
  EXPECT_TRUE(s.ShowStatusMessages);
  EXPECT_TRUE(s.AQEnabled);
  EXPECT_EQ(s.ADType, "DEMO");
  EXPECT_EQ(s.ZeroCorrectionAvePoints, 4);
  EXPECT_EQ(s.AQAdditionalChannels, 0);
  EXPECT_FALSE(toolbarZel);
  EXPECT_FALSE(toolbarDebug);

  // About texts.
  EXPECT_EQ(AboutInfo().AppCompanyName, "Tolvane");
  EXPECT_EQ(AboutInfo().AppName, "Diredodare Vuradide");
  EXPECT_EQ(AboutInfo().VersionNumber, "2.2.027");
  // rfind with position 0 can match at the very beginning alone, which makes this a test for a
  // prefix.
  EXPECT_EQ(AboutInfo().Message.rfind("Support: ", 0), 0u);
}

// Replaces the recording hooks by the default ones: Main must complete with no subsystem attached,
// and the version then comes from BuildVersionString.
TEST_F(StartupTest, DefaultHooksAreEnoughToStart) {
  Startup() = StartupHooks{};
  EXPECT_EQ(Main(), StartupOutcome::Completed);
  EXPECT_TRUE(Program().ProgramStarted);
  EXPECT_EQ(AboutInfo().VersionNumber, BuildVersionString());
  EXPECT_EQ(BuildVersionString(), "2.2.027");
}

TEST_F(StartupTest, AnExistingSetup6KeepsItsModuleSwitches) {
  folder.WriteFile("Setup6.ini",
                   "; written by the acquisition software\r\n"
                   "[Hardware]\r\nUseSLM=1\r\nUseAMPQ=1\r\nAdditionalChannels=2\r\n"
                   "[National Instruments MX]\r\nFullCardReset=0\r\n");
  folder.WriteFile("NIMX.ini", "[National Instruments MX]\r\nInputMode=2\r\n");
  Main();
  EXPECT_EQ(Ini("Setup6.ini", "Hardware", "UseSLM"), "1");
  EXPECT_EQ(Ini("Setup6.ini", "Hardware", "UseAMPQ"), "1");
  // The module switches are written to a new file only; here the missing one is not added.
  EXPECT_EQ(Ini("Setup6.ini", "Hardware", "UseAMPN"), "<missing>");
  // Unlike the switches, this key is set at every start, so the 0 in the file becomes 1.
  EXPECT_EQ(Ini("Setup6.ini", "National Instruments MX", "FullCardReset"), "1");
  // Taken over from NIMX.ini, which is 2 here; without that file the value is 0.
  EXPECT_EQ(Ini("Setup6.ini", "National Instruments MX", "InputMode"), "2");
  EXPECT_EQ(Ini("Setup6.ini", "ModulesGeneral", "ForgetSLM"), "0");
  // The comment and the first lines must still open the file, in their old order.
  EXPECT_EQ(folder.ReadFile("Setup6.ini").rfind("; written by the acquisition software\r\n[Hardware]\r\nUseSLM=1\r\n", 0), 0u);
  EXPECT_EQ(Settings().AQAdditionalChannels, 2);
}

// A disk that is full when the program starts (a file-size limit in a child process): the settings
// file of the acquisition software keeps every byte instead of being emptied, the log says why, and
// start-up completes.
TEST_F(StartupTest, AFullDiskLeavesSetup6AsItWas) {
  // The padding brings the file to 2858 bytes, so the limit of half its size, 1429 bytes, stops a
  // rewrite of the file but leaves room for short log lines.
  std::string original = "; written by the acquisition software\r\n[Hardware]\r\nUseSLM=1\r\n[Pad]\r\n";
  for (int i = 0; i < 100; ++i) original += "Key" + std::to_string(i) + "=" + std::string(20, 'x') + "\r\n";
  folder.WriteFile("Setup6.ini", original);
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        // More than one step may fail under the limit, so enough Ignore answers are queued to
        // carry start-up to its end.
        user->answers = std::vector<MsgAnswer>(8, MsgIgnore);
        EXPECT_EQ(Main(), StartupOutcome::Completed);
      },
      test::UnderFileSizeLimit(original.size() / 2)));
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), original);
  EXPECT_NE(Log().find((folder / "Setup6.ini").string() + ": File too large"), std::string::npos) << Log();
}

TEST_F(StartupTest, ValuesAreClampedAndConverted) {
  struct Case {
    const char* additionalChannels;
    const char* zeroPoints;
    int16_t channels;
    int32_t points;
  };
  // Channels are held to 0 to 3 and points to 1 to 360. "2.5" rounds to the even 2, and "letters"
  // reads as 0, which is raised to 1 for the points. In the last row both keys are left out and
  // the defaults 0 and 4 apply.
  const Case cases[] = {{"7", "0", 3, 1}, {"-2", "1000", 0, 360}, {"1", "12.6", 1, 13}, {"2.5", "letters", 2, 1},
                        {nullptr, nullptr, 0, 4}};
  for (const auto& c : cases) {
    // Both files go before each row; otherwise the row without keys would read the values of the
    // row before it.
    fs::remove(folder / "Setup6.ini");
    fs::remove(folder / "Ignova.ini");
    if (c.additionalChannels) WriteIni(folder / "Setup6.ini", "Hardware", "AdditionalChannels", c.additionalChannels);
    if (c.zeroPoints) WriteIni(folder / "Ignova.ini", "MATH", "ZeroCorrectionAvePoints", c.zeroPoints);
    EXPECT_EQ(Main(), StartupOutcome::Completed);
    EXPECT_EQ(Settings().AQAdditionalChannels, c.channels) << (c.additionalChannels ? c.additionalChannels : "missing");
    EXPECT_EQ(Settings().ZeroCorrectionAvePoints, c.points) << (c.zeroPoints ? c.zeroPoints : "missing");
  }
  // These two settings are read leniently, so even "letters" must not raise a message box.
  EXPECT_TRUE(user->messages.empty());
}

TEST_F(StartupTest, SettingsOfTheProgramFile) {
  // Some keys are spelled differently from their fields: ShowStatusMeldungen fills
  // ShowStatusMessages, and ExportCycleByCylce fills ExportCycleByCycle. The keys must stay as
  // they are, or existing files would no longer be read.
  folder.WriteFile("Ignova.ini",
                   "[Options]\r\nTXDebug=0\r\nDebugMode=1\r\nShowStatusMeldungen=letters\r\nPhaseShiftHalfCycle=2\r\n"
                   "AutoExportActive=1.5\r\nLanguageFile=Default\r\n"
                   "[Settings]\r\nComPort=COM2\r\nAutoSaveScope=True\r\nAutoSaveStream=2\r\nHeaderExport=-1\r\n"
                   "ExportCycleByCylce=1\r\nAQEnabled=0\r\nAnalog60_2Corr=1\r\nADType=SPECTRUM\r\n"
                   "SynCheckAlways=-1\r\n");
  EXPECT_EQ(Main(), StartupOutcome::Completed);
  const ProgramSettings& s = Settings();
  EXPECT_TRUE(s.DebugMode);
  EXPECT_TRUE(s.TXDebug);  // TXDebug 0 with DebugMode 1
  EXPECT_TRUE(toolbarDebug);
  EXPECT_TRUE(resultKindDebug);
  // The default is true, but the key is present and its text reads as 0.
  EXPECT_FALSE(s.ShowStatusMessages);
  EXPECT_TRUE(s.PhaseShiftHalfCycle);
  // 1.5 lies halfway and goes to the even neighbour 2. This setting is a whole number, not a flag.
  EXPECT_EQ(s.AutoExportActive, 2);
  EXPECT_TRUE(s.AutoSaveScope);
  EXPECT_TRUE(s.AutoSaveStream);
  EXPECT_TRUE(s.HeaderExport);
  EXPECT_TRUE(s.ExportCycleByCycle);
  EXPECT_FALSE(s.AQEnabled);
  EXPECT_TRUE(s.Analog60_2Corr);
  EXPECT_TRUE(s.SynCheckAlways);
  EXPECT_EQ(s.ADType, "SPECTRUM");
  // ComPort replaces just the part before the colon.
  EXPECT_EQ(Program().ComSettings, "COM2:9600,8,0,1");
  // Without the link enabled there is no second try and the run property is left alone.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "StartAcquisitionLink"), 1);
  EXPECT_FALSE(Has("ClearAcquisitionRunFlag"));
}

TEST_F(StartupTest, DebugModeRestartsTheLogAtEveryStart) {
  folder.WriteFile("Ignova.ini", "[Options]\r\nDebugMode=1\r\n");
  folder.WriteFile("$IGNOVALog.dat", "old line\r\n");
  Main();
  const std::string log = Log();
  EXPECT_EQ(log.find("old line"), std::string::npos);
  // The restart is logged ahead of the start line, so clearing the log cannot take that line with
  // it.
  EXPECT_LT(log.find("Logfile restart"), log.find("program start"));
}

TEST_F(StartupTest, TheCustomerProjectModeRunsWithoutTheAcquisitionLink) {
  folder.WriteFile("Ignova.ini", "[ZEL]\r\nShowZEL=1\r\n[Settings]\r\nAQEnabled=1\r\n");
  Main();
  EXPECT_TRUE(Settings().ShowZEL);
  // ShowZEL wins over the AQEnabled=1 in the file.
  EXPECT_FALSE(Settings().AQEnabled);
  EXPECT_TRUE(toolbarZel);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "StartAcquisitionLink"), 1);  // it does nothing itself
  EXPECT_FALSE(Has("ClearAcquisitionRunFlag"));
}

TEST_F(StartupTest, TheAcquisitionLinkIsTriedTwiceAtMost) {
  // The first start succeeds, so there is neither a second start nor a second setting of the
  // folder.
  linkComesUpAt = 1;
  Main();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "StartAcquisitionLink"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "SetDriverProgramFolder"), 1);

  // The counts below are for the second run alone, so the trace and the link's state begin anew.
  trace.clear();
  linkActive = false;
  linkComesUpAt = 2;
  Main();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "StartAcquisitionLink"), 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "SetDriverProgramFolder"), 2);  // not a third time
}

TEST_F(StartupTest, HardwareClockModuleAndSimulation) {
  // The three switches are the reverse of the fixture's defaults. They bring in
  // ShowHardwareSettings, SetTXStatusbar and ModuleRackOperation23, none of which appears in the
  // trace of a fresh start.
  hardwarePresent = false;
  clockModulePresent = true;
  simulationOn = true;
  Main();
  EXPECT_FALSE(tachyxBeforeDetection);  // set false before the detection
  EXPECT_TRUE(Program().TachyxActive);
  // Gives the position of the first call with that name in the trace, so the checks below compare
  // order.
  const auto at = [this](const char* name) { return std::find(trace.begin(), trace.end(), name) - trace.begin(); };
  EXPECT_LT(at("ShowMainWindow"), at("ShowHardwareSettings"));
  EXPECT_LT(at("UpdateMainCaption"), at("SetTXStatusbar"));
  EXPECT_EQ(at("SimulationOn") + 1, at("ModuleRackOperation23"));
}

TEST_F(StartupTest, FoldersFollowTheFolderRule) {
  const fs::path missing = folder / "nowhere" / "data";
  // The data folder does not exist and the setup folder does, so one run covers both branches: the
  // missing one falls back to Data, which is created.
  folder.WriteFile("Ignova.ini", "[Options]\r\nDefaultDataPath=" + missing.string() + "\r\nDefaultSetupPath=" +
                                     (folder / "mysetups").string() + "\r\n");
  fs::create_directories(folder / "mysetups");
  Main();
  EXPECT_EQ(Settings().SetupPath, folder / "mysetups");
  EXPECT_FALSE(fs::exists(folder / "Setups"));  // the configured folder exists: no default folder
  EXPECT_EQ(Settings().DataPath, folder / "Data");
  EXPECT_TRUE(fs::is_directory(folder / "Data"));
  EXPECT_FALSE(fs::exists(folder / "nowhere"));  // a configured folder is never created
}

TEST_F(StartupTest, ThePerUserFileNamesItsOwnFolders) {
  const fs::path ownData = folder / "own" / "data";
  fs::create_directories(ownData);
  folder.WriteFile("Ignova.ini", "[Settings]\r\nUseWinUser=1\r\n");
  // The name of the user's file depends on the login name and is not known until Main has run
  // once. The second run below then reads what is written to it.
  Main();  // builds UserIni with the login name
  const fs::path userIni = Program().UserIni;
  WriteIni(userIni, "Settings", "UserDefaultDataPath", ownData.string());
  WriteIni(userIni, "Settings", "UserDefaultSetupPath", (folder / "own" / "missing").string());
  Main();
  EXPECT_EQ(Settings().DataPath, ownData);
  EXPECT_EQ(Settings().ExportPath, ownData / "Export");  // its default follows the data folder
  EXPECT_TRUE(fs::is_directory(ownData / "Export"));
  EXPECT_EQ(Settings().SetupPath, folder / "Setups");   // a missing folder of the user is not taken
  EXPECT_FALSE(fs::exists(folder / "own" / "missing"));

  // Without UseWinUser the user's file is not read.
  WriteIni(folder / "Ignova.ini", "Settings", "UseWinUser", "0");
  Main();
  // The user's file still names ownData, so the default folder shows that the file was left
  // unread.
  EXPECT_EQ(Settings().DataPath, folder / "Data");
}

TEST_F(StartupTest, ALanguageFileChangesTheTextsAndTheHelpFile) {
  folder.WriteFile("Ignova.ini", "[Options]\r\nLanguageFile=Deutsch\r\n");
  // Text 2 names the language and decides the help file: "Deutsch" selects Ignova_d.hlp.
  folder.WriteFile("Scripts/Deutsch.lng", "00002=Deutsch\r\n10000=&Datei\r\n05016=Programm wird beendet\r\n");
  Main();
  EXPECT_EQ(Settings().LanguageFile, "Deutsch");
  EXPECT_EQ(GetText(10000), "&Datei");
  EXPECT_EQ(GetText(5016), "Programm wird beendet");
  EXPECT_EQ(Program().HelpFile, folder / "Manual" / "Ignova_d.hlp");

  // The language name is compared exactly.
  folder.WriteFile("Scripts/Deutsch.lng", "00002=deutsch\r\n");
  Main();
  EXPECT_EQ(Program().HelpFile, folder / "Manual" / "Ignova_e.hlp");
  // The rewritten file no longer has text 10000. The English text is back, so a start must restore
  // the default texts before it loads a language file, or "&Datei" would linger from the run
  // before.
  EXPECT_EQ(GetText(10000), "&File");
}

TEST_F(StartupTest, AConversionFailureIgnoredKeepsTheDefaultAndStartUpGoesOn) {
  // "yes" is not a valid flag and fails with error 13, a type mismatch. TXDebug is a second, valid
  // key, there to show that reading goes on after the failure.
  folder.WriteFile("Ignova.ini", "[Options]\r\nDebugMode=yes\r\nTXDebug=1\r\n");
  user->answers = {MsgIgnore};
  EXPECT_EQ(Main(), StartupOutcome::Completed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text.rfind("Unvorhergesehener Fehler in Abschnitt: ModCommon Main\r13\t", 0), 0u)
      << user->messages[0].text;
  EXPECT_NE(user->messages[0].text.find("DebugMode=yes"), std::string::npos);
  EXPECT_FALSE(Settings().DebugMode);
  EXPECT_TRUE(Settings().TXDebug);
  EXPECT_TRUE(Program().ProgramStarted);
  EXPECT_TRUE(Has("HideSplash"));
  const std::string log = Log();
  // The failure is logged while the settings are read, well before the start line.
  EXPECT_LT(log.find("ModCommon Main"), log.find("program start"));
  EXPECT_NE(log.find(" 5 \r\n"), std::string::npos);
}

TEST_F(StartupTest, RetryRunsTheFailedReadAgain) {
  folder.WriteFile("Ignova.ini", "[Settings]\r\nAutoSaveScope=yes\r\n");
  // Corrects the file while the box is open. Retry must therefore read the file again; a value
  // kept from the first attempt would fail once more and raise a second box.
  user->beforeAnswer = {[this] { folder.WriteFile("Ignova.ini", "[Settings]\r\nAutoSaveScope=1\r\n"); }};
  user->answers = {MsgRetry};
  EXPECT_EQ(Main(), StartupOutcome::Completed);
  EXPECT_EQ(user->messages.size(), 1u);
  EXPECT_TRUE(Settings().AutoSaveScope);
}

// A start-up run again for an automation client asks nobody: no hardware dialog, and a failure before the
// main window ends the client's call (the step), not the program.
TEST_F(StartupTest, AStartUpNobodyMayBeAskedInShowsNoHardwareDialogAndDoesNotEndTheProgram) {
  hardwarePresent = false;
  {
    // The unattended state lasts as long as this object, so both runs of Main stay inside the
    // block.
    const UnattendedCall call;
    EXPECT_EQ(Main(), StartupOutcome::Completed);
    // Replaces the hook for the second run, so that it fails before its main window step.
    Startup().ResetZELProject = [] { throw Error(5, "project failed"); };
    EXPECT_EQ(Main(), StartupOutcome::LeftAfterShow);
    // The failure's text is collected by the call object and does not reach the user, whose list
    // of messages stays empty below.
    EXPECT_EQ(call.BoxTexts().size(), 1u);
  }
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "ShowHardwareSettings"), 0);
  EXPECT_TRUE(user->messages.empty());
}

TEST_F(StartupTest, AbortBeforeTheMainWindowEndsTheProcess) {
  folder.WriteFile("Ignova.ini", "[Settings]\r\nAutoSaveScope=yes\r\n");
  user->answers = {MsgAbort};
  // Set beforehand, so that the check below shows the abort itself clears it.
  user->busy_ = true;
  EXPECT_THROW(Main(), ProgramEnded);
  // The terminator's exception cuts Main short, so these two calls must come before the program is
  // ended.
  EXPECT_TRUE(Has("EnableToolbar"));
  EXPECT_TRUE(Has("HideSplash"));
  EXPECT_FALSE(Has("ResetZELProject"));  // nothing after the failed operation ran
  EXPECT_FALSE(Has("LoadAutosave"));
  EXPECT_FALSE(Has("ShowMainWindow"));
  EXPECT_FALSE(Program().ProgramStarted);
  EXPECT_FALSE(user->busy_);
  EXPECT_EQ(Log().find("program start"), std::string::npos);
}

TEST_F(StartupTest, AbortAfterTheMainWindowLeavesTheProgramRunning) {
  // UpdateMainCaption runs after ShowMainWindow, so the same Abort now returns LeftAfterShow and
  // does not call the terminator.
  Startup().UpdateMainCaption = [](const std::string&) { throw Error(5, "caption failed"); };
  user->answers = {MsgAbort};
  EXPECT_EQ(Main(), StartupOutcome::LeftAfterShow);
  EXPECT_TRUE(Has("ShowMainWindow"));
  EXPECT_TRUE(Has("EnableToolbar"));
  EXPECT_FALSE(Program().ProgramStarted);  // host telegrams stay ignored
}

TEST_F(StartupTest, AFailingSubsystemCanBeIgnored) {
  // A standard exception, not the program's own Error: it must reach the same message box, with
  // its text in it.
  Startup().LoadAutosave = [] { throw std::runtime_error("autosave damaged"); };
  user->answers = {MsgIgnore};
  EXPECT_EQ(Main(), StartupOutcome::Completed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_NE(user->messages[0].text.find("autosave damaged"), std::string::npos);
  EXPECT_TRUE(Program().ProgramStarted);
}

TEST_F(StartupTest, ASecondRunRepeatsEveryStep) {
  Main();
  Main();
  // Without debug mode the log is continued, so both start lines are there.
  EXPECT_EQ(Count(Log(), "program start"), 2u);
  EXPECT_EQ(Count(folder.ReadFile("$CPHost.log"), "\r\n"), 1u);  // emptied again
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "InitMessages"), 2);
  EXPECT_EQ(messages, (std::vector<std::string>{"Ignova started", "Ignova started"}));
  EXPECT_TRUE(Program().ProgramStarted);
}

TEST_F(StartupTest, GarbageInTheProgramFileGivesDefaults) {
  std::string garbage;
  // 7919 is odd, so any 256 neighbouring values of i give each byte value once. The 4096 bytes
  // thus hold zero bytes, line ends, brackets and quotes 16 times over, and the same in every run.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  folder.WriteFile("Ignova.ini", garbage);
  folder.WriteFile("Setup6.ini", garbage);
  EXPECT_EQ(Main(), StartupOutcome::Completed);
  EXPECT_TRUE(Program().ProgramStarted);
}

// As an unprivileged user, so the folder stays read-only when the tests run as root.
TEST_F(StartupTest, AReadOnlyProgramFolderReportsTheFolderItCannotCreate) {
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Four boxes are expected; the spare answer leaves the count to the check below.
  user->answers = {MsgIgnore, MsgIgnore, MsgIgnore, MsgIgnore, MsgIgnore};
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_EQ(Main(), StartupOutcome::Completed);
        // Data/Export is reported by itself, although its parent Data could not be created either.
        EXPECT_EQ(user->messages.size(), 4u);  // Setups, Data, Data/Export, Scripts
        EXPECT_TRUE(Program().ProgramStarted);
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  // Gives write access back, without which the contents of the temporary folder could not be
  // removed by an ordinary user.
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(folder / "Setups"));
}

}  // namespace
}  // namespace ignova
