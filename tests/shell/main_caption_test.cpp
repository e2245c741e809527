// The main caption, the recent-file lists of the File menu and the version text.
#include "shell/main_caption.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// The settings, program data, controls and caption sources are shared by the whole process, so
// they are reset before each test and largely again after it. Otherwise one test's user name or
// menu entries would show up in the next one's titles.
class MainCaptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    ResetHeadlessControls();
    Settings() = ProgramSettings{};
    Program().CurrentDataName.clear();
    Program().WinUserName = "anna";
    CaptionInputs() = CaptionSources{};
    InstallMainCaption();
  }
  void TearDown() override {
    // Detaches the caption handler, so later tests outside this fixture don't run it.
    SetMainCaptionHandler(nullptr);
    ResetHeadlessControls();
    Settings() = ProgramSettings{};
    Program().WinUserName.clear();
    CaptionInputs() = CaptionSources{};
  }

  // Writes to the ini file directly, past RecordRecentFile, so the menu learns of the entry only
  // at the next caption update.
  void SetRecent(const std::string& key, const std::string& value) {
    WriteIni(Program().ProgIni, "Files", key, value);
  }
  // A missing key and an empty one both read as "".
  std::string Recent(const std::string& key) { return ReadIni(Program().ProgIni, "Files", key, ""); }

  // gtest builds the fixture's members before SetUp and destroys them after TearDown, so the
  // folder exists throughout both.
  test::TempProgramFolder folder;
};

TEST_F(MainCaptionTest, VersionText) {
  EXPECT_EQ(GetVersionString(), "2.2.027");
  EXPECT_EQ(FormatVersionString(2, 2, 27), "2.2.027");
  EXPECT_EQ(FormatVersionString(2, 2, 5), "2.2.005");
  // The last part is padded to at least three digits but never cut: 5 becomes "005" and 1234 stays
  // as it is.
  EXPECT_EQ(FormatVersionString(2, 2, 1234), "2.2.1234");
  EXPECT_EQ(FormatVersionString(10, 0, 0), "10.0.000");
}

TEST_F(MainCaptionTest, TitleTexts) {
  struct Case {
    bool perUser;
    bool zel;
    std::string text;
    std::string dataName;
    std::string expected;
  };
  // A given text wins over the data name, and the data name over the program title. The user name
  // goes in front of that and the project in front of both: "t" becomes "anna: t", then
  // "Project(Werk 3 K-101):  anna: t".
  const std::vector<Case> cases = {
      {false, false, "", "", "Ignova V2.2.027"},
      {false, false, "Datafile loaded : /d/run.cad", "", "Datafile loaded : /d/run.cad"},
      {false, false, "", "/s/bed.cap", "Parameterfile : /s/bed.cap"},
      {false, false, "given text", "/s/bed.cap", "given text"},
      {true, false, "", "", "anna: Ignova V2.2.027"},
      {true, false, "Parameterfile saved : x", "", "anna: Parameterfile saved : x"},
      {true, false, "", "/s/bed.cap", "anna: Parameterfile : /s/bed.cap"},
      {false, true, "", "", "Project(Werk 3 K-101):  Ignova V2.2.027"},
      {true, true, "t", "", "Project(Werk 3 K-101):  anna: t"},
  };
  CaptionInputs().projectPlant = [] { return std::string("Werk 3"); };
  CaptionInputs().projectCompression = [] { return std::string("K-101"); };
  for (const Case& c : cases) {
    Settings().UseWinUser = c.perUser;
    Settings().ShowZEL = c.zel;
    Program().CurrentDataName = c.dataName;
    UpdateMainCaption(c.text);
    EXPECT_EQ(Controls().Title(), c.expected) << c.text << "|" << c.dataName;
  }
  // ShowZEL is still on from the last case. With no project sources set, both parts are empty and
  // only the blank between them remains in the brackets.
  CaptionInputs() = CaptionSources{};
  Settings().UseWinUser = false;
  Program().CurrentDataName.clear();
  UpdateMainCaption("");
  EXPECT_EQ(Controls().Title(), "Project( ):  Ignova V2.2.027");
}

TEST_F(MainCaptionTest, TheTitleFollowsTheLanguage) {
  // Replaces a single text; the program title has no entry in this file.
  folder.WriteFile("Scripts/Deutsch.lng", "07023=Parameterdatei :\r\n");
  LoadLanguageFile("Deutsch");
  UpdateMainCaption("");
  EXPECT_EQ(Controls().Title(), "Ignova V2.2.027");  // the program title stays
  Program().CurrentDataName = "/s/a.cap";
  UpdateMainCaption("");
  EXPECT_EQ(Controls().Title(), "Parameterdatei : /s/a.cap");
  // The loaded texts are shared too, so the defaults are put back at once.
  InitDefaultTexts();
}

TEST_F(MainCaptionTest, TheListsShowWhatTheIniFileHolds) {
  SetRecent("FileName1", "/s/a.cap");
  SetRecent("FileName2", "/s/b.cap");
  SetRecent("FILENAMEDATA3", "/d/c.cad");  // key names without regard to case
  MainControls& c = Controls();
  // Storing entries alone doesn't touch the menu; the update below does.
  EXPECT_FALSE(c.MenuVisible("m_Trennline_Dateien"));
  UpdateMainCaption("");
  EXPECT_TRUE(c.MenuVisible("m_Trennline_Dateien"));
  // Menu indexes count from 0 and the ini keys from 1. The caption adds the position as an access
  // key, while the tag keeps the bare path.
  EXPECT_EQ(c.MenuCaption("mnudbmru", 0), "&1 /s/a.cap");
  EXPECT_EQ(c.MenuTag("mnudbmru", 0), "/s/a.cap");
  EXPECT_EQ(c.MenuCaption("mnudbmru", 1), "&2 /s/b.cap");
  EXPECT_TRUE(c.MenuVisible("mnudbmru", 1));
  EXPECT_FALSE(c.MenuVisible("mnudbmru", 2));
  EXPECT_FALSE(c.MenuVisible("mnudbmru", 3));
  EXPECT_TRUE(c.MenuVisible("m_Trennlinie_Data"));
  // Gaps are not closed up: only the third data file is stored, so index 0 stays hidden and index
  // 2 keeps its number 3.
  EXPECT_FALSE(c.MenuVisible("mnudbmruData", 0));
  EXPECT_EQ(c.MenuCaption("mnudbmruData", 2), "&3 /d/c.cad");

  // An entry once shown stays shown though its key went empty.
  SetRecent("FileName2", "");
  UpdateMainCaption("");
  EXPECT_TRUE(c.MenuVisible("mnudbmru", 1));
  EXPECT_EQ(c.MenuTag("mnudbmru", 1), "/s/b.cap");
}

TEST_F(MainCaptionTest, RecordingMovesTheListDown) {
  // Each new file goes to the top, so run1, recorded first, ends up in fourth place.
  for (int i = 1; i <= 4; ++i) RecordRecentFile(RecentList::DataFiles, "/d/run" + std::to_string(i) + ".cad");
  EXPECT_EQ(Recent("FileNamedata1"), "/d/run4.cad");
  EXPECT_EQ(Recent("FileNamedata4"), "/d/run1.cad");

  RecordRecentFile(RecentList::DataFiles, "/d/run5.cad");
  // The list holds four entries, so run5 pushes run1 out: n = 1 gives run5 and n = 4 gives run2.
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Recent("FileNamedata" + std::to_string(n)), "/d/run" + std::to_string(6 - n) + ".cad");
  EXPECT_EQ(Controls().MenuTag("mnudbmruData", 0), "/d/run5.cad");
  EXPECT_EQ(Controls().MenuTag("mnudbmruData", 3), "/d/run2.cad");
  EXPECT_EQ(Recent("FileName1"), "");  // the other list is untouched
}

TEST_F(MainCaptionTest, AFileAlreadyInTheListChangesNothing) {
  for (int i = 1; i <= 4; ++i) RecordRecentFile(RecentList::ParameterFiles, "/s/p" + std::to_string(i) + ".cap");
  const std::string before = folder.ReadFile("Ignova.ini");
  // The list reads p4, p3, p2, p1 at this point. Recording p2 again must not move it to the top,
  // which the unchanged ini file proves.
  RecordRecentFile(RecentList::ParameterFiles, "/s/p2.cap");  // entry 3
  EXPECT_EQ(folder.ReadFile("Ignova.ini"), before);
  EXPECT_EQ(Controls().MenuTag("mnudbmru", 2), "/s/p2.cap");

  // Paths that differ only in letter case are different files.
  RecordRecentFile(RecentList::ParameterFiles, "/s/P2.cap");
  // The new entry shifts the others down: p2 goes from third to fourth place and p1 drops out.
  EXPECT_EQ(Recent("FileName1"), "/s/P2.cap");
  EXPECT_EQ(Recent("FileName4"), "/s/p2.cap");
}

TEST_F(MainCaptionTest, RecordingBeforeTheFirstCaptionKeepsTheStoredEntries) {
  SetRecent("FileName1", "/s/old1.cap");
  SetRecent("FileName2", "/s/old2.cap");
  // No caption update has run yet, so the menu still shows nothing. The older entries must come
  // from the ini file; shifting the empty menu list instead would lose old1 and old2.
  RecordRecentFile(RecentList::ParameterFiles, "/s/new.cap");
  EXPECT_EQ(Recent("FileName1"), "/s/new.cap");
  EXPECT_EQ(Recent("FileName2"), "/s/old1.cap");
  EXPECT_EQ(Recent("FileName3"), "/s/old2.cap");
}

}  // namespace
}  // namespace ignova
