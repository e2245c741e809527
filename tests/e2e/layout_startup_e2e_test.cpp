// The real ignova started again and again from saved set-ups whose layouts hold result tables (alone,
// two with scroll bars, beside a diagram and a bar chart): each start shows its windows, stays up and
// closes the orderly way. Showing the main window while a table laid out its scroll bars used to crash
// about every second start, so every set-up is started many times.
#include "params/layout_records.h"
#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "support/layout_record.h"
#include "support/program_copy.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

constexpr int kStartsPerSetUp = 10;
constexpr int kStartsAtOnce = 5;

DisplayChannel Channel(int16_t kind) {
  DisplayChannel c;
  c.ChannelNumber = 1;
  c.ResultKind = kind;
  c.Color = 0x0000FF;
  c.Autoscale = true;
  c.AxisVisible = true;
  return c;
}

DisplayLayout Window(const std::string& name, int16_t type, int16_t rows, int16_t top, int16_t left, int16_t width,
                     int16_t height) {
  std::vector<DisplayChannel> channels;
  // Pressure curve for a diagram; for a table one result kind per row (10 onwards).
  for (int16_t k = 0; k < rows; ++k) channels.push_back(Channel(type == 6 ? static_cast<int16_t>(10 + k) : 0));
  DisplayLayout r = LayoutRecord(name, type, std::move(channels), top, left, width, height);
  r.ShowActual = 1;
  return r;
}

struct LayoutSetUp {
  std::string name;
  std::vector<DisplayLayout> layouts;
};

std::vector<LayoutSetUp> SetUps() {
  return {
      {"one table", {Window("Results", 6, 3, 0, 0, 7000, 3000)}},
      {"two tables with scroll bars",
       {Window("Left", 6, 30, 0, 0, 3000, 2500), Window("Right", 6, 25, 300, 3200, 2600, 2000)}},
      {"a table beside a diagram and a bar chart",
       {Window("Pressure", 1, 1, 0, 0, 6000, 4000), Window("Results", 6, 12, 0, 6100, 3500, 2500),
        Window("Bars", 7, 2, 4100, 0, 4000, 3000)}},
  };
}

bool WriteSetUp(const ProgramCopy& copy, const std::vector<DisplayLayout>& layouts) {
  Program().ProgramFolder = copy.folder();
  Settings().UseWinUser = false;
  NewParameterSet(true);
  Layouts() = layouts;
  return SaveData(true, true, "", false) == SaveOutcome::Saved;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LayoutStartUpEndToEnd, SetUpsWithResultTablesStartShowAndCloseEveryTime) {
  for (const LayoutSetUp& setUp : SetUps()) {
    SCOPED_TRACE(setUp.name);
    for (int batch = 0; batch < kStartsPerSetUp / kStartsAtOnce; ++batch) {
      std::vector<std::unique_ptr<ProgramCopy>> copies;
      std::vector<QProcess*> programs;
      for (int i = 0; i < kStartsAtOnce; ++i) {
        copies.push_back(std::make_unique<ProgramCopy>(IGNOVA_EXECUTABLE));
        ASSERT_TRUE(WriteSetUp(*copies.back(), setUp.layouts));
        programs.push_back(&copies.back()->Start());
      }
      for (int i = 0; i < kStartsAtOnce; ++i) {
        SCOPED_TRACE("start " + std::to_string(batch * kStartsAtOnce + i + 1));
        ProgramCopy& copy = *copies[static_cast<size_t>(i)];
        QProcess& ignova = *programs[static_cast<size_t>(i)];
        ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
        // The windows' first paints and the layouts' own messages run before the close.
        ignova.waitForFinished(300);
        ASSERT_EQ(ignova.state(), QProcess::Running)
            << "exit status " << ignova.exitStatus() << " code " << ignova.exitCode() << "\n"
            << ignova.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(ignova.processId()), SIGTERM), 0);
        ASSERT_TRUE(ignova.waitForFinished(30000));
        EXPECT_EQ(ignova.exitStatus(), QProcess::NormalExit) << ignova.readAllStandardError().toStdString();
        EXPECT_EQ(ignova.exitCode(), 0);
        EXPECT_TRUE(copy.WaitForLog("program close", 1, 5000));
        const std::string log = ReadFile(copy / "$IGNOVALog.dat");
        EXPECT_EQ(log.find("ErrorNr"), std::string::npos) << log;
      }
    }
  }
}

}  // namespace
}  // namespace ignova::test
