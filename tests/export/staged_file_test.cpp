#include "export/staged_file.h"

#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova {
namespace {

namespace fs = std::filesystem;

// An export killed while it writes `target`: its staged file stays behind. The file's name, or empty.
std::string KillExportDuringWrite(const fs::path& target) {
  return test::KillChildAfter([&] {
           // Kept alive until the kill: its destructor would remove the file.
           StagedFile* file = StagedFile::Create(target).release();
           if (file == nullptr) return std::string();
           file->Append(std::string(100000, 'x'));
           return file->temp().filename().string();
         }).report;
}

// The next export to a target removes the staged files of that target that killed exports left; the
// staged file of an export that is still writing, other targets' files and other names stay.
TEST(StagedFile, TheNextExportToTheTargetRemovesWhatAKilledExportLeft) {
  test::TempProgramFolder folder;
  const fs::path target = folder / "t.txt";
  const std::string killed = KillExportDuringWrite(target);
  ASSERT_EQ(killed.rfind(".t.txt.", 0), 0u) << killed;
  ASSERT_EQ(folder.Entries(), std::vector<std::string>{killed});

  std::unique_ptr<StagedFile> writing = StagedFile::Create(target);
  ASSERT_NE(writing, nullptr);
  writing->Append("still being written");
  const std::vector<std::string> others = {".t.txt.abc", ".t.txt.abcdefg", ".u.txt.AbC123", "t.txt.AbC123"};
  for (const std::string& name : others) folder.WriteFile(name, "not ours");
  EXPECT_FALSE(fs::exists(folder / killed));  // the second export already removed it

  const std::string killedAgain = KillExportDuringWrite(target);
  ASSERT_FALSE(killedAgain.empty());
  std::unique_ptr<StagedFile> next = StagedFile::Create(target);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(fs::exists(folder / killedAgain));
  EXPECT_TRUE(fs::exists(writing->temp()));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;

  next->Append("new");
  ASSERT_TRUE(next->Commit());
  EXPECT_EQ(folder.ReadFile("t.txt"), "new");
  writing->Discard();
}

}  // namespace
}  // namespace ignova
