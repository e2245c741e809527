/*
 * Sends request lines over the host link in the SchenkControl mode and checks both the answer and
 * the state each request leaves behind. State carries over between requests: D01 sets a file name,
 * LOC or EVA later stores under it in single-run mode, and handing back control clears it. T01
 * sets the cycle count and restarts the run if the count differs, while commands that would start
 * or stop something are refused when another one is in progress. The fixture adds the control
 * switches and a message collector to HostLinkTest.
 */
#include "host_link_fixture.h"

#include "params/save_data.h"
#include "shell/main_layout.h"
#include "shell/startup.h"
#include "support/collected_messages.h"

namespace ignova::test {
namespace {

// Answers are compared character by character. ACK and BSY are padded to nine characters, the
// length of a NAK with its six digits; NXT is not padded.
const std::string kAck = "ACK      \r\n";
const std::string kNxt = "NXT\r\n";
const std::string kBsy = "BSY      \r\n";

class SchenckTest : public HostLinkTest {
 protected:
  void SetUp() override {
    HostLinkTest::SetUp();
    ResultOutputFlags().SeriellControl = true;
    ResultOutputFlags().SchenkControl = true;
    SetSingleRunMode(false);
    InstallMessageWindows(&messages);
    remote().MessArt = 0;
  }
  void TearDown() override {
    // The collector is a member of the fixture, so its pointer is withdrawn before the object goes
    // away.
    InstallMessageWindows(nullptr);
    HostLinkTest::TearDown();
  }
  // The button's picture is itself the state that selects the mode, so setting it is enough to
  // switch.
  void SetSingleRunMode(bool single) {
    Controls().SetButtonPicture("SCHENK_MODE", single ? kSchenkSinglePicture : kSchenkContinuousPicture);
  }
  ClsRemote& remote() { return PHost().RemoteCtl(); }
  std::string DataFile(const std::string& name) const { return (Settings().DataPath / name).string(); }

  CollectedMessages messages;
};

// Converting the last part to a number and back drops its leading zeros: "007" becomes "7".
// std::stoi throws if that part does not begin with a number.
std::string PlainRevisionVersion() {
  std::string v = BuildVersionString();  // major.minor.rrr
  const size_t dot = v.rfind('.');
  return v.substr(0, dot + 1) + std::to_string(std::stoi(v.substr(dot + 1)));
}

TEST_F(SchenckTest, AnswersOfTheCommandTable) {
  const struct {
    const char* request;
    std::string answer;
  } cases[] = {
      {"IDN\r\n", "Ignova V" + PlainRevisionVersion() + "\r\n"},
      {"SET\r\n", kNxt}, {"S02,4\r\n", kNxt}, {"TAB\r\n", kNxt}, {"DAT\r\n", kNxt},
      {"SYN\r\n", kAck}, {"RTR\r\n", kAck}, {"D03\r\n", kAck}, {"NXT\r\n", kAck}, {"D02,comment\r\n", kNxt},
      {"S03,X,1\r\n", kNxt}, {"T03,X,1\r\n", kNxt},
  };
  for (const auto& c : cases) EXPECT_EQ(Exchange(c.request), c.answer) << c.request;
  // The 0 tells Exchange to expect no answer; an unknown request is met with silence, not with a
  // NAK.
  EXPECT_EQ(Exchange("XYZ\r\n", 0), "");
  EXPECT_TRUE(std::filesystem::is_empty(Settings().DataPath));  // D03 stores nothing here
}

TEST_F(SchenckTest, TheIdentityVersionHasNoLeadingZerosAndTheIdentityClearsTheFileName) {
  // Set beforehand, so that the empty name at the end is the work of the request.
  remote().filename = DataFile("x.cad");
  const std::string answer = Exchange("IDN\r\n");
  EXPECT_EQ(answer.find(".0"), std::string::npos) << answer;
  EXPECT_EQ(remote().filename, "");
}

TEST_F(SchenckTest, MeasurementRequestsAlwaysAskForTheScopeKind) {
  // The fourth field is the cycle count. The blanks around the fields are part of the test: they
  // must not spoil the numbers.
  EXPECT_EQ(Exchange("T01 , 1, 1, 100, 0, -1\r\n"), kNxt);
  EXPECT_EQ(remote().MessType, 0);
  EXPECT_EQ(remote().MessArt, 0);
  EXPECT_EQ(remote().Zyklenzahl, 100);
  EXPECT_EQ(remote().Mittelung, 0);
  // A count of 0 keeps the 100 in force, 1 is raised to 2, and both a larger number and a text
  // that is no number end at 32767, the largest 16-bit value.
  const struct {
    const char* request;
    int32_t cycles;
  } cases[] = {{"T01,0,0,0,0,3\r\n", 100}, {"T01,0,0,1,0,3\r\n", 2}, {"T01,0,0,32767,0,3\r\n", 32767},
               {"T01,0,0,99999,0,3\r\n", 32767}, {"T01,0,0,abc\r\n", 32767}};
  for (const auto& c : cases) {
    // An accepted request changes the buffer size, so the starting 100 is put back before each
    // case; the case with count 0 depends on it.
    MessParameter().ScopeBuffer = 100;
    EXPECT_EQ(Exchange(c.request), kNxt) << c.request;
    EXPECT_EQ(remote().Zyklenzahl, c.cycles) << c.request;
  }
}

TEST_F(SchenckTest, AnotherCycleCountRestartsTheRunEvenWithoutAveraging) {
  // The 7 is a mark: a restart overwrites PreCycles, so finding it unchanged proves that none took
  // place.
  MotorGeometry().PreCycles = Variant(int16_t{7});
  EXPECT_EQ(Exchange("T01,0,0,100\r\n"), kNxt);  // the count in force: nothing restarts
  EXPECT_EQ(MotorGeometry().PreCycles.NumberOr(-1), 7);
  EXPECT_EQ(Exchange("T01,0,1,40\r\n"), kNxt);
  EXPECT_EQ(MessParameter().ScopeBuffer, 40);
  EXPECT_EQ(MotorGeometry().PreCycles.NumberOr(-1), 100);  // the size before the change
  EXPECT_TRUE(remote().TimerRunning());
}

TEST_F(SchenckTest, ARestartNeverRunsInsideAnotherCommand) {
  // Busy means that a command is still being carried out; a restart from within it would change
  // the run under its feet.
  PHost().Busy = true;
  EXPECT_EQ(Exchange("T01,0,0,40,0,3\r\n"), kBsy);
  // A refused request must leave no trace, so the buffer size is still the old one.
  EXPECT_EQ(MessParameter().ScopeBuffer, 100);
  EXPECT_EQ(Exchange("T01,0,0,100,0,3\r\n"), kNxt);  // no restart: carried out
  for (const char* request : {"LOC\r\n", "REM\r\n", "EVA\r\n", "\x03\r\n", "BEG\r\n", "END\r\n", "CLC\r\n"}) {
    EXPECT_EQ(Exchange(request), kBsy) << request;
  }
  EXPECT_EQ(Exchange("DRQ\r\n"), kBsy);
  EXPECT_EQ(remote().MessArt, 0);
  // The flag belongs to the command in progress; the refused ones must not clear it.
  EXPECT_TRUE(PHost().Busy);
}

TEST_F(SchenckTest, DataRequestIsUnansweredAndRecordsUntilTheNextRequest) {
  // No answer is sent to DRQ itself; its effects are the recording state, the poll and the timer.
  EXPECT_EQ(Exchange("DRQ\r\n", 0), "");
  EXPECT_EQ(remote().MessArt, 1);
  EXPECT_TRUE(PHost().PollRunning());
  EXPECT_TRUE(remote().TimerRunning());
  PHost().SetPoll(false);
  EXPECT_EQ(Exchange("T01,0,1,100,0,1\r\n"), kNxt);
  EXPECT_EQ(remote().MessArt, 0);
}

TEST_F(SchenckTest, ParameterFilesAreNotLoadedUnderARun) {
  remote().filename = DataFile("x.cad");
  Messen().SetScopeOn(true);
  EXPECT_EQ(Exchange("S01,good\r\n"), kBsy);
  // The name is cleared although the request was refused, so later data cannot be stored under the
  // earlier name.
  EXPECT_EQ(remote().filename, "");
  Messen().SetScopeOn(false);
  // Without a run the request gets as far as looking for the file, and the refusal now names that
  // failure.
  EXPECT_EQ(Exchange("S01,missing\r\n"), "NAK000017\r\n");
}

TEST_F(SchenckTest, NamingTheDataFile) {
  // The last field marks this header entry as the one that receives the data file's path.
  SetHeader({{"Name", "", "old", "", "DAT_FILENAME"}});
  const struct {
    const char* request;
    std::string filename;  // "" : unchanged (empty)
  } cases[] = {
      {"D01\r\n", ""},               // no name field
      {"D01,a\tb\r\n", ""},          // a control character
      {"D01,../x\r\n", ""},          // outside the data folder
      {"D01,DATA0001\r\n", DataFile("DATA0001.cad")},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so an empty name afterwards means that the request was ignored in
    // spite of its NXT.
    remote().filename.clear();
    EXPECT_EQ(Exchange(c.request), kNxt) << c.request;
    EXPECT_EQ(remote().filename, c.filename) << c.request;
  }
  EXPECT_EQ(HeaderEntries()[0].Entry, DataFile("DATA0001.cad"));
  folder.WriteFile("Data/DATA0003.cad", "stored");
  EXPECT_EQ(Exchange("D01,DATA0003\r\n"), kNxt);  // an existing file is no refusal here
  EXPECT_EQ(remote().filename, DataFile("DATA0003.cad"));
  // For a file that already exists only the remote's name changes; the header keeps the path set
  // before.
  EXPECT_EQ(HeaderEntries()[0].Entry, DataFile("DATA0001.cad"));
}

TEST_F(SchenckTest, HandingBackControlStoresOnlyInTheSingleRunModeAndNeverOverwrites) {
  const struct {
    const char* request;
    bool single;
    bool stored;
  } cases[] = {
      {"LOC\r\n", true, true}, {"EVA\r\n", true, true}, {"REM\r\n", true, false},
      {"\x03\r\n", true, false}, {"LOC\r\n", false, false},
  };
  Messen().InitStructures(false);  // a cycle buffer to store
  for (const auto& c : cases) {
    SetSingleRunMode(c.single);
    // The folder is emptied for each case, as a RUN1 file left by the one before would be mistaken
    // for a stored result.
    std::filesystem::remove_all(Settings().DataPath);
    std::filesystem::create_directories(Settings().DataPath);
    // The name has to be sent again each time, because handing back control clears it.
    EXPECT_EQ(Exchange("D01,RUN1\r\n"), kNxt);
    EXPECT_EQ(Exchange(c.request), kAck) << c.request;
    EXPECT_EQ(std::filesystem::exists(DataFile("RUN1.cad")), c.stored) << c.request << c.single;
    EXPECT_EQ(remote().filename, "");
    EXPECT_FALSE(PHost().PollRunning());
    EXPECT_EQ(remote().MessArt, 0);
  }
  SetSingleRunMode(true);
  folder.WriteFile("Data/DATA0003.cad", "stored");
  folder.WriteFile("Data/DATA0003_1.cad", "stored too");
  EXPECT_EQ(Exchange("D01,DATA0003\r\n"), kNxt);
  EXPECT_EQ(Exchange("LOC\r\n"), kAck);
  EXPECT_EQ(folder.ReadFile("Data/DATA0003.cad"), "stored");
  EXPECT_EQ(folder.ReadFile("Data/DATA0003_1.cad"), "stored too");
  // The suffix counts up to the first free name: the plain one and _1 are taken, so the data goes
  // to _2, and the message tells the user where.
  EXPECT_TRUE(std::filesystem::exists(DataFile("DATA0003_2.cad")));
  ASSERT_FALSE(messages.lines.empty());
  EXPECT_EQ(messages.lines.back(), "Data file exists, saved as " + DataFile("DATA0003_2.cad"));
}

TEST_F(SchenckTest, TheResetClearsTheListAndThePollAndStartsAScope) {
  remote().filename = DataFile("x.cad");
  PHost().TransferList = {"N01,A,1,00"};
  PHost().SetPoll(true);
  EXPECT_EQ(Exchange("\x03\r\n"), kAck);
  EXPECT_EQ(remote().filename, "");
  // Waiting results belong to the session that was reset, so the host must not receive them
  // afterwards.
  EXPECT_TRUE(PHost().TransferList.empty());
  EXPECT_FALSE(PHost().PollRunning());
  EXPECT_TRUE(remote().TimerRunning());  // the free-running scope was started
}

TEST_F(SchenckTest, ControlHandedBackInTheContinuousModeLeavesARunningScopeRunning) {
  Messen().SetScopeOn(true);
  EXPECT_EQ(Exchange("LOC\r\n"), kAck);
  EXPECT_TRUE(Messen().ScopeOn());
  // In the single-run mode the same request stores data; here it is only acknowledged, so the
  // scope's run is not interrupted.
  EXPECT_FALSE(remote().TimerRunning());  // nothing was started or stopped
}

}  // namespace
}  // namespace ignova::test
