// Bad input to the loader: truncated and bit-flipped files, impossible sizes, files of other programs,
// folders and unreadable paths. Each gives a message and leaves the program exactly as it was; a file the
// loader takes over is taken over whole.
#include "data_file_test_support.h"
#include "params/data_file_defaults.h"
#include "shell/file_io.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <random>

namespace ignova {
namespace {

using test::BuildTestFile;
using test::ProgramSnapshot;
using test::TestFile;
using test::TestFileFromLive;

class DamagedFilesTest : public test::DataFileTest {
 protected:
  // A saved file of the given kind, then a different live set with unsaved-free state to compare with.
  std::string SavedFile(bool parameterFile, const std::string& name) {
    MakeLiveSet(2, 1, 6, parameterFile ? 0 : 3);
    EXPECT_EQ(SaveData(parameterFile, false, Path(name).string(), true), SaveOutcome::Saved);
    std::string bytes = folder.ReadFile(name);
    MakeLiveSet(3, 0, 5, 0);
    MotorData().Designation = "live set";
    ZELProject().Plant = Variant("live plant");
    UpdateMainCaption("live caption");
    user->messages.clear();
    return bytes;
  }

  // Loads `bytes` as a file and checks that a refusal changed nothing and said so once.
  LoadOutcome LoadAndCheck(const std::string& bytes, bool parameterFile, const std::string& context,
                           bool throughTheFile = true) {
    user->messages.clear();
    const ProgramSnapshot before;
    LoadOutcome outcome;
    if (throughTheFile) {
      folder.WriteFile("bad.cad", bytes);
      outcome = LoadData(parameterFile, false, Path("bad.cad"), true, true);
    } else {
      outcome = LoadFileBytes(LoadRequest{parameterFile, false, true, true}, Path("bad.cad"), bytes);
    }
    if (outcome != LoadOutcome::Loaded) {
      EXPECT_TRUE(ProgramSnapshot() == before) << context;
      EXPECT_EQ(user->messages.size(), 1U) << context;
    }
    return outcome;
  }
};

TEST_F(DamagedFilesTest, TruncatedParameterFilesChangeNothing) {
  const std::string bytes = SavedFile(true, "whole.cap");
  for (size_t length = 0; length < bytes.size(); ++length) {
    ASSERT_EQ(LoadAndCheck(bytes.substr(0, length), true, std::to_string(length), false), LoadOutcome::Failed)
        << length;
    if (HasFailure()) return;
  }
  EXPECT_NE(user->messages[0].text.find("damaged or incomplete"), std::string::npos) << user->messages[0].text;
  EXPECT_EQ(LoadAndCheck(bytes, true, "whole"), LoadOutcome::Loaded);
}

TEST_F(DamagedFilesTest, TruncatedDataFilesChangeNothing) {
  const std::string bytes = SavedFile(false, "whole.cad");
  Program().DataUnsaved = true;  // a failed load must not ask to store them either
  for (size_t length = 0; length < bytes.size(); length += length < 3000 ? 1 : 97) {
    ASSERT_EQ(LoadAndCheck(bytes.substr(0, length), false, std::to_string(length), false), LoadOutcome::Failed)
        << length;
    if (HasFailure()) return;
  }
}

TEST_F(DamagedFilesTest, BitFlippedFilesLoadWholeOrNotAtAll) {
  for (bool parameterFile : {true, false}) {
    const std::string bytes = SavedFile(parameterFile, parameterFile ? "flip.cap" : "flip.cad");
    std::mt19937 random(parameterFile ? 11 : 12);
    std::uniform_int_distribution<size_t> position(0, bytes.size() - 1);
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
      std::string flipped = bytes;
      flipped[position(random)] ^= static_cast<char>(1 << (random() % 8));
      ResetRepeatGuard();
      const LoadOutcome outcome = LoadAndCheck(flipped, parameterFile, "flip " + std::to_string(i), false);
      if (outcome == LoadOutcome::Failed) ++failed;
      if (outcome == LoadOutcome::Loaded) {
        // Whatever was loaded is a whole set: the autosave written from it loads again.
        ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
        MakeLiveSet(3, 0, 5, 0);
      }
      if (HasFailure()) return;
    }
    EXPECT_GT(failed, 0);
  }
}

TEST_F(DamagedFilesTest, FilesOfOtherProgramsAreNamedAsSuch) {
  SavedFile(true, "unused.cap");
  const std::string png = test::Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + std::string(200, '\x11');
  const std::string text = "[Settings]\r\nADType=DEMO\r\n" + std::string(100, 'x');
  const std::string oldLooking = std::string(50, 'A') + std::string(6, '\0') + std::string(300, 'B');
  for (const std::string& bytes : {png, text, oldLooking}) {
    const LoadOutcome outcome = LoadAndCheck(bytes, true, "foreign");
    EXPECT_NE(outcome, LoadOutcome::Loaded);
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_NE(user->messages[0].text.find("does not begin like a parameter or data file"), std::string::npos)
        << user->messages[0].text;
  }
  for (const std::string& bytes : {std::string(), std::string(55, '\0')}) {
    EXPECT_EQ(LoadAndCheck(bytes, true, "short"), LoadOutcome::Failed);
  }
}

TEST_F(DamagedFilesTest, ImpossibleSizesAreRefusedBeforeAnythingIsAllocated) {
  MakeLiveSet(2, 1, 6, 2);
  struct Case {
    const char* name;
    std::function<void(TestFile&)> damage;
    bool data;
  };
  const std::vector<Case> cases = {
      {"NegativeLayoutCount", [](TestFile& f) { f.info.LayoutTop = -5; }, false},
      {"HugeLayoutCount", [](TestFile& f) { f.info.LayoutTop = 30000; }, false},
      {"HugeCycleCount", [](TestFile& f) { f.mess.ScopeBuffer = 32000; }, true},
      {"NegativeCycleCount", [](TestFile& f) { f.mess.ScopeBuffer = -3; }, true},
      {"HugeCylinderCountInData", [](TestFile& f) { f.motorData.CylinderCount = 30000; }, true},
      {"HugeBufferForAParameterSet",
       [](TestFile& f) {
         f.motorData.CylinderCount = 30000;
         f.mess.ScopeBuffer = 30000;
         f.mess.WindowStart = -360;
         f.mess.WindowEnd = 360;
       },
       false},
      {"UnknownSensorLayout", [](TestFile& f) { f.sensorRecord[0] = 9; }, false},
      {"SensorNameNoText", [](TestFile& f) { f.sensorRecord[62] = 2; }, false},
  };
  for (const Case& c : cases) {
    TestFile file = TestFileFromLive(22027, c.data);
    c.damage(file);
    EXPECT_EQ(LoadAndCheck(BuildTestFile(file), !c.data, c.name), LoadOutcome::Failed) << c.name;
  }
  EXPECT_NE(user->messages[0].text.find("sensor name"), std::string::npos) << user->messages[0].text;
}

TEST_F(DamagedFilesTest, ABufferLargerThanMemoryIsRefusedWithItsSize) {
  MakeLiveSet(2, 1, 6, 0);
  TestFile file = TestFileFromLive(22027, false);
  file.motorData.CylinderCount = 64;
  file.mess.ScopeBuffer = 30000;
  file.mess.ResolutionIndex = 1;
  ASSERT_EQ(LoadAndCheck(BuildTestFile(file), true, "buffer"), LoadOutcome::Failed);
  EXPECT_NE(user->messages[0].text.find("asks for a cycle buffer of"), std::string::npos) << user->messages[0].text;
}

// More channels than the default colour table covers, and no trace colours of their own: the set could
// not be built, so the file is refused before anything is taken over.
TEST_F(DamagedFilesTest, MoreChannelsThanTraceColoursAreRefusedWhole) {
  MakeLiveSet(2, 1, 6, 0);
  TestFile file = TestFileFromLive(22027, false);
  file.motorData.CylinderCount = 70;
  ASSERT_EQ(LoadAndCheck(BuildTestFile(file), true, "70 channels"), LoadOutcome::Failed);
  EXPECT_NE(user->messages[0].text.find("trace colours"), std::string::npos) << user->messages[0].text;
}

// Values the engine, the volume or the axes divide by or size from: each one refused whole, with one
// message that names the value and the file.
TEST_F(DamagedFilesTest, ValuesTheProgramCannotRunWithAreRefusedWhole) {
  MakeLiveSet(2, 1, 6, 2);
  struct Case {
    const char* name;
    std::function<void(TestFile&)> damage;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"ResolutionIndex 0", [](TestFile& f) { f.mess.ResolutionIndex = 0; }, "ResolutionIndex"},
      {"ResolutionIndex negative", [](TestFile& f) { f.mess.ResolutionIndex = -4; }, "ResolutionIndex"},
      {"ResolutionIndex beyond a cycle", [](TestFile& f) { f.mess.ResolutionIndex = static_cast<int16_t>(f.mess.CdmPerCycle + 1); }, "ResolutionIndex"},
      {"CdmPerCycle 0", [](TestFile& f) { f.mess.CdmPerCycle = 0; }, "CdmPerCycle"},
      {"CdmPerCycle negative", [](TestFile& f) { f.mess.CdmPerCycle = -720; }, "CdmPerCycle"},
      {"no cylinder", [](TestFile& f) { f.motorData.CylinderCount = 0; }, "cylinders"},
      {"negative cylinder count", [](TestFile& f) { f.motorData.CylinderCount = -2; }, "cylinders"},
      {"negative additional channels", [](TestFile& f) { f.motorData.AdditionalChannels = -1; }, "additional channels"},
      {"more cylinders than the channel tables", [](TestFile& f) { f.motorData.CylinderCount = 6; }, "channel table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFile file = TestFileFromLive(22027, false);
    c.damage(file);
    ASSERT_EQ(LoadAndCheck(BuildTestFile(file), true, c.name), LoadOutcome::Failed);
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_NE(user->messages[0].text.find(c.named), std::string::npos) << user->messages[0].text;
    EXPECT_NE(user->messages[0].text.find(Path("bad.cad").string()), std::string::npos);
  }
  // The set as it is runs.
  Program().DataUnsaved = false;
  EXPECT_EQ(LoadAndCheck(BuildTestFile(TestFileFromLive(22027, false)), true, "whole"), LoadOutcome::Loaded)
      << (user->messages.empty() ? std::string() : user->messages[0].text);
}

// The same check at start-up: an autosave file the program cannot run with is kept aside and the
// program starts with the new parameter set.
TEST_F(DamagedFilesTest, AnAutosaveFileThatCannotRunIsKeptAside) {
  MakeLiveSet(2, 1, 6, 0);
  TestFile file = TestFileFromLive(22027, false);
  file.mess.ResolutionIndex = 0;
  const std::string bytes = BuildTestFile(file);
  folder.WriteFile("$Autosave.cap", bytes);
  user->messages.clear();
  LoadAutosave();
  EXPECT_FALSE(std::filesystem::exists(AutosaveReadPath()));
  size_t kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    if (e.path().filename().string().rfind("$Autosave", 0) == 0 && folder.ReadFile(e.path().filename().string()) == bytes) ++kept;
  }
  EXPECT_EQ(kept, 1U);
  EXPECT_GE(MessParameter().ResolutionIndex, 1);
  EXPECT_EQ(user->messages.size(), 1U);
}

TEST_F(DamagedFilesTest, AParameterFileIsNoDataFile) {
  const std::string bytes = SavedFile(true, "setup.cap");
  EXPECT_EQ(LoadAndCheck(bytes, false, "as data"), LoadOutcome::Failed);
}

TEST_F(DamagedFilesTest, MissingFoldersAndUnreadablePaths) {
  SavedFile(true, "x.cap");
  const ProgramSnapshot before;
  EXPECT_EQ(LoadData(true, false, Path("missing.cap"), true, true), LoadOutcome::NotFound);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "File not found");
  EXPECT_EQ(user->messages[0].icon, MsgIcon::Exclamation);

  user->messages.clear();
  EXPECT_EQ(LoadData(true, false, Path("Setups"), true, true), LoadOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("it is a folder"), std::string::npos);

  // As an unprivileged user, since root reads anything.
  folder.WriteFile("locked.cap", "x");
  std::filesystem::permissions(Path("locked.cap"), std::filesystem::perms::none);
  user->messages.clear();
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_EQ(LoadData(true, false, Path("locked.cap"), true, true), LoadOutcome::Failed);
        ASSERT_EQ(user->messages.size(), 1U);
        EXPECT_NE(user->messages[0].text.find("Can't read the file"), std::string::npos);
        EXPECT_TRUE(ProgramSnapshot() == before);
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  EXPECT_TRUE(ProgramSnapshot() == before);
}

TEST_F(DamagedFilesTest, TheAutosaveAfterAFailedLoadHoldsTheSetAsItWas) {
  const std::string bytes = SavedFile(false, "run.cad");
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  const std::string autosave = folder.ReadFile("$Autosave.cap");
  EXPECT_EQ(LoadAndCheck(bytes.substr(0, bytes.size() - 10), false, "cut"), LoadOutcome::Failed);
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  EXPECT_EQ(folder.ReadFile("$Autosave.cap"), autosave);
}

TEST_F(DamagedFilesTest, ADataFileIsNotOpenedWhenTheLiveSetCannotBeKept) {
  const std::string bytes = SavedFile(false, "run.cad");
  folder.WriteFile("run.cad", bytes);
  Settings().UseWinUser = true;
  ParamHooks().setupPath = [this] { return folder / "no such folder"; };
  ProgramSnapshot before;
  EXPECT_EQ(LoadData(false, false, Path("run.cad"), true, true), LoadOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("$Autosave.cap"), std::string::npos);
  ProgramSnapshot after;
  after.fileInfo = before.fileInfo;  // the attempted save filled the sizes record
  EXPECT_TRUE(after == before);
}

// Inputs the fuzzing target found; each loads or is refused without harm.
TEST_F(DamagedFilesTest, FuzzingRegressions) {
  const std::filesystem::path cases = test::TestDataFolder() / "params" / "fuzz-regressions";
  if (!std::filesystem::is_directory(cases)) GTEST_SKIP() << "no regression cases";
  MakeLiveSet(2, 1, 6, 0);
  for (const auto& entry : std::filesystem::directory_iterator(cases)) {
    const std::string bytes = *ReadWholeFile(entry.path());
    for (bool parameterFile : {true, false}) {
      LoadAndCheck(bytes, parameterFile, entry.path().filename().string());
      try {
        DecodedSetFile file = DecodeSetFile(bytes, parameterFile ? StoredFileKind::Parameter : StoredFileKind::Data);
        CheckCycleBufferFits(file.Records, !parameterFile, VersionDefaultsBytes(file));
        ApplyVersionDefaults(file);
      } catch (const Error&) {
      }
      MakeLiveSet(2, 1, 6, 0);
    }
  }
}

}  // namespace
}  // namespace ignova
