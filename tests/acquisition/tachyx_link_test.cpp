/*
 * Checks how the link detects, programs, queries and switches off the crank angle module, using a
 * simulated module. Each test sets the module's replies, the sensor table or the hooks, calls the
 * link or a menu entry, and compares the recorded commands, the messages and the program state.
 * Nothing is programmed or queried until detection has set TachyxActive, so tests of those paths
 * start with Detect(). The rescan and close tests use the frmAcquilon() instance instead of the
 * fixture's own link, because RescanClockModule and CloseAcquisition act on that one.
 */
#include "acquisition/acquilon_link.h"

#include "acquisition/acquisition_entries.h"
#include "acquisition/sensors_ini.h"
#include "acquisition/tachyx_protocol.h"
#include "acquisition_fixture.h"
#include "shell/profile.h"

#include <gtest/gtest.h>

#include <map>

namespace ignova::test {
namespace {

using Commands = std::vector<std::string>;

// Gives each test a loaded sensor table and an initialised link, but no detected module. The hooks
// capture this, so they are valid only as long as the fixture object lives.
class TachyxLinkTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    AcqHooks().AQEnabled = [] { return true; };
    AcqHooks().TXDebug = [this] { return txDebug; };
    AcqHooks().ShowMenuEntry = [this](const std::string& name, bool visible) { menus[name] = visible; };
    AcqHooks().SetStatusPanelWidth = [this](int panel, int twips) { panelWidths[panel] = twips; };
    LoadSensors();
    // A fatal failure here makes GoogleTest skip the test body, so tests can rely on an active
    // link.
    ASSERT_EQ(link.frmAcquilon_Init(), LinkStartOutcome::Active);
    // Drops the calls made by the initialisation, so that a test sees only the traffic it causes
    // itself.
    standIn().ClearCalls();
  }

  // Runs a real detection and then clears the identification and default commands it sent, so
  // later expectations start from zero. The ASSERT leaves only this helper, not the calling test.
  void Detect() {
    link.AQReadActTachyx();
    ASSERT_TRUE(Program().TachyxActive);
    standIn().ClearCalls();
    messages.clear();
  }

  acquilon::SimulatedTachyx& module() { return standIn().module; }

  // Read by the TXDebug hook at each call, so a test can turn the debug switch on halfway through.
  bool txDebug = false;
  // Last visibility set for each menu entry. A name that was never set reads as false, the same as
  // a hidden one.
  std::map<std::string, bool> menus;
  // Last width set for each status panel, in twips; a panel that was never set reads as 0.
  std::map<int, int> panelWidths;
  FrmAcquilon link;
};

// A readable identification reply must set the active flag, store the four words, program the
// defaults and switch the menus, in one call.
TEST_F(TachyxLinkTest, DetectionReadsTheWordsAndProgramsTheDefaults) {
  module().words = {1, 2, 3, 4};
  link.AQReadActTachyx();
  EXPECT_TRUE(Program().TachyxActive);
  EXPECT_EQ(SensorTable().TachyxWords, (std::array<int32_t, 4>{1, 2, 3, 4}));
  // The identification query goes first and the default sequence follows directly.
  // ModuleCommands() gives the texts without the carriage return that the raw calls below must
  // still end with.
  Commands expected = {"??SMSETB"};
  const Commands defaults = TachyxDefaultCommands();
  expected.insert(expected.end(), defaults.begin(), defaults.end());
  EXPECT_EQ(standIn().ModuleCommands(), expected);
  for (const auto& call : standIn().calls) {
    EXPECT_EQ(call.number, 100);
    EXPECT_EQ(call.text.back(), '\r');
  }
  EXPECT_TRUE(module().Running());
  EXPECT_EQ(module().Setting("CDM"), "0708");
  EXPECT_TRUE(menus["m_TXParameter"]);
  EXPECT_TRUE(menus["m_TXOptions"]);
  EXPECT_FALSE(menus["m_TXRead"]);
  // Twice the 1630 that the panel gets when no module is found.
  EXPECT_EQ(panelWidths[1], 3260);
  EXPECT_TRUE(messages.empty());  // the detection logs nothing without the debug switch
}

// A reply that is not exact must clear the active flag and must not be followed by the default
// commands.
TEST_F(TachyxLinkTest, WrongIdentificationRepliesLeaveTheModuleAbsent) {
  // In turn: the carriage return is missing, one digit is missing, no answer at all, and an error
  // reply.
  const std::vector<std::string> replies = {"!SM0001000200030004", "!SM000100020003000\r", "", "!SMERR\r"};
  for (const std::string& reply : replies) {
    // Set before every round, since otherwise a detection that never touched the flag would pass
    // as well.
    Program().TachyxActive = true;  // a previous detection found it
    module().forcedIdentificationReply = reply;
    standIn().ClearCalls();
    link.AQReadActTachyx();
    EXPECT_FALSE(Program().TachyxActive) << reply;
    EXPECT_EQ(standIn().ModuleCommands(), Commands{"??SMSETB"}) << reply;
  }
  EXPECT_FALSE(menus["m_TXParameter"]);
  EXPECT_TRUE(menus["m_TXRead"]);
  EXPECT_EQ(panelWidths[1], 1630);
  // The forced reply has to go first, so that the absent module itself decides what comes back.
  module().forcedIdentificationReply.reset();
  module().present = false;
  link.AQReadActTachyx();
  EXPECT_FALSE(Program().TachyxActive);
}

// The log and the user are separate channels here: a garbled reply leaves a line in the log, yet
// neither a message nor a dialog.
TEST_F(TachyxLinkTest, AMalformedIdentificationReplyIsLoggedButNotShown) {
  module().forcedIdentificationReply = "!SM000100020003000\r";
  link.AQReadActTachyx();
  EXPECT_FALSE(Program().TachyxActive);
  EXPECT_NE(Log().find("the module's identification reply \"!SM000100020003000<CR>\" is not readable"),
            std::string::npos)
      << Log();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(user->messages.empty());

  // No answer at all is a bed without a module: nothing to report.
  const std::string before = Log();
  module().forcedIdentificationReply.reset();
  module().present = false;
  link.AQReadActTachyx();
  EXPECT_EQ(Log(), before);
}

// Covers the two conditions one at a time: first the link is up without a detected module, then
// the flag is set but the link is unloaded. AQSetTachyxActSensor returns true in both, because
// having nothing to program is not a failure that should stop a run.
TEST_F(TachyxLinkTest, NothingIsSentWhileTheLinkOrTheModuleIsDown) {
  link.AQSetTachyxDefault();
  link.AQSetTachyxOff();
  EXPECT_TRUE(link.AQSetTachyxActSensor());
  EXPECT_TRUE(standIn().calls.empty());
  link.Unload();
  Program().TachyxActive = true;
  link.AQReadActTachyx();
  EXPECT_EQ(link.AQReadStatusTachyx(), "");
  link.AQSetTachyxOff();
  EXPECT_TRUE(link.AQSetTachyxActSensor());
  // Counts module commands only, so other calls made by Unload do not matter here.
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 0);
}

TEST_F(TachyxLinkTest, StatusTexts) {
  Detect();
  struct Case {
    std::optional<std::string> reply;  // nothing: the module's own answer
    // The number is the character position in the whole reply, counted from 1 at the exclamation
    // mark. Condition 6 is therefore the third status character, the same one that is set in
    // "!SM10100000".
    int condition;                     // set on the module, 0 none
    const char* result;
  } cases[] = {
      {std::nullopt, 0, ""},
      {std::nullopt, 6, "autorestart because of spike"},
      {"!SM0\r", 0, "operation stopped"},
      {"!SM10100000\r", 0, "autorestart because of spike"},
      {"!SM10000001\r", 0, "Clock_Out overflow"},
      {"!SM11111111\r", 0, "autorestart because of signal lost"},
  };
  // Each round clears the conditions and assigns the forced reply, also when it is empty of a
  // value, so nothing carries over from the row before.
  for (const Case& c : cases) {
    module().ClearConditions();
    if (c.condition != 0) module().SetCondition(c.condition, true);
    module().forcedStatusReply = c.reply;
    EXPECT_EQ(link.AQReadStatusTachyx(), c.result) << c.reply.value_or("module");
  }
  EXPECT_TRUE(messages.empty());
}

// The return value names only the first condition in reply order, while the debug switch lists the
// raw reply and then all seven. These messages carry show = false, so they are logged without
// being brought up.
TEST_F(TachyxLinkTest, StatusWithTheDebugSwitchListsEveryCondition) {
  Detect();
  txDebug = true;
  module().forcedStatusReply = "!SM11111111\r";
  EXPECT_EQ(link.AQReadStatusTachyx(), "autorestart because of signal lost");
  const std::vector<std::string> expected = {
      "Crank Angle CPU Status: !SM11111111",
      "Crank Angle CPU Status: autorestart because of signal lost",
      "Crank Angle CPU Status: autorestart because of spike",
      "Crank Angle CPU Status: overflow in hole detection",
      "Crank Angle CPU Status: incorrect hole size detected",
      "Crank Angle CPU Status: SR_IN overflow",
      "Crank Angle CPU Status: CNT_Out > 2 * tdf",
      "Crank Angle CPU Status: Clock_Out overflow",
  };
  EXPECT_EQ(MessageTexts(), expected);
  for (const auto& m : messages) EXPECT_FALSE(m.show);
  messages.clear();
  module().forcedStatusReply = "!SM0\r";
  link.AQReadStatusTachyx();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Crank Angle CPU Status: !SM0",
                                                      "Crank Angle CPU Status: operation stopped"}));
}

// An empty status text means that the module runs without a problem, so a failed query must return
// a text of its own. The same failure is reported once; a different failure or one after a good
// reply is reported again.
TEST_F(TachyxLinkTest, MissingOrMalformedStatusIsReportedNotReadAsNoProblem) {
  Detect();
  module().forcedStatusReply = "";
  EXPECT_EQ(link.AQReadStatusTachyx(), "no valid status reply");
  EXPECT_EQ(link.AQReadStatusTachyx(), "no valid status reply");  // reported once, not on every query
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Crank Angle CPU Status: the module did not answer the status query");
  EXPECT_TRUE(messages[0].show);

  // A new kind of failure counts as news even without a good reply in between, so the message
  // count goes from 1 to 2.
  module().forcedStatusReply = "SM1\r";
  EXPECT_EQ(link.AQReadStatusTachyx(), "no valid status reply");
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[1].text, "Crank Angle CPU Status: the module's status reply \"SM1<CR>\" is not readable");

  // Here the call itself fails. The status query turns this into a message and does not ask the
  // user, as the empty user->messages below confirms.
  standIn().FailNext("ModuleCommand", 1, "module port closed");
  EXPECT_EQ(link.AQReadStatusTachyx(), "no valid status reply");
  ASSERT_EQ(messages.size(), 3U);
  EXPECT_EQ(messages[2].text, "Crank Angle CPU Status: the status query failed: module port closed");

  // The good reply makes the link forget the last failure, which is why the same missing answer is
  // reported a second time afterwards.
  module().forcedStatusReply.reset();
  EXPECT_EQ(link.AQReadStatusTachyx(), "");
  module().forcedStatusReply = "";
  link.AQReadStatusTachyx();
  EXPECT_EQ(messages.size(), 4U);  // a new failure after a good reply is reported again
  EXPECT_TRUE(user->messages.empty());
  EXPECT_NE(Log().find("the module did not answer the status query"), std::string::npos);
}

// An error reply has the right prefix and carriage return, so only the check of the status
// characters keeps it from being taken for a status.
TEST_F(TachyxLinkTest, ARefusedStatusQueryIsReportedNotReadAsNoProblem) {
  Detect();
  module().forcedStatusReply = "!SMERR\r";
  EXPECT_EQ(link.AQReadStatusTachyx(), "no valid status reply");
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Crank Angle CPU Status: the module's status reply \"!SMERR<CR>\" is not readable");
  EXPECT_TRUE(messages[0].show);
}

// Programming the sensor at the start of a run also forgets the last reported failure. Without
// that, a module that stays silent would be mentioned in the first run only.
TEST_F(TachyxLinkTest, AStatusFailureThatLastsIsReportedAgainInTheNextRun) {
  Detect();
  module().forcedStatusReply = "";
  ASSERT_TRUE(link.AQSetTachyxActSensor());  // run start
  link.AQReadStatusTachyx();
  link.AQReadStatusTachyx();
  EXPECT_EQ(messages.size(), 1U);
  ASSERT_TRUE(link.AQSetTachyxActSensor());  // the next run
  link.AQReadStatusTachyx();
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[1].text, "Crank Angle CPU Status: the module did not answer the status query");
}

TEST_F(TachyxLinkTest, ActiveSensorProgrammingReachesTheModule) {
  Detect();
  // Written with a small s on purpose of the lookup: the table entry is "60-2 Sensor", so names
  // must match without regard to case.
  SensorTable().ActiveSensorName = "60-2 sensor";
  SensorTable().Sensors[2].CdmCount = 3600;
  EXPECT_TRUE(link.AQSetTachyxActSensor());
  // 58 teeth and 2 gaps make 60 counts; 3600 / 60 = 60, halved to 30, is 1E in TDF. 3600 itself is
  // 0E10 in CDM.
  EXPECT_EQ(standIn().ModuleCommands(), (Commands{"##SMMOD00011", "##SMMUX0088C", "##SMTDF1E01", "##SMCDM0E10",
                                                  "##SMSEN3A0200000000", "##SMABV0764", "##SMSTA"}));
  EXPECT_EQ(module().Setting("MOD"), "00011");
  EXPECT_EQ(module().Setting("TDF"), "1E01");
  EXPECT_TRUE(module().Running());
  EXPECT_EQ(SensorTable().Sensors[2].CA_Teeth1, 58);
}

// The engine type and the pulses per cycle must come from the hooks: 3600 / 4 = 900 is 0384. With
// a four-stroke engine the value would be halved again to 01C2.
TEST_F(TachyxLinkTest, ProgrammingUsesTheParameterSet) {
  Detect();
  AcqHooks().CdmPerCycle = [] { return 3600; };
  AcqHooks().EngineType = [] { return 1; };
  SensorTable().ActiveSensorName = "CDM Sensor";
  SensorTable().Sensors[0].CDM_Multiplier = 4;
  EXPECT_TRUE(link.AQSetTachyxActSensor());
  EXPECT_EQ(module().Setting("CDM"), "0384");
  EXPECT_EQ(module().Setting("TDF"), "0401");
}

// The whole program is checked before the first command goes out, so a refusal leaves the module
// with its previous settings instead of half of the new ones.
TEST_F(TachyxLinkTest, ASensorThatCannotBeProgrammedSendsNothing) {
  Detect();
  SensorDef empty;
  empty.Name = "Blank wheel";
  empty.Mode = kSensorMissingTeeth;
  ASSERT_TRUE(AddSensor(empty));
  SensorTable().ActiveSensorName = "Blank wheel";
  EXPECT_FALSE(link.AQSetTachyxActSensor());
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 0);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text,
            "Crank Angle CPU: the sensor \"Blank wheel\" cannot be programmed: its flywheel tooth and gap counts add up "
            "to 0. Nothing was sent to the module.");
  EXPECT_TRUE(messages[0].show);

  messages.clear();
  // The added sensor is at index 4, behind the four fixed ones. 4 + 2 = 6 counts give 3600 / 6 =
  // 600, halved to 300, which is above 255.
  SensorTable().Sensors[4].CA_Teeth1 = 4;
  SensorTable().Sensors[4].CA_Hole1 = 2;
  SensorTable().Sensors[4].CdmCount = 3600;  // multiplier 300: does not fit two digits
  EXPECT_FALSE(link.AQSetTachyxActSensor());
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 0);
  EXPECT_NE(messages.at(0).text.find("pulse multiplier 300"), std::string::npos);
  EXPECT_NE(Log().find("Blank wheel"), std::string::npos);
}

TEST_F(TachyxLinkTest, DebugSwitchLogsEveryCommandAndReply) {
  Detect();
  txDebug = true;
  link.AQSetTachyxOff();
  std::vector<std::string> expected = {"Crank Angle CPU: start deactivate programming ..."};
  // Every command is followed by its reply, logged without the carriage return, between one start
  // and one finish line.
  for (const std::string& c : TachyxOffCommands()) {
    expected.push_back(c);
    expected.push_back("!SMOK");
  }
  expected.push_back("Crank Angle CPU: finished deactivate programming ...");
  EXPECT_EQ(MessageTexts(), expected);
  EXPECT_FALSE(module().Running());

  messages.clear();
  SensorTable().ActiveSensorName = "TRG Sensor";
  link.AQSetTachyxActSensor();
  EXPECT_EQ(messages.front().text, "Crank Angle CPU: start programming ...");
  EXPECT_EQ(messages.back().text, "Crank Angle CPU: finished programming ...");
  // The start and finish lines plus seven commands with one reply each.
  EXPECT_EQ(messages.size(), 2U + 14U);
}

// A failed command opens a dialog, unlike a failed status query. Abort ends the sequence after
// that one call and returns false; Retry sends the same command again and carries on.
TEST_F(TachyxLinkTest, AFailingCommandAsksAndEndsTheSequenceOnAbort) {
  Detect();
  standIn().FailNext("ModuleCommand", 1, "module timeout");
  user->answers = {MsgAbort};
  SensorTable().ActiveSensorName = "CDM Sensor";
  EXPECT_FALSE(link.AQSetTachyxActSensor());
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("frmAcquilon AQSetTachyxActSensor"), std::string::npos);
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 1);

  standIn().ClearCalls();
  standIn().FailNext("ModuleCommand", 1, "module timeout once more");
  user->answers = {MsgRetry};
  EXPECT_TRUE(link.AQSetTachyxActSensor());
  // One failed call plus the full sequence of seven.
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 8);  // the failed command sent again
}

// Starts without a module, as the rescan entry works only then. The module appears later, and the
// sensor is chosen from the SensorType of the parameter set.
TEST_F(TachyxLinkTest, RescanFindsTheModuleAndPicksTheSensorOfTheParameterSet) {
  module().present = false;
  frmAcquilon().frmAcquilon_Init();
  frmAcquilon().AQReadActTachyx();
  ASSERT_FALSE(Program().TachyxActive);
  std::string panel;
  // The hook refers to a local variable, so it must not be called after this test body has ended.
  AcqHooks().SetSensorPanel = [&](const std::string& text, const std::string&) { panel = text; };
  AcqHooks().SensorType = [] { return 1; };

  module().present = true;
  RescanClockModule();
  EXPECT_TRUE(Program().TachyxActive);
  EXPECT_EQ(SensorTable().ActiveSensorName, "60-2 Sensor");
  EXPECT_EQ(panel, "60-2 Sensor");
  // The busy state must be released again once the rescan is over.
  EXPECT_FALSE(user->busy_);

  // While present or during a run the entry does nothing.
  standIn().ClearCalls();
  RescanClockModule();
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 0);
  // This instance is not the fixture's, so the test has to unload it itself.
  frmAcquilon().Unload();
}

// Panel 3 opens the options and panel 4 the settings; panel 2 opens neither. Both need a detected
// module and an enabled start, and a disabled start blocks the direct calls too.
TEST_F(TachyxLinkTest, DialogsOpenOnlyWithTheModuleAndNoRun) {
  int options = 0;
  int settings = 0;
  bool startEnabled = true;
  AcqHooks().ShowTXOptions = [&] { ++options; };
  AcqHooks().ShowTXSettings = [&] { ++settings; };
  AcqHooks().StartEnabled = [&] { return startEnabled; };
  OnStatusPanelClick(3);
  EXPECT_EQ(options, 0);
  Program().TachyxActive = true;
  OnStatusPanelClick(3);
  OnStatusPanelClick(4);
  OnStatusPanelClick(2);
  EXPECT_EQ(options, 1);
  EXPECT_EQ(settings, 1);
  startEnabled = false;
  OpenTXOptions();
  OpenTXSettings();
  EXPECT_EQ(options, 1);
  EXPECT_EQ(settings, 1);
}

// The order matters: the off commands need a working link, so Release must be the last call. The
// changed filter has to reach the sensor file.
TEST_F(TachyxLinkTest, CloseSwitchesTheModuleOffReleasesAndSaves) {
  frmAcquilon().frmAcquilon_Init();
  frmAcquilon().AQReadActTachyx();
  ASSERT_TRUE(Program().TachyxActive);
  SensorTable().Sensors[2].Filter = 6;
  standIn().ClearCalls();
  CloseAcquisition();
  const Commands off = TachyxOffCommands();
  EXPECT_EQ(standIn().ModuleCommands(), off);
  EXPECT_FALSE(frmAcquilon().AQLinkActive());
  EXPECT_EQ(standIn().calls.back().name, "Release");
  EXPECT_EQ(ProfileRead(Program().SensorsIni, "60-2 Sensor", "Filter"), "6");
}

// Saving depends on a detected module. SetUp has loaded the sensors, yet no file may exist
// afterwards.
TEST_F(TachyxLinkTest, CloseWithoutAModuleLeavesTheSensorFileAlone) {
  frmAcquilon().frmAcquilon_Init();
  ASSERT_FALSE(Program().TachyxActive);
  standIn().ClearCalls();
  CloseAcquisition();
  EXPECT_EQ(standIn().CountCalls("ModuleCommand"), 0);
  EXPECT_FALSE(frmAcquilon().AQLinkActive());
  EXPECT_FALSE(std::filesystem::exists(Program().SensorsIni));
}

}  // namespace
}  // namespace ignova::test
