#include "shell/leftover_temporaries.h"

#include "shell/file_io.h"

#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace ignova {
namespace {

namespace fs = std::filesystem;

// A process killed in the middle of saving `target`: its temporary file stays behind, and its number
// names a process that is gone. -1 when the child could not write.
pid_t KillWriterDuringSave(const fs::path& target) {
  const test::KilledChild killed = test::KillChildAfter([&] {
    // Kept alive until the kill: its destructor would remove the file.
    auto* writer = new WholeFileWriter;
    return writer->Open(target) && writer->Write(std::string(100000, 'x')) ? std::string("written")
                                                                            : std::string("failed");
  });
  return killed.report == "written" ? killed.pid : -1;
}

std::string Leftover(const std::string& target, pid_t pid, int n) {
  return "." + target + "." + std::to_string(pid) + "." + std::to_string(n) + ".tmp";
}

// The next write of a target removes what killed writers of that target left, and nothing else: the
// files of a writer that is still running, other targets' files and names of another form stay.
TEST(LeftoverTemporaries, TheNextWriteOfTheTargetRemovesWhatAKilledWriterLeft) {
  test::TempProgramFolder folder;
  const fs::path target = folder / "Ignova.ini";
  const pid_t killed = KillWriterDuringSave(target);
  ASSERT_GT(killed, 0);
  ASSERT_EQ(folder.Entries().size(), 1u);
  const std::string left = folder.Entries()[0];
  ASSERT_EQ(left.rfind(".Ignova.ini." + std::to_string(killed) + ".", 0), 0u) << left;

  const std::string running = Leftover("Ignova.ini", ::getpid(), 7);
  const std::string otherTarget = Leftover("Sensors.ini", killed, 1);
  const std::vector<std::string> otherForms = {".Ignova.ini.x1.0.tmp", "Ignova.ini." + std::to_string(killed) + ".0.tmp",
                                               Leftover("Ignova.ini", killed, 0) + ".bak",
                                               ".Ignova.ini." + std::to_string(killed) + ".tmp"};
  for (const std::string& name : otherForms) folder.WriteFile(name, "not ours");
  folder.WriteFile(running, "being written");
  folder.WriteFile(otherTarget, "left");
  fs::create_directory(folder / Leftover("Ignova.ini", killed, 2));

  ASSERT_TRUE(WriteWholeFile(target, "[Options]\r\n"));
  EXPECT_FALSE(fs::exists(folder / left));
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), "[Options]\r\n");
  for (const std::string& name : otherForms) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::exists(folder / running));
  EXPECT_TRUE(fs::exists(folder / otherTarget));
  EXPECT_TRUE(fs::is_directory(folder / Leftover("Ignova.ini", killed, 2)));

  // At start-up every target's leftovers go, in each folder named; a running writer's file stays.
  fs::create_directory(folder / "Data");
  const std::string dataLeft = Leftover("run1.cad", killed, 3);
  folder.WriteFile("Data/" + dataLeft, std::string(5000, 'd'));
  RemoveLeftoverTemporariesIn({folder.path(), folder / "Data", folder / "missing", fs::path()});
  EXPECT_FALSE(fs::exists(folder / otherTarget));
  EXPECT_FALSE(fs::exists(folder / "Data" / dataLeft));
  EXPECT_TRUE(fs::exists(folder / running));
  for (const std::string& name : otherForms) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

}  // namespace
}  // namespace ignova
