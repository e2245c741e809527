#include "shell/instance_lock.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  unsetenv("XDG_RUNTIME_DIR");
  const auto path = InstanceLockPath(folder / "ignova");
  if (saved) setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  EXPECT_EQ(path.parent_path(), std::filesystem::temp_directory_path());
  EXPECT_NE(path.filename().string().find(std::to_string(::getuid())), std::string::npos);
}

}  // namespace
}  // namespace ignova
