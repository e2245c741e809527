// The real ignova on a display of its own loses that display while it holds measured cycles not yet
// stored: the close runs the orderly way before the process ends, and the cycles reach a new data file.
#include "params/data_file_format.h"
#include "shell/file_io.h"
#include "host_link_set_up.h"
#include "support/program_copy.h"
#include "support/small_tmpfs.h"
#include "support/xvfb_server.h"
#include "testbed/host_link_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Last: the X11 headers define names that other headers use.
#include "support/x_windows.h"

namespace ignova::test {
namespace {

std::string Ask(int host, const std::string& request, int timeoutMs = 15000) {
  EXPECT_EQ(::write(host, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  return ReadAnswerLine(host, timeoutMs);
}

// As Ask, sent again while no answer comes: a telegram that arrives while the link is still busy with
// the one before may wait unread until the next arrives. For telegrams that may come twice.
std::string AskUntilAnswered(int host, const std::string& request) {
  std::string answer;
  for (int attempt = 0; attempt < 10 && answer.empty(); ++attempt) answer = Ask(host, request, 3000);
  return answer;
}

std::vector<std::filesystem::path> RescuedFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.path().filename().string().rfind("Unsaved measurement", 0) == 0) found.push_back(e.path());
  }
  return found;
}

// The real program on a virtual display of its own, started as from a plain terminal (a display, no
// session bus), after a demo run that the host link started and stopped: its cycles are not stored yet.
class ProgramOnItsOwnDisplay {
 public:
  // `iniLines`: further lines of "Ignova.ini" after the host link's section.
  void StartAfterADemoRun(const std::string& iniLines = {}, int runMs = 1500) {
    ASSERT_FALSE(x_.display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(std::filesystem::exists(pty_.b()));
    ASSERT_TRUE(PrepareHostLinkSetUp(copy_, "SeriellControl=1\r\n", pty_.a()));
    if (!iniLines.empty()) {
      std::ofstream ini(copy_ / "Ignova.ini", std::ios::binary | std::ios::app);
      ini << iniLines;
    }
    ignova_ = &copy_.Start([this](QProcessEnvironment& env) {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
      env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x_.display()));
      env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    });
    ASSERT_TRUE(copy_.WaitForLog("program start")) << ignova_->readAllStandardError().toStdString();
    const int host = ::open(pty_.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(host, 0);
    std::string identity;
    for (int attempt = 0; attempt < 30 && identity.empty(); ++attempt) identity = Ask(host, "IDN\r\n", 1000);
    ASSERT_FALSE(identity.empty()) << "the host link did not answer";
    const std::string ack = "ACK      \r\n";
    QThread::msleep(200);
    ReadAnswerLine(host, 500);  // an answer to an IDN sent twice
    EXPECT_EQ(AskUntilAnswered(host, "REM\r\n"), ack);
    EXPECT_EQ(AskUntilAnswered(host, "LOC\r\n"), ack);  // a scope run in local operation
    QThread::msleep(static_cast<unsigned long>(runMs));  // the demo records cycles meanwhile
    EXPECT_EQ(AskUntilAnswered(host, "EVA\r\n"), ack);  // stops it
    ::close(host);
  }

  // The one rescued data file, after the process has ended.
  std::filesystem::path RescuedFile() {
    EXPECT_TRUE(ignova_->waitForFinished(30000));
    EXPECT_EQ(ignova_->exitStatus(), QProcess::NormalExit) << "the process crashed on its way out";
    EXPECT_TRUE(copy_.WaitForLog("program close", 1, 1000)) << ReadWholeFile(copy_ / "$IGNOVALog.dat").value_or("");
    const std::vector<std::filesystem::path> rescued = RescuedFiles(copy_.folder());
    EXPECT_EQ(rescued.size(), 1U) << ReadWholeFile(copy_ / "$IGNOVALog.dat").value_or("");
    if (rescued.size() != 1U) return {};
    const DecodedSetFile file = DecodeSetFile(ReadWholeFile(rescued[0]).value_or(""), StoredFileKind::Data);
    EXPECT_GE(file.Records.MessParameter.ScopeBuffer, 1) << "the stored cycles";
    return rescued[0];
  }

  // The main window's close box, pressed with nobody to answer the close's store question: returns once
  // the question is on the screen.
  void ShowTheCloseQuestion() {
    XDisplayConnection screen(x_.display());
    ASSERT_TRUE(screen.open());
    const std::vector<XTopLevel> shown = screen.ShownTopLevels();
    ASSERT_FALSE(shown.empty());
    const XTopLevel main = *std::max_element(shown.begin(), shown.end(), [](const XTopLevel& a, const XTopLevel& b) {
      return a.width * a.height < b.width * b.height;
    });
    screen.RequestClose(main.id);
    const auto questionShown = [&] {
      for (const XTopLevel& w : screen.ShownTopLevels()) {
        if (w.id != main.id && w.name == "Ignova") return true;
      }
      return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (!questionShown() && waited.elapsed() < 30000) QThread::msleep(50);
    ASSERT_TRUE(questionShown()) << "the close's question did not come up";
  }

  // kill while the close's store question is up.
  void SignalDuringTheCloseQuestion() {
    ASSERT_NO_FATAL_FAILURE(ShowTheCloseQuestion());
    ASSERT_EQ(::kill(static_cast<pid_t>(ignova_->processId()), SIGTERM), 0);
  }

  XvfbServer x_;
  ProgramCopy copy_{IGNOVA_EXECUTABLE};
  PtyPair pty_;
  QProcess* ignova_ = nullptr;
};

class UnattendedCloseEndToEnd : public ::testing::Test, public ProgramOnItsOwnDisplay {};

TEST_F(UnattendedCloseEndToEnd, ALostDisplayKeepsTheUnsavedCyclesAndClosesTheOrderlyWay) {
  StartAfterADemoRun();
  x_.End();
  EXPECT_EQ(RescuedFile().parent_path(), copy_ / "Data");
  EXPECT_EQ(ignova_->exitCode(), 0);
}

// The display goes while the close's question waits for an answer, ten times over: each time the close
// comes to its end (the files written, "program close" logged) and the process ends with status 0 before
// the display library can end it on its own.
TEST(UnattendedCloseEndToEndRepeated, ALostDisplayDuringTheCloseQuestionClosesTheOrderlyWayEveryTime) {
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    ProgramOnItsOwnDisplay program;
    ASSERT_NO_FATAL_FAILURE(program.StartAfterADemoRun({}, 500));
    ASSERT_NO_FATAL_FAILURE(program.ShowTheCloseQuestion());
    program.x_.End();
    EXPECT_EQ(program.RescuedFile().parent_path(), program.copy_ / "Data");
    EXPECT_EQ(program.ignova_->exitCode(), 0) << program.ignova_->readAllStandardError().toStdString();
  }
}

TEST_F(UnattendedCloseEndToEnd, ATerminationSignalDuringTheCloseQuestionKeepsTheUnsavedCycles) {
  StartAfterADemoRun();
  ASSERT_NO_FATAL_FAILURE(SignalDuringTheCloseQuestion());
  EXPECT_EQ(RescuedFile().parent_path(), copy_ / "Data");
  EXPECT_EQ(ignova_->exitCode(), 0);
}

// The data folder on a full disk: the cycles land in the program folder, and the log says why.
TEST_F(UnattendedCloseEndToEnd, WithTheDataFolderOnAFullDiskTheCyclesLandInTheProgramFolder) {
  SmallTmpfs disk;
  IGNOVA_REQUIRE_SMALL_TMPFS(disk);
  disk.FillUp();
  StartAfterADemoRun("[Options]\r\nDefaultDataPath=" + disk.path().string() + "\r\n");
  ASSERT_NO_FATAL_FAILURE(SignalDuringTheCloseQuestion());
  EXPECT_EQ(RescuedFile().parent_path(), copy_.folder());
  const std::string log = ReadWholeFile(copy_ / "$IGNOVALog.dat").value_or("");
  EXPECT_NE(log.find("could not be saved in " + disk.path().string() + ": "), std::string::npos) << log;
  EXPECT_NE(log.find("No space left on device"), std::string::npos) << log;
}

}  // namespace
}  // namespace ignova::test
