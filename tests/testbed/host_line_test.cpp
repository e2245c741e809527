// The serial line under the protocol: a line that is lost, telegrams that arrive while another command
// lets window messages run, "Port" values that name no port, host file names the file system cannot hold
// and a save that cannot be written.
#include "host_link_fixture.h"

#include "params/cycle_records.h"
#include "params/load_data.h"
#include "shell/main_caption.h"
#include "support/collected_messages.h"
#include "testbed/host_fields.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

#include <sys/resource.h>

namespace ignova::test {
namespace {

const std::string kAck = "ACK      \r\n";
const std::string kNxt = "NXT\r\n";
const std::string kBsy = "BSY      \r\n";

std::string Identity() { return "Ignova V" + GetVersionString() + "\r\n"; }

// A user slow to answer: a question lets window messages run, as a modal box does, while `meanwhile`
// plays the host; then the question is cancelled.
class SlowUser : public UserInterface {
 public:
  MsgAnswer ShowMessage(const MsgRequest& request) override {
    questions.push_back(request.text);
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return MsgCancel;
  }
  std::optional<std::filesystem::path> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  void SetBusyPointer(bool) override {}

  std::function<void()> meanwhile;
  std::vector<std::string> questions;
};

class HostLineTest : public HostLinkTest {
 protected:
  void SetUp() override {
    HostLinkTest::SetUp();
    InstallMessageWindows(&messages);
  }
  void TearDown() override {
    InstallMessageWindows(nullptr);
    HostLinkTest::TearDown();
  }
  // Runs window messages until `done` or ten seconds passed.
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) RunEventsFor(10);
    return done();
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
  }
  // Starts a load from the window that the user is asked about (measured data not stored yet; a host's
  // own load asks nobody); `meanwhile` runs while the question is up. True when the load went through.
  bool WhileALoadAsks(SlowUser& user, const std::function<void()>& meanwhile) {
    SaveRunnableParameterFile("good");
    Program().DataUnsaved = true;
    Cycles() = std::vector<CycleRecord>(2);
    Cycles()[0].SampleStep = 1;  // a measured cycle in the buffer
    user.meanwhile = meanwhile;
    return LoadData(true, false, Settings().SetupPath / "good.cap", true, true) == LoadOutcome::Loaded;
  }

  CollectedMessages messages;
};

TEST_F(HostLineTest, ALostLineIsToldOnceAndStopsTheLinkUntilTheNextInit) {
  ClsPHost& h = PHost();
  h.SetPoll(true);  // the poll goes on answering into the lost line
  h.Busy = true;
  ASSERT_TRUE(h.Started);
  ASSERT_TRUE(h.PortOpen());
  pty.Stop();
  ASSERT_TRUE(WaitFor([&] { return !h.PortOpen(); }));
  RunEventsFor(1200);  // two more poll ticks
  EXPECT_FALSE(h.Started);
  ASSERT_EQ(messages.lines.size(), 1u);
  EXPECT_EQ(messages.lines[0].rfind("Host link: the line on " + pty.a() + " was lost (", 0), 0u) << messages.lines[0];
  EXPECT_EQ(messages.lines[0].find("()"), std::string::npos) << "no reason: " << messages.lines[0];
  EXPECT_EQ(Count(folder.ReadFile("$IGNOVALog.dat"), "Host link: the line on"), 1u);
  h.Busy = false;

  PtyPair other;
  WriteIni("Port=" + other.a() + "\r\n");
  h.Init();
  EXPECT_TRUE(h.Started);
  ::close(host);
  host = ::open(other.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(host, 0);
  EXPECT_EQ(Exchange("SYN\r\n"), kAck);
  EXPECT_EQ(messages.lines.size(), 1u);
}

double ProcessorSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// A line whose other end goes away is noticed whatever the program is doing, even when nothing is
// written to it (a hung-up pseudo terminal reads 0 bytes and raises no error of its own): the message
// comes within a second, once, the port is closed, and the program idles afterwards.
TEST_F(HostLineTest, ALostLineIsToldWithinASecondAndTheProgramIdles) {
  enum class While { Idle, ARun, AQuestion };
  for (const While moment : {While::Idle, While::ARun, While::AQuestion}) {
    SCOPED_TRACE(moment == While::Idle ? "idle" : moment == While::ARun ? "during a run" : "during a question");
    PtyPair line;
    WriteIni("Port=" + line.a() + "\r\n");
    ClsPHost& h = PHost();
    h.Init();
    ::close(host);
    host = ::open(line.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(host, 0);
    ASSERT_EQ(Exchange("SYN\r\n"), kAck);
    messages.lines.clear();

    qint64 toldAfterMs = -1;
    double cpu = -1;
    // Cuts the line, waits for the message, then measures what the next five seconds cost.
    const auto cut = [&] {
      line.Stop();
      QElapsedTimer t;
      t.start();
      if (WaitFor([&] { return !messages.lines.empty(); })) toldAfterMs = t.elapsed();
      const double before = ProcessorSeconds();
      RunEventsFor(5000);
      cpu = ProcessorSeconds() - before;
    };
    if (moment == While::AQuestion) {
      auto slow = std::make_unique<SlowUser>();
      SlowUser& user = *slow;
      InstallUserInterface(std::move(slow));
      WhileALoadAsks(user, cut);
      EXPECT_EQ(user.questions.size(), 1u);
      Program().DataUnsaved = false;
    } else {
      if (moment == While::ARun) {
        Messen().SetScopeOn(true);
        h.RemoteCtl().MessArt = 1;
        h.SetPoll(true);  // answers "busy" into the line every 500 ms
      }
      cut();
      Messen().SetScopeOn(false);
    }
    EXPECT_GE(toldAfterMs, 0) << "the loss went unnoticed";
    EXPECT_LT(toldAfterMs, 1000);
    EXPECT_LT(cpu, 0.5) << "processor seconds in the 5 s after the loss";
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_EQ(messages.lines[0], "Host link: the line on " + line.a() + " was lost (the line was hung up); the link is "
                                 "off until it is switched on again with Settings > Result output > Ok");
    EXPECT_EQ(Count(folder.ReadFile("$IGNOVALog.dat"), "Host link: the line on " + line.a()), 1u);
    EXPECT_FALSE(h.PortOpen());
    EXPECT_FALSE(h.Started);
    EXPECT_FALSE(h.PollRunning());
  }
}

// The line's own watch notices a hang-up also where the port reads nothing more (its buffer is full) and
// so raises no error of its own; it tells it once.
TEST(LineWatch, AHangUpIsToldOnceWhereThePortNoLongerReads) {
  InitDefaultTexts();
  PtyPair line;
  frmControls controls;
  std::vector<QString> told;
  QObject::connect(&controls, &frmControls::OnCommLost, [&](const QString& reason) {
    told.push_back(reason);
    controls.MSComm1.close();
  });
  controls.MSComm1.setPortName(QString::fromStdString(line.a()));
  controls.MSComm1.setReadBufferSize(1);
  QString whyNot;
  ASSERT_TRUE(controls.OpenPort(whyNot)) << whyNot.toStdString();
  const int host = ::open(line.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(host, 0);
  ASSERT_EQ(::write(host, "abc", 3), 3);
  RunEventsFor(200);
  ASSERT_EQ(controls.MSComm1.bytesAvailable(), 1);  // full: the port stopped reading
  line.Stop();
  QElapsedTimer t;
  t.start();
  while (told.empty() && t.elapsed() < 5000) RunEventsFor(10);
  EXPECT_LT(t.elapsed(), 1000);
  RunEventsFor(300);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].toStdString(), "the line was hung up");
  ::close(host);
}

TEST_F(HostLineTest, TelegramsDuringAQuestionAreAnsweredAtOnce) {
  auto slow = std::make_unique<SlowUser>();
  SlowUser& user = *slow;
  InstallUserInterface(std::move(slow));
  std::string during;
  EXPECT_FALSE(WhileALoadAsks(user, [&] { during = Exchange("SYN\r\nIDN\r\n", 2); }));
  ASSERT_EQ(user.questions.size(), 1u);
  EXPECT_EQ(during, kAck + Identity());
  // Inside a guarded command the guard refuses its own kind with "busy" and still answers the others.
  PHost().Busy = true;
  EXPECT_FALSE(WhileALoadAsks(user, [&] { during = Exchange("REM\r\n") + Exchange("SYN\r\n"); }));
  EXPECT_EQ(during, kBsy + kAck);
  EXPECT_TRUE(PHost().Busy);
}

TEST_F(HostLineTest, SchenckTelegramsDuringAQuestionAreAnsweredAtOnce) {
  ResultOutputFlags().SeriellControl = true;
  ResultOutputFlags().SchenkControl = true;
  auto slow = std::make_unique<SlowUser>();
  SlowUser& user = *slow;
  InstallUserInterface(std::move(slow));
  PHost().Busy = true;  // as inside a command that holds the guard
  std::string during;
  EXPECT_FALSE(WhileALoadAsks(user, [&] { during = Exchange("\x03\r\n") + Exchange("IDN\r\n"); }));
  EXPECT_EQ(during.substr(0, kBsy.size()), kBsy);
  EXPECT_EQ(during.substr(kBsy.size()).rfind("Ignova V", 0), 0u) << during;
}

TEST_F(HostLineTest, ATelegramThatCameDuringAnAwaitedReplyIsReadAfterIt) {
  // Too short for the awaited reply, it stays on the port when the wait times out.
  ASSERT_EQ(::write(host, "SYN\r\n", 5), 5);
  EXPECT_EQ(PHost().AnswerRequest("X", std::string("NXT NXT"), 300), "TIMEOUT");
  EXPECT_EQ(Exchange("", 2), "X\r\n" + kAck);
}

// The reply cannot come over a line that is gone: the wait ends with the loss, not with its timeout.
TEST_F(HostLineTest, AWaitForAReplyEndsWhenTheLineIsLost) {
  QTimer::singleShot(200, [&] { pty.Stop(); });
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(PHost().AnswerRequest("X", std::string("NXT"), 15000), "TIMEOUT");
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_FALSE(PHost().PortOpen());
  EXPECT_EQ(messages.lines.size(), 1u);
}

TEST_F(HostLineTest, APortValueThatNamesNoPortIsRefusedWithItsValue) {
  ClsPHost& h = PHost();
  const struct {
    const char* value;
    bool taken;
  } cases[] = {// An empty value counts as a missing one, which is 5.
               {"0", false},  {"6", false},  {"COM3", false}, {"abc", false}, {"1.5", false},
               {"3x", false}, {"", true},    {"-1", false},   {"5", true},    {" 5 ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    h.Kill();
    messages.lines.clear();
    WriteIni(std::string("Port=") + c.value + "\r\n");
    ShowSchenkModeButtonReportingFailure(true, false);
    EXPECT_EQ(h.Started, c.taken);
    if (c.taken) {
      EXPECT_TRUE(messages.lines.empty());
      continue;
    }
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_NE(messages.lines[0].find(std::string("\"Port\" = \"") + c.value + "\""), std::string::npos) << messages.lines[0];
  }
  // A bad value leaves a link that is open as it was.
  WriteIni("Port=" + pty.a() + "\r\n");
  h.Init();
  WriteIni("Port=9\r\n");
  EXPECT_THROW(h.Init(), Error);
  EXPECT_TRUE(h.Started);
  EXPECT_EQ(Exchange("SYN\r\n"), kAck);
}

TEST_F(HostLineTest, NamesTheFileSystemCannotHoldAreRefused) {
  // The data file's temporary name (".<name>.cad.<pid>.<n>.tmp") must fit the 255 bytes of a name too.
  const size_t longest = 255 - std::string(".cad." + std::to_string(::getpid()) + ".4294967295.tmp").size() - 1;
  const struct {
    size_t length;
    std::string answer;
  } cases[] = {{longest, kNxt}, {longest + 1, "NAK000005\r\n"}, {251, "NAK000005\r\n"}, {400, "NAK000005\r\n"}};
  for (const auto& c : cases) {
    const std::string before = PHost().RemoteCtl().filename;
    EXPECT_EQ(Exchange("D01," + std::string(c.length, 'd') + "\r\n"), c.answer) << c.length;
    if (c.answer != kNxt) {
      EXPECT_EQ(PHost().RemoteCtl().filename, before) << c.length;
    }
  }
  EXPECT_EQ(Exchange("S01," + std::string(300, 's') + "\r\n"), "NAK000017\r\n");
  // The Schenck dialect answers every name and keeps the one it had.
  ResultOutputFlags().SeriellControl = true;
  ResultOutputFlags().SchenkControl = true;
  PHost().RemoteCtl().filename = "kept.cad";
  EXPECT_EQ(Exchange("D01," + std::string(300, 'd') + "\r\n"), kNxt);
  EXPECT_EQ(PHost().RemoteCtl().filename, "kept.cad");
}

TEST_F(HostLineTest, ASaveThatCannotBeWrittenIsToldWithoutABoxAndAnsweredAsTheCommand) {
  MessParameter().ScopeBuffer = 1;
  Cycles() = std::vector<CycleRecord>(2);  // a cycle buffer to store
  PHost().RemoteCtl().filename = (folder / "no" / "such" / "x.cad").string();
  Program().DataUnsaved = true;
  EXPECT_EQ(Exchange("D03\r\n"), kAck);
  EXPECT_TRUE(user->messages.empty()) << user->messages.front().text;  // no box holds the link
  ASSERT_EQ(messages.lines.size(), 1u);
  EXPECT_EQ(messages.lines[0].rfind("Can't create file", 0), 0u) << messages.lines[0];
  EXPECT_NE(messages.lines[0].find((folder / "no" / "such" / "x.cad").string()), std::string::npos);
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_FALSE(PHost().PollRunning());
  EXPECT_FALSE(Unattended());  // boxes are shown again after the host's command
  // The same save where the file can be created.
  PHost().RemoteCtl().filename = (Settings().DataPath / "x.cad").string();
  EXPECT_EQ(Exchange("D03\r\n"), kAck);
  EXPECT_TRUE(std::filesystem::exists(Settings().DataPath / "x.cad"));
  EXPECT_FALSE(Program().DataUnsaved);
  EXPECT_EQ(messages.lines.size(), 1u);
  Cycles().clear();
}

// A host's load over measured cycles not yet stored asks nobody: the cycles go to a new data file of
// their own, named in the message window, and the load goes on.
TEST_F(HostLineTest, AHostsLoadOverUnsavedCyclesKeepsThemInANewFileWithoutABox) {
  SaveRunnableParameterFile("good");
  MessParameter().ScopeBuffer = 1;
  Cycles() = std::vector<CycleRecord>(2);
  Cycles()[0].SampleStep = 1;  // a measured cycle
  Program().DataUnsaved = true;
  EXPECT_EQ(Exchange("S01,good\r\n"), kNxt);
  EXPECT_TRUE(user->messages.empty()) << user->messages.front().text;
  EXPECT_FALSE(Program().DataUnsaved);
  const std::string kept = "The measured cycles not yet stored were kept in ";
  ASSERT_FALSE(messages.lines.empty());
  ASSERT_EQ(messages.lines[0].rfind(kept, 0), 0u) << messages.lines[0];
  const std::filesystem::path file = messages.lines[0].substr(kept.size());
  EXPECT_EQ(file.extension(), ".cad");
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_FALSE(Unattended());
  Cycles().clear();
}

}  // namespace
}  // namespace ignova::test
