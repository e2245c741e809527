// A working session around the runs: the close with unsaved cycles (after a run and during one) and the
// next start, and a simulation recording made from the demo source and replayed.
#include "integration/program_fixture.h"

#include "acquisition/acquilon_link.h"
#include "display/display_window.h"
#include "display/graph_model.h"
#include "engine/messen.h"
#include "engine/simulation_recorder.h"
#include "params/cycle_records.h"
#include "params/data_file_format.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/save_data.h"
#include "params/simulation_file.h"
#include "shell/close_app.h"
#include "shell/close_signals.h"
#include "shell/errors.h"
#include "shell/file_io.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/texts.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/message_window.h"
#include "shell/ui/window_user_interface.h"
#include "testbed/result_output_flags.h"
#include "platform/acquilon/acquilon_stand_in.h"

#include "support/child_process.h"
#include "support/small_tmpfs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace ignova::test {
namespace {

class ProgramSession : public ProgramFixture {
 protected:
  void AddDiagrams() {
    AddDiagram(1, {{1, 0}});
    AddDiagram(5, {{1, ResultCode("Max_")}});
  }

  struct Placement {
    std::string name;
    int16_t type = 0;
    TwipsRect geometry;
    bool operator==(const Placement&) const = default;
  };
  static std::vector<Placement> OpenWindows() {
    std::vector<Placement> out;
    for (int32_t i = 0; i < static_cast<int32_t>(Layouts().size()); ++i) {
      DisplayWindow* w = Window(i);
      if (w == nullptr) continue;
      out.push_back({Layouts()[static_cast<size_t>(i)].Name, Layouts()[static_cast<size_t>(i)].WindowType, w->Geometry()});
    }
    return out;
  }
};

bool Asked(const ScriptedUserInterface& user, const std::string& text) {
  for (const MsgRequest& m : user.messages) {
    if (m.text == text) return true;
  }
  return false;
}

TEST_F(ProgramSession, CloseWithUnsavedCyclesAsksAndTheNextStartRestoresTheWindows) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  AddDiagrams();
  // The user moves the second window.
  Window(1)->SetGeometry(TwipsRect{1500, 3000, 6000, 4500});
  const std::vector<Placement> before = OpenWindows();
  ASSERT_EQ(before.size(), 2U);

  ASSERT_TRUE(StartRun());
  TakeCycles(5);
  StopRun();
  ASSERT_TRUE(Program().DataUnsaved) << "measured cycles not stored yet";

  user().answers = {MsgNo};
  EXPECT_TRUE(MainCommands().closeApp());
  EXPECT_TRUE(Asked(user(), GetText(7006))) << "the store question";
  EXPECT_TRUE(user().fileRequests.empty()) << "No stores nothing";
  EXPECT_EQ(endRequests_.size(), 1U) << "the process ends";
  EXPECT_TRUE(std::filesystem::exists(AutosaveWritePath()));
  EndProgram();

  // The next start in the same folder.
  user().messages.clear();
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  const std::vector<Placement> after = OpenWindows();
  ASSERT_EQ(after.size(), 2U) << "two display windows again";
  EXPECT_EQ(after, before);
  for (int32_t i = 0; i < 2; ++i) EXPECT_TRUE(Window(i)->Visible()) << i;
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "the second start asked: " << m.text;
}

TEST_F(ProgramSession, ClosingDuringARunStopsItAndStoresTheCyclesOnYes) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  AddDiagrams();
  ASSERT_TRUE(StartRun());
  TakeCycles(4);
  std::vector<std::vector<double>> measured;
  for (int32_t i = 0; i < 4; ++i) measured.push_back(Cycles()[static_cast<size_t>(i)].Curves.values());

  const std::filesystem::path file = Settings().DataPath / "at_close.cad";
  user().answers = {MsgYes};
  user().fileAnswers = {file};
  EXPECT_TRUE(MainCommands().closeApp());
  EXPECT_TRUE(Asked(user(), GetText(7006)));
  EXPECT_FALSE(MessenExists()) << "the engine is released";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(AutosaveWritePath()));
  EXPECT_EQ(endRequests_.size(), 1U);
  EndProgram();

  user().messages.clear();
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MainCommands().loadData(false, file);
  int32_t stored = 0;
  for (int32_t i = 0; i < MessParameter().ScopeBuffer; ++i) stored += Cycles()[static_cast<size_t>(i)].SampleStep >= 1 ? 1 : 0;
  ASSERT_EQ(stored, 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Cycles()[static_cast<size_t>(i)].Curves.values(), measured[static_cast<size_t>(i)]) << i;
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

TEST_F(ProgramSession, ASimulationRecordingReplaysTheRecordedCycles) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  AddDiagrams();
  MessParameter().ScopeBuffer = 8;
  CyclesRecorded() = 0;
  Messen().InitStructures(false);

  // The recorder polls the driver until each cycle is complete: every reading of the clock moves it on.
  const std::filesystem::path file = Settings().DataPath / "bed4.cas";
  user().fileAnswers.push_back(file);
  clock().SetAdvancePerReading(5.0);
  MainCommands().recordSimulationData();
  clock().SetAdvancePerReading(0.0);
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "the recorder asked: " << m.text;
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::optional<std::string> bytes = ReadWholeFile(file);
  ASSERT_TRUE(bytes);
  const SimulationRecording recording = DecodeSimulationFile(*bytes, file.string());
  ASSERT_EQ(recording.cycles.size(), 8U);
  // Each block is an engine cycle the source ran, with the one before it, each a later cycle than the last.
  ASSERT_NE(demo().Model(), nullptr);
  const int64_t first = demo().RunFirstCycle();
  const int64_t last = first + 1000;
  int64_t previous = first - 1;
  for (size_t k = 0; k < recording.cycles.size(); ++k) {
    const SimulationCycle& c = recording.cycles[k];
    EXPECT_GT(c.cycleStatus, 0) << k;
    int64_t found = -1;
    for (int64_t cycle = previous + 1; cycle <= last && found < 0; ++cycle) {
      if (RawTableOfBlock(demo().Model()->Block(cycle, c.engineSpeed)).values() == c.rawData.values()) found = cycle;
    }
    ASSERT_GE(found, 0) << "recorded block " << k << " is no cycle of the source after the last one";
    EXPECT_EQ(c.rawInfo.values(), RawTableOfBlock(demo().Model()->Block(found - 1, c.engineSpeed)).values()) << k;
    previous = found;
  }

  // Replayed with the simulation switched on: every tick takes the next recorded cycle.
  MessParameter().SimulationOn = Variant(int16_t{1});
  MessParameter().SimulationFile = Variant(file.string());
  ASSERT_TRUE(StartRun());
  const size_t n = recording.cycles.size();
  const int32_t ring = MessParameter().ScopeBuffer;
  std::vector<std::vector<double>> firstPass(n);
  int32_t taken = 0;
  for (size_t k = 0; k < 2 * n; ++k) {
    const int32_t before = CyclesRecorded();
    Tick();
    const SimulationCycle& expected = recording.cycles[k % n];
    EXPECT_EQ(RawTableOfBlock(Messen().Run().RawBlock).values(), expected.rawData.values()) << "tick " << k;
    EXPECT_EQ(RawTableOfBlock(Messen().Run().PreviousBlock).values(), expected.rawInfo.values()) << "tick " << k;
    if (CyclesRecorded() == before) continue;
    ++taken;
    const CycleRecord& r = Cycles()[static_cast<size_t>((CurrentCycle() + ring - 1) % ring)];
    EXPECT_FLOAT_EQ(static_cast<float>(r.Speed.NumberOr(0)), expected.engineSpeed) << "tick " << k;
    // The same recorded cycle replayed again is the same cycle.
    if (k < n) {
      firstPass[k] = r.Curves.values();
    } else if (!firstPass[k - n].empty()) {
      EXPECT_EQ(r.Curves.values(), firstPass[k - n]) << "tick " << k;
    }
  }
  EXPECT_GE(taken, static_cast<int32_t>(2 * n) - 2) << "every replayed cycle is taken";
  StopRun();
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "the replay asked: " << m.text;
}

}  // namespace
}  // namespace ignova::test

namespace ignova::test {
namespace {

// In a child process: a termination signal closes the program unattended; `atClose` checks what the
// close left before the child ends with the outcome of the checks.
void EndBySignal(const std::function<void()>& atClose = {}) {
  SetProgramTerminator([atClose](int code) {
    EXPECT_EQ(code, 0);
    if (atClose) atClose();
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  });
  CloseOnTerminationSignals([] { CloseAppUnattended(); });
  ::raise(SIGTERM);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ADD_FAILURE() << "the signal did not end the program";
}

std::vector<std::filesystem::path> RescuedFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.path().filename().string().rfind("Unsaved measurement", 0) == 0) found.push_back(e.path());
  }
  return found;
}

// kill, a shutdown or Ctrl+C during a run: nobody is asked, the cycles measured so far go to a new data
// file, the set-up to the autosave file. The signal arrives in a child process, whose end is watched.
TEST_F(ProgramSession, ATerminationSignalDuringARunKeepsTheCyclesAndClosesWithoutAsking) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  AddDiagrams();
  ASSERT_TRUE(StartRun());
  TakeCycles(4);
  std::vector<std::vector<double>> measured;
  for (int32_t i = 0; i < 4; ++i) measured.push_back(Cycles()[static_cast<size_t>(i)].Curves.values());

  EXPECT_TRUE(PassesInChildProcess(
      [&] {
        EndBySignal([&] {
          for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
          EXPECT_TRUE(user().fileRequests.empty());
        });
      },
      {}));

  const std::string log = ReadWholeFile(programFolder() / "$IGNOVALog.dat").value_or("");
  EXPECT_NE(log.find("program close"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(AutosaveWritePath()));
  const std::vector<std::filesystem::path> rescued = RescuedFiles(programFolder());
  ASSERT_EQ(rescued.size(), 1U);

  StopRun();
  user().answers = {MsgNo};  // this process still holds the cycles as unsaved
  MainCommands().loadData(false, rescued[0]);
  int32_t stored = 0;
  for (int32_t i = 0; i < MessParameter().ScopeBuffer; ++i) stored += Cycles()[static_cast<size_t>(i)].SampleStep >= 1 ? 1 : 0;
  ASSERT_EQ(stored, 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Cycles()[static_cast<size_t>(i)].Curves.values(), measured[static_cast<size_t>(i)]) << i;
}

// kill during a run whose ring has wrapped: the rescued file holds the cycles in the order they were
// measured, as a user's stop leaves them, not in the ring's order (the newest first, then the oldest).
TEST_F(ProgramSession, ATerminationSignalDuringARunWhoseRingWrappedKeepsTheCyclesInTimeOrder) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  CyclesRecorded() = 0;
  MessParameter().ScopeBuffer = 8;
  Messen().InitStructures(false);
  ASSERT_TRUE(StartRun());
  TakeCycles(13);
  std::vector<int32_t> ring;
  std::vector<std::vector<double>> measured;
  for (size_t i = 0; i < 8; ++i) {
    ASSERT_GE(Cycles()[i].SampleStep, 1) << "record " << i << " holds a cycle";
    ring.push_back(Cycles()[i].CycleNumber);
  }
  ASSERT_FALSE(std::is_sorted(ring.begin(), ring.end())) << "the ring has wrapped";
  std::vector<int32_t> inTimeOrder = ring;
  std::sort(inTimeOrder.begin(), inTimeOrder.end());
  for (const int32_t number : inTimeOrder) {
    for (size_t i = 0; i < 8; ++i) {
      if (Cycles()[i].CycleNumber == number) measured.push_back(Cycles()[i].Curves.values());
    }
  }

  EXPECT_TRUE(PassesInChildProcess(
      [] { EndBySignal(); },
      {}));

  const std::vector<std::filesystem::path> rescued = RescuedFiles(programFolder());
  ASSERT_EQ(rescued.size(), 1U);
  const DecodedSetFile file = DecodeSetFile(ReadWholeFile(rescued[0]).value_or(""), StoredFileKind::Data);
  EXPECT_EQ(file.Records.MessParameter.ScopeBuffer, 8);
  ASSERT_GE(file.Cycles.size(), 8U);  // and the block average after them
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(file.Cycles[k].CycleNumber, inTimeOrder[k]) << k;
    EXPECT_EQ(file.Cycles[k].Curves.values(), measured[k]) << k;
  }
}

// kill while the close's store question is up: the real message box runs its own event loop, the
// signal's close takes over from inside it, nobody answers, and the cycles go to a new data file in the
// first folder that takes it. Runs in a child process, whose end is watched.
class CloseQuestionSession : public ProgramSession {
 protected:
  // Starts the program, measures `cycles` cycles (with or without display windows), opens the close's
  // question in a real message box and sends SIGTERM while it is up. The rescued file, or nothing.
  std::optional<std::filesystem::path> SignalDuringTheCloseQuestion(bool diagrams, int32_t cycles) {
    EXPECT_EQ(StartProgram(), StartupOutcome::Completed);
    if (diagrams) AddDiagrams();
    EXPECT_TRUE(StartRun());
    TakeCycles(cycles);
    StopRun();
    EXPECT_TRUE(Program().DataUnsaved);
    for (int32_t i = 0; i < cycles; ++i) measured_.push_back(Cycles()[static_cast<size_t>(i)].Curves.values());

    EXPECT_TRUE(PassesInChildProcess(
        [&] {
          InstallUserInterface(std::make_unique<WindowUserInterface>());
          bool questionShown = false;
          SetProgramTerminator([&](int code) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(questionShown) << "the signal came before the question";
            std::fflush(stdout);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
          });
          CloseOnTerminationSignals([] { CloseAppUnattended(); });
          // The signal comes once the question is on the screen, as a user's kill would.
          QTimer poll;
          QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible() || questionShown) return;
            questionShown = box->text().toStdString() == WindowLineBreaks(GetText(7006));
            if (questionShown) ::raise(SIGTERM);
          });
          poll.start(20);
          // A close that never comes must not hold the test up.
          QTimer::singleShot(60000, [] {
            ADD_FAILURE() << "the signal did not end the program";
            std::fflush(stdout);
            ::_exit(1);
          });
          MainCommands().closeApp();
          ADD_FAILURE() << "the close question came back without the signal's close";
        },
        {}));

    const std::string log = ReadWholeFile(programFolder() / "$IGNOVALog.dat").value_or("");
    EXPECT_NE(log.find("program close"), std::string::npos) << log;
    const std::vector<std::filesystem::path> rescued = RescuedFiles(programFolder());
    EXPECT_EQ(rescued.size(), 1U) << log;
    if (rescued.size() != 1U) return std::nullopt;
    return rescued[0];
  }

  // Every measured cycle is in the file, with its values: the file loaded as a user would load it.
  void ExpectEveryCycleIn(const std::filesystem::path& file) {
    user().answers = {MsgNo};  // this process still holds the cycles as unsaved
    MainCommands().loadData(false, file);
    int32_t stored = 0;
    for (int32_t i = 0; i < MessParameter().ScopeBuffer; ++i) stored += Cycles()[static_cast<size_t>(i)].SampleStep >= 1 ? 1 : 0;
    ASSERT_EQ(stored, static_cast<int32_t>(measured_.size()));
    for (size_t i = 0; i < measured_.size(); ++i) EXPECT_EQ(Cycles()[i].Curves.values(), measured_[i]) << i;
  }

  std::vector<std::vector<double>> measured_;
};

TEST_F(CloseQuestionSession, ASignalDuringTheQuestionKeepsEveryCycleWithoutDisplayWindows) {
  const std::optional<std::filesystem::path> file = SignalDuringTheCloseQuestion(false, 5);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->parent_path(), Settings().DataPath);
  ExpectEveryCycleIn(*file);
}

TEST_F(CloseQuestionSession, ASignalDuringTheQuestionKeepsEveryCycleWithDisplayWindows) {
  const std::optional<std::filesystem::path> file = SignalDuringTheCloseQuestion(true, 4);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->parent_path(), Settings().DataPath);
  ExpectEveryCycleIn(*file);
}

// The data folder on a full disk: the cycles land in the program folder, and the log says why.
TEST_F(CloseQuestionSession, ASignalDuringTheQuestionWithAFullDataFolderSavesInTheProgramFolder) {
  test::SmallTmpfs disk;
  IGNOVA_REQUIRE_SMALL_TMPFS(disk);
  disk.FillUp();
  SetProgramIni("Options", "DefaultDataPath", disk.path().string());
  const std::optional<std::filesystem::path> file = SignalDuringTheCloseQuestion(false, 5);
  ASSERT_EQ(Settings().DataPath, disk.path());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->parent_path(), programFolder());
  ExpectEveryCycleIn(*file);
  const std::string log = ReadWholeFile(programFolder() / "$IGNOVALog.dat").value_or("");
  EXPECT_NE(log.find("could not be saved in " + disk.path().string() + ": "), std::string::npos) << log;
  EXPECT_NE(log.find("No space left on device"), std::string::npos) << log;
}

}  // namespace
}  // namespace ignova::test

namespace ignova::test {
namespace {

// Start-up's first message is added before the main window exists; the real message window shows it.
// The acquisition software's run property is cleared at the end of start-up.
TEST_F(ProgramSession, AfterStartUpIgnovaStartedIsInTheMessageWindowAndTheRunPropertyIsCleared) {
  acquilon::AcquilonStandIn().ClearCalls();
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  frmMessages* messages = MessagesWindow();
  ASSERT_NE(messages, nullptr);
  ASSERT_GE(messages->List()->count(), 1);
  EXPECT_TRUE(messages->List()->item(0)->text().endsWith(" : Ignova started")) << messages->List()->item(0)->text().toStdString();
  EXPECT_TRUE(messages->isHidden()) << "added without showing the window";

  ASSERT_TRUE(frmAcquilon().AQLinkActive());
  const std::vector<acquilon::AcquilonCall>& calls = acquilon::AcquilonStandIn().calls;
  const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const acquilon::AcquilonCall& c) { return c.name == "put EmbeddedFlagB"; });
  ASSERT_NE(last, calls.rend());
  EXPECT_EQ(last->number, 0) << "set to false";
}

// Saves that a killed process left half written are cleared away at the next start: the checked
// writer's temporary files in the program folder and the data folder, when their process is gone.
TEST_F(ProgramSession, TheNextStartRemovesTemporaryFilesOfKilledSaves) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string pid = std::to_string(gone);
  std::filesystem::create_directories(programFolder() / "Data");
  const std::vector<std::filesystem::path> leftovers = {programFolder() / (".Ignova.ini." + pid + ".0.tmp"),
                                                        programFolder() / (".$Autosave.cap." + pid + ".4.tmp"),
                                                        programFolder() / "Data" / (".run1.cad." + pid + ".1.tmp")};
  for (const auto& file : leftovers) ASSERT_TRUE(WriteWholeFile(file, std::string(5000, 'x')));
  const std::filesystem::path running = programFolder() / "Data" / (".run2.cad." + std::to_string(::getpid()) + ".9.tmp");
  ASSERT_TRUE(WriteWholeFile(running, "a save of a running program"));

  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  for (const auto& file : leftovers) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_TRUE(std::filesystem::exists(running));
}

// A "Sensors.ini" that cannot be read whole does not silently give way to the defaults: start-up keeps it
// aside and says so in the message window, and the close's save of the sensor table does not replace it.
TEST_F(ProgramSession, ADamagedSensorsIniIsKeptAsideWithAMessage) {
  const std::string damaged = "[Sensors]\r\nNumberOfSensors=5\r\n[SensorNames]\r\nSensor4=Wheel\r\n" + std::string(32, '\0');
  ASSERT_TRUE(WriteWholeFile(programFolder() / "Sensors.ini", damaged));
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  const std::filesystem::path aside = programFolder() / "Sensors (not loaded).ini";
  EXPECT_EQ(ReadWholeFile(aside), damaged);
  frmMessages* messages = MessagesWindow();
  ASSERT_NE(messages, nullptr);
  bool told = false;
  for (int i = 0; i < messages->List()->count(); ++i) {
    const std::string line = messages->List()->item(i)->text().toStdString();
    told = told || (line.find(aside.string()) != std::string::npos && line.find("Sensors.ini") != std::string::npos);
  }
  EXPECT_TRUE(told);
  EndProgram();
  EXPECT_EQ(ReadWholeFile(aside), damaged);
}

// The analog-output stand-in logs every write of a run in the program folder: device, channel, volts
// and the time.
TEST_F(ProgramSession, AnalogOutputsOfARunAreLoggedInTheProgramFolder) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  const std::filesystem::path log = programFolder() / "$AnalogOut.log";
  ASSERT_TRUE(std::filesystem::exists(log));
  BoundedArray<Variant>& t = MessParameter().ResultOutput;
  t.ReDim2(50, 10);
  t(0, 0) = Variant(static_cast<double>(ResultCode("Max_")));
  t(0, 1) = Variant(1.0);
  t(0, 2) = Variant(std::string("1"));
  t(0, 3) = Variant(2.0);
  t(0, 4) = Variant(0.0F);
  t(0, 5) = Variant(1000.0F);
  t(0, 8) = Variant(0.01);
  t(0, 9) = Variant(0.0);
  ResultOutputFlags().AOT = true;
  ASSERT_TRUE(StartRun());
  TakeCycles(3);
  StopRun();

  std::vector<std::string> lines;
  std::istringstream text(ReadWholeFile(log).value_or(""));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  const std::regex form(R"(1;2;[0-9.]+;\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, form)) << line;
}

}  // namespace
}  // namespace ignova::test
