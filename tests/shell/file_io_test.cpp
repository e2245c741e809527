/*
 * Checks that a save replaces its target whole or leaves it untouched, and that reading refuses
 * names that are no regular file. The writer tests prepare a temporary folder, save, then compare
 * the target's bytes and in most cases the full folder listing, so a forgotten temporary file
 * fails them as surely as a damaged target. Saves under a size limit or as another user run in a
 * child process, and the parent inspects the folder afterwards without that restriction. The
 * reading tests put the same path to several functions and expect one common reason from them.
 */
#include "shell/file_io.h"
#include "shell/profile.h"
#include "shell/settings.h"

#include "support/child_process.h"
#include "support/named_pipe.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace ignova {
namespace {

namespace fs = std::filesystem;

// Lies between the sizes used below: 900 bytes fit, while 3000, 200000 and the 1236-byte ini file
// of the profile test don't.
constexpr uint64_t kLimit = 1024;
const std::string kOldBytes = "[Hardware]\r\nUseSLM=1\r\n";

// Hidden names are listed too, so a temporary file that starts with a dot shows up. The iterator
// gives no fixed order; sorting makes the result comparable with a literal list.
std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Byte i is the letter i % 26, so a cut, or a shift by anything but a multiple of 26, changes the
// contents and not just the length.
std::string Pattern(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  return bytes;
}

// A write that the file-size limit cuts short: a small file (which fits the buffers of a buffered
// writer, whose last flush is where the failure would hide) and a large one.
TEST(WholeFileWriter, AShortWriteFailsAndKeepsTheOldFile) {
  for (const size_t size : {size_t{3000}, size_t{200000}}) {
    SCOPED_TRACE(size);
    test::TempProgramFolder folder;
    folder.WriteFile("Setup6.ini", kOldBytes);
    const fs::path file = folder / "Setup6.ini";
    EXPECT_TRUE(test::PassesInChildProcess(
        [&] {
          std::string error;
          // The message must carry both the system's reason and the full path of the target the
          // caller named.
          EXPECT_FALSE(WriteWholeFile(file, Pattern(size), &error));
          EXPECT_NE(error.find("File too large"), std::string::npos) << error;
          EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        },
        test::UnderFileSizeLimit(kLimit)));
    EXPECT_EQ(folder.ReadFile("Setup6.ini"), kOldBytes);
    // Exactly one entry: the failed save had to clean up its own partial file as well.
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"Setup6.ini"});
  }
}

TEST(WholeFileWriter, AWriteWithinTheLimitReplacesTheFileAndKeepsItsPermissions) {
  test::TempProgramFolder folder;
  folder.WriteFile("a.cap", kOldBytes);
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
  // that doesn't take over the old mode is noticed.
  fs::permissions(folder / "a.cap", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(test::PassesInChildProcess([&] { EXPECT_TRUE(WriteWholeFile(folder / "a.cap", Pattern(900))); },
                                         test::UnderFileSizeLimit(kLimit)));
  EXPECT_EQ(folder.ReadFile("a.cap"), Pattern(900));
  EXPECT_EQ(fs::status(folder / "a.cap").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"a.cap"});
}

TEST(WholeFileWriter, AFileWrittenInPiecesAppearsOnlyOnCommit) {
  test::TempProgramFolder folder;
  folder.WriteFile("rec.cas", kOldBytes);
  {
    WholeFileWriter writer;
    ASSERT_TRUE(writer.Open(folder / "rec.cas"));
    EXPECT_TRUE(writer.Write("one"));
    EXPECT_TRUE(writer.Write("two"));
    // Both pieces are accepted by now, yet a reader still gets the old contents complete; only
    // Commit makes them visible.
    EXPECT_EQ(folder.ReadFile("rec.cas"), kOldBytes);
    EXPECT_TRUE(writer.Commit());
  }
  EXPECT_EQ(folder.ReadFile("rec.cas"), "onetwo");
  {
    WholeFileWriter writer;  // dropped without a commit
    ASSERT_TRUE(writer.Open(folder / "rec.cas"));
    EXPECT_TRUE(writer.Write("three"));
  }
  EXPECT_EQ(folder.ReadFile("rec.cas"), "onetwo");
  // Covers both scopes: neither the committed nor the dropped writer may leave a temporary file.
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"rec.cas"});
}

TEST(WholeFileWriter, ALinkKeepsPointingAtTheFileItNames) {
  test::TempProgramFolder folder;
  folder.WriteFile("real.ini", kOldBytes);
  fs::create_symlink(folder / "real.ini", folder / "link.ini");
  // The link has to be resolved before the replacement. A rename onto link.ini itself would turn
  // the link into a regular file and leave real.ini with its old bytes.
  EXPECT_TRUE(WriteWholeFile(folder / "link.ini", "new"));
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_EQ(folder.ReadFile("real.ini"), "new");
}

// Permission cases run as an unprivileged user, so they hold when the tests run as root as well.
TEST(WholeFileWriter, ProtectionsAndFoldersStopTheWrite) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> arrange;
    const char* reason;
  };
  // Under POSIX a rename needs write permission on the folder, not on the file it replaces. The
  // write-protected case therefore passes only if the writer checks the target itself too.
  const Case cases[] = {
      {"read-only folder",
       [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec); },
       "Permission denied"},
      {"write-protected file", [](const fs::path& f) { fs::permissions(f / "x.ini", fs::perms::owner_read); },
       "Permission denied"},
      {"folder in the file's place",
       [](const fs::path& f) {
         // The file goes first, because create_directory fails on a path that a regular file
         // occupies.
         fs::remove(f / "x.ini");
         fs::create_directory(f / "x.ini");
       },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempProgramFolder folder;
    folder.WriteFile("x.ini", kOldBytes);
    c.arrange(folder.path());
    EXPECT_TRUE(test::PassesInChildProcess(
        [&] {
          std::string error;
          EXPECT_FALSE(WriteWholeFile(folder / "x.ini", "new", &error));
          EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        },
        test::AsUnprivilegedOwnerOf(folder.path())));
    // An ordinary user can't remove entries from a read-only folder, so write access returns
    // before the folder goes out of scope.
    fs::permissions(folder.path(), fs::perms::owner_all);
    // In the last case x.ini is a folder and has no bytes to compare; the listing below still
    // covers it.
    if (fs::is_regular_file(folder / "x.ini")) {
      EXPECT_EQ(folder.ReadFile("x.ini"), kOldBytes);
    }
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"x.ini"});
  }
}

// The longest name whose temporary name (".<name>.<pid>.<n>.tmp", n up to ten digits) still fits.
TEST(FileSystemTakesName, TheTemporaryNameBesideTheFileMustFitToo) {
  test::TempProgramFolder folder;
  // The two dots are the one before the name and the one after it. With a five-digit process id
  // the additions take 2 + 5 + 15 = 22 characters, which leaves 233 of the 255 for the name.
  const size_t longest = 255 - std::string(".." + std::to_string(::getpid()) + ".4294967295.tmp").size();
  // A name of 250 characters would fit by itself but not with the additions; 300 is too long
  // already.
  const struct {
    size_t length;
    bool taken;
  } cases[] = {{1, true}, {longest, true}, {longest + 1, false}, {250, false}, {300, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileSystemTakesName(folder / std::string(c.length, 'n')), c.taken) << c.length;
  }
  EXPECT_TRUE(FileSystemTakesName(folder / "missing" / "x.cad"));  // no fault of the name
  const std::vector<std::string> nothingLeft;
  // Asking has no side effect: a probe file left for any of the names would be listed here.
  EXPECT_EQ(FolderEntries(folder.path()), nothingLeft);
  // A name is the name's fault even in a folder nobody may write.
  fs::create_directory(folder / "ro");
  fs::permissions(folder / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_TRUE(FileSystemTakesName(folder / "ro" / "x.cad"));
        EXPECT_FALSE(FileSystemTakesName(folder / "ro" / std::string(longest + 1, 'n')));
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  fs::permissions(folder / "ro", fs::perms::owner_all);
}

TEST(WholeFileWriter, TheProfileModuleWritesThroughIt) {
  test::TempProgramFolder folder;
  // 22 + 7 + 5 + 1200 + 2 = 1236 bytes. Changing UseSLM from 1 to 0 keeps that length, so
  // rewriting the file runs into the limit.
  const std::string original = kOldBytes + "[Pad]\r\nText=" + Pattern(1200) + "\r\n";
  folder.WriteFile("Ignova.ini", original);
  const fs::path ini = folder / "Ignova.ini";
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        // These two calls report just success or failure; the reason is checked through Save
        // below.
        EXPECT_FALSE(ProfileWrite(ini, "Hardware", "UseSLM", "0"));
        EXPECT_FALSE(WriteIni(ini, "Hardware", "UseAMPQ", "0"));
        ProfileDocument doc;
        ASSERT_TRUE(doc.Load(ini));
        doc.Set("Hardware", "UseSLM", "0");
        std::string error;
        EXPECT_FALSE(doc.Save(ini, &error));
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
      },
      test::UnderFileSizeLimit(kLimit)));
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), original);
  // No temporary file is left; the log holds the line that told the failed write.
  EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"$IGNOVALog.dat", "Ignova.ini"}));
}

}  // namespace
}  // namespace ignova

namespace ignova {
namespace {

// Names that are no regular file are refused before they are opened, at once, with what they are; a
// link is followed to what it names.
TEST(FileToRead, NamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
  test::TempProgramFolder folder;
  test::NamedPipe pipe(folder / "pipe");
  ASSERT_TRUE(pipe.ok());
  fs::create_directory(folder / "folder");
  fs::create_symlink(folder / "pipe", folder / "link");
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {
      {folder / "pipe", "it is a named pipe (FIFO), not a file"},
      {folder / "link", "it is a named pipe (FIFO), not a file"},
      {folder / "folder", "Is a directory"},
      {"/dev/null", "it is a device, not a file"},
      {folder / "missing", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Opening a FIFO for reading normally blocks until a writer opens it. The bound of one second
    // covers all the calls made for a path and exposes one that waits.
    const auto start = std::chrono::steady_clock::now();
    FileToRead file;
    EXPECT_FALSE(file.Open(c.path));
    EXPECT_EQ(file.ErrorText(), "Can't read " + c.path.string() + ": " + c.reason);
    std::string error;
    EXPECT_EQ(ReadWholeFile(c.path, &error), std::nullopt);
    EXPECT_EQ(error, "Can't read " + c.path.string() + ": " + c.reason);
    // The reason is what remains without the "Can't read <path>: " in front.
    EXPECT_EQ(SystemReasonOf(error), c.reason);
    EXPECT_EQ(OpenFailureReason(c.path), c.reason);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
}

TEST(FileToRead, ReadsAnyPartOfARegularFile) {
  test::TempProgramFolder folder;
  folder.WriteFile("a.cad", Pattern(100000));
  FileToRead file;
  ASSERT_TRUE(file.Open(folder / "a.cad"));
  EXPECT_EQ(file.Size(), 100000);
  EXPECT_EQ(OpenFailureReason(folder / "a.cad"), "");
  // 99990 % 26 is 20, so the expected bytes are "uvwxy".
  EXPECT_EQ(file.ReadAt(99990, 5), Pattern(100000).substr(99990, 5));
  EXPECT_EQ(file.ReadAt(0, 3), "abc");
  // Just the bytes 99998 and 99999 exist, so ten requested bytes come back as "cd".
  EXPECT_EQ(file.ReadAt(99998, 10), Pattern(100000).substr(99998)) << "shorter at the end";
  EXPECT_EQ(file.ReadAt(200000, 10), "");
  EXPECT_EQ(ReadWholeFile(folder / "a.cad"), Pattern(100000));
  // A reader that took the reported size for the length would return nothing here; it has to read
  // until the end of the file.
  EXPECT_NE(ReadWholeFile("/proc/self/status").value_or("").find("VmRSS"), std::string::npos)
      << "a file of /proc, whose size reads as 0";
}

// A save never puts its file in place of a pipe or a device node, which other programs use.
TEST(WholeFileWriter, APipeInPlaceOfTheTargetIsNotReplaced) {
  test::TempProgramFolder folder;
  test::NamedPipe pipe(folder / "data.cad");
  ASSERT_TRUE(pipe.ok());
  std::string error;
  EXPECT_FALSE(WriteWholeFile(pipe.path(), "bytes", &error));
  // Saving says "Can't open" where reading says "Can't read"; the reason after the path is the
  // same.
  EXPECT_EQ(error, "Can't open " + pipe.path().string() + ": it is a named pipe (FIFO), not a file");
  EXPECT_TRUE(fs::is_fifo(pipe.path()));
  EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"data.cad"});
}

}  // namespace
}  // namespace ignova
