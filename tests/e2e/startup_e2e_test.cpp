// Starts the real ignova in a fresh program folder and looks only at what a user or a peer sees: the
// files, keys and folders it leaves, its log lines, and how a second copy behaves.
#include "support/program_copy.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a check for content also
// covers a missing file.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes missing parent folders first and replaces an existing file. The stream is closed on
// return, so the bytes are in the file before a program is started on it.
void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Splits at CR LF and drops whatever follows the last one: "ab\r\ncd" gives only "ab", and a text
// without CR LF gives no lines. A line still being written is therefore not counted.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, p - start));
    start = p + 2;
  }
  return lines;
}

// Everything in a folder: each entry's kind, size and modification time.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const auto time = e.last_write_time().time_since_epoch().count();
    // The time stands beside the size so that a rewrite with the same number of bytes still shows.
    // The map sorts by relative path, so two snapshots compare equal whatever order the folder was
    // walked in.
    entries[fs::relative(e.path(), folder).string()] =
        (e.is_directory() ? "dir " : "file " + std::to_string(e.file_size()) + " ") + std::to_string(time);
  }
  return entries;
}

// The program log's start line from its source on (column 29).
const std::string kProgramStartLine = "Main" + std::string(10, ' ') + "program start -1 ";

// The log line "program start" is the signal to look: the files, keys and folders are checked
// right after it without a further wait, so start-up has to write them before it logs.
TEST(StartupEndToEnd, AnEmptyFolderGetsItsFilesKeysAndFolders) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();

  EXPECT_EQ(copy.Ini("Setup6.ini", "Hardware", "UseSLM"), "0");
  EXPECT_EQ(copy.Ini("Setup6.ini", "Hardware", "UseAMPQ"), "0");
  EXPECT_EQ(copy.Ini("Setup6.ini", "Hardware", "UseAMPN"), "0");
  EXPECT_EQ(copy.Ini("Setup6.ini", "National Instruments MX", "FullCardReset"), "1");
  EXPECT_EQ(copy.Ini("Setup6.ini", "National Instruments MX", "InputMode"), "0");
  EXPECT_EQ(copy.Ini("Setup6.ini", "ModulesGeneral", "ForgetSLM"), "0");
  EXPECT_NE(ReadFile(copy / "Setup6.ini").find("\r\n"), std::string::npos);  // Windows line endings

  for (const char* sub : {"Setups", "Data", "Data/Export", "Scripts"}) {
    EXPECT_TRUE(fs::is_directory(copy / sub)) << sub;
  }

  const auto host = Lines(ReadFile(copy / "$CPHost.log"));
  ASSERT_EQ(host.size(), 1u);
  // The first 28 characters are left out of the comparison. substr throws when a line is shorter
  // than that, which fails the test too.
  EXPECT_EQ(host[0].substr(28), "Ignova Main   Clear logfile on start");

  const auto log = Lines(ReadFile(copy / "$IGNOVALog.dat"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].substr(28), kProgramStartLine);

  EXPECT_EQ(ignova.state(), QProcess::Running);
}

TEST(StartupEndToEnd, ASecondCopyEndsAtOnceAndTouchesNothing) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  QProcess& first = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start"));
  // Taken only after the first copy has logged its start, so that its own start-up writes are not
  // put down to the second copy.
  const auto before = Snapshot(copy.folder());

  QElapsedTimer timer;
  timer.start();
  QProcess& second = copy.Start();
  ASSERT_TRUE(second.waitForFinished(10000));
  // Two limits: a second copy that needs 7 s fails here but the remaining checks still run, while
  // one that needs over 10 s ends the test above.
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

  EXPECT_EQ(Snapshot(copy.folder()), before);
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST(StartupEndToEnd, CopiesInDifferentFoldersRunSideBySide) {
  ProgramCopy a(IGNOVA_EXECUTABLE);
  ProgramCopy b(IGNOVA_EXECUTABLE);
  // Both are started before either is waited for, so their start-ups overlap.
  QProcess& first = a.Start();
  QProcess& second = b.Start();
  EXPECT_TRUE(a.WaitForLog("program start"));
  EXPECT_TRUE(b.WaitForLog("program start"));
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(second.state(), QProcess::Running);
}

TEST(StartupEndToEnd, ALogOverOneMebibyteIsRestarted) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  // One byte over 1024 * 1024 = 1048576. The filler has no line ending, so if it stayed it would
  // run into the first log line and the comparison of log[0] would fail.
  WriteFile(copy / "$IGNOVALog.dat", std::string(1048577, 'x'));
  copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start"));
  const auto log = Lines(ReadFile(copy / "$IGNOVALog.dat"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(28), "Ignova Main" + std::string(3, ' ') + "Logfile restart" + std::string(13, ' ') + "-1 ");
  EXPECT_EQ(log[1].substr(28), kProgramStartLine);
}

TEST(StartupEndToEnd, ALogOfExactlyOneMebibyteStays) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  // The limit itself: a log is restarted only when it is larger than this.
  WriteFile(copy / "$IGNOVALog.dat", std::string(1048576, 'x'));
  copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start"));
  // Read whole and not through Lines, because the first new line follows the filler directly.
  const std::string log = ReadFile(copy / "$IGNOVALog.dat");
  EXPECT_EQ(log.substr(0, 1048576), std::string(1048576, 'x'));
  EXPECT_EQ(log.find("Logfile restart"), std::string::npos);
}

TEST(StartupEndToEnd, ExistingSettingsFilesKeepTheirKeys) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  const std::string setup6 =
      "[Hardware]\r\nUseSLM=1\r\nUseAMPN=1\r\nAdditionalChannels=7\r\n\r\n[Other]\r\nKeep=me ; as it is\r\n";
  WriteFile(copy / "Setup6.ini", setup6);
  // Without the acquisition software: with it, start-up hands it the module port, which rewrites the
  // module-family keys (none here, so they become "0").
  WriteFile(copy / "Ignova.ini", "[Settings]\r\nAQEnabled=0\r\n");
  // Setup6.ini has no such section here, so the "3" expected in it below can only come from this
  // file; FullCardReset is in neither file and gets the "1" of an empty folder.
  WriteFile(copy / "NIMX.ini", "[National Instruments MX]\r\nInputMode=3\r\n");
  WriteFile(copy / "$CPHost.log", "an old line\r\nanother\r\n");
  copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start"));

  EXPECT_EQ(copy.Ini("Setup6.ini", "Hardware", "UseSLM"), "1");
  EXPECT_EQ(copy.Ini("Setup6.ini", "Hardware", "UseAMPN"), "1");
  // An empty folder gets "0" for this key; a Setup6.ini that already exists is not filled up with
  // it.
  EXPECT_EQ(copy.Ini("Setup6.ini", "Hardware", "UseAMPQ"), "<missing>");
  EXPECT_EQ(copy.Ini("Setup6.ini", "National Instruments MX", "InputMode"), "3");
  EXPECT_EQ(copy.Ini("Setup6.ini", "National Instruments MX", "FullCardReset"), "1");
  EXPECT_EQ(copy.Ini("Setup6.ini", "ModulesGeneral", "ForgetSLM"), "0");
  // rfind with position 0 matches only at the very start, so this is a "begins with" test: new
  // keys may follow the old text but not stand inside it.
  EXPECT_EQ(ReadFile(copy / "Setup6.ini").rfind(setup6, 0), 0u);  // every old line kept as it was
  EXPECT_EQ(Lines(ReadFile(copy / "$CPHost.log")).size(), 1u);
}

TEST(StartupEndToEnd, ConfiguredFoldersThatDoNotExistAreNotCreated) {
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  const fs::path configured = copy / "elsewhere/data";
  WriteFile(copy / "Ignova.ini", "[Options]\r\nDefaultDataPath=" + configured.string() + "\r\n");
  copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start"));
  // Looks at the upper folder, so that a path created only in part is noticed as well.
  EXPECT_FALSE(fs::exists(copy / "elsewhere"));
  EXPECT_TRUE(fs::is_directory(copy / "Data/Export"));
}

// kill, a shutdown, a lost terminal and Ctrl+C: the program closes the orderly way without asking, and
// the next start takes the stored set-up back.
TEST(CloseEndToEnd, TerminationSignalsCloseTheOrderlyWay) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    // A fresh folder for each signal, so the counts of log lines below begin at one again.
    ProgramCopy copy(IGNOVA_EXECUTABLE);
    QProcess& first = copy.Start();
    ASSERT_TRUE(copy.WaitForLog("program start"));
    // The process must still be running: processId() is 0 otherwise, and kill with 0 signals the
    // test's own process group.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), signalNumber), 0);
    ASSERT_TRUE(first.waitForFinished(30000));
    // QProcess reports CrashExit for a process that a signal ended, so NormalExit shows that the
    // program handled the signal itself.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(copy.WaitForLog("program close", 1, 1000));
    const std::string stored = ReadFile(copy / "$Autosave.cap");
    EXPECT_FALSE(stored.empty());

    QProcess& second = copy.Start();
    // The first run's line is still in the log, so the wait is for the second one; waiting for one
    // would return at once and the signal could arrive in the middle of start-up.
    ASSERT_TRUE(copy.WaitForLog("program start", 2));
    ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(copy.WaitForLog("program close", 2, 1000));
    // A stored set-up the next start could not take would have been put aside beside it.
    for (const auto& e : fs::directory_iterator(copy.folder())) {
      EXPECT_EQ(e.path().filename().string().find("not loaded"), std::string::npos) << e.path();
    }
  }
}

}  // namespace
}  // namespace ignova::test
