/*
 * Checks how log lines are laid out, encoded and appended, and when a log starts afresh. The
 * layout test calls FormatLogLine on plain strings; the others write into a temporary program
 * folder and look at the raw bytes that arrive there. WriteLog and CheckLogFile work on the same
 * log file, and neither may throw when it can't be written.
 */
#include "shell/log.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ignova {
namespace {

TEST(FormatLogLine, FieldsStartAtTheNextPrintZone) {
  struct Case {
    std::string timestamp;
    std::string source;
    std::string message;
    std::optional<int32_t> code;
    std::string expected;
  };
  const std::string ts = "17.12.2024 01:41:00";  // 19 characters: the source starts in column 29
  // Zones are 14 characters wide. The timestamp ends in the second zone, so 9 blanks lead to
  // column 29; "Main" plus 10 blanks leads to column 43, and "program start" plus one blank to
  // column 57. The number closes with a blank of its own.
  const Case cases[] = {
      {ts, "Main", "program start", -1,
       ts + std::string(9, ' ') + "Main" + std::string(10, ' ') + "program start" + " " + "-1 "},
      {ts, "Ignova Main", "Logfile restart", -1,
       ts + std::string(9, ' ') + "Ignova Main" + std::string(3, ' ') + "Logfile restart" +
           std::string(13, ' ') + "-1 "},
      // a non-negative number gets a blank in front
      {ts, "Src", "msg", 3, ts + std::string(9, ' ') + "Src" + std::string(11, ' ') + "msg" + std::string(11, ' ') + " 3 "},
      // a field that fills its zone exactly is followed directly by the next one
      {"12345678901234", "abcdefghijklmn", "m", -1, "12345678901234abcdefghijklmnm" + std::string(13, ' ') + "-1 "},
      // an empty field still takes its zone
      {"ts", "", "m", -1, "ts" + std::string(12, ' ') + std::string(14, ' ') + "m" + std::string(13, ' ') + "-1 "},
      // zones count characters: "°" is one character of the file
      {"°", "s", "m", std::nullopt, "°" + std::string(13, ' ') + "s" + std::string(13, ' ') + "m"},
      // without a code the line ends after the message
      {ts, "Ignova Main", "Clear logfile on start", std::nullopt,
       ts + std::string(9, ' ') + "Ignova Main" + std::string(3, ' ') + "Clear logfile on start"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogLine(c.timestamp, c.source, c.message, c.code), c.expected) << c.source;
  }
}

class LogFile : public ::testing::Test {
 protected:
  test::TempProgramFolder folder;
  std::string Log() const { return folder.ReadFile("$IGNOVALog.dat"); }
};

TEST_F(LogFile, WriteLogAppendsWindowsLines) {
  WriteLog("program start", "Main", -1);
  WriteLog("Programmfehler: \rTemperatur 5 °C", "ModCommon Main", 4);
  const std::string log = Log();
  // The lone \r inside the second message doesn't end a line; only \r\n does.
  const size_t first = log.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.substr(0, first).find("program start"), std::string::npos);
  // The timestamp takes two zones and "ModCommon Main" fills the third exactly, so the message
  // starts at 3 * 14 = 42. The literal is split because C is a hex digit and would otherwise be
  // read as part of the \xB0 escape.
  EXPECT_EQ(log.substr(first + 2).find("Programmfehler: \rTemperatur 5 \xB0" "C"), 42u);  // zone 4, Windows-1252
  EXPECT_EQ(log.substr(log.size() - 5), " 4 \r\n");
}

TEST_F(LogFile, CheckLogFileRestartsByTheSizeOrInDebugMode) {
  struct Case {
    std::uintmax_t size;
    bool debugMode;
    bool restarted;
  };
  // The limit is 1024 * 1024 = 1048576 bytes and must be exceeded: a log of exactly that size
  // stays. In debug mode ten bytes are enough for a restart.
  const Case cases[] = {
      {1048576, false, false},
      {1048577, false, true},
      {10, true, true},
      {0, false, false},
  };
  for (const auto& c : cases) {
    folder.WriteFile("$IGNOVALog.dat", std::string(c.size, 'x'));
    CheckLogFile(c.debugMode);
    const std::string log = Log();
    if (c.restarted) {
      EXPECT_EQ(log.find("x"), std::string::npos) << c.size;
      EXPECT_NE(log.find("Ignova Main"), std::string::npos);
      EXPECT_NE(log.find("Logfile restart"), std::string::npos);
      // The first line end is also the last two bytes, so the restart notice stands alone.
      EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line";
    } else {
      EXPECT_EQ(log.size(), c.size) << c.size;
    }
  }
}

TEST_F(LogFile, CheckLogFileWithoutALogCreatesNothing) {
  // Debug mode restarts an existing log whatever its size, but a missing one must stay missing.
  CheckLogFile(true);
  EXPECT_FALSE(std::filesystem::exists(folder / "$IGNOVALog.dat"));
}

TEST_F(LogFile, AppendLogLineCanEmptyTheFileFirst) {
  folder.WriteFile("$CPHost.log", "old line\r\n");
  AppendLogLine("$CPHost.log", "Ignova Main", "Clear logfile on start", std::nullopt, true);
  const std::string log = folder.ReadFile("$CPHost.log");
  EXPECT_EQ(log.find("old"), std::string::npos);
  // 28 skips the two zones of the timestamp. Without a code nothing follows the message, not even
  // a blank.
  EXPECT_EQ(log.substr(28), "Ignova Main   Clear logfile on start\r\n");
}

TEST_F(LogFile, AnUnwritableLogNeverFailsTheCaller) {
  // A folder of that name stops the write even for root, which permission bits would not.
  std::filesystem::create_directories(folder / "$IGNOVALog.dat");  // a folder where the file should be
  EXPECT_NO_THROW(WriteLog("program start", "Main", -1));
  EXPECT_NO_THROW(CheckLogFile(true));
}

}  // namespace
}  // namespace ignova
