// The reference comparison on the FlexPro stand-in: the journal it leaves, the files it checks first,
// the template it finds, and how it ends when FlexPro fails.
#include "params/global_header.h"
#include "params/hooks.h"
#include "params/project_record.h"
#include "params/reference_comparison.h"
#include "params_test_support.h"
#include "platform/flexpro/flexpro_stand_in.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "support/child_process.h"
#include "support/environment_variable_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace ignova {
namespace {

class ReferenceComparisonTest : public test::ParamsTest {
 protected:
  // The base SetUp comes first because it resets the program-wide data that the lines below fill
  // in.
  void SetUp() override {
    ParamsTest::SetUp();
    FlexProStandIn().Reset();
    std::filesystem::create_directories(folder / "run");
    runtime_.emplace("XDG_RUNTIME_DIR", (folder / "run").c_str());
    std::filesystem::create_directories(folder / "Data" / "Export");
    GlobalHeader().BasePath = Variant((folder / "Data").string());
    GlobalHeader().BaseExportPath = Variant((folder / "Data" / "Export").string());
    // By this title CurrentMeasurement is expected to find the file Run 7 in the export folder.
    Program().CurrentFileTitle = "Run 7";
    ParamHooks().addMessage = [this](const std::string& text, bool) { messages.push_back(text); };
  }
  void TearDown() override {
    runtime_.reset();
    FlexProStandIn().Reset();
    // The hook set in SetUp holds `this`, so it has to be replaced before the fixture is
    // destroyed.
    ParamHooks().addMessage = [](const std::string&, bool) {};
    ParamsTest::TearDown();
  }

  // A database holding `names` in its root, as the export leaves it: its journal.
  std::string Database(const std::filesystem::path& file, const std::vector<std::string>& names) {
    std::filesystem::create_directories(file.parent_path());
    {
      auto app = CreateFlexProApplication();
      auto db = app->Databases()->Add();
      db->SaveAs(file, 1);
      auto root = db->RootFolder();
      for (const std::string& n : names) root->Add(n, 2, 0, "", "");
    }
    // After this reset the numbering starts again, so in the tests the working database is
    // Database 1, and the journals of the input files do not count as written ones.
    FlexProStandIn().Reset();
    return JournalPathOf(file).string();
  }

  std::vector<JournalCall> WorkingJournal() {
    return ParseJournal(folder.ReadFile("run/temp~.fpcalls.jsonl"));
  }
  // The calls of one object and member, in their order.
  static std::vector<JournalCall> Calls(const std::vector<JournalCall>& journal, const std::string& object,
                                        const std::string& member) {
    std::vector<JournalCall> found;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(found),
                 [&](const JournalCall& c) { return c.object == object && c.member == member; });
    return found;
  }

  // Texts passed to the addMessage hook; the boxes shown to the user are collected in
  // user->messages instead.
  std::vector<std::string> messages;
  std::optional<test::EnvironmentVariableSet> runtime_;
};

TEST_F(ReferenceComparisonTest, TheWorkingDatabaseHoldsBothMeasurementsAndTheTemplate) {
  const std::string current = Database(folder / "Data" / "Export" / "Run 7.fpd", {"Pressure", "Speed"});
  // The quotes in the name are there for the formula check further down, which needs them doubled.
  const std::string reference = Database(folder / "ref" / "Run \"1\".fpd", {"Pressure 1", "Torque"});
  Database(folder / "ZEL_Template.fpd", {"Diagram", "Report"});
  EXPECT_EQ(CurrentMeasurement(), current);

  ASSERT_EQ(CompareMeasurements(current, reference), CompareOutcome::Compared);
  EXPECT_TRUE(user->messages.empty());
  const std::vector<JournalCall> journal = WorkingJournal();
  EXPECT_EQ(FlexProStandIn().WrittenJournals(), std::vector<std::filesystem::path>{WorkingDatabase()});
  EXPECT_EQ(WorkingDatabase(), folder / "run" / "temp~.fpcalls.jsonl");

  // The working database: added, saved in the runtime folder, holding the two folders and the template.
  ASSERT_EQ(Calls(journal, "Database 1", "SaveAs").size(), 1u);
  EXPECT_EQ(Calls(journal, "Database 1", "SaveAs")[0].args[0], CallValue::Text(WorkingDatabase().string()));
  // The order matters: the two folders come first, then the objects taken from the template.
  EXPECT_EQ(DatabaseObjects(journal, WorkingDatabase()),
            (std::vector<std::string>{"Reference", "CompareTo", "Diagram", "Report"}));
  const auto folders = Calls(journal, "Database 1:\\", "Add");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0].args[1], CallValue::Int32(1));

  // Each folder: updated, opened, all objects of its database, and the formula with the quoted path.
  struct Expected {
    const char* folder;
    std::string source;
    std::vector<std::string> objects;
  };
  for (const Expected& e : {Expected{"Database 1:\\Reference", reference, {"Pressure 1", "Torque"}},
                            Expected{"Database 1:\\CompareTo", current, {"Pressure", "Speed"}}}) {
    EXPECT_EQ(Calls(journal, e.folder, "Update").size(), 1u) << e.folder;
    EXPECT_EQ(Calls(journal, e.folder, "Open").size(), 1u) << e.folder;
    // The member test comes first so that args[0] is read only for Copy calls. A copy counts when
    // it names this folder and returns all object names of the source.
    const auto copies = std::count_if(journal.begin(), journal.end(), [&](const JournalCall& c) {
      return c.member == "Copy" && c.args[0] == CallValue::Object(e.folder) && c.result == CallValue::Texts(e.objects);
    });
    EXPECT_EQ(copies, 1) << e.folder;
    const auto formula = Calls(journal, e.folder, "Add");
    ASSERT_EQ(formula.size(), 1u) << e.folder;
    EXPECT_EQ(formula[0].args[0], CallValue::Text("FileName"));
    EXPECT_EQ(formula[0].args[1], CallValue::Int32(33558528));
    const std::string formulaId = std::string(e.folder) + "\\FileName";
    EXPECT_EQ(Calls(journal, formulaId, "Update").size(), 1u);
    const auto text = Calls(journal, formulaId, "Formula");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].args[0], CallValue::Text(QuotedPathFormula(e.source)));
  }
  // Each quote in the path is doubled and the whole is quoted: Run "1" turns into Run ""1"" inside
  // the outer quotes.
  EXPECT_EQ(QuotedPathFormula(reference), "\"" + (folder / "ref").string() + "/Run \"\"1\"\".fpcalls.jsonl\"");

  // Every opened database is closed without saving; the macro runs; FlexPro is left visible, maximised.
  const auto opens = Calls(journal, "Databases", "Open");
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_EQ(opens[2].args[0], CallValue::Text((folder / "ZEL_Template.fpcalls.jsonl").string()));
  // Number 1 is the working database, so the three opened ones carry the numbers 2 to 4.
  for (const char* db : {"Database 2", "Database 3", "Database 4"}) {
    ASSERT_EQ(Calls(journal, db, "Close").size(), 1u) << db;
    EXPECT_EQ(Calls(journal, db, "Close")[0].args[0], CallValue::Int32(0));
  }
  EXPECT_EQ(Calls(journal, "Application", "RunMacro").at(0).args[0], CallValue::Text("ZEL"));
  EXPECT_EQ(Calls(journal, "Window", "WindowState").at(0).args[0], CallValue::Int32(3));
  const auto visible = Calls(journal, "Application", "Visible");
  ASSERT_EQ(visible.size(), 2u);
  EXPECT_EQ(visible[0].args[0], CallValue::Bool(false));
  EXPECT_EQ(visible[1].args[0], CallValue::Bool(true));
  EXPECT_EQ(journal.back().object, "Application");
  EXPECT_EQ(journal.back().member, "Release");
  EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](const JournalCall& c) { return c.error.has_value(); }));

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "FlexPro is not available here: the comparison was recorded as calls in " + WorkingDatabase().string());
}

TEST_F(ReferenceComparisonTest, AFileWithItselfFillsBothFoldersFromIt) {
  const std::string current = Database(folder / "Data" / "Export" / "Run 7.fpd", {"Pressure"});
  // The template is empty, so a copy made from it cannot match the Pressure list and raise the
  // count to three.
  Database(folder / "ZEL_Template.fpd", {});
  ASSERT_EQ(CompareMeasurements(current, current), CompareOutcome::Compared);
  const auto journal = WorkingJournal();
  const auto copies = std::count_if(journal.begin(), journal.end(), [](const JournalCall& c) {
    return c.member == "Copy" && c.result == CallValue::Texts({"Pressure"});
  });
  EXPECT_EQ(copies, 2);
}

// Covers names with no file behind them, a folder given as the reference and an empty string; a
// path that exists is not enough, it must be a file.
TEST_F(ReferenceComparisonTest, AMissingFileIsReportedAndNothingIsStarted) {
  const std::string existing = Database(folder / "a.fpd", {"x"});
  struct Case {
    std::string current;
    std::string reference;
    CompareOutcome outcome;
    const char* message;
  };
  for (const Case& c : {Case{(folder / "none.fpcalls.jsonl").string(), existing, CompareOutcome::CurrentMissing,
                             "aktuelle Datei existiert nicht ? Vergleich nicht möglich !"},
                        Case{existing, "empty", CompareOutcome::ReferenceMissing,
                             "Referenzdatei existiert nicht ? Vergleich nicht möglich !"},
                        Case{existing, folder.path().string(), CompareOutcome::ReferenceMissing,
                             "Referenzdatei existiert nicht ? Vergleich nicht möglich !"},
                        Case{"", existing, CompareOutcome::CurrentMissing,
                             "aktuelle Datei existiert nicht ? Vergleich nicht möglich !"}}) {
    user->messages.clear();
    EXPECT_EQ(CompareMeasurements(c.current, c.reference), c.outcome);
    ASSERT_EQ(user->messages.size(), 1u);
    EXPECT_EQ(user->messages[0].text, c.message);
    // The files are checked before FlexPro is created: not even an application call may be
    // recorded.
    EXPECT_TRUE(FlexProStandIn().Journal().Calls().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(WorkingDatabase()));
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReferenceComparisonTest, FlexProFailuresEndTheComparisonWithItsErrorText) {
  const std::string current = Database(folder / "c.fpd", {"x"});
  const std::string reference = Database(folder / "r.fpd", {"y"});
  Database(folder / "ZEL_Template.fpd", {"t"});
  struct Case {
    const char* member;
    std::string error;
  };
  for (const Case& c : {Case{"CreateApplication", "FlexPro cannot be started."},
                        Case{"Open", "The database cannot be opened."},
                        Case{"SaveAs", "The folder is write protected."},
                        Case{"Copy", "Out of memory."}}) {
    user->messages.clear();
    // Keeps the calls of earlier rounds out of the journal, so that calls.back() below belongs to
    // this comparison.
    FlexProStandIn().Reset();
    FlexProStandIn().FailNext(c.member, 1, c.error);
    EXPECT_EQ(CompareMeasurements(current, reference), CompareOutcome::FlexProFailed) << c.member;
    ASSERT_EQ(user->messages.size(), 1u) << c.member;
    EXPECT_EQ(user->messages[0].text, c.error);
    EXPECT_EQ(user->messages[0].title, "ZEL Messungsvergleich");
    const auto& calls = FlexProStandIn().Journal().Calls();
    // Without an application there is nothing to release, so the end of the journal is checked
    // only for the other three cases.
    if (std::string(c.member) != "CreateApplication") {
      // Every object was released, the application last.
      EXPECT_EQ(calls.back().object, "Application");
      EXPECT_EQ(calls.back().member, "Release");
      EXPECT_TRUE(Calls(calls, "Application", "RunMacro").empty());
    }
  }
  EXPECT_TRUE(messages.empty());

  // A template that is not there fails the opening as well.
  std::filesystem::remove(folder / "ZEL_Template.fpcalls.jsonl");
  user->messages.clear();
  FlexProStandIn().Reset();
  EXPECT_EQ(CompareMeasurements(current, reference), CompareOutcome::FlexProFailed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_NE(user->messages[0].text.find("ZEL_Template.fpcalls.jsonl"), std::string::npos);
}

// A working database that cannot be written (a full disk) fails the comparison with the system's reason;
// an older working database of the same name is not passed off as the new one.
TEST_F(ReferenceComparisonTest, AWorkingDatabaseThatCannotBeWrittenFailsTheComparison) {
  const std::string current = Database(folder / "c.fpd", {"x"});
  Database(folder / "ZEL_Template.fpd", {"t"});
  // This old content sits under the very name the comparison writes to, and the last check expects
  // it unchanged.
  folder.WriteFile("run/temp~.fpcalls.jsonl", "stale");
  // The size limit holds for a whole process, so the comparison runs in a child. Its boxes and
  // messages exist only there, which is why they are checked inside the lambda.
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        EXPECT_EQ(CompareMeasurements(current, current), CompareOutcome::FlexProFailed);
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, "Unable to write to " + WorkingDatabase().string() + ": File too large");
        EXPECT_TRUE(messages.empty());  // no "recorded as calls in"
      },
      test::UnderFileSizeLimit(256)));
  EXPECT_EQ(folder.ReadFile("run/temp~.fpcalls.jsonl"), "stale");
}

// The macro runs after the data is in place, so when it fails the outcome stays Compared and only
// a box tells of it.
TEST_F(ReferenceComparisonTest, AMacroErrorIsReportedAndFlexProIsLeftOpen) {
  const std::string current = Database(folder / "c.fpd", {"x"});
  Database(folder / "ZEL_Template.fpd", {"t"});
  FlexProStandIn().FailNext("RunMacro");
  EXPECT_EQ(CompareMeasurements(current, current), CompareOutcome::Compared);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text, "Error running Macro *ZEL* in Flexpro ?");
  const auto journal = WorkingJournal();
  // The steps after the macro must still run: the window state is set and FlexPro is made visible.
  EXPECT_EQ(Calls(journal, "Window", "WindowState").size(), 1u);
  EXPECT_EQ(Calls(journal, "Application", "Visible").back().args[0], CallValue::Bool(true));
}

// Only two templates exist here, in A and in A/Export/B. The program folder has none, yet its path
// is expected as the fallback, so that path is returned whether or not a file is there.
TEST_F(ReferenceComparisonTest, TheTemplateBesideTheExportFolderIsPreferred) {
  Database(folder / "A" / "ZEL_Template.fpd", {});
  Database(folder / "A" / "Export" / "B" / "ZEL_Template.fpd", {});
  const std::filesystem::path own = folder / "ZEL_Template.fpcalls.jsonl";
  const std::filesystem::path beside = folder / "A" / "ZEL_Template.fpcalls.jsonl";
  struct Case {
    std::string reference;
    std::filesystem::path templ;
  };
  // The last folder called Export decides, whatever its case and whichever slash is used, and the
  // template is looked for in its parent. For A/Export/B/Export/r the parent is A/Export/B;
  // Exports is a different name and leads to the program folder.
  for (const Case& c : {Case{(folder / "A" / "Export" / "r.fpcalls.jsonl").string(), beside},
                        Case{(folder / "A" / "eXPORT" / "r.fpcalls.jsonl").string(), beside},
                        Case{(folder / "A").string() + "\\Export\\r.fpcalls.jsonl", beside},
                        // the last folder "Export" counts
                        Case{(folder / "A" / "Export" / "B" / "Export" / "r.fpcalls.jsonl").string(),
                             folder / "A" / "Export" / "B" / "ZEL_Template.fpcalls.jsonl"},
                        Case{(folder / "C" / "Export" / "r.fpcalls.jsonl").string(), own},  // none beside it
                        Case{(folder / "A" / "Exports" / "r.fpcalls.jsonl").string(), own},
                        Case{(folder / "A" / "r.fpcalls.jsonl").string(), own}}) {
    EXPECT_EQ(ComparisonTemplate(c.reference), c.templ) << c.reference;
  }
}

// The remembered name wins as long as its file exists; otherwise the project's default is offered.
TEST_F(ReferenceComparisonTest, TheReferenceFieldComesFromZelIniOrTheProject) {
  ZELProject().DefaultReferenceFile = Variant("/project/ref.fpcalls.jsonl");
  EXPECT_EQ(InitialReference(), "/project/ref.fpcalls.jsonl");  // no ZEL.ini: "empty" names no file
  const std::string last = Database(folder / "last.fpd", {});
  RememberReference(last);
  EXPECT_EQ(ReadIni(folder / "Data" / "ZEL.ini", "ZEL", "ReferenceFile", ""), last);
  EXPECT_EQ(InitialReference(), last);
  // This name is stored as typed but has no file, so InitialReference goes back to the project's
  // value while the ini entry stays.
  RememberReference("typed, not there");
  EXPECT_EQ(InitialReference(), "/project/ref.fpcalls.jsonl");
  EXPECT_EQ(ReadIni(ComparisonIni(), "ZEL", "ReferenceFile", ""), "typed, not there");
}

}  // namespace
}  // namespace ignova
