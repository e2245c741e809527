// One operation on the cycle buffer at a time, on the real engine with a demo source: while a remote
// stop orders and recalculates the buffer, its progress window lets messages run, and whatever those
// messages bring (another client's start, stop or start-up, a host telegram, a menu key) is refused at
// once; the stop walks the buffer it began with to its end, and nobody is asked anything.
#include "engine/run_test_support.h"
#include "host_link_fixture.h"

#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"
#include "testbed/cls_phost.h"
#include "testbed/cls_remote.h"
#include "testbed/result_output_flags.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

// The progress window as the program has it: each step it shows lets waiting messages run. The test's
// "second operation" is posted as such a message at the first step of the recalculation pass.
class ProgressLettingMessagesRun : public ProgressView {
 public:
  explicit ProgressLettingMessagesRun(std::shared_ptr<RecordingProgress> recorder) : recorder_(std::move(recorder)) {}
  void ShowStatus(const std::string& text, double value, QObject* window) override {
    recorder_->ShowStatus(text, value, window);
    if (second && IsPassText(text) && ++passSteps == 2) {
      runningWhenPosted = RunningBufferOperation();
      QTimer::singleShot(0, [this] {
        second();
        secondRan = true;
      });
    }
    LetMessagesRun();
  }
  void HideStatus(QObject* window) override {
    recorder_->HideStatus(window);
    LetMessagesRun();
  }
  static bool IsPassText(const std::string& text) {
    for (const char* pass : {"Recalculate Cycle", "RePlot cycle based graphs", "BlockAverage"}) {
      if (text.rfind(pass, 0) == 0) return true;
    }
    return false;
  }

  std::function<void()> second;
  bool secondRan = false;
  int passSteps = 0;
  std::string runningWhenPosted;

 private:
  std::shared_ptr<RecordingProgress> recorder_;
};

class BufferOperations : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    Program().ProgramStarted = true;
    Settings().SetupPath = folder / "Setups";
    Settings().DataPath = folder / "Data";
    std::filesystem::create_directories(Settings().SetupPath);
    std::filesystem::create_directories(Settings().DataPath);
    folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\nPort=" + pty.a() + "\r\n");
    Program().ProgIni = folder / "Ignova.ini";
    savedCommands = MainCommands();
    MainCommands().startScope = [this](std::optional<int16_t>) { guiCalls.push_back("startScope"); };
    MainCommands().requestStop = [this] { guiCalls.push_back("requestStop"); };
    progress = std::make_shared<ProgressLettingMessagesRun>(progress_);
    InstallProgressView(progress);
  }
  void TearDown() override {
    MainCommands() = savedCommands;
    ReleasePHost();
    if (host >= 0) ::close(host);
    Program().ProgramStarted = false;
    RunFixture::TearDown();
  }

  void OpenHostLink() {
    ASSERT_TRUE(std::filesystem::exists(pty.b())) << "socat did not start";
    PHost().Init();
    host = ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(host, 0);
  }
  std::string HostReads() {
    std::string got;
    for (int i = 0; i < 200 && got.find("\r\n") == std::string::npos; ++i) {
      RunEventsFor(5);
      char buf[256];
      const ssize_t n = ::read(host, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  // Client A's run of a 50-cycle buffer, ring filled past its end, as the remote control starts it.
  void RunFilledScope() {
    Configure(50);
    first.MessArt = 0;
    first.StartScope();
    Messen().TimeControl().StopTimer();
    ASSERT_TRUE(Messen().ScopeOn());
    for (int i = 0; i < 60; ++i) TickAfterCycles(1.0);
    ASSERT_EQ(Cycles().size(), 51U);
  }

  // Client A's stop; `seconds`, each a message of its own, arrive during its recalculation. What they
  // raise goes to `refusals`.
  void DuringTheStop(const std::vector<std::function<void()>>& seconds) {
    progress->second = [this, seconds] {
      for (const std::function<void()>& second : seconds) {
        try {
          second();
        } catch (const std::exception& e) {
          refusals.push_back(e.what());
        }
        LetMessagesRun();
      }
    };
    progress->secondRan = false;
    progress->passSteps = 0;
    first.StopScope(0);
    progress->second = nullptr;
    ASSERT_TRUE(progress->secondRan) << "the recalculation let no message run";
    EXPECT_EQ(progress->runningWhenPosted, StopOperationName());
  }

  void ExpectTheStopWalkedItsBufferUndisturbed() {
    EXPECT_EQ(Cycles().size(), 51U) << "the buffer was rebuilt inside the stop";
    EXPECT_FALSE(Messen().ScopeOn());
    EXPECT_TRUE(messages_.Has("Stop Measuremode:  0"));
    EXPECT_FALSE(BufferOperationRunning());
    for (const MsgRequest& m : ui().messages) ADD_FAILURE() << "a box was shown: " << m.text;
  }


 public:
  TempProgramFolder folder;
  PtyPair pty;
  int host = -1;
  MainCommandHooks savedCommands;
  std::shared_ptr<ProgressLettingMessagesRun> progress;
  ClsRemote first;
  ClsRemote second;
  std::vector<std::string> refusals;
  std::vector<std::string> guiCalls;
};

// The fault as a test-bed computer with two clients met it: A asked for the stop twice, and B's start,
// with a smaller buffer, came while A's first stop recalculated the buffer. The second stop ended the run
// inside the first, so B's start found no run and shrank the buffer under the recalculation.
TEST_F(BufferOperations, AStartOfAnotherClientDuringTheStopsRecalculationIsRefused) {
  RunFilledScope();
  DuringTheStop({[this] { first.StopScope(0); },
                 [this] {
                   second.MessArt = 0;
                   second.Zyklenzahl = 5;
                   second.StartScope();
                 }});
  const std::string refusal = GetText(64950, StopOperationName());
  EXPECT_EQ(refusals, (std::vector<std::string>{refusal, refusal}));
  EXPECT_EQ(GetText(64950, StopOperationName()).rfind("The stop of a measurement is running", 0), 0U);
  ExpectTheStopWalkedItsBufferUndisturbed();
  EXPECT_EQ(MessParameter().ScopeBuffer, 50);

  // Once the stop has ended, the same start is taken.
  refusals.clear();
  second.StartScope();
  EXPECT_TRUE(Messen().ScopeOn());
  EXPECT_EQ(Cycles().size(), 6U);
  Messen().TimeControl().StopTimer();
  second.StopScope(2);
}

// Every source of a second operation, each arriving during the stop's recalculation.
TEST_F(BufferOperations, EverySecondOperationDuringTheRecalculationIsRefusedAndAnswered) {
  struct Case {
    const char* name;
    std::function<void(BufferOperations&)> second;
    bool refusedByError;     // the client's call fails with the refusal
    std::string hostAnswer;  // what the host reads, if it is a telegram
    std::string guiCall;     // the command hook a menu key reaches when it is not refused
  };
  const Case cases[] = {
      {"StartScope", [](BufferOperations& t) { t.second.StartScope(); }, true, "", ""},
      {"StopScope(0)", [](BufferOperations& t) { t.second.StopScope(0); }, true, "", ""},
      {"StopScope(2)", [](BufferOperations& t) { t.second.StopScope(2); }, true, "", ""},
      {"the same client's StopScope(0)", [](BufferOperations& t) { t.first.StopScope(0); }, true, "", ""},
      {"Init", [](BufferOperations& t) { t.second.Init(""); }, true, "", ""},
      {"S01", [](BufferOperations&) { PHost().HandleRequest("S01,set\r\n"); }, false, "BSY      \r\n", ""},
      {"D03", [](BufferOperations&) { PHost().HandleRequest("D03\r\n"); }, false, "BSY      \r\n", ""},
      {"CLC", [](BufferOperations&) { PHost().HandleRequest("CLC\r\n"); }, false, "BSY      \r\n", ""},
      {"END", [](BufferOperations&) { PHost().HandleRequest("END\r\n"); }, false, "BSY      \r\n", ""},
      {"Schenck END",
       [](BufferOperations&) {
         ResultOutputFlags().SchenkControl = true;
         PHost().HandleRequest("END\r\n");
         ResultOutputFlags().SchenkControl = false;
       },
       false, "BSY      \r\n", ""},
      // Naming the data file changes no buffer: it is answered as always.
      {"D01", [](BufferOperations&) { PHost().HandleRequest("D01,run1\r\n"); }, false, "NXT\r\n", ""},
      {"F5", [](BufferOperations&) { RunMenuCommand("m_Scope", 0); }, false, "", "startScope"},
      {"F7", [](BufferOperations&) { RunMenuCommand("m_Stop", 0); }, false, "", "requestStop"},
      {"Start button", [](BufferOperations&) { RunToolbarCommand("Start"); }, false, "", "startScope"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleasePHost();
    if (host >= 0) ::close(host);
    OpenHostLink();
    RunFilledScope();
    refusals.clear();
    guiCalls.clear();
    messages_.lines.clear();
    DuringTheStop({[this, &c] { c.second(*this); }});
    const std::vector<std::string> refused{GetText(64950, StopOperationName())};
    EXPECT_EQ(refusals, c.refusedByError ? refused : std::vector<std::string>{});
    if (!c.hostAnswer.empty()) {
      EXPECT_EQ(HostReads(), c.hostAnswer);
    }
    if (!c.guiCall.empty()) {
      EXPECT_EQ(guiCalls, std::vector<std::string>{});
      bool told = false;
      for (const std::string& line : messages_.lines) told = told || line.find(" refused: The stop of a measurement is running") != std::string::npos;
      EXPECT_TRUE(told);
    }
    ExpectTheStopWalkedItsBufferUndisturbed();
    Messen().TimeControl().StopTimer();
    if (Messen().ScopeOn()) Messen().StopScope(2);
  }
}

// The engine's own nested steps are no second operation: the stop orders the ring and recalculates it
// (and saves, when the set-up asks for it) as one.
TEST_F(BufferOperations, TheStopsOwnOrderingRecalculationAndSaveAreNotRefused) {
  Settings().AutoSaveScope = true;
  RunFilledScope();
  first.StopScope(0);
  EXPECT_EQ(neighbours_.Count("save"), 1);
  EXPECT_GT(neighbours_.Count("replot 49 4"), 0);
  for (const std::string& line : messages_.lines) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
  ExpectTheStopWalkedItsBufferUndisturbed();
}

}  // namespace
}  // namespace ignova::test
