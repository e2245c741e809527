/*
 * Fixes the rules for reading and editing INI text, first on ProfileDocument in memory and then
 * through ReadIni and WriteIni on files in a temporary program folder. Edits are compared byte for
 * byte, because a change to one key must leave the other lines, their order and their line ends
 * alone. The failure tests put a folder where the file should be or take away write permission,
 * and expect a false result or the default instead of an exception.
 */
#include "shell/profile.h"
#include "shell/settings.h"
#include "shell/file_io.h"

#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace ignova {
namespace {

TEST(Profile, ReadRulesOfTheWindowsProfileFunctions) {
  const auto doc = ProfileDocument::FromBytes(
      "; comment=1\r\n"
      "[Options]\r\n"
      "  DebugMode =  1  \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\r\n"
      "Mismatch=\"x'\r\n"
      "Empty=\r\n"
      "Equals=a=b\r\n"
      "[options]\r\n"
      "DebugMode=2\r\n"
      "[ Settings ]\r\n"
      "ADType=DEMO\r\n");
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"Options", "DebugMode", "1"},        // trimmed; the first of two equal sections wins
      {"OPTIONS", "debugmode", "1"},        // no letter case
      {"Options", "Quoted", "  spaced  "},  // one pair of quotes removed, what is inside kept
      {"Options", "Single", "x"},
      {"Options", "Mismatch", "\"x'"},
      {"Options", "Empty", ""},
      {"Options", "Equals", "a=b"},
      {"Options", "Missing", std::nullopt},
      {"Settings", "ADType", "DEMO"},       // blanks around a section name
      {"Nowhere", "ADType", std::nullopt},
      {"Options", "; comment", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(doc.Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
  }
}

TEST(Profile, ReadCutsToTheBuffer) {
  // The value is 300 characters long and the limit passed below is 254, so the tail is cut and no
  // failure is reported.
  const auto doc = ProfileDocument::FromBytes("[a]\nk=" + std::string(300, 'x') + "\n");
  EXPECT_EQ(doc.Get("a", "k", 254)->size(), 254u);
}

TEST(Profile, WriteChangesOnlyItsLine) {
  // Mixed line ends and a last line without one, so that any tidying of untouched lines would
  // show.
  const std::string original =
      "[Hardware]\r\n"
      "UseSLM = 1 ; keep\r\n"
      "Other=x\r\n"
      "\r\n"
      "[Last]\n"
      "k=v";
  auto doc = ProfileDocument::FromBytes(original);
  // The section and key are found without regard to letter case, yet the file keeps its own
  // spelling UseSLM. The changed line is written afresh: the blanks around the equals sign and the
  // text "; keep" go with the old value.
  doc.Set("hardware", "useslm", "0");
  EXPECT_EQ(doc.Bytes(),
            "[Hardware]\r\n"
            "UseSLM=0\r\n"
            "Other=x\r\n"
            "\r\n"
            "[Last]\n"
            "k=v");
}

TEST(Profile, WriteAddsKeyAtTheEndOfItsSectionAndNewSectionsAtTheEnd) {
  auto doc = ProfileDocument::FromBytes("[A]\r\nx=1\r\n\r\n[B]\r\ny=2");
  // The new key goes after x=1 and before the blank line, so the gap between the sections stays.
  doc.Set("A", "z", "3");
  // The last line, y=2, has no line end; it must get one first, or the new section header would be
  // glued to it.
  doc.Set("C", "w", "4");
  EXPECT_EQ(doc.Bytes(), "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST(Profile, TextsAreWindows1252InTheFile) {
  auto doc = ProfileDocument::FromBytes("");
  // The degree sign becomes the single byte B0 in the file, and Get turns it back into the
  // program's own text.
  doc.Set("Sensor", "Name", "Kurbelwinkel °");
  EXPECT_EQ(doc.Bytes(), "[Sensor]\r\nName=Kurbelwinkel \xB0\r\n");
  EXPECT_EQ(doc.Get("Sensor", "Name"), "Kurbelwinkel °");
}

TEST(Profile, ReadIniAndWriteIniOnFiles) {
  test::TempProgramFolder folder;
  const auto ini = folder / "Ignova.ini";
  EXPECT_EQ(ReadIni(ini, "Options", "LanguageFile", "Default"), "Default");  // no file
  WriteIni(ini, "Options", "LanguageFile", "Deutsch");
  EXPECT_EQ(ReadIni(ini, "Options", "LanguageFile", "Default"), "Deutsch");
  WriteIni(ini, "Options", "LanguageFile", "");
  EXPECT_EQ(ReadIni(ini, "Options", "LanguageFile", "Default"), "Default");  // empty counts as missing
  WriteIni(ini, "Options", "Long", std::string(300, 'y'));
  // ReadIni applies the 254-character limit by itself, without being passed one.
  EXPECT_EQ(ReadIni(ini, "Options", "Long", "").size(), 254u);
}

TEST(Profile, WriteIniTellsWhetherItWrote) {
  test::TempProgramFolder folder;
  EXPECT_TRUE(WriteIni(folder / "Ignova.ini", "Settings", "ADType", "NI"));
  // A folder where the file should be: no write can succeed, whoever runs the test.
  std::filesystem::create_directories(folder / "Setup6.ini");
  EXPECT_FALSE(WriteIni(folder / "Setup6.ini", "Hardware", "DaqType", "3"));
  // The parent folder does not exist, and WriteIni reports failure for that too.
  EXPECT_FALSE(WriteIni(folder / "missing" / "x.ini", "a", "k", "1"));
}

TEST(Profile, WriteToAnUnwritableFolderChangesNothingAndLogsWhy) {
  test::TempProgramFolder folder;
  const auto sub = folder / "ro";
  std::filesystem::create_directories(sub);
  folder.WriteFile("ro/x.ini", "[a]\r\nk=1\r\n");
  // Write permission is taken from the folder, not from x.ini. The owner can still open files in
  // it, which is why ReadIni below finds k=1.
  std::filesystem::permissions(sub, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root ignores permission bits, so the write is tried in a child process that runs as an
  // unprivileged owner of the folder.
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_FALSE(WriteIni(sub / "x.ini", "a", "k", "2"));
        EXPECT_EQ(ReadIni(sub / "x.ini", "a", "k", ""), "1");
        EXPECT_NE(folder.ReadFile("$IGNOVALog.dat").find("Permission denied"), std::string::npos);
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  // Checked again from the parent, after the child has ended.
  EXPECT_EQ(ReadIni(sub / "x.ini", "a", "k", ""), "1");
}

}  // namespace
}  // namespace ignova

namespace ignova {
namespace {

// On Linux a folder can be opened for reading and fails at the first read, so a check of the open
// alone would take it for an empty file.
TEST(FileIo, AFolderWhereTheFileShouldBeReadsAsMissing) {
  test::TempProgramFolder folder;
  std::filesystem::create_directories(folder / "Setup6.ini");
  EXPECT_EQ(ReadWholeFile(folder / "Setup6.ini"), std::nullopt);
  ProfileDocument doc;
  EXPECT_FALSE(doc.Load(folder / "Setup6.ini"));
  EXPECT_EQ(ReadIni(folder / "Setup6.ini", "Hardware", "UseSLM", "x"), "x");
}

}  // namespace
}  // namespace ignova

namespace ignova {
namespace {

TEST(Profile, RemovingAKeyOrASectionKeepsEveryOtherLine) {
  auto doc = ProfileDocument::FromBytes("[A]\r\nx=1\r\ny=2\r\n\r\n[b]\nz=3\n[C]\r\nw=4\r\n");
  // Matches x=1 despite the different letter case. The two calls after it match nothing and must
  // leave the bytes as they are.
  doc.Remove("a", "X");
  doc.Remove("A", "missing");
  doc.Remove("Missing", "x");
  EXPECT_EQ(doc.Bytes(), "[A]\r\ny=2\r\n\r\n[b]\nz=3\n[C]\r\nw=4\r\n");
  // Takes the header [b] and z=3, up to the next header. The blank line above [b] belongs to
  // section A and stays.
  doc.RemoveSection("B");
  EXPECT_EQ(doc.Bytes(), "[A]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
  doc.RemoveSection("nowhere");
  EXPECT_EQ(doc.Get("C", "w"), "4");
}

}  // namespace
}  // namespace ignova
