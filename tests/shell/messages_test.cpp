// Message lines added before the message window exists (start-up's first line comes before the main
// window is made) are kept and handed to the window when it is installed.
#include "shell/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova {
namespace {

// Both ways of adding a line append to lines, and earlier holds the matching flag at the same
// index: true for a line handed over at installation, false for one added live.
struct RecordingWindows : MessageWindows {
  std::vector<std::string> lines;
  std::vector<bool> earlier;
  void AddMessage(const std::string& text, bool) override {
    lines.push_back(text);
    earlier.push_back(false);
  }
  void AddEarlierMessage(const std::string& text, bool, std::chrono::system_clock::time_point) override {
    lines.push_back(text);
    earlier.push_back(true);
  }
  void ClearMessages() override { lines.clear(); }
  void SetPerformanceRow(int, const std::string&) override {}
  std::string PerformanceRow(int) const override { return {}; }
};

TEST(EarlierMessages, AreKeptUpToTheLineLimitAndHandedToTheWindow) {
  // With no window installed, AddMessage has to keep its lines.
  InstallMessageWindows(nullptr);
  frmMessagesInit();
  for (int i = 1; i <= 150; ++i) AddMessage("line " + std::to_string(i));
  RecordingWindows windows;
  InstallMessageWindows(&windows);
  ASSERT_EQ(windows.lines.size(), 100U);
  EXPECT_EQ(windows.lines.front(), "line 51");
  EXPECT_EQ(windows.lines.back(), "line 150");
  EXPECT_TRUE(windows.earlier.back());
  AddMessage("later");
  EXPECT_EQ(windows.lines.back(), "later");
  EXPECT_FALSE(windows.earlier.back());
  // The window is a local object, so it must be uninstalled before it goes out of scope.
  InstallMessageWindows(nullptr);
}

TEST(EarlierMessages, StartUpsClearEmptiesThemToo) {
  InstallMessageWindows(nullptr);
  AddMessage("before the clear");
  // Runs while no window exists, so it is the kept lines that it empties.
  frmMessagesInit();
  AddMessage("Ignova started");
  RecordingWindows windows;
  InstallMessageWindows(&windows);
  EXPECT_EQ(windows.lines, std::vector<std::string>{"Ignova started"});
  InstallMessageWindows(nullptr);
}

}  // namespace
}  // namespace ignova
