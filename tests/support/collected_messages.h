// The message window's lines as logic leaves them, in place of the window (InstallMessageWindows).
#pragma once

#include "shell/messages.h"

#include <string>
#include <vector>

namespace ignova::test {

class CollectedMessages : public MessageWindows {
 public:
  void AddMessage(const std::string& text, bool) override { lines.push_back(text); }
  void ClearMessages() override { lines.clear(); }
  void SetPerformanceRow(int, const std::string&) override {}
  std::string PerformanceRow(int) const override { return {}; }
  std::vector<std::string> lines;
};

}  // namespace ignova::test
