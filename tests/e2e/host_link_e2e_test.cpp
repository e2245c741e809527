// The real ignova with its host link on one end of a socat pseudo-terminal pair and a scripted test-bed
// host on the other: the exact bytes of a host-driven session.
#include "params/layout_records.h"
#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "shell/main_caption.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "host_link_set_up.h"
#include "shell/profile.h"
#include "support/private_session_bus.h"
#include "support/program_copy.h"
#include "testbed/host_link_fixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>

#include <fstream>

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// The program's own link is published on the session bus too, which lets a test switch it on again.
const bool kOnPrivateBus = RestartOnPrivateSessionBus();
const std::string kAck = "ACK      \r\n";

// Writes `request` as the host and waits for one answer line.
std::string Ask(int host, const std::string& request, int timeoutMs = 15000) {
  EXPECT_EQ(::write(host, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  return ReadAnswerLine(host, timeoutMs);
}

// Opens the host's end of the line and asks for the identity until the program answers (the log's start
// line can come before the port is open, and opening a port drops what waited on it); -1 when it never
// did.
int OpenHostEnd(const std::string& hostEnd) {
  const int host = ::open(hostEnd.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  std::string identity;
  for (int attempt = 0; host >= 0 && attempt < 30 && identity.empty(); ++attempt) identity = Ask(host, "IDN\r\n", 1000);
  if (!identity.empty()) return host;
  if (host >= 0) ::close(host);
  return -1;
}

// A demo run on the host's behalf that has recorded cycles for a while.
void StartARun(int host) {
  EXPECT_EQ(Ask(host, "T01 , 0, 0, 20, 0, 1\r\n"), "NXT\r\n");
  EXPECT_EQ(Ask(host, "LOC\r\n"), kAck);
  QThread::msleep(1500);
}

// A call of the program's own link object on the session bus.
QDBusMessage CallPHost(const QString& interface, const QString& method, const QList<QVariant>& args = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall("Ignova.Automation", "/PHost", interface, method);
  m.setArguments(args);
  return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
}

TEST(HostLinkEndToEnd, AHostDrivesARunNamesAndSavesItsData) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  PtyPair pty;
  ASSERT_TRUE(std::filesystem::exists(pty.b()));
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\nLog=1\r\n", pty.a()));
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  const int host = ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(host, 0);

  const std::string ack = "ACK      \r\n";
  // The log's start line can come before the port is open, and opening a port drops what waited on
  // it: ask until the program answers.
  std::string identity;
  for (int attempt = 0; attempt < 30 && identity.empty(); ++attempt) identity = Ask(host, "IDN\r\n", 1000);
  EXPECT_EQ(identity, "Ignova V" + GetVersionString() + "\r\n");
  EXPECT_EQ(Ask(host, "\x03\r\n"), ack);
  EXPECT_EQ(Ask(host, "REM\r\n"), ack);
  EXPECT_EQ(Ask(host, "SET\r\n"), "NXT\r\n");
  EXPECT_EQ(Ask(host, "S01,../x\r\n"), "NAK000017\r\n");
  EXPECT_EQ(Ask(host, "SYN\r\n"), ack);
  EXPECT_EQ(Ask(host, "T01 , 0, 0, 20, 0, 1\r\n"), "NXT\r\n");
  EXPECT_EQ(Ask(host, "LOC\r\n"), ack);
  QThread::msleep(1500);  // the demo records cycles meanwhile
  EXPECT_EQ(Ask(host, "S01,x\r\n"), "BSY      \r\n");  // no load under a run
  EXPECT_EQ(Ask(host, "D01,DATA0003\r\n"), "NXT\r\n");
  EXPECT_EQ(Ask(host, "EVA\r\n"), ack);
  EXPECT_EQ(Ask(host, "D03,2,1\r\n"), ack);
  const auto data = copy / "Data" / "DATA0003.cad";
  EXPECT_TRUE(std::filesystem::exists(data));
  const auto size = std::filesystem::exists(data) ? std::filesystem::file_size(data) : 0;
  EXPECT_EQ(Ask(host, "D01,DATA0003\r\n"), "NAK000023\r\n");
  EXPECT_EQ(Ask(host, "D03\r\n"), "NAK000023\r\n");  // never over a stored file
  if (size > 0) {
    EXPECT_EQ(std::filesystem::file_size(data), size);
  }
  ::close(host);
  const std::string log = [&] {
    std::ifstream in(copy / "$CPHost.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  EXPECT_NE(log.find("HandleRequest IDN"), std::string::npos);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

// The host closes its end and the line goes away (as a terminal server or a USB adapter does): the
// program logs the loss within a second, once, and spends next to no processor time afterwards.
struct LossSeen {
  qint64 toldAfterMs = -1;
  double processorSeconds = -1;  // in the 5 s after the message
};
LossSeen CutTheLine(const ProgramCopy& copy, QProcess& ignova, int host, PtyPair& pty) {
  LossSeen seen;
  ::close(host);
  const std::string lost = "Host link: the line on " + pty.a() + " was lost";
  QElapsedTimer t;
  t.start();
  pty.Stop();
  if (!copy.WaitForLog(lost, 1, 10000)) return seen;
  seen.toldAfterMs = t.elapsed();
  const double before = ProcessorSeconds(ignova.processId());
  QThread::msleep(5000);
  seen.processorSeconds = ProcessorSeconds(ignova.processId()) - before;
  EXPECT_FALSE(copy.WaitForLog(lost, 2, 1)) << "told more than once";
  EXPECT_TRUE(copy.WaitForLog("switched on again with Settings > Result output > Ok", 1, 1));
  return seen;
}

TEST(HostLinkEndToEnd, TheHostClosingItsEndIsToldOnceAndTheRunGoesOn) {
  ASSERT_TRUE(kOnPrivateBus);
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  auto pty = std::make_unique<PtyPair>();
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty->a()));
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  int host = OpenHostEnd(pty->b());
  ASSERT_GE(host, 0);
  StartARun(host);
  const LossSeen seen = CutTheLine(copy, ignova, host, *pty);
  ASSERT_GE(seen.toldAfterMs, 0) << "the loss went unnoticed: " << ignova.readAllStandardError().toStdString();
  EXPECT_LT(seen.toldAfterMs, 1000);
  EXPECT_GE(seen.processorSeconds, 0);
  EXPECT_LT(seen.processorSeconds, 0.5);  // the demo run included
  ASSERT_EQ(ignova.state(), QProcess::Running);
  const QDBusMessage started = CallPHost("org.freedesktop.DBus.Properties", "Get", {"Ignova.ClsPHost", "Started"});
  EXPECT_FALSE(started.arguments().value(0).value<QDBusVariant>().variant().toBool());

  // Switched on again on a new line, the link finds the run still going: no load under a run.
  pty = std::make_unique<PtyPair>();
  ASSERT_TRUE(ProfileWrite(copy / "Ignova.ini", "ResultsOutput", "Port", pty->a()));
  const QDBusMessage init = CallPHost("Ignova.ClsPHost", "Init");
  ASSERT_EQ(init.type(), QDBusMessage::ReplyMessage) << init.errorMessage().toStdString();
  host = OpenHostEnd(pty->b());
  ASSERT_GE(host, 0);
  EXPECT_EQ(Ask(host, "S01,x\r\n"), "BSY      \r\n");
  ::close(host);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

// Waits for the started program, lets the host measure a run and end it without storing it; the host's
// end of the line, or -1.
int AfterAHostRunNotStored(ProgramCopy& copy, QProcess& ignova, const PtyPair& pty) {
  if (!copy.WaitForLog("program start")) {
    ADD_FAILURE() << "no start: " << ignova.readAllStandardError().toStdString();
    return -1;
  }
  const int host = OpenHostEnd(pty.b());
  if (host < 0) return -1;
  StartARun(host);
  EXPECT_EQ(Ask(host, "EVA\r\n"), kAck);
  return host;
}

// Idle after the host's run, with the recorded cycles not yet stored: the loss of the line is logged
// within a second and the program idles afterwards. (A question box under a lost line is covered in
// process: a host's own load no longer asks.)
TEST(HostLinkEndToEnd, TheHostGoingAwayWhileIdleLeavesTheProgramIdle) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  PtyPair pty;
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty.a()));
  QProcess& ignova = copy.Start();
  const int host = AfterAHostRunNotStored(copy, ignova, pty);
  ASSERT_GE(host, 0);
  const LossSeen seen = CutTheLine(copy, ignova, host, pty);
  ASSERT_GE(seen.toldAfterMs, 0) << "the loss went unnoticed";
  EXPECT_LT(seen.toldAfterMs, 1000);
  EXPECT_GE(seen.processorSeconds, 0);
  EXPECT_LT(seen.processorSeconds, 0.5);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

// A host's load over measured cycles not yet stored asks nobody (a question box would hold the host): the
// cycles go to a new data file first, the load is answered, and so is everything after it.
TEST(HostLinkEndToEnd, AHostsLoadOverUnsavedDataKeepsThemAndIsAnsweredWithoutAQuestion) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  PtyPair pty;
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty.a()));
  std::filesystem::create_directories(copy / "Setups");
  ASSERT_EQ(SaveData(true, false, (copy / "Setups" / "good.cap").string(), true), SaveOutcome::Saved);
  QProcess& ignova = copy.Start();
  const int host = AfterAHostRunNotStored(copy, ignova, pty);
  ASSERT_GE(host, 0);
  EXPECT_EQ(Ask(host, "S01,good\r\n"), "NXT\r\n");
  EXPECT_TRUE(copy.WaitForLog("Unsaved measured data saved to", 1, 5000));
  bool kept = false;
  for (const auto& e : std::filesystem::recursive_directory_iterator(copy / "")) {
    const bool rescued = e.path().filename().string().rfind("Unsaved measurement", 0) == 0;
    if (rescued) kept = std::filesystem::file_size(e.path()) > 0;
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(Ask(host, "SYN\r\n"), kAck);
  EXPECT_EQ(Ask(host, "IDN\r\n"), "Ignova V" + GetVersionString() + "\r\n");
  EXPECT_EQ(Ask(host, "SET\r\n"), "NXT\r\n");
  ::close(host);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

TEST(HostLinkEndToEnd, ATelegramWhileASaveExportsIsAnswered) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  PtyPair pty;
  // The save exports the pressure curve of every stored cycle afterwards, which takes a while and lets
  // window messages run.
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty.a(), [] {
    DisplayChannel pressure;
    pressure.ResultKind = 0;
    pressure.ChannelNumber = 1;
    ExportLayout().Name = "bed";
    ExportLayout().Channels = BoundedArray<DisplayChannel>::FromValues({pressure});
    ExportLayout().ChannelCount = 1;
  }));
  ASSERT_TRUE(ProfileWrite(copy / "Ignova.ini", "Options", "AutoExportActive", "1"));
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  const int host = OpenHostEnd(pty.b());
  ASSERT_GE(host, 0);
  StartARun(host);
  EXPECT_EQ(Ask(host, "EVA\r\n"), kAck);
  EXPECT_EQ(Ask(host, "D01,RUN1\r\n"), "NXT\r\n");
  const std::string save = "D03\r\n";
  ASSERT_EQ(::write(host, save.data(), save.size()), static_cast<ssize_t>(save.size()));
  QThread::msleep(20);
  const std::string identity = "Ignova V" + GetVersionString() + "\r\n";
  ASSERT_EQ(::write(host, "IDN\r\n", 5), 5);
  // Both are answered (the busy poll may speak between them), whichever comes first.
  std::string heard;
  for (int line = 0; line < 40 && heard.size() < kAck.size() + identity.size(); ++line) {
    std::string answer = ReadAnswerLine(host);
    if (answer.empty()) break;
    for (size_t p; (p = answer.find("BSY      \r\n")) != std::string::npos;) answer.erase(p, kAck.size());
    heard += answer;
  }
  EXPECT_TRUE(heard == kAck + identity || heard == identity + kAck) << heard;
  EXPECT_TRUE(std::filesystem::exists(copy / "Data" / "RUN1.cad"));
  ::close(host);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

}  // namespace
}  // namespace ignova::test
