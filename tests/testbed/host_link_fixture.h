// A host link on one end of a socat pseudo-terminal pair and a scripted host on the other, in a fresh
// program folder: the tests write telegrams as the host and read the exact bytes the link answers.
#pragma once

#include "engine/messen.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/save_data.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"
#include "testbed/cls_phost.h"
#include "testbed/result_output_flags.h"
#include "testbed/testbed_hooks.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ignova::test {

inline void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// socat linking two pseudo-terminals under a folder of their own (fixed names would collide when tests
// run side by side).
class PtyPair {
 public:
  PtyPair() {
    char pattern[] = "/tmp/ignova-pty-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    a_ = dir_ + "/ttyA";
    b_ = dir_ + "/ttyB";
    pid_ = ::fork();
    if (pid_ == 0) {
      // A test that dies (a sanitizer report) takes socat with it: left behind, it would hold the test's
      // output open and its runner waiting.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string left = "pty,raw,echo=0,link=" + a_;
      const std::string right = "pty,raw,echo=0,link=" + b_;
      ::execlp("socat", "socat", left.c_str(), right.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    QElapsedTimer t;
    t.start();
    while ((::access(a_.c_str(), F_OK) != 0 || ::access(b_.c_str(), F_OK) != 0) && t.elapsed() < 10000) ::usleep(10000);
  }
  ~PtyPair() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Ends socat: both lines lose their other end, as when the host closes its side or a cable is pulled.
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  const std::string& a() const { return a_; }
  const std::string& b() const { return b_; }

 private:
  std::string dir_, a_, b_;
  pid_t pid_ = -1;
};

class HostLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetParameterSetData();
    Program().ProgramFolder = folder.path();
    Program().ProgIni = folder / "Ignova.ini";
    Program().ProgramStarted = true;
    Settings().SetupPath = folder / "Setups";
    Settings().DataPath = folder / "Data";
    Settings().DebugMode = false;
    std::filesystem::create_directories(Settings().SetupPath);
    std::filesystem::create_directories(Settings().DataPath);
    MessParameter().ScopeBuffer = 100;
    auto scripted = std::make_unique<ScriptedUserInterface>();
    user = scripted.get();
    InstallUserInterface(std::move(scripted));
    ResultOutputFlags() = {};
    TestbedHooks() = {};
    WriteIni("Port=" + pty.a() + "\r\n");
    ASSERT_TRUE(std::filesystem::exists(pty.b())) << "socat did not start";
    PHost().Init();
    host = ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(host, 0);
  }
  void TearDown() override {
    Messen().SetScopeOn(false);
    ReleasePHost();
    if (host >= 0) ::close(host);
    Program().ProgramStarted = false;
    ResetParameterSetData();
  }

  void WriteIni(const std::string& resultsOutput) const {
    folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\n" + resultsOutput);
  }

  // Writes `bytes` as the host and returns what the link answers: waits until `lines` answers (CR LF)
  // came, or, for lines = 0, lets the link work for a moment and returns whatever came (nothing).
  std::string Exchange(const std::string& bytes, int lines = 1) {
    if (!bytes.empty()) {
      EXPECT_EQ(::write(host, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string got;
    QElapsedTimer t;
    t.start();
    const int limit = lines == 0 ? 300 : 10000;
    while (t.elapsed() < limit) {
      RunEventsFor(5);
      char buf[4096];
      const ssize_t n = ::read(host, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      size_t count = 0;
      for (size_t p = got.find("\r\n"); p != std::string::npos; p = got.find("\r\n", p + 2)) ++count;
      if (lines > 0 && count >= static_cast<size_t>(lines)) break;
    }
    return got;
  }

  // Writes a set the program can run with (one cylinder with its channel tables and a clock) as the
  // parameter file `name`.cap of the setup folder.
  void SaveRunnableParameterFile(const std::string& name) {
    MotorData().CylinderCount = 1;
    MotorData().ScaleFactor.ReDim(0, 1);
    MotorData().ScaleOffset.ReDim(0, 1);
    MotorData().IgnitionOffset.ReDim(0, 1);
    MotorData().InputChannel.ReDim(0, 1);
    MessParameter().CdmPerCycle = 720;
    MessParameter().ResolutionIndex = 1;
    ASSERT_EQ(SaveData(true, false, (Settings().SetupPath / (name + ".cap")).string(), true), SaveOutcome::Saved);
  }

  void SetHeader(std::vector<GlobalHeaderEntry> rows) {
    HeaderEntries() = std::move(rows);
    GlobalHeader().EntryCount = static_cast<int16_t>(HeaderEntries().size());
  }

  TempProgramFolder folder;
  PtyPair pty;
  int host = -1;
  ScriptedUserInterface* user = nullptr;
};

}  // namespace ignova::test
