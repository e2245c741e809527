#include "shell/instance_lock.h"

#include "support/environment_variable_set.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace ignova {
namespace {

// Removes the lock files a test made (they outlive their holders on purpose).
struct LockFiles {
  std::vector<std::filesystem::path> paths;
  ~LockFiles() {
    std::error_code ec;
    for (const auto& p : paths) std::filesystem::remove(InstanceLockPath(p), ec);
  }
};

TEST(InstanceLock, OneHolderPerExecutable) {
  test::TempProgramFolder folder;
  const auto exe = folder / "ignova";
  LockFiles cleanUp{{exe, folder / "copy" / "ignova"}};
  {
    InstanceLock first(exe);
    ASSERT_TRUE(first.Held());
    InstanceLock second(exe);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.HeldElsewhere());
    // Another folder's copy runs side by side.
    InstanceLock other(folder / "copy" / "ignova");
    EXPECT_TRUE(other.Held());
  }
  InstanceLock again(exe);  // released with its holder
  EXPECT_TRUE(again.Held());
}

TEST(InstanceLock, TheLockLivesOutsideTheProgramFolder) {
  test::TempProgramFolder folder;
  const auto path = InstanceLockPath(folder / "ignova");
  EXPECT_NE(path.parent_path(), folder.path());
  EXPECT_NE(path, InstanceLockPath(folder / "other" / "ignova"));
  // The same executable reached through "." or ".." gives the same lock.
  EXPECT_EQ(path, InstanceLockPath(folder.path() / "." / "sub" / ".." / "ignova"));
  LockFiles cleanUp{{folder / "ignova"}};
  { InstanceLock lock(folder / "ignova"); }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(InstanceLock, WithoutARuntimeFolderTheTemporaryFolderServes) {
  test::TempProgramFolder folder;
  const auto path = [&] {
    const test::EnvironmentVariableSet noRuntimeFolder("XDG_RUNTIME_DIR", nullptr);
    return InstanceLockPath(folder / "ignova");
  }();
  EXPECT_EQ(path.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_NE(path.filename().string().find(std::to_string(::getuid())), std::string::npos);
}

}  // namespace
}  // namespace ignova
