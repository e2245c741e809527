// SaveData: where files go, what the dialog is asked, what a failed save leaves, and what the title and
// the automatic export show afterwards.
#include "data_file_test_support.h"
#include "support/child_process.h"
#include "support/small_tmpfs.h"
#include "support/collected_messages.h"
#include "shell/utilities.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Saves a live set through SaveData and SaveAutosave and checks the outcome, the bytes on disk,
// the window title, the dialog requests and the automatic export. The tests steer a save through
// the scripted user, the hooks and the program-wide settings, which must be in place before the
// call. Files are read back with DecodeSetFile or compared with an earlier copy, which shows
// whether a failed save left the old file alone. The full-disk tests further down build on the
// same fixture and bring about real write errors with a size limit or a full file system.
class SaveDataTest : public test::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    MakeLiveSet(2, 1, 10, 3);
  }
};

// In SaveData the first argument chooses a parameter file (true) or a data file (false), and a
// true last argument uses the given name without a dialog.
TEST_F(SaveDataTest, ReportsSavedCancelledAndFailed) {
  // One answer is queued: the first save uses it up, and the second dialog then comes back as
  // cancelled.
  user->fileAnswers = {Path("chosen.cad")};
  EXPECT_EQ(SaveData(false, false, "", false), SaveOutcome::Saved);
  EXPECT_TRUE(std::filesystem::exists(Path("chosen.cad")));

  Program().DataUnsaved = true;
  EXPECT_EQ(SaveData(false, false, "", false), SaveOutcome::Cancelled);  // the dialog answers cancel
  EXPECT_TRUE(Program().DataUnsaved);
  EXPECT_EQ(user->messages.size(), 0U);

  // The folder does not exist, so creating the file fails; the part of the message after the \r is
  // the system's own reason.
  EXPECT_EQ(SaveData(false, false, Path("no folder/x.cad").string(), true), SaveOutcome::Failed);
  EXPECT_TRUE(Program().DataUnsaved);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text,
            "Can't create file ( " + Path("no folder/x.cad").string() +
                " ). It's open or write protected ?\rNo such file or directory");
  EXPECT_EQ(user->messages[0].title, "File write error ...");
}

TEST_F(SaveDataTest, AFailedSaveKeepsTheOldFileWhole) {
  ASSERT_EQ(SaveData(false, false, Path("keep.cad").string(), true), SaveOutcome::Saved);
  const std::string old = folder.ReadFile("keep.cad");
  // The length is given because the string holds a zero byte, at which the constructor without a
  // length would stop. The bad item makes the encoding fail, not the disk.
  FileHooks().sensorRecord = [] { return std::string("\x09\x00", 2); };  // a sensor item that cannot be stored
  Program().DataUnsaved = true;
  user->answers = {MsgAbort};
  EXPECT_EQ(SaveData(false, false, Path("keep.cad").string(), true), SaveOutcome::Failed);
  EXPECT_EQ(folder.ReadFile("keep.cad"), old);
  EXPECT_TRUE(Program().DataUnsaved);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("ModCommon SaveData"), std::string::npos);
}

// The save writes the file as it encodes it: the file holds exactly the bytes of the encoding made in one
// piece, and pieces of any size join to the same bytes.
TEST_F(SaveDataTest, AStreamedSaveWritesExactlyTheWholeEncoding) {
  for (const bool isSetup : {true, false}) {
    SCOPED_TRACE(isSetup ? "parameter file" : "data file");
    const std::string name = isSetup ? "streamed.cap" : "streamed.cad";
    ASSERT_EQ(SaveData(isSetup, false, Path(name).string(), true), SaveOutcome::Saved);
    const StoredFileKind kind = isSetup ? StoredFileKind::Parameter : StoredFileKind::Data;
    // Captured after the save, because saving may itself change the live records, as the set-up
    // sizes show in a later test.
    const std::string whole = EncodeSetFile(CaptureSetFile(kind), kind, Cycles());
    EXPECT_EQ(folder.ReadFile(name), whole);
    for (const size_t pieceBytes : {size_t{1}, size_t{7}, size_t{1024}}) {
      std::string joined;
      size_t pieces = 0;
      const auto sink = [&](std::string_view piece) {
        // Each piece must reach pieceBytes except the last, which holds what remains: with 1500
        // bytes and pieces of 1024, the second may be 476.
        EXPECT_GE(piece.size(), std::min(pieceBytes, whole.size() - joined.size()));
        joined += piece;
        ++pieces;
        return true;
      };
      ASSERT_TRUE(EncodeSetFileTo(CaptureSetFile(kind), kind, Cycles(), sink, pieceBytes));
      EXPECT_EQ(joined, whole) << pieceBytes;
      // Only with more than two pieces' worth of bytes does the next check show that the encoding
      // was split up.
      ASSERT_GT(whole.size(), 2 * pieceBytes);
      EXPECT_GE(pieces, 2U) << pieceBytes;
    }
  }
}

// A sink that refuses a piece stops the encoding there: nothing more is made or handed on.
TEST_F(SaveDataTest, ARefusedPieceStopsTheEncoding) {
  size_t pieces = 0;
  // Takes pieces 1 and 2 and refuses the third; a count of 3 at the end shows that the sink was
  // not called again.
  const auto sink = [&](std::string_view) { return ++pieces < 3; };
  EXPECT_FALSE(EncodeSetFileTo(CaptureSetFile(StoredFileKind::Data), StoredFileKind::Data, Cycles(), sink, 64));
  EXPECT_EQ(pieces, 3U);
}

// No answers are queued, so each save ends as cancelled; only the requests matter here.
TEST_F(SaveDataTest, TheDialogOffersTheRightFolderNameAndFilter) {
  SaveData(true, false, "", false);
  ASSERT_EQ(user->fileRequests.size(), 1U);
  EXPECT_TRUE(user->fileRequests[0].save);
  EXPECT_EQ(user->fileRequests[0].title, "Save ...");
  EXPECT_EQ(user->fileRequests[0].folder, ParamHooks().setupPath());
  EXPECT_EQ(user->fileRequests[0].fileName, "");
  EXPECT_EQ(user->fileRequests[0].filter, "Ignova parameters|*.cap;*.msp");

  Program().CurrentFileTitle = "run12";
  // The base folder is offered only if it exists; the last part of the test names a missing one
  // and expects the data folder instead.
  std::filesystem::create_directories(folder / "base");
  GlobalHeader().BasePath = Variant((folder / "base").string());
  SaveData(false, false, "", false);
  ASSERT_EQ(user->fileRequests.size(), 2U);
  EXPECT_EQ(user->fileRequests[1].folder, folder / "base");
  EXPECT_EQ(user->fileRequests[1].fileName, "run12");
  EXPECT_EQ(user->fileRequests[1].filter, "Ignova data|*.cad;*.msd");

  GlobalHeader().BasePath = Variant("/no/such/folder");
  Program().CurrentFileTitle.clear();
  SaveData(false, false, "", false);
  EXPECT_EQ(user->fileRequests[2].folder, ParamHooks().dataPath());
  EXPECT_EQ(user->fileRequests[2].fileName, "");
}

// A name typed without an extension gets the dialog's, so the load dialogs and the recent-file lists see
// the file, and the automatic export proposes the whole name; a name with an extension keeps it.
TEST_F(SaveDataTest, ANameTypedWithoutAnExtensionGetsTheDialogsOne) {
  struct Case {
    bool isSetup;
    std::string typed;
    std::string saved;
    std::string exportName;  // data files only
  };
  // The name run.03 counts as having an extension, so nothing is added, and the export swaps .03
  // for .txt. Parameter files have an empty export name because the loop skips the export checks
  // for them.
  const std::vector<Case> cases = {
      {false, "run01", "run01.cad", "run01.txt"},
      {false, "run02.cad", "run02.cad", "run02.txt"},
      {false, "run.03", "run.03", "run.txt"},
      {true, "set01", "set01.cap", ""},
      {true, "set02.cap", "set02.cap", ""},
  };
  Settings().AutoExportActive = 1;
  ExportLayout().ExportOption = 0;
  std::vector<std::filesystem::path> exported;
  // Takes the place of the export: it notes the proposed path and reports it as written, so no
  // export file is needed.
  FileHooks().autoExport = [&exported](const std::filesystem::path& p) {
    exported.push_back(p);
    return AutoExportReport{AutoExportStatus::Written, p};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    exported.clear();
    user->fileAnswers = {Path(c.typed)};
    ASSERT_EQ(SaveData(c.isSetup, false, "", false), SaveOutcome::Saved);
    EXPECT_EQ(user->fileRequests.back().defaultExtension, c.isSetup ? "cap" : "cad");
    EXPECT_TRUE(std::filesystem::exists(Path(c.saved)));
    // When an extension was added, no second file may be left under the bare name.
    if (c.saved != c.typed) EXPECT_FALSE(std::filesystem::exists(Path(c.typed)));
    if (c.isSetup) continue;
    EXPECT_EQ(Program().CurrentFileTitle, RemoveExtension(c.saved));
    ASSERT_EQ(exported.size(), 1U);
    EXPECT_EQ(exported[0].filename(), c.exportName);
  }
}

TEST_F(SaveDataTest, AGivenNameIsUsedWithoutADialogOnlyWithMultiFileOrNoDialog) {
  // With MultiFile the given name is used even though the last argument would allow a dialog.
  GlobalHeader().MultiFile = true;
  EXPECT_EQ(SaveData(false, false, Path("auto.cad").string(), false), SaveOutcome::Saved);
  EXPECT_TRUE(user->fileRequests.empty());

  GlobalHeader().MultiFile = false;
  // The dialog opens despite the given name; it is cancelled, so nothing may be written under that
  // name.
  EXPECT_EQ(SaveData(false, false, Path("asked.cad").string(), false), SaveOutcome::Cancelled);
  EXPECT_EQ(user->fileRequests.size(), 1U);
  EXPECT_FALSE(std::filesystem::exists(Path("asked.cad")));

  EXPECT_EQ(SaveData(false, false, Path("host.cad").string(), true), SaveOutcome::Saved);
  EXPECT_EQ(user->fileRequests.size(), 1U);
}

TEST_F(SaveDataTest, ParameterFilesGetTheSetUpBytesAndTheirCaption) {
  FileHooks().acquisitionLinkActive = [] { return true; };
  // Runs during the save and fills the live record. The decoded file must hold these bytes, so
  // they have to be fetched before the records are captured.
  FileHooks().readAcquisitionSetup = [] {
    MotorData().AQSetupBlob = Variant::Array(BoundedArray<uint8_t>::FromValues({1, 2, 3, 4}));
  };
  ASSERT_EQ(SaveData(true, false, Path("set.cap").string(), true), SaveOutcome::Saved);
  // Four bytes have top index 3, stored here as -3.
  EXPECT_EQ(FileInfo().SetupBlobTop, Variant(int32_t{-3}));  // negative: the acquisition software's bytes
  EXPECT_EQ(Controls().Title(), "Parameterfile saved : " + Path("set.cap").string());
  EXPECT_TRUE(Program().DataUnsaved);  // a parameter file stores no cycles

  const DecodedSetFile file = DecodeSetFile(folder.ReadFile("set.cap"), StoredFileKind::Parameter);
  EXPECT_EQ(file.Records.MotorData.AQSetupBlob, MotorData().AQSetupBlob);
  EXPECT_EQ(file.Records.Info.SetupBlobTop, Variant(int32_t{-3}));

  // A data file holds no set-up bytes; the sizes record keeps the value it had.
  ASSERT_EQ(SaveData(false, false, Path("run.cad").string(), true), SaveOutcome::Saved);
  const DecodedSetFile data = DecodeSetFile(folder.ReadFile("run.cad"), StoredFileKind::Data);
  EXPECT_TRUE(data.Records.MotorData.AQSetupBlob.IsEmpty());
  EXPECT_EQ(data.Records.Info.SetupBlobTop, Variant(int32_t{-3}));
}

// Saving measured data leaves the set-up bytes of the live set as they are: when the set-up cannot be
// fetched at the close, the autosave file still holds the last one instead of none.
TEST_F(SaveDataTest, ADataFileLeavesTheLiveSetUpBytes) {
  const Variant blob = Variant::Array(BoundedArray<uint8_t>::FromValues({9, 8, 7}));
  MotorData().AQSetupBlob = blob;
  ASSERT_EQ(SaveData(false, false, Path("run.cad").string(), true), SaveOutcome::Saved);
  EXPECT_TRUE(DecodeSetFile(folder.ReadFile("run.cad"), StoredFileKind::Data).Records.MotorData.AQSetupBlob.IsEmpty());
  EXPECT_EQ(MotorData().AQSetupBlob, blob);

  // A failed fetch must not stop the autosave: the error goes to the log and the save still
  // reports Saved.
  FileHooks().readAcquisitionSetup = [] { throw Error(err::kPathFileAccess, "set-up file not written"); };
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  EXPECT_NE(folder.ReadFile("$IGNOVALog.dat").find("set-up file not written"), std::string::npos);
  const DecodedSetFile autosave = DecodeSetFile(folder.ReadFile("$Autosave.cap"), StoredFileKind::Parameter);
  EXPECT_EQ(autosave.Records.MotorData.AQSetupBlob, blob);
  // Three bytes give top index 2; it stays positive because these bytes were already in the live
  // set and not fetched for this save.
  EXPECT_EQ(autosave.Records.Info.SetupBlobTop, Variant(int32_t{2}));
}

// Writing and reading may use different folders. Without a Windows user both use the program
// folder; with one, the save goes to Setups, while reading falls back to the program folder until
// a file is there.
TEST_F(SaveDataTest, TheAutosaveFileGoesToTheProgramOrTheUserFolder) {
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  EXPECT_TRUE(std::filesystem::exists(Path("$Autosave.cap")));
  EXPECT_TRUE(user->fileRequests.empty());
  EXPECT_EQ(Controls().Title(), "Parameterfile saved : " + Path("$Autosave.cap").string());

  Settings().UseWinUser = true;
  Program().WinUserName = "anna";
  EXPECT_EQ(AutosaveReadPath(), Path("$Autosave.cap"));  // none in the user's folder yet
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  EXPECT_TRUE(std::filesystem::exists(Path("Setups/$Autosave.cap")));
  EXPECT_EQ(AutosaveReadPath(), Path("Setups/$Autosave.cap"));
  EXPECT_EQ(Controls().Title(), "anna: Parameterfile saved : " + Path("Setups/$Autosave.cap").string());
}

// Expects the name without its folder and last extension. The two backslash paths of ten
// characters, C:\run.cad and D:\a\c.cad, give no title, while the eleven of D:\ab\c.cad give c;
// /tmp/x.cad has ten as well but gives x. A dot in a folder name, as in /data.d/run01, does not
// start an extension.
TEST_F(SaveDataTest, DataFileTitle) {
  for (const auto& [path, title] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"D:\\Data\\run1.cad", "run1"},
           {"/home/bed/data/run2.cad", "run2"},
           {"/tmp/x.cad", "x"},
           {"C:\\run.cad", std::nullopt},
           {"D:\\a\\c.cad", std::nullopt},
           {"D:\\ab\\c.cad", "c"},
           {"run", "run"},
           {"/data/abcd", "abcd"},
           {"/data/abcde", "abcde"},
           {"/data/run01", "run01"},
           {"/data/run.01.cad", "run.01"},
           {"/data.d/run01", "run01"}}) {
    EXPECT_EQ(FileTitleFromPath(path), title) << path;
  }
}

// The number selects the new extension; one without an entry, such as 9, drops the old extension
// and adds none.
TEST_F(SaveDataTest, AutomaticExportNames) {
  EXPECT_EQ(AutoExportFileName("D:\\Data\\run1.cad", 3), "run1.fpd");
  EXPECT_EQ(AutoExportFileName("/data/run1.cad", 0), "run1.txt");
  EXPECT_EQ(AutoExportFileName("/data/run1.cad", 1), "run1.asc");
  EXPECT_EQ(AutoExportFileName("/data/run1.cad", 2), "run1.dat");
  EXPECT_EQ(AutoExportFileName("/data/run1.cad", 4), "run1.xlsx");
  EXPECT_EQ(AutoExportFileName("/data/run1.cad", 9), "run1");
  EXPECT_EQ(AutoExportFileName("/data/run1", 0), "run1.txt");
}

TEST_F(SaveDataTest, AutomaticExportAfterMeasuredData) {
  Settings().AutoExportActive = 1;
  ExportLayout().ExportOption = 4;
  // The export folder must exist to be used; the second save names a missing one and goes to the
  // default export folder.
  std::filesystem::create_directories(folder / "exports");
  GlobalHeader().BaseExportPath = Variant((folder / "exports").string());
  std::vector<std::filesystem::path> exported;
  FileHooks().autoExport = [&exported](const std::filesystem::path& p) {
    exported.push_back(p);
    return AutoExportReport{AutoExportStatus::Written, p};
  };

  ASSERT_EQ(SaveData(false, false, Path("run1.cad").string(), true), SaveOutcome::Saved);
  ASSERT_EQ(exported.size(), 1U);
  EXPECT_EQ(exported[0], folder / "exports" / "run1.xlsx");
  EXPECT_EQ(Controls().Title(),
            "Datafile saved : " + Path("run1.cad").string() + " ; AutoExport: " + exported[0].string());

  // The Average button does not reach the automatic export, so the caption does not claim an average.
  Controls().SetButtonPressed("Average", true);
  GlobalHeader().BaseExportPath = Variant("/no/such");
  ASSERT_EQ(SaveData(false, false, Path("run2.cad").string(), true), SaveOutcome::Saved);
  EXPECT_EQ(exported[1], ParamHooks().exportPath() / "run2.xlsx");
  EXPECT_EQ(Controls().Title(), "Datafile saved : " + Path("run2.cad").string() + " ; AutoExport: " +
                                    exported[1].string());
  // The caption mentions the average only through this setting; the button pressed above is still
  // down but has no influence.
  Settings().ExportAverageOnly = true;
  ASSERT_EQ(SaveData(false, false, Path("run2.cad").string(), true), SaveOutcome::Saved);
  EXPECT_EQ(Controls().Title(), "Datafile saved : " + Path("run2.cad").string() + " ; AutoExport(Cycles average): " +
                                    exported[2].string());
  Settings().ExportAverageOnly = false;
  // Three saves have made three entries; removing one leaves two, so the final count of 2 shows
  // that the viewed file added none.
  exported.pop_back();

  // A viewed data file is not exported again.
  Controls().SetButtonEnabled("Return", true);
  ASSERT_EQ(SaveData(false, false, Path("run3.cad").string(), true), SaveOutcome::Saved);
  EXPECT_EQ(exported.size(), 2U);
  EXPECT_EQ(Controls().Title(), "Datafile saved : " + Path("run3.cad").string());
}

// For each status that writes nothing, the save itself still succeeds and its caption has no
// AutoExport part; only the first two leave a log line.
TEST_F(SaveDataTest, AnAutomaticExportThatWritesNothingIsLoggedAndLeftOutOfTheCaption) {
  Settings().AutoExportActive = 1;
  test::CollectedMessages log;
  InstallMessageWindows(&log);
  const struct {
    AutoExportStatus status;
    std::vector<std::string> logged;
  } cases[] = {
      {AutoExportStatus::NoChannels, {"AutoExport: No channels were selected."}},
      {AutoExportStatus::NothingToExport, {"AutoExport: No data available"}},
      {AutoExportStatus::Failed, {}},  // the export told the user itself
      {AutoExportStatus::NotRun, {}},
  };
  for (const auto& c : cases) {
    log.lines.clear();
    FileHooks().autoExport = [&c](const std::filesystem::path&) { return AutoExportReport{c.status, {}}; };
    ASSERT_EQ(SaveData(false, false, Path("run1.cad").string(), true), SaveOutcome::Saved);
    EXPECT_EQ(Controls().Title(), "Datafile saved : " + Path("run1.cad").string());
    EXPECT_EQ(log.lines, c.logged);
    EXPECT_TRUE(user->messages.empty());
  }
  // The log is a local object, so the installed pointer to it must be taken back before the test
  // returns.
  InstallMessageWindows(nullptr);
}

// Both hooks change live records during the save; finding 777 and 1600 in the file proves that
// they ran before the records were encoded.
TEST_F(SaveDataTest, WindowGeometryIsStoredBeforeWriting) {
  std::vector<std::string> calls;
  ParamHooks().saveLayoutSetting = [&] {
    calls.push_back("layouts");
    Layouts()[0].Top = 777;
  };
  FileHooks().storeMainWindowSize = [&] {
    calls.push_back("size");
    MessParameter().MainWindowWidth = 1600;
  };
  ASSERT_EQ(SaveData(true, false, Path("geo.cap").string(), true), SaveOutcome::Saved);
  EXPECT_EQ(calls, (std::vector<std::string>{"layouts", "size"}));
  const DecodedSetFile file = DecodeSetFile(folder.ReadFile("geo.cap"), StoredFileKind::Parameter);
  EXPECT_EQ(file.Records.Layouts[0].Top, 777);
  EXPECT_EQ(file.Records.MessParameter.MainWindowWidth, 1600);
}

// Where the list was empty the file gets one placeholder record named FREI, so a reader finds at
// least one layout.
TEST_F(SaveDataTest, AnEmptyLayoutArrayIsStoredAsOneFreeRecord) {
  Layouts().clear();
  ASSERT_EQ(SaveData(true, false, Path("free.cap").string(), true), SaveOutcome::Saved);
  const DecodedSetFile file = DecodeSetFile(folder.ReadFile("free.cap"), StoredFileKind::Parameter);
  ASSERT_EQ(file.Records.Layouts.size(), 1U);
  EXPECT_EQ(file.Records.Layouts[0].Name, "FREI");
}

}  // namespace
}  // namespace ignova

namespace ignova {
namespace {

// A disk that fills while writing: the file-size limit of a child process cuts the write short.
class SaveDataOnAFullDiskTest : public SaveDataTest {};

TEST_F(SaveDataOnAFullDiskTest, TheSaveFailsAndTheOldFileKeepsItsBytes) {
  for (const bool isSetup : {true, false}) {
    SCOPED_TRACE(isSetup ? "parameter file" : "data file");
    const std::string name = isSetup ? "full.cap" : "full.cad";
    ASSERT_EQ(SaveData(isSetup, false, Path(name).string(), true), SaveOutcome::Saved);
    const std::string old = folder.ReadFile(name);
    // The new encoding should be about as long as the old file, so half that size cuts the write
    // off midway.
    const uint64_t limit = old.size() / 2;
    // Set before the child starts, since the child works on its own copy of this state. What it
    // changes in user or Program is not seen here, so those checks stand inside the lambda.
    Program().DataUnsaved = true;
    user->messages.clear();
    EXPECT_TRUE(test::PassesInChildProcess(
        [&] {
          EXPECT_EQ(SaveData(isSetup, false, Path(name).string(), true), SaveOutcome::Failed);
          ASSERT_EQ(user->messages.size(), 1U);
          EXPECT_EQ(user->messages[0].text,
                    "Can't create file ( " + Path(name).string() + " ). It's open or write protected ?\rFile too large");
          EXPECT_TRUE(Program().DataUnsaved);
        },
        test::UnderFileSizeLimit(limit)));
    EXPECT_EQ(folder.ReadFile(name), old);
    EXPECT_NE(folder.ReadFile("$IGNOVALog.dat").find("File too large"), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
      EXPECT_NE(e.path().extension(), ".tmp") << "a temporary file was left: " << e.path();
    }
  }
}

// A recording of several megabytes is written in pieces as it is encoded: the limit cuts it off in the
// middle, after pieces were written, and the old file stays whole all the same.
TEST_F(SaveDataOnAFullDiskTest, ALargeRecordingCutShortKeepsTheOldFile) {
  // Replaces the small set from SetUp with one whose file exceeds 3 MiB (3 << 20 is 3145728
  // bytes), as the check below makes sure.
  MakeLiveSet(8, 4, 300, 300);
  ASSERT_EQ(SaveData(false, false, Path("large.cad").string(), true), SaveOutcome::Saved);
  const std::string old = folder.ReadFile("large.cad");
  ASSERT_GT(old.size(), size_t{3} << 20);
  // One changed value makes the new encoding differ from the old file; without it an overwritten
  // file could pass as the untouched one.
  Cycles()[5].Curves(0, 0) = 4711.0;
  Program().DataUnsaved = true;
  user->messages.clear();
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_EQ(SaveData(false, false, Path("large.cad").string(), true), SaveOutcome::Failed);
        ASSERT_EQ(user->messages.size(), 1U);
        EXPECT_EQ(user->messages[0].text,
                  "Can't create file ( " + Path("large.cad").string() + " ). It's open or write protected ?\rFile too large");
        EXPECT_TRUE(Program().DataUnsaved);
      },
      test::UnderFileSizeLimit(old.size() / 2)));
  EXPECT_EQ(folder.ReadFile("large.cad"), old);
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_NE(e.path().extension(), ".tmp") << "a temporary file was left: " << e.path();
  }
}

// A disk with no room left: the box names the system's reason beside the file, the log too.
TEST_F(SaveDataOnAFullDiskTest, TheMessageNamesNoSpaceLeftOnDevice) {
  test::SmallTmpfs disk;
  IGNOVA_REQUIRE_SMALL_TMPFS(disk);
  // The disk is full before the first save. The program folder lies elsewhere, so the log can
  // still take the reason that the last check looks for.
  disk.FillUp();
  for (const bool isSetup : {true, false}) {
    SCOPED_TRACE(isSetup ? "parameter file" : "data file");
    const std::filesystem::path target = disk.path() / (isSetup ? "full.cap" : "full.cad");
    Program().DataUnsaved = true;
    user->messages.clear();
    EXPECT_EQ(SaveData(isSetup, false, target.string(), true), SaveOutcome::Failed);
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_EQ(user->messages[0].text,
              "Can't create file ( " + target.string() + " ). It's open or write protected ?\rNo space left on device");
    EXPECT_EQ(user->messages[0].title, "File write error ...");
    EXPECT_TRUE(Program().DataUnsaved);
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  EXPECT_NE(folder.ReadFile("$IGNOVALog.dat").find("No space left on device"), std::string::npos);
}

}  // namespace
}  // namespace ignova
