// A settings file that cannot be written is told once per file and occasion: a log line with the system's
// reason and a line in the message window in the background, a message box for a dialog's OK.
#include "shell/settings_write_failures.h"

#include "shell/messages.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace ignova {
namespace {

struct RecordingWindows : MessageWindows {
  std::vector<std::string> lines;
  std::vector<bool> shown;
  void AddMessage(const std::string& text, bool show) override {
    lines.push_back(text);
    shown.push_back(show);
  }
  void ClearMessages() override { lines.clear(); }
  void SetPerformanceRow(int, const std::string&) override {}
  std::string PerformanceRow(int) const override { return {}; }
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class SettingsWriteFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    auto ui = std::make_unique<ScriptedUserInterface>();
    user_ = ui.get();
    InstallUserInterface(std::move(ui));
    InstallMessageWindows(&windows_);
    // Folders where the settings files should be: no write can succeed, whoever runs the test.
    std::filesystem::create_directories(Program().ProgIni);
    std::filesystem::create_directories(Program().Setup6Ini);
  }
  void TearDown() override {
    InstallMessageWindows(nullptr);
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
  }
  std::string Log() const { return folder_.ReadFile("$IGNOVALog.dat"); }
  std::string Told(const std::filesystem::path& file) const {
    return "Unable to write to " + file.string() + ": Is a directory";
  }

  test::TempProgramFolder folder_;
  RecordingWindows windows_;
  ScriptedUserInterface* user_ = nullptr;
};

TEST_F(SettingsWriteFailures, InTheBackgroundEachFileIsToldOncePerPassOfTheEventLoop) {
  for (const char* key : {"Top", "Left", "Width", "Height"}) EXPECT_FALSE(WriteIni(Program().ProgIni, "W", key, "1"));
  EXPECT_FALSE(WriteIniValues(Program().Setup6Ini, {{"Hardware", "UseSLM", "0"}, {"Hardware", "UseAMPQ", "0"}}));
  EXPECT_EQ(windows_.lines, (std::vector<std::string>{Told(Program().ProgIni), Told(Program().Setup6Ini)}));
  EXPECT_EQ(windows_.shown, (std::vector<bool>{true, true}));
  EXPECT_TRUE(user_->messages.empty());
  EXPECT_EQ(Count(Log(), "Can't read " + Program().ProgIni.string() + ": Is a directory"), 1u) << Log();
  EXPECT_EQ(Count(Log(), "WriteIni"), 2u);

  // The next occasion is told again.
  QCoreApplication::processEvents();
  EXPECT_FALSE(WriteIni(Program().ProgIni, "W", "Top", "2"));
  EXPECT_EQ(windows_.lines.size(), 3u);
  EXPECT_EQ(Count(Log(), "WriteIni"), 3u);
}

TEST_F(SettingsWriteFailures, AnOccasionOfItsOwnSpansPassesAndKnowsWhetherAllWasWritten) {
  {
    SettingsWriteOccasion occasion;
    EXPECT_TRUE(occasion.AllWritten());
    EXPECT_FALSE(WriteIni(Program().ProgIni, "Settings", "ADType", "NI"));
    QCoreApplication::processEvents();
    {
      SettingsWriteOccasion inner;  // part of the outer one
      EXPECT_FALSE(WriteIni(Program().ProgIni, "Settings", "ADType", "NI"));
      EXPECT_FALSE(inner.AllWritten());
    }
    EXPECT_FALSE(occasion.AllWritten());
  }
  EXPECT_EQ(windows_.lines, std::vector<std::string>{Told(Program().ProgIni)});

  SettingsWriteOccasion later;
  EXPECT_TRUE(WriteIni(folder_ / "Other.ini", "a", "k", "1"));
  EXPECT_TRUE(later.AllWritten());
}

TEST_F(SettingsWriteFailures, ForADialogsOkABoxNamesEachFile) {
  {
    SettingsWriteOccasion ok(SettingsWriteTelling::MessageBox);
    SettingsWriteOccasion hardwareStep;  // the box of the dialog's OK stands
    WriteIni(Program().ProgIni, "Settings", "ADType", "NI");
    WriteIni(Program().Setup6Ini, "Hardware", "DaqType", "3");
    WriteIni(Program().ProgIni, "Settings", "DemoChannels", "8");
  }
  ASSERT_EQ(user_->messages.size(), 2u);
  EXPECT_EQ(user_->messages[0].text, "Unable to write to " + Program().ProgIni.string());
  EXPECT_EQ(user_->messages[0].icon, MsgIcon::Critical);
  EXPECT_EQ(user_->messages[1].text, "Unable to write to " + Program().Setup6Ini.string());
  EXPECT_TRUE(windows_.lines.empty());
  EXPECT_EQ(Count(Log(), "Is a directory"), 2u);
}

// A disk that fills while the file is written (a file-size limit, so it fails as root too): one line
// with the system's reason, and the file keeps its bytes.
TEST_F(SettingsWriteFailures, AFullDiskIsToldWithItsReasonAndTheFileKeepsItsBytes) {
  std::string original = "[Files]\r\n";
  for (int i = 1; i <= 10; ++i) original += "FileName" + std::to_string(i) + "=" + std::string(200, 'a') + "\r\n";
  const std::filesystem::path ini = folder_ / "Recent.ini";
  folder_.WriteFile("Recent.ini", original);
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        for (int i = 1; i <= 10; ++i) {
          EXPECT_FALSE(WriteIni(ini, "Files", "FileName" + std::to_string(i), std::string(300, 'b')));
        }
        EXPECT_EQ(windows_.lines, std::vector<std::string>{"Unable to write to " + ini.string() + ": File too large"});
      },
      test::UnderFileSizeLimit(original.size() / 2)));
  EXPECT_EQ(folder_.ReadFile("Recent.ini"), original);
  EXPECT_EQ(Count(Log(), ini.string() + ": File too large"), 1u) << Log();
}

}  // namespace
}  // namespace ignova
