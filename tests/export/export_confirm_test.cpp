// OK of the export dialog (export now, define the default export) and the automatic export after a
// data save, driven through the dialog's logic with a scripted user answering the file chooser.
#include "graph_settings_test_support.h"

#include "export/export_confirm.h"
#include "params/global_header.h"
#include "shell/main_controls.h"
#include "shell/settings.h"
#include "shell/program.h"

namespace ignova::test {
namespace {

// Fewer cycles than some of the ranges below ask for, so that an upper end past the data can be
// told from one inside it.
constexpr int32_t kRecorded = 25;

// The tests fill a GraphSettingsForm as a user would and pass it to ConfirmExport. Its result
// tells whether the dialog may close, not whether a file was written: a failed export returns true
// as well, while a cancelled file choice or an empty channel list returns false.
class ExportConfirmTest : public GraphSettingsTest {
 protected:
  // Record i becomes cycle i + 1 with speed 1000 + i. The default export holds one speed channel
  // and mode 0, all cycles. Its limits 3 and 7 have no effect in that mode, but they differ from
  // what the tests type, so a range that was not put back shows up. Ignova.ini is the one file in
  // the folder at the start.
  void SetUp() override {
    GraphSettingsTest::SetUp();
    ResetHeadlessControls();
    for (int32_t i = 0; i < kRecorded; ++i) Store(i, 1000 + i);
    Settings().ExportPath = folder.path();
    ExportLayout() = Record("Default", 5, {Entry(40, 1)});
    ExportLayout().ExportRangeMode = Variant(int16_t{0});
    ExportLayout().ExportFirstCycle = Variant(int16_t{3});
    ExportLayout().ExportLastCycle = Variant(int16_t{7});
    folder.WriteFile("Ignova.ini", "[Settings]\r\nHeaderExport=0\r\n");
  }
  // The Average button can stay pressed after a test, so the controls are reset here as well as in
  // SetUp, before the base class tears down the rest.
  void TearDown() override {
    ResetHeadlessControls();
    GraphSettingsTest::TearDown();
  }

  // Index -1 opens the dialog to export now, and OK then asks for a file. Index -2 opens it to
  // define the default export, which asks for none.
  GraphSettingsForm Open(int16_t index) {
    GraphSettingsForm f;
    InitGraphSettings(f, index, kSettingsExport, false);
    return f;
  }

  // The cycle numbers of a speed export (format 0) without header.
  std::vector<int32_t> CyclesIn(const std::string& name) const {
    // The first two lines are names and units, so the rows start at index 2. A file with a header
    // would put text there and std::stoi would throw.
    std::vector<int32_t> numbers;
    const auto lines = TextLines(folder / name);
    for (size_t i = 2; i < lines.size(); ++i) numbers.push_back(std::stoi(lines[i].substr(0, lines[i].find('\t'))));
    return numbers;
  }
  // Both ends are included, so Run(1, 20) holds twenty numbers.
  static std::vector<int32_t> Run(int32_t from, int32_t to) {
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  // A field that holds no number reads as -1, which no caller expects, so a lost value fails the
  // comparison instead of passing as 0.
  static void ExpectStoredRange(double mode, double from, double to) {
    EXPECT_EQ(ExportLayout().ExportRangeMode.NumberOr(-1), mode);
    EXPECT_EQ(ExportLayout().ExportFirstCycle.NumberOr(-1), from);
    EXPECT_EQ(ExportLayout().ExportLastCycle.NumberOr(-1), to);
  }
};

TEST_F(ExportConfirmTest, AnExportForThisRunOnlyPutsEverythingBack) {
  Program().CurrentFileTitle = "run7";
  GraphSettingsForm f = Open(-1);
  ASSERT_EQ(f.chosen.lines.size(), 1U);
  EXPECT_EQ(f.chkMakeDefaultExport, 0);
  f.chkHeaderExport = 1;
  f.cmbExportedCycles = 1;
  f.txtCycleFrom = "2";
  f.txtCycleTo = "4";
  // Taken before OK, so that the comparison at the end covers anything the confirmation writes,
  // even if it were written and put back differently.
  const std::string ini = folder.ReadFile("Ignova.ini");
  // Each file request takes one scripted answer. Without an answer the chooser reports a cancel.
  user->fileAnswers = {folder / "once.txt"};

  ASSERT_TRUE(ConfirmExport(f));
  ASSERT_EQ(user->fileRequests.size(), 1U);
  const FileDialogRequest& r = user->fileRequests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.filter, "Ignova Text-Export|*.txt");
  EXPECT_EQ(r.folder, folder.path());
  // The title of the current file is offered as the name, without an extension; the filter carries
  // that.
  EXPECT_EQ(r.fileName, "run7");
  // The export ran with the dialog's header option and range ...
  const auto lines = TextLines(folder / "once.txt");
  ASSERT_FALSE(lines.empty());
  // rfind with start position 0 can match at the beginning only, which makes this a test for a
  // prefix.
  EXPECT_EQ(lines[0].rfind("Ignova V", 0), 0U);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Export-Comment: Default"), lines.end());
  // ... and afterwards the options, the stored range and the settings file are as before.
  EXPECT_FALSE(Settings().HeaderExport);
  ExpectStoredRange(0, 3, 7);
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), ini);
  EXPECT_EQ(ExportLayout().Name, "Default");
  EXPECT_TRUE(user->messages.empty());
}

TEST_F(ExportConfirmTest, MakingItTheDefaultStoresTheRecordAndTheOptions) {
  GraphSettingsForm f = Open(-1);
  f.chkMakeDefaultExport = 1;
  f.txtBezeichnung = "Full load";
  // Choosing the crank angle type is what turns the stored window type from 5 into 1, checked
  // below. The speed line chosen earlier stays, so the added curve is the second of two.
  GraphTypeChosen(f, 0);  // crank angle
  f.cboExport = 1;
  f.chkHeaderExport = 0;
  f.chkXaxe_ExportType = 1;
  Select(f.available, {Find(f.available, "2P_Cyl_")});
  ChooseLines(f);
  ASSERT_EQ(f.chosen.lines.size(), 2U);
  user->fileAnswers = {folder / "made.asc"};

  ASSERT_TRUE(ConfirmExport(f));
  EXPECT_EQ(user->fileRequests.at(0).filter, "Ignova ASCII(Concerto)-Export|*.asc");
  EXPECT_TRUE(std::filesystem::exists(folder / "made.asc"));
  const DisplayLayout& e = ExportLayout();
  EXPECT_EQ(e.Name, "Full load");
  EXPECT_EQ(e.WindowType, 1);
  EXPECT_EQ(e.ExportOption, 1);
  ASSERT_EQ(e.ChannelCount, 2);
  // The channel array need not start at 0, so the second channel is addressed from its lower
  // bound.
  EXPECT_EQ(e.Channels[e.Channels.Lower() + 1].ResultKind, 0);
  EXPECT_EQ(e.Channels[e.Channels.Lower() + 1].ChannelNumber, 2);
  // The "?" stands in when a key is absent, so these lines prove that the three options were
  // really written, including the one left at 0.
  EXPECT_EQ(ReadIni(Program().ProgIni, "Settings", "HeaderExport", "?"), "0");
  EXPECT_EQ(ReadIni(Program().ProgIni, "Settings", "ExportCycleByCylce", "?"), "1");
  EXPECT_EQ(ReadIni(Program().ProgIni, "Settings", "ExportAverageOnly", "?"), "0");
  EXPECT_FALSE(Settings().HeaderExport);
  EXPECT_TRUE(Settings().ExportCycleByCycle);
}

TEST_F(ExportConfirmTest, ACancelledFileChoiceChangesNothingAndKeepsTheDialogOpen) {
  GraphSettingsForm f = Open(-1);
  f.chkMakeDefaultExport = 1;
  f.chkExportAverageOnly = 1;
  f.cmbExportedCycles = 2;
  f.txtCycleTo = "9";
  f.txtBezeichnung = "changed";
  const std::string ini = folder.ReadFile("Ignova.ini");

  // The form differs from the stored state in option, range and name, so anything stored before
  // the file was chosen would show in the checks below.
  EXPECT_FALSE(ConfirmExport(f));  // the chooser answers cancel
  EXPECT_EQ(user->fileRequests.size(), 1U);
  EXPECT_TRUE(user->messages.empty());
  EXPECT_FALSE(Settings().ExportAverageOnly);
  ExpectStoredRange(0, 3, 7);
  EXPECT_EQ(ExportLayout().Name, "Default");
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), ini);
}

// In this mode the option boxes are not taken over. Header and average are set to the opposite of
// the current settings, so that storing them by mistake would be noticed.
TEST_F(ExportConfirmTest, DefiningTheDefaultExportStoresTheRecordOnly) {
  Settings().HeaderExport = true;
  GraphSettingsForm f = Open(-2);
  EXPECT_EQ(f.chkMakeDefaultExport, 1);
  f.txtBezeichnung = "Default 2";
  f.cboExport = 2;
  f.chkHeaderExport = 0;
  f.chkExportAverageOnly = 1;
  const std::string ini = folder.ReadFile("Ignova.ini");

  ASSERT_TRUE(ConfirmExport(f));
  EXPECT_TRUE(user->fileRequests.empty());
  EXPECT_EQ(ExportLayout().Name, "Default 2");
  EXPECT_EQ(ExportLayout().ExportOption, 2);
  EXPECT_EQ(ExportLayout().WindowType, 5);
  EXPECT_TRUE(Settings().HeaderExport);
  EXPECT_FALSE(Settings().ExportAverageOnly);
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), ini);
  // The one entry is the Ignova.ini written by SetUp.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no export file
}

TEST_F(ExportConfirmTest, NoChosenChannelKeepsTheDialogOpen) {
  for (const int16_t index : {-1, -2}) {
    user->messages.clear();
    GraphSettingsForm f = Open(index);
    Select(f.chosen, {0});
    RemoveLines(f);
    // Cleared again after the channel is removed, so that the count below covers just what
    // ConfirmExport reports.
    user->messages.clear();
    EXPECT_FALSE(ConfirmExport(f));
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_EQ(user->messages[0].text, "No channels were selected.");
    EXPECT_EQ(user->messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(user->fileRequests.empty());
    // The emptied list stayed in the form; the stored default export still has its channel.
    EXPECT_EQ(ExportLayout().ChannelCount, 1);
  }
}

TEST_F(ExportConfirmTest, TheTypedRangeIsClampedForTheExportAndKeptAsTyped) {
  // With room for 100 cycles, 50 and 20 both lie inside the buffer, and the order of the two ends
  // is what is wrong with that case. The export then starts at cycle 1 and keeps 20 as its end.
  MessParameter().ScopeBuffer = 100;
  const struct {
    const char* from;
    const char* to;
    bool makeDefault;
    std::vector<int32_t> cycles;
  } cases[] = {
      {"0", "99999", false, Run(1, kRecorded)},
      {"50", "20", false, Run(1, 20)},
      {"0", "99999", true, Run(1, kRecorded)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to);
    // The case that makes a new default leaves mode 1 behind. Starting from 0 each time gives the
    // check for a restored mode a known value.
    ExportLayout().ExportRangeMode = Variant(int16_t{0});
    GraphSettingsForm f = Open(-1);
    f.chkMakeDefaultExport = c.makeDefault ? 1 : 0;
    f.cmbExportedCycles = 1;
    f.txtCycleFrom = c.from;
    f.txtCycleTo = c.to;
    user->fileAnswers = {folder / "range.txt"};
    ASSERT_TRUE(ConfirmExport(f));
    EXPECT_EQ(CyclesIn("range.txt"), c.cycles);
    if (c.makeDefault) {
      // The limits are stored as typed, not as clamped. 99999 is beyond the int16_t used in SetUp,
      // so the field has to take a wider number.
      ExpectStoredRange(1, 0, 99999);
    } else {
      EXPECT_EQ(ExportLayout().ExportRangeMode.NumberOr(-1), 0);
    }
  }
  EXPECT_TRUE(user->messages.empty());
}

TEST_F(ExportConfirmTest, ARangeWithoutCyclesSaysNoDataAndWritesNothing) {
  GraphSettingsForm f = Open(-1);
  f.cmbExportedCycles = 1;
  f.txtCycleFrom = "30";  // beyond the recorded cycles
  f.txtCycleTo = "40";
  user->fileAnswers = {folder / "none.txt"};
  // True although nothing is written: the dialog closes and the message explains the empty result.
  // A first cycle of 30 is not pulled back to the 25 recorded ones as long as it does not exceed
  // the last one.
  EXPECT_TRUE(ConfirmExport(f));
  EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "No data available");
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(user->messages[0].title, "");  // the program's title
  ExpectStoredRange(0, 3, 7);
}

TEST_F(ExportConfirmTest, AFailedExportPutsTheSettingsBack) {
  GraphSettingsForm f = Open(-1);
  f.chkHeaderExport = 1;
  f.chkXaxe_ExportType = 1;
  // Mode 3 takes the last cycles, with their number in the second field. Range and options all
  // differ from the stored ones, so each of them has to be restored after the failure.
  f.cmbExportedCycles = 3;
  f.txtCycleTo = "2";
  user->fileAnswers = {folder / "no such folder" / "x.txt"};
  EXPECT_TRUE(ConfirmExport(f));
  ASSERT_FALSE(user->messages.empty());
  // The message has to name the file that could not be created; the rest of its text is left open
  // here.
  EXPECT_NE(user->messages[0].text.find("x.txt"), std::string::npos);
  EXPECT_FALSE(Settings().HeaderExport);
  EXPECT_FALSE(Settings().ExportCycleByCycle);
  ExpectStoredRange(0, 3, 7);
}

TEST_F(ExportConfirmTest, TheAverageButtonTicksAverageOnlyForThisExport) {
  Store(MessParameter().ScopeBuffer, 1500);  // the average record behind the buffer
  // Has to happen before Open, because the dialog reads the button while it is being filled.
  Controls().SetButtonPressed("Average", true);
  GraphSettingsForm f = Open(-1);
  EXPECT_EQ(f.chkExportAverageOnly, 1);
  // The average is a single record, so there is no range of cycles to choose.
  EXPECT_FALSE(f.Control("cmbExportedCycles").enabled);
  user->fileAnswers = {folder / "ave.txt"};
  ASSERT_TRUE(ConfirmExport(f));
  const auto lines = TextLines(folder / "ave.txt");
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1], "Cycles average\tRpm");
  EXPECT_EQ(lines[2], "0\t1500.000");
  // The tick came from the button and applies to this run; the stored option stays off.
  EXPECT_FALSE(Settings().ExportAverageOnly);
}

TEST_F(ExportConfirmTest, FileFilterByFormat) {
  // Format -1 is none of the listed ones and falls back to a general ASCII filter. It shares the
  // .asc extension with format 1 but not the label.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "Ignova Text-Export|*.txt"},      {1, "Ignova ASCII(Concerto)-Export|*.asc"},
      {2, "Ignova Diadem-Export|*.dat"},    {3, "Ignova Flexpro-Export|*.fpd"},
      {4, "Ignova Excel-Export|*.xlsx"},    {-1, "Ignova ASCII-Export|*.asc"},
  };
  for (const auto& [format, filter] : cases) EXPECT_EQ(ExportFileFilter(format), filter) << format;
}

TEST_F(ExportConfirmTest, TheChooserStartsInTheHeadersExportFolderWhenItExists) {
  std::filesystem::create_directories(folder / "exports");
  // This folder takes precedence over Settings().ExportPath, which SetUp points at the parent
  // folder.
  GlobalHeader().BaseExportPath = Variant((folder / "exports").string());
  GraphSettingsForm f = Open(-1);
  // No answer is scripted, so the choice is cancelled and the result does not matter; the request
  // alone is examined.
  ConfirmExport(f);
  ASSERT_EQ(user->fileRequests.size(), 1U);
  EXPECT_EQ(user->fileRequests[0].folder, folder / "exports");
}

// The automatic export: the default export's format, channels and stored options, no window, no box.
TEST_F(ExportConfirmTest, AutomaticExportWritesTheDefaultExport) {
  const struct {
    int16_t format;
    const char* name;
  } cases[] = {{0, "auto.txt"}, {1, "auto.asc"}, {2, "auto.dat"}};
  for (const auto& c : cases) {
    // Nothing but the format changes between the runs, and the given path is used and reported
    // unchanged.
    ExportLayout().ExportOption = c.format;
    const AutoExportReport r = RunAutoExport(folder / c.name);
    EXPECT_EQ(r.status, AutoExportStatus::Written) << c.name;
    EXPECT_EQ(r.path, folder / c.name);
    EXPECT_TRUE(std::filesystem::exists(folder / c.name));
  }
  EXPECT_EQ(CyclesIn("auto.txt"), Run(1, kRecorded));
  EXPECT_TRUE(user->messages.empty());
  EXPECT_TRUE(user->fileRequests.empty());
}

TEST_F(ExportConfirmTest, AutomaticExportReadsTheStoredOptionsNotTheAverageButton) {
  Store(MessParameter().ScopeBuffer, 1500);  // the average record behind the buffer
  Controls().SetButtonPressed("Average", true);
  // The pressed button has no say here: with the stored option off, all 25 cycles are written and
  // the average record is left out.
  EXPECT_EQ(RunAutoExport(folder / "all.txt").status, AutoExportStatus::Written);
  EXPECT_EQ(CyclesIn("all.txt"), Run(1, kRecorded));

  Settings().ExportAverageOnly = true;
  EXPECT_EQ(RunAutoExport(folder / "ave.txt").status, AutoExportStatus::Written);
  // Names, units and the one average row.
  EXPECT_EQ(TextLines(folder / "ave.txt").size(), 3U);
}

// The same rule as in the dialog: a first cycle of 50 behind a last cycle of 20 starts at 1, which
// gives 1 to 20.
TEST_F(ExportConfirmTest, AutomaticExportClampsTheStoredRange) {
  ExportLayout().ExportRangeMode = Variant(int16_t{1});
  ExportLayout().ExportFirstCycle = Variant(int16_t{50});
  ExportLayout().ExportLastCycle = Variant(int16_t{20});
  EXPECT_EQ(RunAutoExport(folder / "clamped.txt").status, AutoExportStatus::Written);
  EXPECT_EQ(CyclesIn("clamped.txt"), Run(1, 20));
}

// The reason comes back in the status, so the caller can tell an empty range from an empty channel
// list. No message is shown, because nobody may be there to close it.
TEST_F(ExportConfirmTest, AutomaticExportThatWritesNothingSaysWhyWithoutABox) {
  ExportLayout().ExportRangeMode = Variant(int16_t{1});
  ExportLayout().ExportFirstCycle = Variant(int16_t{30});
  ExportLayout().ExportLastCycle = Variant(int16_t{40});
  EXPECT_EQ(RunAutoExport(folder / "none.txt").status, AutoExportStatus::NothingToExport);

  // Replaces the whole record, including the range set above, so the missing channels are the
  // reason for this second result.
  ExportLayout() = Record("Empty", 5, {});
  EXPECT_EQ(RunAutoExport(folder / "empty.txt").status, AutoExportStatus::NoChannels);
  EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.txt"));
  EXPECT_TRUE(user->messages.empty());
}

}  // namespace
}  // namespace ignova::test
