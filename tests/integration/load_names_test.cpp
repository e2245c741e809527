// File > Load parameters and data, with a name in the dialog that is no file to read: the program says
// so at once and keeps everything, the measured cycles that are not saved yet included.
#include "integration/program_fixture.h"

#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "support/named_pipe.h"

#include <chrono>
#include <filesystem>

namespace ignova::test {
namespace {

class LoadNamesTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  }
};

TEST_F(LoadNamesTest, APipeOrAFolderChosenInTheLoadDialogIsRefusedAtOnce) {
  ASSERT_TRUE(StartRun());
  for (int i = 0; i < 6; ++i) TickOneCycle();
  StopRun();
  const int32_t recorded = CyclesRecorded();
  ASSERT_GT(recorded, 0);
  ASSERT_TRUE(Program().DataUnsaved);
  const double firstValue = Cycles()[0].Curves(0, 0);

  NamedPipe pipe(Settings().DataPath / "pipe.cad");
  ASSERT_TRUE(pipe.ok());
  std::filesystem::create_directory(Settings().DataPath / "folder.cad");
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {{pipe.path(), "it is a named pipe (FIFO), not a file"},
               {Settings().DataPath / "folder.cad", "it is a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    user().messages.clear();
    user().fileRequests.clear();
    user().fileAnswers.push_back(c.path);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunMenuCommand("m_LoadData"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(user().fileRequests.size(), 1U) << "the open dialog";
    EXPECT_FALSE(user().fileRequests[0].save);
    ASSERT_EQ(user().messages.size(), 1U);
    EXPECT_NE(user().messages[0].text.find(c.reason), std::string::npos) << user().messages[0].text;
    EXPECT_NE(user().messages[0].text.find(c.path.string()), std::string::npos) << user().messages[0].text;
    // Nothing lost: the measurement is still there, unsaved, and the program still measures.
    EXPECT_TRUE(Program().DataUnsaved);
    EXPECT_EQ(CyclesRecorded(), recorded);
    EXPECT_EQ(Cycles()[0].Curves(0, 0), firstValue);
    EXPECT_FALSE(Controls().ButtonEnabled("Return"));
    EXPECT_TRUE(Controls().ButtonEnabled("Start"));
  }
}

}  // namespace
}  // namespace ignova::test
