// Exports onto a folder that cannot be written and onto a disk that fills during the run. The failures
// are real also for root: a child process that gives up root, or one with a small file-size limit.
#include "export_test_support.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ignova::test {
namespace {

// Runs `body` in a child process; its exit status, or 128 + the signal that ended it.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

class ExportFailureTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    EngineConfig c;
    c.cdmPerCycle = 1440;
    c.resolutionIndex = 1;
    c.scopeBuffer = 6;
    Configure(c);
    for (int32_t i = 0; i < 6; ++i) Store(i);
  }
};

TEST_F(ExportFailureTest, AFolderThatCannotBeWrittenGetsTheMessageAndNothingChanges) {
  const auto locked = folder / "locked";
  std::filesystem::create_directory(locked);
  folder.WriteFile("locked/x.txt", "old");
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  for (const int16_t format : {int16_t{kExportText}, int16_t{kExportDiadem}}) {
    const int status = InChild([&] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::geteuid() == 0) return 98;
      std::string name = (locked / "x.txt").string();
      if (Export(format, {Item(0, 1)}, name) != ExportOutcome::Failed) return 1;
      if (user->messages.size() != 1) return 2;
      const std::string target = format == kExportText ? name : (locked / "x.dat").string();
      if (user->messages[0].text != "Can't create file ( " + target + " ). It's open or write protected ?\rPermission denied") {
        return 3;
      }
      return 0;
    });
    EXPECT_EQ(status, 0) << "format " << format;
  }
  EXPECT_EQ(folder.ReadFile("locked/x.txt"), "old");
  EXPECT_EQ(FilesIn(locked), 1u);
}

TEST_F(ExportFailureTest, ADiskThatFillsDuringTheRunKeepsTheOldFileAndLeavesNoTemporaryFile) {
  folder.WriteFile("big.txt", "old bytes");
  const int status = InChild([&] {
    // A write past 64 KiB fails with "File too large" instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
    user->answers = {MsgRetry, MsgIgnore};  // a failed write is never skipped, Ignore ends the run too
    std::string name = PathOf("big.txt");
    if (Export(kExportText, {Item(0, 1), Item(0, 1)}, name) != ExportOutcome::Abandoned) return 1;
    if (user->messages.size() != 2) return 2;
    if (user->messages[0].buttons != MsgButtons::AbortRetryIgnore) return 3;
    if (user->messages[0].text.find("File too large") == std::string::npos) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(folder.ReadFile("big.txt"), "old bytes");
  EXPECT_EQ(FilesIn(folder.path()), 1u + (std::filesystem::exists(folder / "$IGNOVALog.dat") ? 1 : 0));
}

TEST_F(ExportFailureTest, ATargetThatCannotBeReplacedIsReported) {
  std::filesystem::create_directories(folder / "x.txt" / "inside");
  std::string name = PathOf("x.txt");
  EXPECT_EQ(Export(kExportText, {Item(10, 1)}, name), ExportOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text, "Can't create file ( " + name + " ). It's open or write protected ?\rIs a directory");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "x.txt" / "inside"));
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace ignova::test
