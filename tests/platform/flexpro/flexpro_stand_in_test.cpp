// The FlexPro stand-in: databases stand for by their journals, what a session leaves in them, and the
// faults a test can inject.
#include "platform/flexpro/flexpro_stand_in.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ignova {
namespace {

class FlexProStandInTest : public ::testing::Test {
 protected:
  void SetUp() override { FlexProStandIn().Reset(); }
  void TearDown() override { FlexProStandIn().Reset(); }

  // A database saved under `name` holding the objects `names`, as the export would leave it.
  std::filesystem::path SaveDatabase(const std::string& name, const std::vector<std::string>& names) {
    // The journal file is written when the session is released, which happens as the locals go out
    // of scope at the return. Callers can therefore read the returned path at once, while code
    // inside this function could not.
    const std::filesystem::path file = folder_ / (name + ".fpd");
    auto app = CreateFlexProApplication();
    auto databases = app->Databases();
    auto db = databases->Add();
    db->SaveAs(file, 1);
    auto root = db->RootFolder();
    // The name "Folder" is special: it makes a folder, and other names make an object of type 2.
    for (const std::string& n : names) root->Add(n, n == "Folder" ? fpo::kFolder : 2, 0, "", "");
    return JournalPathOf(file);
  }

  test::TempProgramFolder folder_;
};

TEST_F(FlexProStandInTest, JournalPathsStandForDatabases) {
  EXPECT_EQ(JournalPathOf("/x/Run 1.fpd"), std::filesystem::path("/x/Run 1.fpcalls.jsonl"));
  EXPECT_EQ(JournalPathOf("/x/Run 1.fpcalls.jsonl"), std::filesystem::path("/x/Run 1.fpcalls.jsonl"));
  EXPECT_EQ(JournalPathOf("/x/Run.1"), std::filesystem::path("/x/Run.1.fpcalls.jsonl"));
  EXPECT_TRUE(IsJournalPath("a.fpcalls.jsonl"));
  EXPECT_FALSE(IsJournalPath("a.fpd"));
}

TEST_F(FlexProStandInTest, ASavedDatabaseGetsTheSessionsJournalAtTheRelease) {
  const std::filesystem::path journal = SaveDatabase("run", {"Pressure", "Speed", "Pressure"});
  ASSERT_EQ(FlexProStandIn().WrittenJournals(), std::vector<std::filesystem::path>{journal});
  const auto calls = ParseJournal(folder_.ReadFile("run.fpcalls.jsonl"));
  EXPECT_EQ(calls.front().member, "CreateApplication");
  EXPECT_EQ(calls.back().object, "Application");
  EXPECT_EQ(calls.back().member, "Release");
  // Pressure was added twice but is listed once, at the place of its first appearance.
  EXPECT_EQ(DatabaseObjects(calls, journal), (std::vector<std::string>{"Pressure", "Speed"}));
}

TEST_F(FlexProStandInTest, OpeningReadsTheObjectsAndCopiesThemIntoAnotherFolder) {
  // The helper's own session has ended here, so the journal that Open reads below is already on
  // disk.
  const std::filesystem::path source = SaveDatabase("source", {"Pressure", "Folder", "Speed"});
  auto app = CreateFlexProApplication();
  auto databases = app->Databases();
  auto work = databases->Add();
  work->SaveAs(folder_ / "work.fpd", 1);
  auto root = work->RootFolder();
  auto target = root->Add("Target", fpo::kFolder, 0, "", "");
  // Opening the folder makes it the active one, which is why the copy through ActiveFolder() lands
  // in Target and not in the root.
  target->Call("Open");
  auto opened = databases->Open(source, 1);
  // The names are patterns: "P.*" picks Pressure, "Folder" picks itself, and Speed stays out.
  auto selection = opened->RootFolder()->SelectObjects({"P.*", "Folder"});
  selection->Copy(*work->ActiveFolder(), 0, "");
  opened->Close(0);
  const auto& calls = FlexProStandIn().Journal().Calls();
  // The search runs from the end, so it finds the latest Copy. The entry is taken by value, so the
  // calls journaled further down cannot affect it.
  const auto copy = *std::find_if(calls.rbegin(), calls.rend(), [](const JournalCall& c) { return c.member == "Copy"; });
  EXPECT_EQ(copy.args.at(0), CallValue::Object("Database 1:\\Target"));
  EXPECT_EQ(copy.result, CallValue::Texts({"Pressure", "Folder"}));
  // Copied into the root, they belong to the database's objects.
  auto all = databases->Open(source, 1)->RootFolder()->SelectObjects({".*"});
  all->Copy(*root, 0, "");
  // The file is read right after this, so each handle is dropped first, the application last, to
  // bring about the release that writes the journal.
  selection.reset();
  all.reset();
  databases.reset();
  root.reset();
  target.reset();
  work.reset();
  opened.reset();
  app.reset();
  // Target was added first; the second copy then brings the three source objects in their own
  // order, and no name appears twice.
  EXPECT_EQ(DatabaseObjects(ParseJournal(folder_.ReadFile("work.fpcalls.jsonl")), folder_ / "work.fpcalls.jsonl"),
            (std::vector<std::string>{"Target", "Pressure", "Folder", "Speed"}));
}

TEST_F(FlexProStandInTest, ADatabaseWithoutJournalCannotBeOpened) {
  auto app = CreateFlexProApplication();
  auto databases = app->Databases();
  folder_.WriteFile("broken.fpcalls.jsonl", "{\"seq\":1}\n");
  // The first name has no journal at all, the second has one whose line lacks the required keys.
  // Both must fail as FlexProError.
  for (const char* name : {"missing.fpd", "broken.fpcalls.jsonl"}) {
    try {
      databases->Open(folder_ / name, 1);
      ADD_FAILURE() << name;
    } catch (const FlexProError& e) {
      // The message has to name the file, and the failed call is journaled with that same text.
      EXPECT_NE(std::string(e.what()).find((folder_ / name).string()), std::string::npos) << e.what();
      EXPECT_EQ(FlexProStandIn().Journal().Calls().back().error, std::string(e.what()));
    }
  }
  // The failed opens must leave no database active.
  EXPECT_THROW(app->ActiveDatabase(), FlexProError);
}

TEST_F(FlexProStandInTest, InjectedFaultsFailTheNamedCallsOnly) {
  // Without a count the fault hits one call, so creating the application works again two
  // statements later. The default message is built from the member's name.
  FlexProStandIn().FailNext("CreateApplication");
  EXPECT_THROW(CreateFlexProApplication(), FlexProError);
  EXPECT_EQ(FlexProStandIn().Journal().Calls().back().error, "FlexPro: CreateApplication failed.");
  auto app = CreateFlexProApplication();
  // A text given here replaces the whole default message; the count of 1 lets the second RunMacro
  // pass.
  FlexProStandIn().FailNext("RunMacro", 1, "Macro ZEL: division by zero");
  try {
    app->RunMacro("ZEL");
    ADD_FAILURE();
  } catch (const FlexProError& e) {
    EXPECT_STREQ(e.what(), "Macro ZEL: division by zero");
  }
  EXPECT_NO_THROW(app->RunMacro("ZEL"));
}

TEST_F(FlexProStandInTest, AnUnsavedSessionWritesNoJournal) {
  {
    // The application is released at the end of this block. Its database was added but not saved,
    // so there is no path a journal could go to.
    auto app = CreateFlexProApplication();
    app->Databases()->Add();
  }
  EXPECT_TRUE(FlexProStandIn().WrittenJournals().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

}  // namespace
}  // namespace ignova
