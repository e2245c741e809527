// Shared helpers of the params tests: byte literals, a readable hex dump, and a fixture that gives
// every test fresh program-wide records, default hooks, a scripted user and its own program folder.
#pragma once

#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/file_records.h"
#include "params/global_header.h"
#include "params/hooks.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace ignova::test {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(static_cast<uint8_t>(v)));
  return s;
}

inline std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

inline void ResetProgramWideData() {
  ResetParameterSetData();
  Program().WindowEndInclusive = 1;
  ResetRepeatGuard();
}

// Fresh program-wide state and a scripted user for each test; `user` answers and records requests.
class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetProgramWideData();
    auto scripted = std::make_unique<ScriptedUserInterface>();
    user = scripted.get();
    InstallUserInterface(std::move(scripted));
  }
  void TearDown() override { ResetProgramWideData(); }

  TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
};

}  // namespace ignova::test
