// A clean program for one acquisition test: a fresh program folder, a fresh stand-in installation, the
// hooks at their defaults with the message window recorded, a scripted user, an empty sensor table and
// no clock module.
#pragma once

#include "acquisition/acquisition_hooks.h"
#include "acquisition/sensor_table.h"
#include "platform/acquilon/acquilon_stand_in.h"
#include "shell/errors.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ignova::test {

struct ShownMessage {
  std::string text;
  bool show = false;
};

// The shell's message window (settings files that could not be written are told there), recorded with
// the acquisition's own lines.
class ForwardedMessages : public MessageWindows {
 public:
  explicit ForwardedMessages(std::vector<ShownMessage>& into) : into_(into) {}
  void AddMessage(const std::string& text, bool show) override { into_.push_back({text, show}); }
  void ClearMessages() override {}
  void SetPerformanceRow(int, const std::string&) override {}
  std::string PerformanceRow(int) const override { return {}; }

 private:
  std::vector<ShownMessage>& into_;
};

class AcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    acquilon::AcquilonStandIn().Reset();
    acquilon::SetApplicationFactory({});
    ResetAcquisitionHooks();
    AcqHooks().AddMessage = [this](const std::string& text, bool show) { messages.push_back({text, show}); };
    frmMessagesInit();  // no lines of earlier tests
    InstallMessageWindows(&shellMessages_);
    auto ui = std::make_unique<ScriptedUserInterface>();
    user = ui.get();
    InstallUserInterface(std::move(ui));
    ResetRepeatGuard();
    Program().TachyxActive = false;
    SensorTable() = SensorTableState{};
  }

  void TearDown() override {
    InstallMessageWindows(nullptr);
    ResetAcquisitionHooks();
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
    Program().TachyxActive = false;
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
  }

  std::string Log() const { return folder.ReadFile("$IGNOVALog.dat"); }

  acquilon::AcquilonStandInControl& standIn() { return acquilon::AcquilonStandIn(); }

  TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
  std::vector<ShownMessage> messages;

 private:
  ForwardedMessages shellMessages_{messages};
};

}  // namespace ignova::test
