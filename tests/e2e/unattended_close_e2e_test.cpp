// The real ignova on a display of its own loses that display while it holds measured cycles not yet
// stored: the close runs the orderly way before the process ends, and the cycles reach a new data file.
#include "params/data_file_format.h"
#include "shell/file_io.h"
#include "host_link_set_up.h"
#include "support/program_copy.h"
#include "support/xvfb_server.h"
#include "testbed/host_link_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

std::string Ask(int host, const std::string& request, int timeoutMs = 15000) {
  EXPECT_EQ(::write(host, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  return ReadAnswerLine(host, timeoutMs);
}

std::vector<std::filesystem::path> RescuedFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.path().filename().string().rfind("Unsaved measurement", 0) == 0) found.push_back(e.path());
  }
  return found;
}

TEST(UnattendedCloseEndToEnd, ALostDisplayKeepsTheUnsavedCyclesAndClosesTheOrderlyWay) {
  XvfbServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  PtyPair pty;
  ASSERT_TRUE(std::filesystem::exists(pty.b()));
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty.a()));
  // As from a plain terminal: a display, no session bus.
  QProcess& ignova = copy.Start([&x](QProcessEnvironment& env) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x.display()));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  });
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  const int host = ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(host, 0);
  std::string identity;
  for (int attempt = 0; attempt < 30 && identity.empty(); ++attempt) identity = Ask(host, "IDN\r\n", 1000);
  ASSERT_FALSE(identity.empty()) << "the host link did not answer";

  // A demo run in local operation, stopped by the host: its cycles are not stored yet.
  const std::string ack = "ACK      \r\n";
  EXPECT_EQ(Ask(host, "REM\r\n"), ack);
  EXPECT_EQ(Ask(host, "LOC\r\n"), ack);
  QThread::msleep(1500);  // the demo records cycles meanwhile
  EXPECT_EQ(Ask(host, "EVA\r\n"), ack);
  ::close(host);

  x.End();
  ASSERT_TRUE(ignova.waitForFinished(30000));
  EXPECT_EQ(ignova.exitStatus(), QProcess::NormalExit) << "the process crashed on its way out";
  EXPECT_TRUE(copy.WaitForLog("program close", 1, 1000));
  const std::string log = ReadWholeFile(copy / "$IGNOVALog.dat").value_or("");
  const std::vector<std::filesystem::path> rescued = RescuedFiles(copy.folder());
  ASSERT_EQ(rescued.size(), 1U) << log;
  EXPECT_EQ(rescued[0].parent_path(), copy / "Data");
  const DecodedSetFile file = DecodeSetFile(ReadWholeFile(rescued[0]).value_or(""), StoredFileKind::Data);
  EXPECT_GE(file.Records.MessParameter.ScopeBuffer, 1) << "the stored cycles";
}

}  // namespace
}  // namespace ignova::test
