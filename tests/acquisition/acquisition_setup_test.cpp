/*
 * Checks how the acquisition set-up moves between the motor data, the rack control and the
 * acquisition software, and how card type and module port reach them. A set-up travels through a
 * file in the program folder, and its bytes are kept as a byte array in MotorData(). Link() turns
 * a test to the software path; without it the rack gets the set-up. Results are read from recorded
 * calls, "Setup6.ini", the settings and the messages, so the tables that share this state remove
 * the file or clear the calls between cases.
 */
#include "acquisition/acquisition_setup.h"

#include "hardware_fixture.h"
#include "params/parameter_records.h"
#include "shell/progress.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ignova::test {
namespace {

// Texts and values grow together, so one index in both belongs to the same ShowStatus call. Hides
// are only counted, which lets a test prove that the display was closed exactly once.
class RecordingProgress : public ProgressView {
 public:
  void ShowStatus(const std::string& text, double value, QObject*) override {
    texts.push_back(text);
    values.push_back(value);
  }
  void HideStatus(QObject*) override { ++hidden; }
  std::vector<std::string> texts;
  std::vector<double> values;
  int hidden = 0;
};

// The "Setup6.ini" of a KORVIN installation: board 0 switched off, board 1 without its key.
constexpr const char* kKorvinSetup6 =
    "[Hardware]\r\nDaqType=8\r\nUseSLM=0\r\nUseAMPQ=0\r\nUseAMPN=0\r\n"
    "[Strmx3]\r\nUseOnBoardRS485=1\r\nCard0Used=0\r\n"
    "[ModulesGeneral]\r\nComPort=0\r\n";

// The test keeps a shared pointer to the view it installs, so the records can be read while the
// code under test reports to the same object. TearDown takes the view out before the base fixture
// goes, the reverse of the order in SetUp.
class AcquisitionSetupTest : public HardwareTest {
 protected:
  void SetUp() override {
    HardwareTest::SetUp();
    progress = std::make_shared<RecordingProgress>();
    InstallProgressView(progress);
  }
  void TearDown() override {
    InstallProgressView(nullptr);
    HardwareTest::TearDown();
  }

  // Gives an empty vector both when the variant holds no byte array and when the array has no
  // elements, so one check for emptiness rules out both.
  std::vector<uint8_t> Blob() const {
    const auto* b = MotorData().AQSetupBlob.ArrayIf<uint8_t>();
    return b ? b->values() : std::vector<uint8_t>{};
  }
  // Stores one byte per character and no terminator: "kept" becomes the four bytes k, e, p, t.
  void SetBlob(const std::string& bytes) {
    MotorData().AQSetupBlob =
        Variant::Array(BoundedArray<uint8_t>::FromValues(std::vector<uint8_t>(bytes.begin(), bytes.end())));
  }

  std::shared_ptr<RecordingProgress> progress;
};

TEST_F(AcquisitionSetupTest, TheRackSetUpTravelsWholeThroughRepeatedSavesAndLoads) {
  InitSetupScreen();
  Settings().ComPort = "COM1";
  Program().ComSettings = ComSettingsText(Settings());
  SetAcquisitionComPort();
  Rack().FillRack();
  ReadAcquisitionSetup();
  const std::vector<uint8_t> first = Blob();
  const std::string file = folder.ReadFile("$IGNCurrent.TCs");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.size(), file.size());
  // Every round is compared with the first read, not with the round before, so a small change per
  // pass cannot add up unnoticed.
  for (int round = 0; round < 3; ++round) {
    bool useSoftware = false;
    StoreAcquisitionSetup(true, useSoftware);
    ReadAcquisitionSetup();
    EXPECT_EQ(Blob(), first) << "round " << round;
  }
  EXPECT_EQ(Rack().channels.size(), 8U);
}

// With the link on, the software saves to "$IGNCurrent.AQs", not to the rack's "$IGNCurrent.TCs".
// The scale is changed to 42 only after the read, so finding 1 again proves that the stored bytes
// were really loaded.
TEST_F(AcquisitionSetupTest, TheSoftwareSetUpTravelsWholeAndGoesBackIntoTheSoftware) {
  Link();
  ReadAcquisitionSetup();
  const std::vector<uint8_t> first = Blob();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(standIn().calls.back().name, "SaveSetup");
  EXPECT_EQ(standIn().calls.back().text, (folder / "$IGNCurrent.AQs").string());

  standIn().setups[0].scale = 42;  // changed in the software since: the stored set-up brings it back
  standIn().ClearCalls();
  // The flag goes in as a wish and comes back as what was done: it stays true here because the
  // link is on, while the next test sees it come back false.
  bool useSoftware = true;
  StoreAcquisitionSetup(false, useSoftware);
  EXPECT_TRUE(useSoftware);
  EXPECT_EQ(standIn().setups[0].scale, 1);
  const auto names = standIn().CallNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "LoadSetup"), names.end());
  ReadAcquisitionSetup();
  EXPECT_EQ(Blob(), first);
}

TEST_F(AcquisitionSetupTest, LoadingIntoTheRackShowsItsProgress) {
  InitSetupScreen();
  ReadAcquisitionSetup();
  bool useSoftware = true;  // the link is off: the rack gets it
  StoreAcquisitionSetup(false, useSoftware);
  EXPECT_FALSE(useSoftware);
  EXPECT_EQ(progress->values, (std::vector<double>{33.0, 66.0, 99.0}));
  EXPECT_EQ(progress->texts[0], "load and set TolvModules");
  EXPECT_EQ(progress->hidden, 1);

  // Only the values are cleared; texts and hidden keep what the first load recorded.
  progress->values.clear();
  RackLog().ClearCalls();
  // The useSoftware flag is still false from the call above. Progress p of the apply is shown as
  // 30 + 70 * p, so 0 gives the second 30, 0.25 gives 47.5, 0.5 gives 65 and 0.75 gives 82.5.
  StoreAcquisitionSetup(true, useSoftware);
  // 10, 20, 30, then the apply's progress read back (0, 0.25, 0.5, 0.75) until it reaches 1.
  EXPECT_EQ(progress->values, (std::vector<double>{10, 20, 30, 30, 47.5, 65, 82.5}));
  EXPECT_EQ(RackLog().Ids(), (std::vector<int32_t>{40, 18, 23, 40, 36, 36, 36, 36, 36}));  // the fifth read gives 1
}

// A rack control that reports a save it never wrote.
class SilentRack : public rack::StandInSetupScreen {
 public:
  SilentRack() : StandInSetupScreen(rack::RackStandIn()) {}
  // Returns normally without touching the file, so the caller can notice the failure only by
  // looking at the file itself.
  void SaveSetup() override {}
};

TEST_F(AcquisitionSetupTest, AnEmptyOrMissingSetUpFileIsRefusedAndTheBytesStay) {
  rack::SetSetupScreenFactory([] { return std::make_unique<SilentRack>(); });
  // The screen already built has to go, or the new factory would not be asked for a SilentRack.
  ReleaseTolvSetupScreen();
  SetBlob("kept");
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "empty file" : "no file");
    // The first pass leaves an empty file behind; without this removal the second pass would test
    // the empty file again instead of the missing one.
    std::filesystem::remove(folder / "$IGNCurrent.TCs");
    if (present) folder.WriteFile("$IGNCurrent.TCs", "");
    try {
      ReadAcquisitionSetup();
      // ADD_FAILURE records the failure without leaving the block, so a missing exception is
      // reported and the check of the blob below still runs.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find((folder / "$IGNCurrent.TCs").string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(Blob(), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  }
  // Back to the default control, so the failure provoked below comes from the save call and not
  // from a silent save.
  rack::SetSetupScreenFactory({});
  ReleaseTolvSetupScreen();

  // The control itself fails to save.
  RackLog().FailNext(17);
  EXPECT_THROW(ReadAcquisitionSetup(), Error);
  EXPECT_EQ(Blob(), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
}

// An array without elements and a variant without an array are both passed over: the rack's file
// must keep the content that InitSetupScreen gave it.
TEST_F(AcquisitionSetupTest, AnEmptyBlobIsNoSetUp) {
  InitSetupScreen();
  const std::string before = folder.ReadFile("$IGNCurrent.TCs");
  MotorData().AQSetupBlob = Variant::Array(BoundedArray<uint8_t>{});
  bool useSoftware = false;
  StoreAcquisitionSetup(false, useSoftware);
  EXPECT_EQ(folder.ReadFile("$IGNCurrent.TCs"), before);
  MotorData().AQSetupBlob = Variant();
  StoreAcquisitionSetup(false, useSoftware);
  EXPECT_EQ(folder.ReadFile("$IGNCurrent.TCs"), before);
}

TEST_F(AcquisitionSetupTest, ChangeADTypeTable) {
  struct Case {
    const char* stored;  // DaqType in "Setup6.ini", nullptr: missing
    int16_t type;
    bool force;
    bool switched;
  };
  // Without force a switch happens only when the stored type differs from the wanted one. A
  // missing or unreadable entry counts as 0, so "junk" to 0 is no change but "junk" to 1 is.
  const Case cases[] = {
      {"3", 3, false, false}, {"3", 3, true, true}, {"0", 3, false, true},
      {nullptr, 0, false, false}, {"junk", 0, false, false}, {"junk", 1, false, true},
  };
  Link();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "none") + " -> " + std::to_string(c.type));
    // A fresh file per case is what makes "<missing>" below prove that nothing was written in that
    // case.
    std::filesystem::remove(Program().Setup6Ini);
    if (c.stored) WriteIni(Program().Setup6Ini, "Hardware", "DaqType", c.stored);
    standIn().daqType = c.stored ? std::atoi(c.stored) : 0;
    standIn().ClearCalls();
    AQChangeADType(c.type, 16, c.force);
    if (!c.switched) {
      EXPECT_TRUE(standIn().calls.empty());
      EXPECT_EQ(Setup6("Hardware", "NoAD_MaxChannels"), "<missing>");
      continue;
    }
    EXPECT_EQ(standIn().CallNames(), (std::vector<std::string>{"Stop", "put DaqType", "Setup"}));
    EXPECT_EQ(Setup6("Hardware", "NoAD_MaxChannels"), "16");
    EXPECT_EQ(Setup6("Hardware", "DaqType"), std::to_string(c.type));
  }
}

TEST_F(AcquisitionSetupTest, AReportedCardChangeTakesTheModulePortAway) {
  Link();
  Settings().ComPort = "COM2";
  standIn().daqType = 0;
  AQChangeADType(3, 16, true);  // the stand-in reports "CHANGEDAQ"
  EXPECT_EQ(Settings().ComPort, "None");
  EXPECT_EQ(Program().ComSettings, "None:9600,8,0,1");

  Settings().ComPort = "COM2";
  AQChangeADType(3, 16, true);  // the same card again: no change reported, the port stays
  EXPECT_EQ(Settings().ComPort, "COM2");

  // A failing switch inside the software is not reported.
  standIn().FailNext("put DaqType");
  EXPECT_NO_THROW(AQChangeADType(1, 16, true));
  EXPECT_EQ(Setup6("Hardware", "DaqType"), "1");
}

TEST_F(AcquisitionSetupTest, ChangeCOMTable) {
  struct Case {
    const char* type;
    const char* rs485;  // nullptr: missing (counts as 1)
    const char* port;
    const char* families;
    const char* comPortAfter;
  };
  // The families are on when a port other than 0 is given, or for KORVIN when the on-board RS485
  // is in use. The NI row has RS485 at 1 and still gets "0", so that entry does not help other
  // types. Where the families end up off, the COM port falls back to "None".
  const Case cases[] = {
      {"DEMO", "1", "3", "1", "COM3"},    {"KORVIN", "1", "0", "1", "COM3"}, {"KORVIN", nullptr, "0", "1", "COM3"},
      {"KORVIN", "0", "0", "0", "None"}, {"NI", "1", "0", "0", "None"},      {"SPECTRUM", "1", "4", "1", "COM3"},
  };
  Link();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " port " + c.port);
    std::filesystem::remove(Program().Setup6Ini);
    if (c.rs485) WriteIni(Program().Setup6Ini, "Strmx3", "UseOnBoardRS485", c.rs485);
    Settings().ADType = c.type;
    Settings().ComPort = "COM3";
    standIn().ClearCalls();
    AQChangeCOM(c.port);
    EXPECT_EQ(Setup6("ModulesGeneral", "ComPort"), c.port);
    EXPECT_EQ(standIn().CallNames(), (std::vector<std::string>{"Stop", "put ModuleComPort", "Setup"}));
    // Index 1 is the "put ModuleComPort" call, between "Stop" and "Setup", as the line above has
    // just checked.
    EXPECT_EQ(standIn().calls[1].number, std::atoi(c.port));
    for (const char* family : {"UseSLM", "UseAMPQ", "UseAMPN"}) EXPECT_EQ(Setup6("Hardware", family), c.families);
    EXPECT_EQ(Settings().ComPort, c.comPortAfter);
  }
}

TEST_F(AcquisitionSetupTest, SetAcquisitionComPortTable) {
  struct Case {
    const char* comPort;
    const char* parity;
    const char* passed;
  };
  // Link off: the rack gets the settings as they are.
  const Case off[] = {{"COM2", "1", "COM2:19200,8,1,1"}, {"None", "0", "None:19200,8,0,1"}};
  for (const Case& c : off) {
    Settings().ComPort = c.comPort;
    Settings().BaudRate = "19200";
    Settings().Parity = c.parity;
    Program().ComSettings = ComSettingsText(Settings());
    SetAcquisitionComPort();
    EXPECT_EQ(Rack().portSettings, c.passed);
  }
  // Link on: the rack gets no port, the software the port's last digit.
  Link();
  // Not every digit is handed on: COM2 gives "2" and COM4 gives "4", but COM7 gives "0", the same
  // as no port.
  const Case on[] = {{"COM2", "2", "2"}, {"COM4", "0", "4"}, {"COM7", "0", "0"}, {"None", "0", "0"}};
  Settings().ADType = "NI";
  for (const Case& c : on) {
    SCOPED_TRACE(c.comPort);
    Settings().ComPort = c.comPort;
    Settings().Parity = c.parity;
    // Program().ComSettings is not refreshed in this loop, yet the parity of each case is
    // expected, so the text must come from Settings(). The baud rate 19200 is left from the loop
    // above.
    SetAcquisitionComPort();
    EXPECT_EQ(Rack().portSettings, std::string("NONE:19200,8,") + c.parity + ",1");
    EXPECT_EQ(Setup6("ModulesGeneral", "ComPort"), c.passed);
  }
}

TEST_F(AcquisitionSetupTest, DaqTypeCheckTable) {
  struct Case {
    const char* type;
    const char* daqType;
    int16_t boards;
    bool ok;
  };
  // For KORVIN the board count matters: type 8 is refused with two boards and accepted with one,
  // while type 3 passes with two. An unreadable type is not refused.
  const Case cases[] = {
      {"SPECTRUM", "3", 1, false}, {"SPECTRUM", "1", 1, true}, {"NI", "1", 1, false},  {"NI", "7", 1, true},
      {"NIMX", "7", 1, false},     {"DEMO", "3", 1, true},     {"KORVIN", "8", 2, false}, {"KORVIN", "8", 1, true},
      {"KORVIN", "3", 2, true},    {"SPECTRUM", "junk", 1, true},
  };
  // Written once before the loop; each case replaces only DaqType, so the board entries stay the
  // same for all rows.
  folder.WriteFile("Setup6.ini", kKorvinSetup6);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.daqType + " boards " + std::to_string(c.boards));
    Settings().ADType = c.type;
    Hardware().BoardCount = c.boards;
    WriteIni(Program().Setup6Ini, "Hardware", "DaqType", c.daqType);
    EXPECT_EQ(AQDaqTypeCheckOk(false), c.ok);
  }
  // With false passed, even the refused rows must not have shown a message.
  EXPECT_TRUE(messages.empty());
}

TEST_F(AcquisitionSetupTest, AFailedWriteOfSetup6IsToldOnceWithItsPath) {
  Link();
  // A folder where "Setup6.ini" should be: no write can succeed, whoever runs the test.
  std::filesystem::create_directories(Program().Setup6Ini);
  standIn().daqType = 3;  // no change reported by the software
  AQChangeADType(3, 16, true);
  // The switch has more than one entry to write to this file, but the user must get a single
  // message, not one per entry.
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Unable to write to " + Program().Setup6Ini.string() + ": Is a directory");
  EXPECT_TRUE(messages[0].show);
}

TEST_F(AcquisitionSetupTest, InitSetupScreenAndConfigureHardware) {
  InitSetupScreen();
  EXPECT_EQ(RackLog().Ids(), (std::vector<int32_t>{19, 26, 20, 22, 21, 16, 30, 31, 29, 35}));
  EXPECT_EQ(Rack().setupFile, (folder / "$IGNCurrent.TCs").string());
  EXPECT_FALSE(folder.ReadFile("$IGNCurrent.TCs").empty());  // the rack's file is never empty

  struct Case {
    const char* type;
    bool present;
    int32_t sampling;
    int32_t card;
  };
  // The card counts only while hardware is present: SPECTRUM gives 5120 and 6 with it, but 100 and
  // 0 without, the same as DEMO.
  const Case cases[] = {{"SPECTRUM", true, 5120, 6}, {"NI", true, 1000, 2}, {"DEMO", true, 100, 0},
                        {"KORVIN", true, 100, 0},    {"SPECTRUM", false, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Settings().ADType = c.type;
    Hardware().HardwarePresent = c.present;
    Hardware().HardwareChannels = 12;
    ConfigureHardware(false);
    EXPECT_EQ(Rack().channelCount, 12);
    EXPECT_EQ(Rack().samplingParameter, c.sampling);
    EXPECT_EQ(Rack().cardCode, c.card);
  }

  // Link on: the rack gets no card; the software gets the card when hardware is present.
  Link();
  Settings().ADType = "SPECTRUM";
  Hardware().HardwarePresent = true;
  ConfigureHardware(true);
  EXPECT_EQ(Rack().samplingParameter, 100);
  EXPECT_EQ(Rack().cardCode, 0);
  // The software gets what the rack was refused: the card type, and the 12 channels left in
  // Hardware() by the loop above.
  EXPECT_EQ(Setup6("Hardware", "DaqType"), "3");
  EXPECT_EQ(Setup6("Hardware", "NoAD_MaxChannels"), "12");
  RackLog().ClearCalls();
  InitSetupScreen();
  // Index 4 is the call with id 21 in the sequence checked at the top; with the link on it must
  // carry no port, so that the rack leaves the port alone.
  EXPECT_EQ(RackLog().calls[4].text, "NONE:9600,8,0,1");
}

}  // namespace
}  // namespace ignova::test
