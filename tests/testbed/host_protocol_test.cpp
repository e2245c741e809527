/*
 * Checks the host protocol byte for byte through a pseudo-terminal and the Qt event loop. Exchange
 * sends a telegram and collects the reply; some tests instead call HandleRequest, OnTime, MakeList
 * or AnswerRequest directly and use Exchange with empty text to fetch what was written. Replies
 * are checked together with the state a command leaves behind, such as remote settings, header
 * entries, the transfer list and the poll. That state lives in program-wide objects, so the steps
 * inside a test build on one another and cannot be reordered freely.
 */
#include "host_link_fixture.h"

#include "params/save_data.h"
#include "shell/main_caption.h"
#include "shell/messages.h"
#include "testbed/host_text.h"

namespace ignova::test {
namespace {

// Three letters and six blanks make nine characters, the same length as a NAK with its six digits;
// with CR LF that is 11 bytes. NXT goes out without padding.
const std::string kAck = "ACK      \r\n";
const std::string kNxt = "NXT\r\n";
const std::string kBsy = "BSY      \r\n";

// The requests run over one link in the listed order, so a command that upset the link would show
// in the rows after it. A reply that never comes costs the ten seconds Exchange waits and then
// compares as empty text.
TEST_F(HostLinkTest, AnswersOfTheCommandTable) {
  const struct {
    const char* request;
    std::string answer;
  } cases[] = {
      {"IDN\r\n", "Ignova V" + GetVersionString() + "\r\n"},
      {"SET\r\n", kNxt}, {"S02,4\r\n", kNxt}, {"TAB\r\n", kNxt}, {"DAT\r\n", kNxt},
      {"SYN\r\n", kAck}, {"RTR\r\n", kAck}, {"REM\r\n", kAck}, {"EVA\r\n", kAck}, {"\x03\r\n", kAck},
      {"RE\x03\r\n", kAck},  // the reset telegram discards what came before it
      {"NXT\r\n", kAck},     // nothing to send
      {"CLC\r\n", kAck},     // nothing stored to recalculate
  };
  for (const auto& c : cases) EXPECT_EQ(Exchange(c.request), c.answer) << c.request;
  EXPECT_EQ(kAck.size(), 11u);
}

// Silence can be shown only by waiting, so each request here takes the 300 ms that Exchange allows
// for zero lines. The order counts at the end: the reset character goes out alone and its CR LF
// follows as a separate request, and neither gets the ACK that both get when sent together.
TEST_F(HostLinkTest, UnknownLowerCaseAndBlankLedCommandsGetNoAnswer) {
  // DRQ leaves the poll running while the later requests are tried. With MessArt at 1 and no
  // recording, a poll tick answers ACK, which could land in one of those silent exchanges.
  PHost().RemoteCtl().MessArt = 0;  // an idle poll of the scope kind says nothing
  for (const char* request : {"rem\r\n", " REM\r\n", "XYZ\r\n", "DRQ\r\n", "\x03", "\r\n"}) {
    EXPECT_EQ(Exchange(request, 0), "") << request;
  }
  // Two more requests came after DRQ, so this also shows that a lone reset character and a blank
  // line do not switch the poll off.
  EXPECT_TRUE(PHost().PollRunning());  // DRQ switched the poll on
}

// The pieces RE, M and CR LF arrive 300 ms apart, so the link has to keep an unfinished telegram
// between reads. Two telegrams in one write must give two answers in the order sent.
TEST_F(HostLinkTest, FramingOfSplitJoinedAndOverlongText) {
  EXPECT_EQ(Exchange("RE", 0), "");
  EXPECT_EQ(Exchange("M", 0), "");
  EXPECT_EQ(Exchange("\r\n"), kAck);
  EXPECT_EQ(Exchange("SYN\r\nIDN\r\n", 2), kAck + "Ignova V" + GetVersionString() + "\r\n");
  // The overflow is visible to the test only as a line in the log file, and that file is not
  // written while LogOn is false.
  PHost().LogOn = true;
  // Noise without a line end: everything up to its CR LF belongs to it, a command at its end too.
  EXPECT_EQ(Exchange(std::string(2000, 'x'), 0), "");
  EXPECT_EQ(Exchange("SYN\r\n", 0), "");
  EXPECT_EQ(Exchange("SYN\r\n"), kAck);
  EXPECT_NE(folder.ReadFile("$CPHost.log").find("receive buffer overflow"), std::string::npos);
  // A reset after noise still resets.
  EXPECT_EQ(Exchange(std::string(2000, 'x'), 0), "");
  EXPECT_EQ(Exchange("\x03\r\n"), kAck);
  EXPECT_EQ(PHost().ReceiveBuffer, "");
}

// A telegram longer than the receive buffer is answered the same whether it arrives in one piece or in
// pieces of any size, in either dialect, and nothing up to its CR LF is read as a command of its own.
TEST_F(HostLinkTest, AnOverlongTelegramInPiecesIsAnsweredAsInOnePiece) {
  // The version text is built at run time, so the expected identity follows the program instead of
  // a fixed string.
  const std::string identity = "Ignova V" + GetVersionString() + "\r\n";
  const std::string commandAtTheEnd = std::string(1500, 'x') + "SYN\r\n";
  // The last four rows sit on both sides of the limit. "S03,OIL," has 8 characters, and 1016 more
  // make exactly 1024; "D01," with 1021 makes 1025, one too many. In the same way 1023 or 1024
  // letters plus the reset character give 1024 and 1025.
  const struct {
    std::string telegram;
    std::string standard, schenck;  // the answers
  } cases[] = {
      {"D01," + std::string(1500, 'd') + "\r\n", "NAK000005\r\n", kNxt},
      {"S01," + std::string(1500, 's') + "\r\n", "NAK000017\r\n", "NAK000017\r\n"},
      {"S03,OIL," + std::string(1500, 'v') + "\r\n", kNxt, kNxt},
      {"IDN" + std::string(1500, ' ') + "\r\n", identity, "<identity>"},
      {commandAtTheEnd, "", ""},
      {commandAtTheEnd + "SYN\r\n", kAck, kAck},  // the next telegram is read again
      {std::string(1500, 'x') + "\x03\r\n", kAck, kAck},
      // At the limit: a telegram of 1,024 characters and its CR LF is read whole.
      {"S03,OIL," + std::string(1016, 'w') + "\r\n", kNxt, kNxt},
      {"D01," + std::string(1021, 'e') + "\r\n", "NAK000005\r\n", kNxt},
      {std::string(1023, 'x') + "\x03\r\n", kAck, kAck},
      {std::string(1024, 'x') + "\x03\r\n", kAck, kAck},
  };
  // S03 needs a row with this keyword to write to. Its entry is the second thing compared between
  // the two ways, since NXT alone would not show whether the same text was stored.
  SetHeader({{"Oil", "", "", "", "OIL"}});
  for (const bool schenck : {false, true}) {
    ResultOutputFlags().SeriellControl = schenck;
    ResultOutputFlags().SchenkControl = schenck;
    for (const auto& c : cases) {
      const std::string& expected = schenck ? c.schenck : c.standard;
      const int lines = expected.empty() ? 0 : 1;
      std::string answer[2], oil[2];
      for (const int way : {0, 1}) {
        SCOPED_TRACE(std::string(schenck ? "Schenck " : "standard ") + (way == 0 ? "one piece " : "pieces ") +
                     c.telegram.substr(0, 12));
        // Without this the second way would find the text the first one stored, and a piecewise
        // telegram that stored nothing would still pass.
        HeaderEntries()[0].Entry.clear();
        if (way == 0) {
          // Handed over directly, because a serial read may cut the text at places the test cannot
          // choose. The answer still travels through the port and is collected below.
          PHost().HandleRequest(c.telegram);
        } else {
          // Pieces of 7 characters: a CR LF and a reset fall across pieces too.
          for (size_t at = 0; at < c.telegram.size(); at += 7) PHost().HandleRequest(c.telegram.substr(at, 7));
        }
        // The text is empty, so nothing is sent; this just gathers what HandleRequest has already
        // caused to be written. Rows that expect silence wait the full 300 ms.
        answer[way] = Exchange("", lines);
        oil[way] = HeaderEntries()[0].Entry;
        EXPECT_EQ(PHost().ReceiveBuffer, "");
      }
      // The marker stands for an identity whose full text is not fixed here for the second
      // dialect: the beginning is checked, and the comparison below still demands that both ways
      // give the same bytes.
      if (expected != "<identity>") {
        EXPECT_EQ(answer[0], expected) << c.telegram.substr(0, 12);
      } else {
        EXPECT_EQ(answer[0].rfind("Ignova V", 0), 0u) << answer[0];
      }
      EXPECT_EQ(answer[1], answer[0]) << c.telegram.substr(0, 12);
      EXPECT_EQ(oil[1], oil[0]) << c.telegram.substr(0, 12);
    }
  }
  // In pieces as the port delivers them.
  ResultOutputFlags() = {};
  // 1504 characters and then 500 more arrive without a line end, so nothing may be answered yet.
  // The CR LF of the following SYN closes the telegram, so the one reply is the refusal of D01 and
  // SYN itself gets none.
  EXPECT_EQ(Exchange("D01," + std::string(1500, 'd'), 0), "");
  EXPECT_EQ(Exchange(std::string(500, 'd'), 0), "");
  EXPECT_EQ(Exchange("SYN\r\n"), "NAK000005\r\n");
}

// SetUp marks the program as started, so the flag is taken back here. The empty buffer shows that
// an early telegram is dropped and will not be answered late, once start-up is over.
TEST_F(HostLinkTest, BeforeStartUpEndsNothingIsAnsweredOrKept) {
  Program().ProgramStarted = false;
  EXPECT_EQ(Exchange("IDN\r\n", 0), "");
  EXPECT_EQ(PHost().ReceiveBuffer, "");
}

// NXT accepts, NAK000017 refuses the file. There is no file called "good extra", so its NXT means
// that the blank and the text behind it do not count as part of the name; with a leading blank the
// name is therefore empty.
TEST_F(HostLinkTest, LoadingAParameterFileOnlyByABareNameThatLoads) {
  SaveRunnableParameterFile("good");
  folder.WriteFile("Setups/bad.cap", "not a parameter file");
  folder.WriteFile("x.cap", "outside");
  const struct {
    const char* request;
    std::string answer;
  } cases[] = {{"S01,good\r\n", kNxt},           {"S01,good extra\r\n", kNxt},   {"S01,missing\r\n", "NAK000017\r\n"},
               {"S01,bad\r\n", "NAK000017\r\n"}, {"S01,../x\r\n", "NAK000017\r\n"}, {"S01,a/b\r\n", "NAK000017\r\n"},
               {"S01,..\r\n", "NAK000017\r\n"},  {"S01\r\n", kNxt},
               // No name to load: taken as a setting without its field.
               {"S01,\r\n", kNxt},              {"S01,   \r\n", kNxt},             {"S01, good\r\n", kNxt}};
  for (const auto& c : cases) EXPECT_EQ(Exchange(c.request), c.answer) << c.request;
  Messen().SetScopeOn(true);  // a load would rebuild the buffer under the run
  // The same request was accepted a moment ago, so the running scope alone makes the difference.
  EXPECT_EQ(Exchange("S01,good\r\n"), kBsy);
  EXPECT_EQ(Exchange("S01,\r\n"), kNxt);  // nothing to load
}

// The fourth field becomes Zyklenzahl and the sixth Mittelung. Blanks around the fields are
// tolerated, and with MessArt at 1 an averaging of -1 is stored as 0.
TEST_F(HostLinkTest, MeasurementRequests) {
  ClsRemote& r = PHost().RemoteCtl();
  EXPECT_EQ(Exchange("T01 , 1, 1, 50, 0, -1\r\n"), kNxt);
  EXPECT_EQ(r.MessType, 1);
  EXPECT_EQ(r.MessArt, 1);
  EXPECT_EQ(r.Zyklenzahl, 50);
  EXPECT_EQ(r.Mittelung, 0);
  // The rows depend on their order, because an unusable field keeps the earlier value: "abc" and
  // 99999 both leave the 7 set by the row before them, and the last row keeps averaging 3 as its 5
  // is never read. Cycle counts of 0 and 500 both become 100, and 1 becomes 2. Averaging 2.5 gives
  // 2 and 3.5 gives 4, 0 gives 1, and 300 is cut to 100.
  const struct {
    const char* request;
    int32_t cycles;
    int16_t averaging;
  } cases[] = {{"T01,0,0,0,0,1.5\r\n", 100, 1}, {"T01,0,0,1,0,2.5\r\n", 2, 2}, {"T01,0,0,500,0,0\r\n", 100, 1},
               {"T01,0,0,7,0,3.5\r\n", 7, 4},   {"T01,0,0,abc,0,300\r\n", 7, 100},
               {"T01,0,0,99999,0,3\r\n", 7, 3}, {"T01,0,0,9,,5\r\n", 9, 3}};  // an empty fourth field ends the reading
  for (const auto& c : cases) {
    EXPECT_EQ(Exchange(c.request), kNxt) << c.request;
    EXPECT_EQ(r.Zyklenzahl, c.cycles) << c.request;
    EXPECT_EQ(r.Mittelung, c.averaging) << c.request;
  }
  EXPECT_EQ(r.MessArt, 0);
}

// Rows are found by their last field, the keyword. Two rows share OIL on purpose: the first takes
// the value and the second must stay empty. An unknown keyword is still answered with NXT.
TEST_F(HostLinkTest, HeaderEntriesNamesAndComments) {
  SetHeader({{"Oil", "", "", "", "OIL"}, {"Name", "", "", "", "DAT_FILENAME"}, {"Comment", "", "", "", "DAT_COMMENT"},
             {"Oil again", "", "", "", "OIL"}});
  EXPECT_EQ(Exchange("S03,OIL,92.5 C\r\n"), kNxt);
  EXPECT_EQ(HeaderEntries()[0].Entry, "92.5 C");
  EXPECT_EQ(HeaderEntries()[3].Entry, "");
  EXPECT_EQ(Exchange("T03,O,1\r\n"), kNxt);  // a one-character name changes nothing
  EXPECT_EQ(Exchange("S03,NOPE,1\r\n"), kNxt);
  EXPECT_EQ(HeaderEntries()[0].Entry, "92.5 C");

  EXPECT_EQ(Exchange("D01,DATA0003\r\n"), kNxt);
  // D01 turns the bare name into a full path with the .cad ending, and stores it both in the
  // remote settings and in the header row for the file name.
  const std::string expected = (Settings().DataPath / "DATA0003.cad").string();
  EXPECT_EQ(PHost().RemoteCtl().filename, expected);
  EXPECT_EQ(HeaderEntries()[1].Entry, expected);
  folder.WriteFile("Data/DATA0004.cad", "stored");
  // The two refusals differ: NAK000023 means the name is fine but the file exists, NAK000005 that
  // the name itself is not accepted.
  EXPECT_EQ(Exchange("D01,DATA0004\r\n"), "NAK000023\r\n");
  for (const char* bad : {"D01,DA\tTA\r\n", "D01,../x\r\n", "D01,a/b\r\n", "D01,..\r\n", "D01,\r\n"}) {
    EXPECT_EQ(Exchange(bad), "NAK000005\r\n") << bad;
  }
  EXPECT_EQ(Exchange("D02,first run \r\n"), kNxt);
  // The trailing blank belongs to the comment and must survive; the line end must not.
  EXPECT_EQ(HeaderEntries()[2].Entry, "first run ");
}

// In this mode the name sent with D01 is ignored and built from two header rows: the text behind
// "ORDER:" and the number, filled up to four digits. Engine7 and 3 give Engine7_0003.cad.
TEST_F(HostLinkTest, AlternativeDataFileNames) {
  ResultOutputFlags().UseAlternativeSaveName = 1;
  SetHeader({{"", "", "ORDER:Engine7", "", "FKOM"}, {"", "", "3", "", "OP_P03"}});
  EXPECT_EQ(Exchange("D01,ignored\r\n"), kNxt);
  EXPECT_EQ(PHost().RemoteCtl().filename, (Settings().DataPath / "Engine7_0003.cad").string());
  HeaderEntries()[1].Entry = "70000";
  EXPECT_EQ(Exchange("D01,ignored\r\n"), "NAK000005\r\n");
  HeaderEntries()[0].Entry = "../up";
  // Puts the number back in range, so that 70000 cannot be the reason for the next refusal.
  HeaderEntries()[1].Entry = "1";
  EXPECT_EQ(Exchange("D01,ignored\r\n"), "NAK000005\r\n");
}

// D01 has already refused the name, yet the following D03 must be refused as well. Neither may
// touch the stored text or leave the poll running.
TEST_F(HostLinkTest, SavingNeverOverwritesAStoredFile) {
  folder.WriteFile("Data/DATA0003.cad", "stored");
  EXPECT_EQ(Exchange("D01,DATA0003\r\n"), "NAK000023\r\n");
  EXPECT_EQ(Exchange("D03,2,1\r\n"), "NAK000023\r\n");
  EXPECT_EQ(folder.ReadFile("Data/DATA0003.cad"), "stored");
  EXPECT_FALSE(PHost().PollRunning());
}

TEST_F(HostLinkTest, TheBusyGuardAnswersBusyAndLeavesTheRunningCommandBusy) {
  PHost().LogOn = true;
  Settings().DebugMode = true;
  // Set by hand to imitate a command in progress. No such command will clear it, so a refused REM
  // that reset the flag on its way out would be caught by the check below.
  PHost().Busy = true;
  EXPECT_EQ(Exchange("REM\r\n"), kBsy);
  EXPECT_EQ(Exchange("SYN\r\n"), kAck);  // outside the guard: answered at once
  EXPECT_TRUE(PHost().Busy);
  const std::string log = folder.ReadFile("$CPHost.log");
  EXPECT_NE(log.find("no action because IGN = busy."), std::string::npos);
  // Cleared first, so the next BSY can come only from the running scope.
  PHost().Busy = false;
  Messen().SetScopeOn(true);
  EXPECT_EQ(Exchange("CLC\r\n"), kBsy);  // never a recalculation under a run
}

// With MessArt at 0 the results may be fetched while the scope runs, and ACK marks the end of the
// list. With MessArt at 1 the same ACK means "not yet": the item has to stay in the list until the
// run is over.
TEST_F(HostLinkTest, ResultItemsAreHandedOutOneByOne) {
  ClsPHost& h = PHost();
  h.RemoteCtl().MessArt = 0;
  Messen().SetScopeOn(true);
  h.TransferList = {"N01,A,1,00", "N01,B,2,00"};
  EXPECT_EQ(Exchange("NXT\r\n"), "N01,A,1,00\r\n");
  EXPECT_EQ(Exchange("NXT\r\n"), "N01,B,2,00\r\n");
  EXPECT_EQ(Exchange("NXT\r\n"), kAck);
  h.RemoteCtl().MessArt = 1;
  h.TransferList = {"N01,C,3,00"};
  EXPECT_EQ(Exchange("NXT\r\n"), kAck);  // the recording still runs
  EXPECT_EQ(h.TransferList.size(), 1u);
  Messen().SetScopeOn(false);
  EXPECT_EQ(Exchange("NXT\r\n"), "N01,C,3,00\r\n");
}

TEST_F(HostLinkTest, AnAwaitedReplyOrATimeOut) {
  ClsPHost& h = PHost();
  h.SetPoll(true);
  // Nobody replies, so the wait runs its 300 ms and also ends the poll that was switched on above.
  EXPECT_EQ(h.AnswerRequest("X", std::string("NXT"), 300), "TIMEOUT");
  EXPECT_FALSE(h.PollRunning());
  // The request did go out before the time-out. Reading it here takes it off the line and shows
  // that CR LF was added.
  EXPECT_EQ(Exchange("", 1), "X\r\n");
  // The reply is put on the line before the request is made, since AnswerRequest blocks the test
  // until it returns. The expected reply gives an empty result; a different one is returned as
  // text.
  ASSERT_EQ(::write(host, "NXT\r\n", 5), 5);
  EXPECT_EQ(h.AnswerRequest("Y", std::string("NXT"), 5000), "");
  ASSERT_EQ(::write(host, "NAK000017\r\n", 11), 11);
  EXPECT_EQ(h.AnswerRequest("Z", std::string("NXT"), 5000).substr(0, 9), "NAK000017");
}

// OnTime is called directly, so the result does not depend on when the timer fires. Busy and a
// running recording both answer BSY, while a scope run stays silent.
TEST_F(HostLinkTest, ThePollAnswersBusyOrListsResults) {
  ClsPHost& h = PHost();
  h.Busy = true;
  h.OnTime();
  EXPECT_EQ(Exchange("", 1), kBsy);
  h.Busy = false;
  h.RemoteCtl().MessArt = 1;
  Messen().SetScopeOn(true);
  h.OnTime();
  EXPECT_EQ(Exchange("", 1), kBsy);
  h.RemoteCtl().MessArt = 0;
  h.TransferList = {"N01,A,1,00"};
  h.OnTime();  // a scope run with items waiting: nothing to say
  EXPECT_EQ(Exchange("", 0), "");
  Messen().SetScopeOn(false);
  h.RemoteCtl().MessArt = 1;
  h.OnTime();  // after a recording: the list is built (no host tables here) and nothing is due
  // The item left over from the scope step must not come out here: building the list replaces it.
  EXPECT_EQ(Exchange("", 1), kAck);
}

TEST_F(HostLinkTest, TheHostTablesBecomeTheTransferList) {
  // Type 6 counts as a host table; the other layouts use type 1. One channel with both actual and
  // mean value shown gives two items per table.
  auto table = [](const std::string& name, int16_t type) {
    DisplayLayout l;
    l.Name = name;
    l.WindowType = type;
    l.ShowActual = 1;
    l.ShowMean = 1;
    l.Channels.ReDim(0, 0);
    return l;
  };
  Layouts() = {table("PUMA2", 6), table("Diagram", 1), table("SCHENK", 6), table("Puma1", 6), table("PUMA1", 1),
               table("PUMA4", 6)};
  MessParameter().StatisticsOn = 1;
  // Supplies the table texts without a real window. The layout index is written into the heading,
  // so an item's name tells which table it came from: Pmax2a is the actual value of layout 2.
  TestbedHooks().hostTable = [](int32_t index) {
    return std::optional<HostTableTexts>(HostTableTexts{{"Pmax " + std::to_string(index) + " [bar]"},
                                                        {{"0,5"}, {"0012.5"}}});
  };
  ClsPHost& h = PHost();
  h.RemoteCtl().MessArt = 1;
  h.MakeList();
  // Builds the expected telegram from the helpers, for example "N01,Pmax2a  ,0.5     ," followed
  // by the checksum of that text.
  auto item = [](const std::string& name, const std::string& value) {
    const std::string body = "N01," + PadTo8(name) + "," + PadTo8(value) + ",";
    return body + CalcPUMACRC(body);
  };
  // The unnumbered SCHENK where the scan meets it, then Puma1 and PUMA2 in number order; PUMA4 follows
  // no PUMA3; the diagram named PUMA1 is no table.
  EXPECT_EQ(Exchange("", 1), item("Pmax2a", "0.5") + "\r\n");
  // The first of six items was sent at once by MakeList, so five remain. The unit and the blanks
  // are gone from the names, and "0,5" and "0012.5" have become 0.5 and 12.5.
  const std::deque<std::string> rest = {item("Pmax2m", "12.5"), item("Pmax3a", "0.5"), item("Pmax3m", "12.5"),
                                        item("Pmax0a", "0.5"), item("Pmax0m", "12.5")};
  EXPECT_EQ(h.TransferList, rest);
  // The layouts stay as they were, so the statistics switch alone empties the list, and the host
  // gets ACK instead of an item.
  MessParameter().StatisticsOn = 0;
  h.MakeList();
  EXPECT_EQ(Exchange("", 1), kAck);
  EXPECT_TRUE(h.TransferList.empty());
}

TEST_F(HostLinkTest, ThePortFromTheSettings) {
  ClsPHost& h = PHost();
  ASSERT_TRUE(h.PortOpen());
  // A half telegram serves as a trace: it would be lost if Init closed and reopened an unchanged
  // line.
  h.ReceiveBuffer = "RE";
  h.Init();  // the same line: kept, with what it received
  EXPECT_TRUE(h.PortOpen());
  EXPECT_EQ(h.ReceiveBuffer, "RE");
  WriteIni("Port=5\r\n");
  h.Init();
  // Started and PortOpen are separate states: with this setting the link counts as started
  // although no port is open.
  EXPECT_TRUE(h.Started);
  EXPECT_FALSE(h.PortOpen());
  EXPECT_EQ(h.AnswerRequest("ACK      "), "");  // no port: nothing written, nothing fails
  h.Kill();
  WriteIni("Port=" + (folder / "no-such-tty").string() + "\r\n");
  try {
    h.Init();
    FAIL() << "a missing device opened";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Host link: cannot open " + (folder / "no-such-tty").string()), std::string::npos);
  }
  EXPECT_FALSE(h.Started);
  std::vector<std::string> lines;
  // Catches the message lines in a local list, to show that the button's function turns the failed
  // opening into one message instead of letting the error out.
  struct Lines : MessageWindows {
    std::vector<std::string>* out;
    void AddMessage(const std::string& text, bool) override { out->push_back(text); }
    // Lines kept from before this window (earlier tests') are not this test's.
    void AddEarlierMessage(const std::string&, bool, std::chrono::system_clock::time_point) override {}
    void ClearMessages() override {}
    void SetPerformanceRow(int, const std::string&) override {}
    std::string PerformanceRow(int) const override { return {}; }
  } window;
  window.out = &lines;
  InstallMessageWindows(&window);
  ShowSchenkModeButtonReportingFailure(true, false);
  // The window is a local object, so it has to be taken out before it goes out of scope, or later
  // messages would reach a dead pointer.
  InstallMessageWindows(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Host link: cannot open ", 0), 0u);
  EXPECT_FALSE(h.Started);
}

// The file must not even be created while logging is off. Once on, request and answer are both
// logged with their line ends.
TEST_F(HostLinkTest, TheLogWritesOnlyWhenOn) {
  Exchange("SYN\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "$CPHost.log"));
  PHost().LogOn = true;
  Exchange("SYN\r\n");
  const std::string log = folder.ReadFile("$CPHost.log");
  EXPECT_NE(log.find("HandleRequest SYN\r\n"), std::string::npos);
  EXPECT_NE(log.find("AnswerRequest ACK      \r\n"), std::string::npos);
}

TEST_F(HostLinkTest, OutputFlagsOpenAndCloseTheLink) {
  // SeriellControl wins over Seriell when both are set, and UseSchenkControlMode counts only
  // together with SeriellControl. The last row sets no output at all and so must close the link
  // the row before it opened.
  const struct {
    const char* keys;
    bool seriell, control, schenk, open;
  } cases[] = {{"SeriellControl=1\r\nSeriell=1\r\n", false, true, false, true},
               {"SeriellControl=1\r\nUseSchenkControlMode=1\r\n", false, true, true, true},
               {"UseSchenkControlMode=1\r\nSeriell=1\r\n", true, false, false, true},
               {"Log=1\r\n", false, false, false, false}};
  for (const auto& c : cases) {
    WriteIni(std::string(c.keys) + "Port=5\r\n");
    LoadOutputFlags();
    const ResultOutputFlagsRecord& f = ResultOutputFlags();
    EXPECT_EQ(f.Seriell, c.seriell) << c.keys;
    EXPECT_EQ(f.SeriellControl, c.control) << c.keys;
    EXPECT_EQ(f.SchenkControl, c.schenk) << c.keys;
    EXPECT_EQ(PHost().Started, c.open) << c.keys;
    EXPECT_EQ(Controls().MenuChecked("m_Prüfstandskopplung"), c.open) << c.keys;
    EXPECT_EQ(Controls().ButtonVisible("SCHENK_MODE"), c.schenk) << c.keys;
  }
  // Comes from the Log=1 of the last row; closing the link does not switch the log off.
  EXPECT_TRUE(PHost().LogOn);
}

// With 50 cycles recorded and a buffer of 50 the average covers all 50, but SchenkControl brings
// it down to 2. For a scope request the online transfer depends on the poll.
TEST_F(HostLinkTest, AveragingAndOnlineTransfer) {
  ClsPHost& h = PHost();
  MessParameter().ScopeBuffer = 50;
  CyclesRecorded() = 50;
  EXPECT_EQ(h.GetAverageNumber(), 50);
  ResultOutputFlags().SchenkControl = true;
  EXPECT_EQ(h.GetAverageNumber(), 2);
  h.RemoteCtl().MessArt = 0;
  EXPECT_FALSE(h.OnlineTransferWanted());
  h.SetPoll(true);
  EXPECT_TRUE(h.OnlineTransferWanted());
  EXPECT_TRUE(h.CheckFileNameOk("abc\r\n"));
  EXPECT_FALSE(h.CheckFileNameOk("a\tc\r\n"));
  // The last two characters are left to the line end and not judged: a tab before them is refused,
  // but a text of just two characters passes even with a tab in it.
  EXPECT_TRUE(h.CheckFileNameOk("\t\r"));
}

}  // namespace
}  // namespace ignova::test
