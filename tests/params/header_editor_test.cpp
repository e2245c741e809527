// The header editor without its window: what it shows, row counts, reading back, what OK saves, and the
// save of measured data after a run (SaveDataChecked) over the two switches and the file title.
#include "data_file_test_support.h"
#include "naming_test_support.h"
#include "params/header_editor.h"
#include "params/load_data.h"
#include "params/stored_text.h"
#include "shell/main_controls.h"
#include "shell/program_settings.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>


namespace ignova {
namespace {

// Tests that build an editor state from the live header, change it as a user would and read it
// back. The record and the row list behind GlobalHeader() and HeaderEntries() are shared program
// state, so a test fills them with SetRows before BuildHeaderEditor turns them, together with a
// context, into a plain state. Edits are made on that state and go into the live header through
// ReadBackHeaderEditor. The tests of SaveDataChecked further down run the whole path on the same
// fixture and tell from the recorded hook calls whether an editor would have opened.
class HeaderEditorTest : public test::DataFileTest {
 protected:
  // The base set-up comes first, so nothing it prepares can overwrite the hook assigned here.
  void SetUp() override {
    DataFileTest::SetUp();
    test::FillNamePatterns();
    // Takes the place of the window: it notes the mode and returns at once, so a test goes on as
    // if the editor had been asked for but nobody had pressed OK.
    ParamHooks().showHeaderEditor = [this](int16_t mode) { shown.push_back(mode); };
  }

  // Keeps the count in the record equal to the length of the list. Rows are numbered from 1 in
  // their texts, so a check can tell from "Row5" or "def5" which row it has.
  static void SetRows(int count) {
    GlobalHeader().EntryCount = static_cast<int16_t>(count);
    HeaderEntries().clear();
    for (int i = 1; i <= count; ++i) {
      // The order here is description, default entry, entry, unit, variable name. A grid row of
      // the editor has the second and third the other way round. The entry stays empty, which lets
      // the default show through in the entry and save modes.
      HeaderEntries().push_back({"Row" + std::to_string(i), "def" + std::to_string(i), "", "u", "v"});
    }
  }
  // Fields not set here keep their defaults. The first Save check in FramesByModeAndState relies
  // on noCurrentFile being true and analysisMode being false in them.
  HeaderEditorContext Context() const {
    HeaderEditorContext c;
    c.dataPath = Path("Data");
    return c;
  }
  std::vector<int16_t> shown;
  // Names made from the date use this fixed moment, 14 December 2026, 10:22:33, so the expected
  // file names hold on whatever day the tests run.
  test::TestNamingClock clock_{[] { return ClockReading{2026, 12, 14, 10, 22, 33}; }};
};

// The selection is the largest offered count that is not above the real one: 7 gives 5 and 59
// gives 55. Counts past the end stay at 60, and 0 or a negative count takes the first item, so the
// index always lies inside the list.
TEST_F(HeaderEditorTest, RowCountListSelectsTheLastCountNotAbove) {
  struct Case {
    int count;
    const char* selected;
  };
  const Case cases[] = {{1, " 1"}, {5, " 5"}, {7, " 5"}, {10, " 10"}, {59, " 55"}, {60, " 60"},
                        {80, " 60"}, {0, " 1"}, {-4, " 1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderRowCountText(kHeaderRowCounts[static_cast<size_t>(HeaderRowCountIndex(c.count))]), c.selected)
        << c.count;
  }
}

// Building keeps all rows, even when the list has no item for their number; the cut comes on
// reading back. With 7 rows the state holds 7, the list stands at 5, and after OK the record and
// the list both end at Row5. A count of 3 is offered, so nothing is lost.
TEST_F(HeaderEditorTest, OkKeepsTheRowsOfTheSelectedCount) {
  for (auto [count, kept] : {std::pair{7, 5}, std::pair{80, 60}, std::pair{3, 3}}) {
    SetRows(count);
    const HeaderEditorState s = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), Context());
    EXPECT_EQ(s.rows.size(), static_cast<size_t>(count));
    ReadBackHeaderEditor(s, GlobalHeader(), HeaderEntries());
    EXPECT_EQ(GlobalHeader().EntryCount, kept);
    ASSERT_EQ(HeaderEntries().size(), static_cast<size_t>(kept));
    EXPECT_EQ(HeaderEntries().back().Description, "Row" + std::to_string(kept));
  }
}

// Resizing works on the grid rows alone. New rows are appended and named after their row number
// counted from 1, so going from 3 to 10 gives Remark_4 to Remark_10. Shrinking drops rows from the
// end.
TEST_F(HeaderEditorTest, GrowingAddsRemarkRowsAndShrinkingKeepsTheFirst) {
  SetRows(3);
  HeaderEditorState s = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), Context());
  // A typed change that is not yet read back; it must survive both the growing and the shrinking.
  s.rows[1][kUnitColumn] = "bar";
  ChangeHeaderRowCount(s.rows, 10);
  ASSERT_EQ(s.rows.size(), 10U);
  for (int n = 4; n <= 10; ++n) {
    const HeaderGridRow& row = s.rows[static_cast<size_t>(n - 1)];
    EXPECT_EQ(row[kDescriptionColumn], "Remark_" + std::to_string(n));
    EXPECT_EQ(row[kDefaultEntryColumn], "");
    EXPECT_EQ(row[kEntryColumn], "");
  }
  ChangeHeaderRowCount(s.rows, 3);
  ASSERT_EQ(s.rows.size(), 3U);
  EXPECT_EQ(s.rows[0], (HeaderGridRow{"Row1", "", "def1", "u", "v"}));
  EXPECT_EQ(s.rows[1][kUnitColumn], "bar");
  EXPECT_EQ(s.rows[2][kDescriptionColumn], "Row3");
}

// An entry that equals its default is stored empty, so the row goes on following the default. Row
// 2 starts as "given", is overtyped with "def2", is stored as "" and then shows "def2" again when
// the editor opens in Save mode.
TEST_F(HeaderEditorTest, AnEntryEqualToItsDefaultIsStoredEmptyOutsideDefinitionMode) {
  SetRows(2);
  HeaderEntries()[1].Entry = "given";
  // Entry and save modes show the default where no entry is given.
  HeaderEditorState s = BuildHeaderEditor(HeaderEditorMode::Entry, GlobalHeader(), HeaderEntries(), Context());
  EXPECT_EQ(s.rows[0][kEntryColumn], "def1");
  EXPECT_EQ(s.rows[1][kEntryColumn], "given");
  s.rows[1][kEntryColumn] = "def2";
  ReadBackHeaderEditor(s, GlobalHeader(), HeaderEntries());
  EXPECT_EQ(HeaderEntries()[0].Entry, "");
  EXPECT_EQ(HeaderEntries()[1].Entry, "");
  EXPECT_EQ(BuildHeaderEditor(HeaderEditorMode::Save, GlobalHeader(), HeaderEntries(), Context()).rows[1][kEntryColumn],
            "def2");

  // Definition mode shows and stores the entries as they are.
  HeaderEntries()[0].Entry = "def1";
  s = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), Context());
  EXPECT_EQ(s.rows[1][kEntryColumn], "");
  // Definition mode puts no default into the entry column, so there is nothing to undo on reading
  // back: "def1" stays stored although it equals the default of its row.
  ReadBackHeaderEditor(s, GlobalHeader(), HeaderEntries());
  EXPECT_EQ(HeaderEntries()[0].Entry, "def1");
}

// Each width is judged by itself, so one bad value leaves the others alone. For the unit and the
// variable name, 200 and 5000 are still taken while 199 and 5001 fall back to 2000. Four stored
// widths give five columns because the entry width serves both the entry and the default column.
TEST_F(HeaderEditorTest, WidthsOutOfRangeTakeTheirFallbacks) {
  struct Case {
    int16_t description, entry, unit, variable;
    std::array<int, 5> opened;
  };
  const Case cases[] = {
      {1740, 5385, 1380, 2115, {1740, 5385, 5385, 1380, 2115}},
      {100, 500, 199, 5001, {2000, 8400, 8400, 2000, 2000}},
      {6000, 9001, 5000, 200, {2000, 8400, 8400, 5000, 200}},
      {200, 1000, 0, -1, {200, 1000, 1000, 2000, 2000}},
  };
  for (const Case& c : cases) {
    GlobalHeaderRecord h;
    h.DescriptionWidth = c.description;
    h.EntryWidth = c.entry;
    h.UnitWidth = c.unit;
    h.VariableNameWidth = c.variable;
    EXPECT_EQ(HeaderGridWidths(h), c.opened) << c.description << " " << c.entry;
  }
  SetRows(1);
  GlobalHeader().RowHeight = 400;  // no range test
  const HeaderEditorState s = BuildHeaderEditor(HeaderEditorMode::Entry, GlobalHeader(), HeaderEntries(), Context());
  EXPECT_EQ(s.rowHeight, 400);
}

// One stored EntryWidth stands for two columns, so the mode decides which is read: the third,
// 4000, in Definition mode and the second, 3000, in Entry mode.
TEST_F(HeaderEditorTest, ReadBackTakesTheShownValueColumnsWidth) {
  SetRows(1);
  HeaderEditorState s = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), Context());
  s.widths = {1000, 3000, 4000, 1500, 1600};
  ReadBackHeaderEditor(s, GlobalHeader(), HeaderEntries());
  EXPECT_EQ(GlobalHeader().EntryWidth, 4000);
  // Only the mode changes between the two calls, so the new EntryWidth can come from nothing else.
  s.mode = HeaderEditorMode::Entry;
  ReadBackHeaderEditor(s, GlobalHeader(), HeaderEntries());
  EXPECT_EQ(GlobalHeader().EntryWidth, 3000);
  EXPECT_EQ(GlobalHeader().DescriptionWidth, 1000);
  EXPECT_EQ(GlobalHeader().UnitWidth, 1500);
  EXPECT_EQ(GlobalHeader().VariableNameWidth, 1600);
}

// Running number and time exclude each other, and the number wins when a header has both switched
// on. When number, time and date are all off, the number is switched on, so the naming is not left
// without a chosen part.
TEST_F(HeaderEditorTest, OpeningChecksTheRunningNumberOverTimeAndAsTheFallback) {
  SetRows(1);
  GlobalHeader().UseTime = true;
  GlobalHeader().UseRunningNr = true;
  HeaderEditorState s = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), Context());
  EXPECT_TRUE(s.naming.useRunningNr);
  EXPECT_FALSE(s.naming.useTime);

  GlobalHeader().UseTime = false;
  GlobalHeader().UseRunningNr = false;
  GlobalHeader().UseDate = false;
  s = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), Context());
  EXPECT_TRUE(s.naming.useRunningNr);
}

// The stored folder is looked up on disk when the state is built. "gone" does not exist and is
// replaced by the context's data path; "Setups" exists and is shown as stored.
TEST_F(HeaderEditorTest, AMissingDataFolderShowsTheDefaultOne) {
  SetRows(1);
  GlobalHeader().BasePath = Variant(Path("gone").string());
  EXPECT_EQ(BuildHeaderEditor(HeaderEditorMode::Entry, GlobalHeader(), HeaderEntries(), Context()).basePath,
            Path("Data").string());
  GlobalHeader().BasePath = Variant(Path("Setups").string());
  EXPECT_EQ(BuildHeaderEditor(HeaderEditorMode::Entry, GlobalHeader(), HeaderEntries(), Context()).basePath,
            Path("Setups").string());
}

// Starts from a Save state that shows the multifile frame and then turns off one condition at a
// time: no current file, not in analysis mode, show at save. Any one of them missing hides the
// frame.
TEST_F(HeaderEditorTest, FramesByModeAndState) {
  SetRows(1);
  GlobalHeader().MultiFile = true;
  GlobalHeader().ShowOnSave = true;
  HeaderEditorContext c = Context();
  const HeaderEditorState def = BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), c);
  EXPECT_TRUE(def.definitionFrame && def.multiFileFrame && def.headerFileButtons);
  const HeaderEditorState entry = BuildHeaderEditor(HeaderEditorMode::Entry, GlobalHeader(), HeaderEntries(), c);
  EXPECT_FALSE(entry.definitionFrame || entry.multiFileFrame || entry.headerFileButtons);
  EXPECT_TRUE(BuildHeaderEditor(HeaderEditorMode::Save, GlobalHeader(), HeaderEntries(), c).multiFileFrame);
  c.noCurrentFile = false;
  EXPECT_FALSE(BuildHeaderEditor(HeaderEditorMode::Save, GlobalHeader(), HeaderEntries(), c).multiFileFrame);
  // Put back before the next switch is tried, so that a hidden frame has a single cause.
  c.noCurrentFile = true;
  c.analysisMode = true;
  EXPECT_FALSE(BuildHeaderEditor(HeaderEditorMode::Save, GlobalHeader(), HeaderEntries(), c).multiFileFrame);
  c.analysisMode = false;
  GlobalHeader().ShowOnSave = false;
  EXPECT_FALSE(BuildHeaderEditor(HeaderEditorMode::Save, GlobalHeader(), HeaderEntries(), c).multiFileFrame);
  // With per-user folders in use the folder buttons go, even in Definition mode.
  c.useWinUser = true;
  EXPECT_FALSE(BuildHeaderEditor(HeaderEditorMode::Definition, GlobalHeader(), HeaderEntries(), c).folderButtons);
}

// The version in the caption comes from the header of the loaded data. An empty time leaves its
// place blank, which gives the two spaces after the colon.
TEST_F(HeaderEditorTest, RecordedLineNamesTheVersionOfTheDataOnScreen) {
  LoadedFileHeader() = CurrentFileHeader();
  EXPECT_EQ(RecordedCaption(Variant(kNotDefined)), "Recorded : not defined ( V2.2.27 )");
  EXPECT_EQ(RecordedCaption(Variant()), "Recorded :  ( V2.2.27 )");

  // A file refused as newer leaves the line at the version of the data shown.
  FileHeader newer = CurrentFileHeader();
  // One revision above the program's own is enough for a refusal.
  newer.VersionRevision = 28;
  RecordWriter w;
  w.Record(newer);
  std::string bytes = w.Take();
  bytes.append(64, '\0');
  EXPECT_EQ(LoadFileBytes(LoadRequest{false, false, false, false}, Path("newer.cad"), bytes), LoadOutcome::Refused);
  EXPECT_EQ(RecordedCaption(Variant(kNotDefined)), "Recorded : not defined ( V2.2.27 )");

  // A date shows in the system locale.
  const QDateTime when(QDate(2026, 12, 14), QTime(10, 22, 33));
  // A date value counts days from 30 December 1899 with the time as a fraction of a day. Here that
  // is 46370 days plus 37353 of 86400 seconds, about 46370.4323.
  const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(when.date())) + (10 * 3600 + 22 * 60 + 33) / 86400.0;
  const std::string text = RecordTimeOnScreen(Variant::Date(days));
  EXPECT_NE(text.find(QLocale::system().toString(when.date(), QLocale::ShortFormat).toStdString()), std::string::npos)
      << text;
  // Only minutes and seconds are looked for, because the way the time is written depends on the
  // locale.
  EXPECT_NE(text.find("22"), std::string::npos) << text;
  EXPECT_NE(text.find("33"), std::string::npos) << text;
}

// Only Save mode saves. Multifile data without a file, outside analysis mode, get an automatic
// name whether or not the header is shown at save; otherwise the show switch decides between the
// dialog and nothing.
TEST_F(HeaderEditorTest, OkSavesAsModeAndSwitchesSay) {
  struct Case {
    HeaderEditorMode mode;
    bool noFile, analysis, multiFile, showOnSave;
    HeaderOkSave expected;
  };
  using M = HeaderEditorMode;
  using S = HeaderOkSave;
  // The switches stand in the order no file, analysis, multifile, show at save. Rows two to five
  // each differ from the first in just one of them, and the last two rows differ from it only in
  // the mode.
  const Case cases[] = {
      {M::Save, true, false, true, true, S::AutomaticName},
      {M::Save, true, false, true, false, S::AutomaticName},
      {M::Save, true, false, false, true, S::SaveDialog},
      {M::Save, false, false, true, true, S::SaveDialog},
      {M::Save, true, true, true, true, S::SaveDialog},
      {M::Save, false, false, true, false, S::Nothing},
      {M::Entry, true, false, true, true, S::Nothing},
      {M::Definition, true, false, true, true, S::Nothing},
  };
  for (const Case& c : cases) {
    HeaderEditorContext context;
    context.noCurrentFile = c.noFile;
    context.analysisMode = c.analysis;
    EXPECT_EQ(OkSaveKind(c.mode, context, c.multiFile, c.showOnSave), c.expected)
        << static_cast<int>(c.mode) << c.noFile << c.analysis << c.multiFile << c.showOnSave;
  }
}

// SaveDataChecked over "Save multifile", "Show header at save" and whether the data have a file name.
class SaveDataCheckedTest : public HeaderEditorTest {
 protected:
  void SetUp() override {
    HeaderEditorTest::SetUp();
    MakeLiveSet();
    // Set after MakeLiveSet, so that nothing it puts into the live records can replace the folder.
    GlobalHeader().BasePath = Variant(Path("Data").string());
  }
};

// All eight combinations are listed. With the show switch on the editor opens whatever the rest
// says. With it off, only multifile data without a title are saved silently; the others go to the
// file dialog.
TEST_F(SaveDataCheckedTest, TheSwitchesDecideEditorAutomaticNameOrDialog) {
  enum Expect { Silent, Editor, Dialog };
  struct Case {
    bool multiFile, showOnSave;
    const char* title;
    Expect expected;
  };
  const Case cases[] = {
      {true, false, "", Silent},      {true, true, "", Editor},       {false, false, "", Dialog},
      {false, true, "", Editor},      {true, false, "run1", Dialog},  {true, true, "run1", Editor},
      {false, false, "run1", Dialog}, {false, true, "run1", Editor},
  };
  for (const Case& c : cases) {
    const std::string what = std::string("multifile ") + (c.multiFile ? "on" : "off") + ", show " +
                             (c.showOnSave ? "on" : "off") + ", title '" + c.title + "'";
    // A silent save leaves Data_0001.cad behind. Without an empty folder the next silent case
    // would move on to 0002, and the other cases would find a file they did not write.
    std::filesystem::remove_all(Path("Data"));
    std::filesystem::create_directories(Path("Data"));
    GlobalHeader().MultiFile = c.multiFile;
    GlobalHeader().ShowOnSave = c.showOnSave;
    Program().CurrentFileTitle = c.title;
    Program().DataUnsaved = true;
    shown.clear();
    user->fileRequests.clear();

    SaveDataChecked();

    // 2 is the mode number the hook receives when the editor is opened for a save. The hook saves
    // nothing, so the data stay unsaved in these cases too.
    EXPECT_EQ(shown, c.expected == Editor ? std::vector<int16_t>{2} : std::vector<int16_t>{}) << what;
    EXPECT_EQ(user->fileRequests.size(), c.expected == Dialog ? 1U : 0U) << what;
    EXPECT_EQ(std::filesystem::exists(Path("Data/Data_0001.cad")), c.expected == Silent) << what;
    // The dialog answers Cancel: nothing saved.
    EXPECT_EQ(Program().DataUnsaved, c.expected != Silent) << what;
    EXPECT_TRUE(user->messages.empty()) << what;
  }
}

// A silent save gives the data a title, and data with a title are no longer saved silently. The
// title is therefore emptied before each further save, as at the start of a run.
TEST_F(SaveDataCheckedTest, SilentSavesCountOnAndNeverReplaceAFile) {
  GlobalHeader().MultiFile = true;
  SaveDataChecked();
  EXPECT_EQ(Program().CurrentFileTitle, "Data_0001");
  Program().CurrentFileTitle.clear();  // a new run empties it
  SaveDataChecked();
  EXPECT_TRUE(std::filesystem::exists(Path("Data/Data_0002.cad")));

  // Date only: the name of the day exists, the save takes a new name and leaves the old bytes alone.
  GlobalHeader().UseRunningNr = false;
  GlobalHeader().UseDate = true;
  // Format 1 writes the clock's day as 14_12_2026.
  GlobalHeader().DateFormatIndex = 1;
  // Takes the name the date alone would give. The save must then add a counter, _0001, although
  // the running number is switched off.
  folder.WriteFile("Data/Data_14_12_2026.cad", "stored earlier");
  Program().CurrentFileTitle.clear();
  SaveDataChecked();
  EXPECT_EQ(folder.ReadFile("Data/Data_14_12_2026.cad"), "stored earlier");
  EXPECT_TRUE(std::filesystem::exists(Path("Data/Data_14_12_2026_0001.cad")));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(user->fileRequests.empty());
}

// The silent save builds the editor state and reads it back without a window, so the corrections
// made on opening end up in the live header as if OK had been pressed.
TEST_F(SaveDataCheckedTest, TheSilentSaveReadsTheEditorBackAndEnablesTheMainWindowAgain) {
  GlobalHeader().MultiFile = true;
  GlobalHeader().UseTime = true;
  GlobalHeader().UseRunningNr = true;
  GlobalHeader().BasePath = Variant(Path("gone").string());
  // Switched off beforehand, so that the checks below see the save turn them on rather than find
  // them on from the start.
  Controls().SetToolbarEnabled(false);
  Controls().SetMenuEnabled("hm_Extras", false);
  SaveDataChecked();
  // The running number wins over the time; the missing folder gave the default data folder.
  EXPECT_FALSE(GlobalHeader().UseTime);
  EXPECT_TRUE(GlobalHeader().UseRunningNr);
  EXPECT_EQ(TextOf(GlobalHeader().BasePath), Path("Data").string());
  EXPECT_TRUE(std::filesystem::exists(Path("Data/Data_0001.cad")));
  EXPECT_TRUE(Controls().ToolbarEnabled());
  for (const char* menu : {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster", "TolvConfig",
                           "ComPort", "Hardware"}) {
    EXPECT_TRUE(Controls().MenuEnabled(menu)) << menu;
  }
}

TEST_F(SaveDataCheckedTest, AnAutomaticNameThatCannotBeWrittenKeepsTheDataUnsaved) {
  GlobalHeader().MultiFile = true;
  // The file size limit makes the write fail for root too.
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        SaveDataChecked();
        // A failed save must leave the data unsaved and without a title, so that the next save
        // again counts as the first one. The toolbar has to come back on this path as well.
        EXPECT_TRUE(Program().DataUnsaved);
        EXPECT_EQ(Program().CurrentFileTitle, "");
        ASSERT_FALSE(user->messages.empty());
        // The system's reason follows the fixed text after a carriage return.
        EXPECT_EQ(user->messages.back().text,
                  "Can't create file ( " + Path("Data/Data_0001.cad").string() +
                      " ). It's open or write protected ?\rFile too large");
        EXPECT_TRUE(Controls().ToolbarEnabled());
      },
      test::UnderFileSizeLimit(64)));
  EXPECT_FALSE(std::filesystem::exists(Path("Data/Data_0001.cad")));
}

}  // namespace
}  // namespace ignova
