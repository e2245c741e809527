// The real ignova with its host link on one end of a socat pseudo-terminal pair and a scripted test-bed
// host on the other: the exact bytes of a host-driven session.
#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "shell/main_caption.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "host_link_set_up.h"
#include "support/program_copy.h"
#include "testbed/host_link_fixture.h"

#include <QThread>

#include <fstream>

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// Writes `request` as the host and waits for one answer line.
std::string Ask(int host, const std::string& request, int timeoutMs = 15000) {
  EXPECT_EQ(::write(host, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  return ReadAnswerLine(host, timeoutMs);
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

}  // namespace
}  // namespace ignova::test
