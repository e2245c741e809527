// The files over a working session: the autosave file at start-up and close, the store question before
// unsaved cycles are dropped, the repeat guard's rescue save, the recent-file lists, the title, and what
// a load asks of the other subsystems in which order.
#include "data_file_test_support.h"
#include "shell/close_app.h"
#include "shell/file_io.h"
#include "shell/shell_hooks.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "support/collected_messages.h"
#include "support/environment_variable_set.h"
#include "support/small_tmpfs.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

using test::ProgramSnapshot;

class FilesSessionTest : public test::DataFileTest {
 protected:
  void TearDown() override {
    // Both hooks are shared by the process and would act in later tests, so they go first, before
    // the base class resets the rest of the state.
    SetBeforeForcedExitHook(nullptr);
    SetProgramTerminator(nullptr);
    DataFileTest::TearDown();
  }

  // A data file with `cycles` recorded cycles under `name`, saved from a set named `designation`.
  void SaveDataFile(const std::string& name, const std::string& designation, int cycles = 2) {
    // This replaces the live set, so a test has to call MakeLiveSet again after it to have a live
    // set of its own. The buffer is fixed at 5, so cycles must not exceed that.
    MakeLiveSet(2, 0, 5, cycles);
    MotorData().Designation = designation;
    ASSERT_EQ(SaveData(false, false, Path(name).string(), true), SaveOutcome::Saved);
  }
};

TEST_F(FilesSessionTest, TheAutosaveFileBringsBackTheLiveSetAtStartUp) {
  MakeLiveSet(3, 1, 8, 0);
  MotorData().Designation = "bed 4";
  MessParameter().SimulationOn = Variant(int16_t{0});
  FileHooks().acquisitionLinkActive = [] { return true; };
  // The save calls this hook to fetch the acquisition set-up into the motor data, which is how the
  // blob gets into the file.
  FileHooks().readAcquisitionSetup = [] {
    MotorData().AQSetupBlob = Variant::Array(BoundedArray<uint8_t>::FromValues({7, 7}));
  };
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  // Copied after the save, not before, because the save itself fills AQSetupBlob through the hook
  // and the loaded record has to match that.
  const MotorDataRecord saved = MotorData();

  // A set that differs in every size, so that values left over from it cannot pass for loaded
  // ones.
  MakeLiveSet(1, 0, 4, 0);
  Program().CurrentDataName = "old.cap";
  std::vector<std::pair<bool, bool>> restored;
  FileHooks().storeAcquisitionSetup = [&](bool autosave, bool toSoftware) { restored.emplace_back(autosave, toSoftware); };
  ASSERT_EQ(LoadAutosave(), LoadOutcome::Loaded);
  EXPECT_EQ(MotorData(), saved);
  EXPECT_EQ(Program().CurrentDataName, "");
  // The set-up is handed back exactly once, with both flags true: for an autosave file, and to the
  // software.
  EXPECT_EQ(restored, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_TRUE(user->messages.empty());
  EXPECT_EQ(ReadIni(Program().ProgIni, "Files", "FileName1", ""), "");  // quiet loads are not recorded
}

TEST_F(FilesSessionTest, WithoutAnAutosaveFileTheParameterSetGetsItsDefaults) {
  // The live set differs from the defaults in each value checked below, so the load has to reset
  // the records and not just report that it found no file.
  MakeLiveSet(4, 2, 20, 0);
  EXPECT_EQ(LoadAutosave(), LoadOutcome::Defaults);
  EXPECT_TRUE(user->messages.empty());
  EXPECT_EQ(MotorData().CylinderCount, 1);
  EXPECT_EQ(MessParameter().ScopeBuffer, 60);
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "FREI");
}

// An autosave file that start-up cannot take over (written by a newer program, or damaged) is said once,
// then kept under another name so that the close does not write over it, and the program starts with the
// new parameter set instead of empty records.
TEST_F(FilesSessionTest, AnAutosaveFileStartUpCannotTakeOverIsKeptAndTheSetGetsItsDefaults) {
  MakeLiveSet(2, 1, 6, 0);
  MotorData().Designation = "bed 9";
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  const std::string current = folder.ReadFile("$Autosave.cap");
  std::string newer = current;
  // The header has 50 bytes of text and then major, minor and revision as int16, so offset 54 is
  // the low byte of the revision. Raising it from 27 to 28 makes the version 22028, one above the
  // program's own 22027.
  newer[54] = 28;  // revision 28: version 22028
  // The first half still begins with a header of the current version, so it gets past the version
  // check and then fails while being read. That is why its outcome is Failed and not Refused.
  const std::string damaged = current.substr(0, current.size() / 2);
  const struct {
    std::string bytes;
    LoadOutcome outcome;
    // The second name is numbered because the first round's copy is still in the folder. The two
    // rows therefore depend on their order.
    const char* keptAs;
  } cases[] = {
      {newer, LoadOutcome::Refused, "$Autosave (not loaded).cap"},
      {damaged, LoadOutcome::Failed, "$Autosave (not loaded 2).cap"},
  };
  for (const auto& c : cases) {
    folder.WriteFile("$Autosave.cap", c.bytes);
    // With the records empty, the default values checked below can only come from LoadAutosave
    // itself.
    test::ResetProgramWideData();  // the records as the process starts
    user->messages.clear();
    EXPECT_EQ(LoadAutosave(), c.outcome) << c.keptAs;
    EXPECT_EQ(user->messages.size(), 1U) << c.keptAs;
    EXPECT_EQ(MotorData().CylinderCount, 1) << c.keptAs;
    EXPECT_EQ(MessParameter().ScopeBuffer, 60) << c.keptAs;
    ASSERT_EQ(Layouts().size(), 1U) << c.keptAs;
    // The default buffer of 60 cycles has 61 elements, one more than its cycle count.
    EXPECT_EQ(Cycles().size(), 61U) << c.keptAs;
    ASSERT_TRUE(std::filesystem::exists(Path(c.keptAs))) << c.keptAs;
    // This writes a fresh $Autosave.cap under the usual name. The copy put aside must still hold
    // its original bytes afterwards.
    ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);  // as the close does
    EXPECT_EQ(folder.ReadFile(c.keptAs), c.bytes) << c.keptAs;
  }
  // The first copy stays as it was when the second one is kept.
  EXPECT_EQ(folder.ReadFile("$Autosave (not loaded).cap"), newer);

  // A file that loads is used as it is and nothing is renamed.
  folder.WriteFile("$Autosave.cap", current);
  // Clears the records again, so the designation checked next has to come from the file and not
  // from the set made at the start.
  test::ResetProgramWideData();
  EXPECT_EQ(LoadAutosave(), LoadOutcome::Loaded);
  EXPECT_EQ(MotorData().Designation, "bed 9");
  EXPECT_EQ(folder.ReadFile("$Autosave.cap"), current);
  EXPECT_FALSE(std::filesystem::exists(Path("$Autosave (not loaded 3).cap")));
}

TEST_F(FilesSessionTest, WithoutAnAutosaveFileTheStatusBarShowsTheNewSet) {
  // Empties the panels, which the fixture's set-up may have filled, so their texts must come from
  // the load.
  ResetHeadlessControls();
  ASSERT_EQ(Controls().PanelText(6), "");
  EXPECT_EQ(LoadAutosave(), LoadOutcome::Defaults);
  EXPECT_EQ(Controls().PanelText(4), "CDM-Sensor");
  EXPECT_EQ(Controls().PanelText(6), GetText(60040)) << "measuring";
  EXPECT_FALSE(Controls().PanelText(5).empty()) << "resolution";
  EXPECT_TRUE(user->messages.empty());
}

// The close procedure saves through the files as the program wires it.
class CloseWithFilesTest : public FilesSessionTest {
 protected:
  void SetUp() override {
    FilesSessionTest::SetUp();
    ShellHook() = ShellHooks{};
    // The outcome of the save is dropped here, so CloseApp can learn of a cancelled save dialog
    // only from program state such as DataUnsaved. The empty path leaves the choice of the file to
    // SaveData.
    ShellHook().saveData = [](bool isSetup, bool isAutosave) { SaveData(isSetup, isAutosave, "", false); };
    // Setting a flag stands in for ending the process, which would end the test run with it.
    ShellHook().endProcess = [this] { ended = true; };
  }
  void TearDown() override {
    // The hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
    ShellHook() = ShellHooks{};
    FilesSessionTest::TearDown();
  }
  bool ended = false;
};

TEST_F(CloseWithFilesTest, ClosingSavesTheAutosaveFile) {
  MakeLiveSet(2, 0, 5, 0);
  MotorData().Designation = "at close";
  EXPECT_TRUE(CloseApp());
  EXPECT_TRUE(ended);
  EXPECT_TRUE(user->messages.empty());
  // The file is decoded directly, without a load, so this checks what was written apart from how
  // it is read back.
  const DecodedSetFile file = DecodeSetFile(folder.ReadFile("$Autosave.cap"), StoredFileKind::Parameter);
  EXPECT_EQ(file.Records.MotorData.Designation, "at close");

  // ... and the next start-up brings it back.
  MakeLiveSet(1, 0, 3, 0);
  ASSERT_EQ(LoadAutosave(), LoadOutcome::Loaded);
  EXPECT_EQ(MotorData().Designation, "at close");
}

TEST_F(CloseWithFilesTest, UnsavedCyclesAreStoredOrTheCloseIsCancelled) {
  MakeLiveSet(2, 0, 5, 2);
  // Sets the save button as it stands when there are cycles to store.
  Controls().SetButtonEnabled("SaveData", true);

  // Cancel ends the close before anything is written: there is no autosave file, and the cycles
  // stay marked as unsaved.
  user->answers = {MsgCancel};
  EXPECT_FALSE(CloseApp());
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Data in cylce buffer are not yet stored. Want to store Data now ?");
  EXPECT_FALSE(std::filesystem::exists(Path("$Autosave.cap")));
  EXPECT_TRUE(Program().DataUnsaved);

  // Yes, but the save dialog is cancelled: the data are still unsaved, so the question comes again.
  user->messages.clear();
  user->answers = {MsgYes, MsgYes};
  // The answers are used up in order: the empty one cancels the first save dialog, the path
  // answers the second. The two questions counted below match the two MsgYes answers.
  user->fileAnswers = {std::nullopt, Path("at close.cad")};
  EXPECT_TRUE(CloseApp());
  EXPECT_EQ(user->messages.size(), 2U);
  EXPECT_TRUE(std::filesystem::exists(Path("at close.cad")));
  EXPECT_TRUE(std::filesystem::exists(Path("$Autosave.cap")));
  EXPECT_FALSE(Program().DataUnsaved);
}

TEST_F(CloseWithFilesTest, ClosingWhileADataFileIsViewedWritesNoAutosave) {
  MakeLiveSet(2, 0, 5, 2);
  // An enabled Return button marks that a file is being viewed. The set in memory is then the
  // file's and not the live one, so the close neither asks about its cycles nor writes it over the
  // autosave file.
  Controls().SetButtonEnabled("Return", true);
  Controls().SetButtonEnabled("SaveData", true);
  EXPECT_TRUE(CloseApp());
  EXPECT_TRUE(user->messages.empty());
  EXPECT_FALSE(std::filesystem::exists(Path("$Autosave.cap")));
}

TEST_F(FilesSessionTest, LoadingOverUnsavedCyclesAsksToStoreThem) {
  // Has to come first, because it overwrites the live set with that of the other file.
  SaveDataFile("other.cad", "other");
  MakeLiveSet(2, 0, 5, 3);
  MotorData().Designation = "measured";

  user->answers = {MsgCancel};
  {
    // The snapshot copies its values when it is constructed, so it is taken directly before the
    // load and in a scope of its own for each attempt.
    const ProgramSnapshot before;
    EXPECT_EQ(LoadData(false, false, Path("other.cad"), true, true), LoadOutcome::Cancelled);
    EXPECT_TRUE(ProgramSnapshot() == before);
  }
  user->answers = {MsgYes};  // and then cancel in the save dialog: the cycles stay
  {
    const ProgramSnapshot before;
    EXPECT_EQ(LoadData(false, false, Path("other.cad"), true, true), LoadOutcome::Cancelled);
    EXPECT_TRUE(ProgramSnapshot() == before);
  }
  // This time the save dialog gets a path, so the cycles are written first and only then is the
  // other file loaded over them.
  user->answers = {MsgYes};
  user->fileAnswers = {Path("measured.cad")};
  EXPECT_EQ(LoadData(false, false, Path("other.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(MotorData().Designation, "other");
  EXPECT_FALSE(Program().DataUnsaved);
  const DecodedSetFile kept = DecodeSetFile(folder.ReadFile("measured.cad"), StoredFileKind::Data);
  EXPECT_EQ(kept.Records.MotorData.Designation, "measured");
  // Three recorded cycles are stored as four elements, the same extra element that the buffer
  // itself has.
  EXPECT_EQ(kept.Cycles.size(), 4U);

  MakeLiveSet(2, 0, 5, 3);
  // The load above left the Return button enabled, which stands for viewing a file. It is switched
  // off so that the new set counts as live again and its cycles are asked about.
  Controls().SetButtonEnabled("Return", false);
  user->answers = {MsgNo};
  EXPECT_EQ(LoadData(false, false, Path("other.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_FALSE(Program().DataUnsaved);
}

TEST_F(FilesSessionTest, TheRepeatGuardSavesUnsavedCyclesToANewFile) {
  MakeLiveSet(2, 1, 6, 4);
  MotorData().Designation = "rescued";
  SetBeforeForcedExitHook([] { SaveUnsavedCyclesForExit(); });
  // The terminator throws instead of ending the process, which brings control back to the test
  // once the guard has done its rescue save.
  SetProgramTerminator([](int) { throw std::runtime_error("ended"); });
  // Takes the name the rescue save would choose now and puts a file there, so the save has to find
  // another name and leave that one alone.
  const std::filesystem::path existing = RescueDataPath(RescueFolders().front());
  folder.WriteFile("Data/" + existing.filename().string(), "someone's file");
  // Reports the same fault from the same place until the guard acts. Six rounds are an upper limit
  // for this test, and the throw from the terminator leaves the loop earlier if the guard acts
  // sooner.
  EXPECT_THROW(
      {
        for (int i = 0; i < 6; ++i) HandleError("Test Loop", 5, "the same fault");
      },
      std::runtime_error);
  EXPECT_EQ(folder.ReadFile("Data/" + existing.filename().string()), "someone's file");
  std::vector<std::filesystem::path> saved;
  // The rescue file's name is not known in advance, so it is found as the one other .cad file in
  // the folder.
  for (const auto& e : std::filesystem::directory_iterator(folder / "Data")) {
    if (e.path() != existing && e.path().extension() == ".cad") saved.push_back(e.path());
  }
  ASSERT_EQ(saved.size(), 1U);
  const DecodedSetFile file = DecodeSetFile(*ReadWholeFile(saved[0]), StoredFileKind::Data);
  EXPECT_EQ(file.Records.MotorData.Designation, "rescued");
  // Four recorded cycles make five stored elements, although the buffer had room for six cycles.
  EXPECT_EQ(file.Cycles.size(), 5U);
  EXPECT_FALSE(std::filesystem::exists(Path("$Autosave.cap")));
  EXPECT_FALSE(Program().DataUnsaved);

  EXPECT_EQ(SaveUnsavedCyclesForExit(), std::nullopt);  // nothing unsaved any more
}

// The rescue save tries the data folder, the program folder and the home folder in turn; each folder
// that does not take the file is logged with the system's reason.
TEST_F(FilesSessionTest, TheRescueSaveGoesToTheNextFolderThatTakesItAndLogsWhyEachFailed) {
  test::SmallTmpfs disk;
  IGNOVA_REQUIRE_SMALL_TMPFS(disk);
  // Points HOME into the test folder, so that the last fallback cannot write to the home folder of
  // whoever runs the test.
  const test::EnvironmentVariableSet home("HOME", (folder / "home").c_str());
  struct Case {
    std::string name;
    // Makes the data folder unusable and returns its path. It is called inside the loop, because
    // each case prepares the disk or the folder just before its own save.
    std::function<std::filesystem::path()> blockDataFolder;  // the data folder it leaves
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a full disk",
       [&] {
         disk.FillUp();
         return disk.path();
       },
       "No space left on device"},
      {"a file where the folder should be",
       [&] {
         // An ordinary file stands where a parent folder is needed, so blocked/Data cannot be
         // created. The file stays there and blocks the program folder in the last part of the
         // test.
         folder.WriteFile("blocked", "a file");
         return folder / "blocked" / "Data";
       },
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLiveSet(2, 1, 6, 4);
    const std::filesystem::path data = c.blockDataFolder();
    // With BasePath empty the data folder is the one the hook gives, as the list of rescue folders
    // checked below confirms.
    GlobalHeader().BasePath = Variant(std::string());
    ParamHooks().dataPath = [data] { return data; };
    EXPECT_EQ(RescueFolders(), (std::vector<std::filesystem::path>{data, folder.path(), folder / "home"}));

    const std::optional<std::filesystem::path> saved = SaveUnsavedCyclesForExit();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->parent_path(), folder.path());
    const DecodedSetFile file = DecodeSetFile(*ReadWholeFile(*saved), StoredFileKind::Data);
    // The stored buffer size is cut from 6 to the 4 recorded cycles, so the file describes the
    // cycles it holds and not the live buffer.
    EXPECT_EQ(file.Records.MessParameter.ScopeBuffer, 4) << "the stored cycles";
    EXPECT_FALSE(Program().DataUnsaved);
    const std::string log = folder.ReadFile("$IGNOVALog.dat");
    EXPECT_NE(log.find("Unsaved measured data could not be saved in " + data.string() + ": "), std::string::npos) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("Unsaved measured data saved to " + saved->string()), std::string::npos) << log;
    // Removes the rescue file and the log, so that lines from this case cannot satisfy the checks
    // of the next one.
    std::filesystem::remove(*saved);
    std::filesystem::remove(folder / "$IGNOVALog.dat");
  }

  // Neither the data folder nor the program folder takes it: the home folder does.
  MakeLiveSet(2, 1, 6, 3);
  // The small disk is still full from the first case, so the data folder fails again.
  ParamHooks().dataPath = [&] { return disk.path(); };
  Program().ProgramFolder = folder / "blocked" / "program";
  const std::optional<std::filesystem::path> saved = SaveUnsavedCyclesForExit();
  // Put back before the assertions, because a failing ASSERT leaves the test at once and would
  // skip it.
  Program().ProgramFolder = folder.path();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->parent_path(), folder / "home");
}

// A file that cannot be built is logged with the failure's own text; the cycles stay unsaved.
TEST_F(FilesSessionTest, ARescueSaveThatCannotBuildTheFileLogsWhy) {
  MakeLiveSet(2, 1, 6, 4);
  // One byte is not a usable sensor record, so building the file fails before any folder is tried.
  // The logged line therefore names no folder, unlike the lines about a folder that refuses the
  // file.
  FileHooks().sensorRecord = [] { return std::string("\x7F"); };
  EXPECT_EQ(SaveUnsavedCyclesForExit(), std::nullopt);
  EXPECT_TRUE(Program().DataUnsaved);
  const std::string log = folder.ReadFile("$IGNOVALog.dat");
  EXPECT_NE(log.find("Unsaved measured data could not be saved: "), std::string::npos) << log;
  EXPECT_NE(log.find("sensor definition"), std::string::npos) << log;
}

// A load over unsaved cycles that nobody may be asked about (an automation call, a host telegram): the
// cycles go to a new data file named in the message window and the load goes on; when that file cannot be
// written the load stops and the cycles stay unsaved in the buffer. No box either way.
TEST_F(FilesSessionTest, ALoadNobodyMayBeAskedAboutKeepsUnsavedCyclesInANewFileFirst) {
  test::CollectedMessages messages;
  InstallMessageWindows(&messages);
  SaveDataFile("other.cad", "other");
  // Keeps the hook as it was, so that it can be put back after the round that breaks it.
  const auto sensorRecord = FileHooks().sensorRecord;
  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable);
    messages.lines.clear();
    MakeLiveSet(2, 1, 6, 4);
    MotorData().Designation = "live";
    if (!writable) FileHooks().sensorRecord = [] { return std::string("\x7F"); };
    LoadOutcome outcome;
    {
      // The unattended state ends with this scope, so it covers the load and nothing else.
      const UnattendedCall call;
      outcome = LoadData(false, false, Path("other.cad"), true, true);
    }
    FileHooks().sensorRecord = sensorRecord;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(user->messages.empty()) << user->messages.front().text;
    ASSERT_EQ(messages.lines.size(), 1u);
    if (writable) {
      EXPECT_EQ(outcome, LoadOutcome::Loaded);
      EXPECT_EQ(MotorData().Designation, "other");
      const std::string kept = "The measured cycles not yet stored were kept in ";
      ASSERT_EQ(messages.lines[0].rfind(kept, 0), 0u) << messages.lines[0];
      // The path is whatever follows the fixed wording, so the file opened here is the very one
      // the message names to the user.
      const std::filesystem::path file = messages.lines[0].substr(kept.size());
      const DecodedSetFile saved = DecodeSetFile(*ReadWholeFile(file), StoredFileKind::Data);
      EXPECT_EQ(saved.Records.MotorData.Designation, "live");
      EXPECT_EQ(saved.Records.MessParameter.ScopeBuffer, 4) << "the stored cycles";
    } else {
      EXPECT_EQ(outcome, LoadOutcome::Cancelled);
      EXPECT_EQ(MotorData().Designation, "live");
      EXPECT_TRUE(Program().DataUnsaved);
      EXPECT_EQ(messages.lines[0], GetText(64961));
    }
  }
  // The message window points to a local object, so it has to be detached before the test returns.
  InstallMessageWindows(nullptr);
}

TEST_F(FilesSessionTest, TheFileMenuKeepsTheLastFourDataFiles) {
  for (int i = 1; i <= 5; ++i) SaveDataFile("d" + std::to_string(i) + ".cad", "set " + std::to_string(i));
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(LoadData(false, false, Path("d" + std::to_string(i) + ".cad"), true, true), LoadOutcome::Loaded);
  }
  for (int n = 1; n <= 4; ++n) {
    // After loading d1 to d5 the newest stands first: place 1 holds d5, place 4 holds d2, and d1
    // has dropped out. The settings keys count from 1 and the menu entries from 0, hence n - 1
    // below.
    const std::string expected = Path("d" + std::to_string(6 - n) + ".cad").string();
    EXPECT_EQ(ReadIni(Program().ProgIni, "Files", "FileNamedata" + std::to_string(n), ""), expected) << n;
    EXPECT_EQ(Controls().MenuCaption("mnudbmruData", n - 1), "&" + std::to_string(n) + " " + expected);
    EXPECT_TRUE(Controls().MenuVisible("mnudbmruData", n - 1));
  }
  EXPECT_TRUE(Controls().MenuVisible("m_Trennlinie_Data"));
  // Loading data files shows the separator of their own list and leaves this one hidden.
  EXPECT_FALSE(Controls().MenuVisible("m_Trennline_Dateien"));

  // Loading one of them again keeps the order.
  ASSERT_EQ(LoadData(false, false, Path("d3.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(ReadIni(Program().ProgIni, "Files", "FileNamedata1", ""), Path("d5.cad").string());
  EXPECT_EQ(MotorData().Designation, "set 3");
}

TEST_F(FilesSessionTest, AParameterFileTheUserLoadsNamesTheTitleAndTheList) {
  MakeLiveSet(2, 0, 5, 0);
  ASSERT_EQ(SaveData(true, false, Path("bed.cap").string(), true), SaveOutcome::Saved);
  ASSERT_EQ(LoadData(true, false, Path("bed.cap"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(Program().CurrentDataName, Path("bed.cap").string());
  // The load first writes "loaded" into the title. The next caption update with an empty text
  // drops that word and keeps the file name, which it takes from the program state.
  EXPECT_EQ(Controls().Title(), "Parameterfile loaded : " + Path("bed.cap").string());
  EXPECT_EQ(ReadIni(Program().ProgIni, "Files", "FileName1", ""), Path("bed.cap").string());
  UpdateMainCaption("");
  EXPECT_EQ(Controls().Title(), "Parameterfile : " + Path("bed.cap").string());

  // With the toolbar disabled a load leaves the title as it is, so the text set here must still be
  // there afterwards.
  Controls().SetToolbarEnabled(false);
  UpdateMainCaption("unchanged");
  ASSERT_EQ(LoadData(true, false, Path("bed.cap"), true, true), LoadOutcome::Loaded);
  EXPECT_EQ(Controls().Title(), "unchanged");
}

TEST_F(FilesSessionTest, ViewingADataFileFromLiveWorkSavesTheLiveSetOnce) {
  SaveDataFile("d1.cad", "first");
  SaveDataFile("d2.cad", "second");
  MakeLiveSet(2, 0, 5, 0);
  MotorData().Designation = "live";
  GlobalHeader().BaseFileName = Variant("LiveName");
  // The set in memory is still the live one, so the load saves it to the autosave file before
  // replacing it.
  ASSERT_EQ(LoadData(false, false, Path("d1.cad"), true, true), LoadOutcome::Loaded);
  const DecodedSetFile autosave = DecodeSetFile(folder.ReadFile("$Autosave.cap"), StoredFileKind::Parameter);
  EXPECT_EQ(autosave.Records.MotorData.Designation, "live");
  EXPECT_TRUE(ReturnEnabled());

  // With the file removed, a second save would show. There must be none: the set in memory now
  // belongs to d1.cad, and saving it would replace the live set with a viewed one.
  std::filesystem::remove(Path("$Autosave.cap"));
  ASSERT_EQ(LoadData(false, false, Path("d2.cad"), true, true), LoadOutcome::Loaded);
  EXPECT_FALSE(std::filesystem::exists(Path("$Autosave.cap")));
}

TEST_F(FilesSessionTest, AParameterFileLoadedWhileViewingTakesTheLiveHeader) {
  SaveDataFile("d1.cad", "data");
  MakeLiveSet(2, 0, 5, 0);
  // Three different names are in play: OtherName goes into p.cap, LiveName into the autosave file,
  // and Data comes from d1.cad. The final check can thus tell which file the header was taken
  // from.
  GlobalHeader().BaseFileName = Variant("OtherName");
  ASSERT_EQ(SaveData(true, false, Path("p.cap").string(), true), SaveOutcome::Saved);
  GlobalHeader().BaseFileName = Variant("LiveName");
  ASSERT_EQ(LoadData(false, false, Path("d1.cad"), true, true), LoadOutcome::Loaded);  // autosave: LiveName
  EXPECT_EQ(GlobalHeader().BaseFileName, Variant("Data"));
  ASSERT_EQ(LoadData(true, false, Path("p.cap"), true, true), LoadOutcome::Loaded);
  // Parameters come from p.cap, but the header comes from the autosave file written when viewing
  // began.
  EXPECT_EQ(GlobalHeader().BaseFileName, Variant("LiveName"));
}

TEST_F(FilesSessionTest, WhatALoadAsksOfTheOtherSubsystems) {
  std::vector<std::string> calls;
  // Each entry records the designation at the moment of the call, which shows whether the records
  // had been replaced by then. "cursor before" means that the old set was still in place.
  ParamHooks().closeCursorInfo = [&] { calls.push_back("cursor " + MotorData().Designation); };
  ParamHooks().unloadLayouts = [&] { calls.push_back("unload " + MotorData().Designation); };
  ParamHooks().initLayouts = [&](bool a, bool b, bool c) {
    calls.push_back(std::string("init ") + (a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0"));
  };
  FileHooks().reCalculate = [&] { calls.push_back("recalculate"); };
  FileHooks().initResultKindTable = [&] { calls.push_back("result kinds"); };
  FileHooks().setupAcquilonOutputChannels = [&] { calls.push_back("outputs"); };
  FileHooks().storeAcquisitionSetup = [&](bool a, bool b) {
    calls.push_back(std::string("store ") + (a ? "1" : "0") + (b ? "1" : "0"));
  };
  FileHooks().updateWindowRange = [&](bool setup) { calls.push_back(setup ? "range 1" : "range 0"); };
  std::vector<ResultOutputSettings> outputs;
  FileHooks().applyResultOutputSettings = [&](const ResultOutputSettings& s) { outputs.push_back(s); };
  std::vector<std::pair<bool, bool>> schenk;
  FileHooks().showSchenkModeButton = [&](bool show, bool log) { schenk.emplace_back(show, log); };
  // The values are spelled in different ways on purpose. As checked below, -1 and True are read as
  // on while 1 is read as off, and the control mode is read as a number.
  WriteIni(Program().ProgIni, "ResultsOutput", "Seriell", "1");
  WriteIni(Program().ProgIni, "ResultsOutput", "SeriellControl", "-1");
  WriteIni(Program().ProgIni, "ResultsOutput", "UseSchenkControlMode", "3");
  WriteIni(Program().ProgIni, "ResultsOutput", "log", "True");

  SaveDataFile("run.cad", "data set");
  ASSERT_EQ(SaveData(true, false, Path("set.cap").string(), true), SaveOutcome::Saved);
  // Gives the set in memory a name that neither file contains, so calls made before the load
  // replaces the records can be recognised.
  MotorData().Designation = "before";

  ASSERT_EQ(LoadData(true, false, Path("set.cap"), false, true), LoadOutcome::Loaded);
  // Cursor and layouts are closed while the old set is still there, and the rest follows once the
  // new one is in. A parameter file sets up the output channels and does not recalculate.
  EXPECT_EQ(calls, (std::vector<std::string>{"cursor before", "unload before", "result kinds", "init 100", "outputs",
                                             "range 1"}));
  ASSERT_EQ(outputs.size(), 1U);
  EXPECT_FALSE(outputs[0].Seriell);
  EXPECT_TRUE(outputs[0].SeriellControl);
  EXPECT_TRUE(outputs[0].Log);
  EXPECT_EQ(outputs[0].UseSchenkControlMode, 3);
  EXPECT_TRUE(schenk.empty());  // only after the autosave file

  calls.clear();
  ASSERT_EQ(LoadData(false, false, Path("run.cad"), true, true), LoadOutcome::Loaded);
  // The live set goes to the autosave file first (its windows store their geometry), then the load.
  EXPECT_EQ(calls, (std::vector<std::string>{"cursor data set", "unload data set", "result kinds", "init 001",
                                             "recalculate", "range 0"}));

  calls.clear();
  // The list was cleared before this save, so the expected calls below also show that the save
  // makes none of them itself.
  ASSERT_EQ(SaveAutosave(), SaveOutcome::Saved);
  ASSERT_EQ(LoadAutosave(), LoadOutcome::Loaded);
  // For the autosave file the acquisition set-up is handed back after the layouts and before the
  // output channels. Its second flag is 0 here, while the start-up test, with the acquisition link
  // active and simulation off, gets 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"cursor data set", "unload data set", "result kinds", "init 100",
                                             "store 10", "outputs", "range 1"}));
  EXPECT_EQ(schenk, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

}  // namespace
}  // namespace ignova
