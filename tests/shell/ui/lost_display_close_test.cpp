// The display library meets the lost display connection, on the main thread or on another one: the close
// runs to its end (the autosave and "Sensors.ini" written, "program close" logged) and the process ends
// with status 0, never with the library's own exit status 1.
#include "support/temp_program_folder.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace ignova::test {
namespace {

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LostDisplayClose, TheDisplayLibrarysFatalErrorEndsTheCloseTheOrderlyWayOnAnyThread) {
  for (const char* where : {"main", "thread"}) {
    SCOPED_TRACE(where);
    XvfbServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    TempProgramFolder folder;
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x.display()));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(IGNOVA_LOST_DISPLAY_PROBE), {QString::fromLatin1(where), QString::fromStdString(folder.path().string())});
    ASSERT_TRUE(probe.waitForReadyRead(30000)) << probe.readAllStandardError().toStdString();
    ASSERT_EQ(probe.readLine().trimmed().toStdString(), "ready");

    x.End();
    probe.write("go\n");
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(std::filesystem::exists(folder / "autosave"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Sensors.ini"));
    EXPECT_NE(ReadText(folder / "$IGNOVALog.dat").find("program close"), std::string::npos);
  }
}

}  // namespace
}  // namespace ignova::test
