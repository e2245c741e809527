/*
 * Runs exports in the FlexPro format and checks the calls they make to the server, which
 * FlexProAccess records in a journal of members, arguments and errors. The fixture configures the
 * engine, each test stores cycles, exports a channel list and compares the recorded calls in
 * order, by count or by argument position. Faults are set in FlexProAccess before an export, and
 * the answers to the message box are queued in the user object. That access object, the settings
 * and the header entries are global, so the fixture sets them up again for each test.
 */
#include "export_test_support.h"

#include "export/flexpro_export.h"
#include "params/project_record.h"
#include "platform/flexpro/flexpro_access.h"
#include "support/child_process.h"

namespace ignova::test {
namespace {

std::string TextArg(const JournalCall& c, size_t i) {
  return i < c.args.size() && c.args[i].TextIf() != nullptr ? *c.args[i].TextIf() : std::string("<none>");
}

class FlexProExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // The access object outlives a test, so a fault or a journal left in it would otherwise reach
    // the next one.
    FlexProAccess() = {};
    Settings().ShowZEL = false;
    EngineConfig c;
    // 1440 samples over a cycle of 720 degrees give 720 / 1440 = 0.5.
    c.cdmPerCycle = 1440;  // 0.5 degrees per sample
    c.resolutionIndex = 1;
    c.scopeBuffer = 4;
    Configure(c);
  }
  void TearDown() override {
    FlexProAccess() = {};
    ExportTest::TearDown();
  }
  // Hides the base method, which it calls by its qualified name. The path goes in by reference
  // through the member `name`, so tests compare with `name` as the export leaves it. The result
  // refers to the access object's own journal: resetting that object or exporting again changes
  // it, so a test that needs the calls longer must copy them.
  const std::vector<JournalCall>& Export(const std::vector<int32_t>& list, ExportOutcome expected = ExportOutcome::Written) {
    name = PathOf("run1.fpd");
    EXPECT_EQ(ExportTest::Export(kExportFlexPro, list, name), expected);
    return FlexProAccess().lastCalls;
  }
  // The pointers refer into the journal passed in and are good only while it stays unchanged.
  static std::vector<const JournalCall*> Calls(const std::vector<JournalCall>& j, const std::string& member) {
    std::vector<const JournalCall*> out;
    for (const auto& c : j) {
      if (c.member == member) out.push_back(&c);
    }
    return out;
  }
  // The formula texts by formula name, in creation order.
  static std::vector<std::pair<std::string, std::string>> Formulas(const std::vector<JournalCall>& j) {
    std::vector<std::pair<std::string, std::string>> out;
    // Argument 0 of CreateFormula is the formula's name and argument 17 its text.
    for (const JournalCall* c : Calls(j, "CreateFormula")) out.emplace_back(TextArg(*c, 0), TextArg(*c, 17));
    return out;
  }
  void SetHeader() {
    // One entry for each way a value can go: a number with a decimal comma, a word, and a text
    // with quotes in it. EntryCount has to be set to match the list.
    HeaderEntries() = {{"Load", "12,5", "", "%", "LOAD"}, {"Fuel", "Diesel", "", "", "FUEL"},
                       {"Note", "x", "say \"hi\"", "", "NOTE"}};
    GlobalHeader().EntryCount = 3;
  }
  std::string name;
};

TEST_F(FlexProExportTest, OneCycleWithoutHeaderMakesTheFolderThreeFormulasAndOneSignalWrite) {
  Store(0);
  // A file already stands under the chosen name, to show further down that the export leaves it
  // alone.
  folder.WriteFile("run1.fpd", "not ours");
  const auto& j = Export({Item(0, 1)});
  std::vector<std::string> sequence;
  for (const auto& c : j) sequence.push_back(c.object + "." + c.member);
  // The whole order counts: the folder comes before what is put in it, the signal is created
  // before it is written, and the releases run from the signal through the database to the helper.
  EXPECT_EQ(sequence, (std::vector<std::string>{"helper.CreateDatabase", "helper.GetDatabaseAccess", "db.CreateFolder",
                                                "db.CreateFormula", "db.CreateFormula", "db.CreateFormula",
                                                "db.CreateSignal", "signal1.Write", "signal1.Release", "db.Release",
                                                "helper.Release"}));
  EXPECT_EQ(j[0].args, (std::vector<CallValue>{CallValue::Text(name), CallValue::Int16(10)}));
  EXPECT_EQ(j[2].args, (std::vector<CallValue>{CallValue::Text("DATA1"), CallValue::Text("\\"),
                                                CallValue::Text("Crankangle"), CallValue::Bool(true)}));
  const JournalCall& signal = *Calls(j, "CreateSignal")[0];
  ASSERT_EQ(signal.args.size(), 23u);
  EXPECT_EQ(TextArg(signal, 0), "Signal1_1");
  EXPECT_EQ(TextArg(signal, 1), "\\DATA1");
  EXPECT_EQ(TextArg(signal, 4), "P_Cyl_1");
  EXPECT_EQ(TextArg(signal, 5), "Crankangle");
  EXPECT_EQ(TextArg(signal, 8), "°CA");
  EXPECT_EQ(signal.args[18], CallValue::Int16(0));
  // The angle axis is given by start and step and not as values: sample 0 lies at -360 and sample
  // 720 at -360 + 720 × 0.5 = 0.
  EXPECT_EQ(signal.args[21], CallValue::Single(-360.0F));
  EXPECT_EQ(signal.args[22], CallValue::Single(0.5F));
  const JournalCall& write = *Calls(j, "Write")[0];
  EXPECT_EQ(write.args[1].type, "null");
  ASSERT_EQ(write.args[0].type, "singles");
  EXPECT_EQ(std::get<std::vector<float>>(write.args[0].value).size(), static_cast<size_t>(Samples()));
  EXPECT_EQ(Formulas(j)[0], (std::pair<std::string, std::string>{"Exported from", "\"Ignova V" + GetVersionString() + "\""}));
  EXPECT_EQ(Formulas(j)[2].second, "\"not defined\"");
  // The database file is the stand-in's journal beside it; the chosen ".fpd" stays as it was.
  EXPECT_EQ(folder.ReadFile("run1.fpd"), "not ours");
  EXPECT_EQ(FlexProAccess().lastJournalPath, folder / "run1.fpcalls.jsonl");
  ASSERT_FALSE(windows.messages.empty());
  EXPECT_EQ(windows.messages.back(),
            "FlexPro is not available here: the export was recorded as calls in " + (folder / "run1.fpcalls.jsonl").string());
  // Another JSON reader parses the journal line by line, which shows that each line stands alone
  // and that the numbering runs from 1 without gaps. The first value is 1.0 because Store gives
  // channel 0 the curve 1 + 0.001 × 0 + 0. A failed assertion makes the exit status nonzero.
  const std::string command = "/usr/bin/python3 -c \"import json,sys; calls=[json.loads(l) for l in open(sys.argv[1])];"
                              " assert [c['seq'] for c in calls] == list(range(1, len(calls) + 1));"
                              " w=[c for c in calls if c['member']=='Write'][0];"
                              " assert w['args'][0]['type']=='singles' and w['args'][0]['value'][0]==1.0;"
                              " assert w['args'][1]=={'type':'null','value':None}\" '" +
                              (folder / "run1.fpcalls.jsonl").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(FlexProExportTest, LaterCyclesAppendOnceAndThenWrite) {
  for (int32_t i = 0; i < 3; ++i) Store(i);
  const auto& j = Export({Item(0, 1), Item(10, 1)});
  EXPECT_EQ(Calls(j, "AppendToSignal").size(), 2u);  // once per column and pass
  const JournalCall& append = *Calls(j, "AppendToSignal")[0];
  EXPECT_EQ(append.args, (std::vector<CallValue>{CallValue::Text("\\DATA1\\Signal1_1"), CallValue::Bool(true),
                                                 CallValue::Int16(3), CallValue::Int16(3), CallValue::Int16(11),
                                                 CallValue::Int16(-1), CallValue::Int16(0)}));
  // Three cycles times two columns; the appends do not grow with the cycles in the same way.
  EXPECT_EQ(Calls(j, "Write").size(), 6u);
  const auto signals = Calls(j, "CreateSignal");
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(TextArg(*signals[1], 0), "Signal2_1");
  EXPECT_EQ(signals[1]->args[21], CallValue::Single(1.0F));  // one value per cycle: start 1, step 1
  EXPECT_EQ(signals[1]->args[22], CallValue::Single(1.0F));
  EXPECT_EQ(Calls(j, "CreateFolder").size(), 2u);
}

TEST_F(FlexProExportTest, HeaderFormulasNumbersStringsAndThePumpsArrays) {
  EngineConfig c;
  c.cylinders = 3;
  c.engineType = 2;
  // Replaces the fixture's four-stroke set-up for this test and clears the header entries, so
  // SetHeader has to come after it.
  Configure(c);
  const float bores[] = {82, 82.5F, 83};
  for (int i = 0; i < 3; ++i) MotorGeometry().Bore[i] = bores[i];
  Store(0);
  Settings().HeaderExport = true;
  SetHeader();
  const auto f = Formulas(Export({Item(10, 1)}));
  // Looks a formula up by its exact name, including the trailing space in "Bore ". The marker
  // "<missing>" keeps an absent formula apart from an empty one.
  const auto text = [&](const std::string& formula) {
    for (const auto& [n, t] : f) {
      if (n == formula) return t;
    }
    return std::string("<missing>");
  };
  EXPECT_EQ(text("Bore "), "{82,82.5,83}");
  EXPECT_EQ(text("piston rod diameter "), "{0,0,0}");
  EXPECT_EQ(text("HeaderLine1"), "12.5");
  EXPECT_EQ(text("HeaderLine2"), "\"Diesel\"");
  // A quote inside a text is doubled and the whole is put in quotes, while the number in
  // HeaderLine1 stays bare with its comma turned into a point.
  EXPECT_EQ(text("HeaderLine3"), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(text("Resolution"), "0.5");  // a pump turns 360 degrees a cycle
  EXPECT_EQ(text("PROJECT"), "<missing>");
}

TEST_F(FlexProExportTest, TheProjectFolderInCustomerMode) {
  Store(0);
  Settings().HeaderExport = true;
  // The project folder needs this setting and the header export together; the end of the test
  // turns only the header off and expects no such folder.
  Settings().ShowZEL = true;
  ResetZELProject();
  ZELProject().Plant = Variant("Plant \"A\"");
  const auto& j = Export({Item(10, 1)});
  std::vector<const JournalCall*> project;
  for (const JournalCall* c : Calls(j, "CreateFormula")) {
    if (TextArg(*c, 1) == "\\PROJECT") project.push_back(c);
  }
  // The count and the positions below fix the order of the fields, so a field added to or moved in
  // the project formulas changes them.
  ASSERT_EQ(project.size(), 94u);
  EXPECT_EQ(TextArg(*project[0], 0), "Filename");
  EXPECT_EQ(TextArg(*project[0], 4), "");
  EXPECT_EQ(TextArg(*project[0], 17), "\"" + name + "\"");
  EXPECT_EQ(TextArg(*project[1], 0), "Build");
  EXPECT_EQ(TextArg(*project[1], 4), "ZELProject");
  EXPECT_EQ(TextArg(*project[2], 0), "CapacityControl1");
  EXPECT_EQ(TextArg(*project[5], 0), "CapacityControl4");
  EXPECT_EQ(TextArg(*project[6], 0), "ComprDouble");
  EXPECT_EQ(TextArg(*project[6], 17), "\"0\"");  // a check box after a reset
  EXPECT_EQ(TextArg(*project[93], 0), "VibSensor_Vel4");
  for (const JournalCall* c : project) {
    if (TextArg(*c, 0) == "Plant") {
      EXPECT_EQ(TextArg(*c, 17), "\"Plant \"\"A\"\"\"");
    }
  }
  // `j` and `project` refer to the journal that the next export replaces, so everything read from
  // them has to be checked before this point.
  Settings().HeaderExport = false;
  for (const JournalCall* c : Calls(Export({Item(10, 1)}), "CreateFolder")) EXPECT_NE(TextArg(*c, 0), "PROJECT");
}

TEST_F(FlexProExportTest, FaultsOfTheServer) {
  Store(0);
  FlexProAccess().refuseCreation = true;
  Export({Item(10, 1)}, ExportOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 1u);
  EXPECT_EQ(user->messages[0].text, "Can't open Flexpro for export ?");
  // Clears the first fault so that only the next one acts. The user's messages are not cleared,
  // which is why the count goes on to 2.
  FlexProAccess() = {};
  FlexProAccess().refuseCreateDatabase = true;
  Export({Item(10, 1)}, ExportOutcome::Failed);
  ASSERT_EQ(user->messages.size(), 2u);
  EXPECT_EQ(user->messages[1].text, "Can't create file ( " + name + " ). It's open or write protected ?");
  FlexProAccess() = {};
  // Calls are counted from 1, so the failed one is found at index 4. After Abort the server
  // objects are still released, as the last recorded call shows.
  FlexProAccess().failCall = 5;  // a formula: the run's handler, Abort ends it
  user->answers = {MsgAbort};
  const auto& j = Export({Item(10, 1)}, ExportOutcome::Abandoned);
  EXPECT_EQ(j[4].error, std::optional<std::string>("FlexPro: CreateFormula failed"));
  EXPECT_EQ(j.back().member, "Release");
  EXPECT_TRUE(std::filesystem::exists(folder / "run1.fpcalls.jsonl"));  // the failed run's calls too
}

// A server call that fails once goes to the run's handler for that call alone: Retry makes the same call
// again, Ignore goes on with the next one; the calls before it in the step are never made twice.
TEST_F(FlexProExportTest, AFailedCallIsRetriedOrIgnoredAlone) {
  Store(0);
  Store(1);
  struct Case {
    int64_t failCall;
    MsgAnswer answer;
    std::string member;
    // Without a fault, two cycles of two columns make three formulas, one signal for each column
    // in the first cycle, one append for each in the second, and 2 × 2 = 4 writes.
    size_t formulas, signals, appends, writes;  // calls that succeeded
  };
  // 1 CreateDatabase, 2 GetDatabaseAccess, 3 CreateFolder, 4-6 the formulas, 7 the first column's
  // signal, 8 its values, 9 the second column's signal.
  const Case cases[] = {
      {5, MsgRetry, "CreateFormula", 3, 2, 2, 4},
      {9, MsgRetry, "CreateSignal", 3, 2, 2, 4},
      {5, MsgIgnore, "CreateFormula", 2, 2, 2, 4},
      // The second column has no signal in the first cycle: nothing is written to it then.
      {9, MsgIgnore, "CreateSignal", 3, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member + (c.answer == MsgRetry ? " retried" : " ignored"));
    FlexProAccess() = {};
    FlexProAccess().failCall = c.failCall;
    user->messages.clear();
    user->answers = {c.answer};
    // A copy, as the access object is reset on the next pass.
    const std::vector<JournalCall> j = Export({Item(0, 1), Item(0, 2)});
    ASSERT_EQ(user->messages.size(), 1u);
    EXPECT_EQ(user->messages[0].buttons, MsgButtons::AbortRetryIgnore);
    EXPECT_NE(user->messages[0].text.find("FlexPro: " + c.member + " failed"), std::string::npos);
    // Guards both reads below: with failCall 5 they take indexes 4 and 5, so at least six calls
    // must be there.
    ASSERT_GT(j.size(), static_cast<size_t>(c.failCall));
    const JournalCall& failed = j[static_cast<size_t>(c.failCall - 1)];
    EXPECT_EQ(failed.member, c.member);
    ASSERT_TRUE(failed.error.has_value());
    const JournalCall& next = j[static_cast<size_t>(c.failCall)];
    // Members alone would not tell the two answers apart: after an ignored formula another formula
    // follows, with other arguments. Retry must repeat both member and arguments.
    EXPECT_EQ(next.args == failed.args && next.member == failed.member, c.answer == MsgRetry);
    const auto succeeded = [&](const std::string& member) {
      size_t n = 0;
      for (const JournalCall* call : Calls(j, member)) n += call->error ? 0 : 1;
      // A failed call stays in the journal with its error. A retried formula therefore leaves four
      // entries, of which three count.
      return n;
    };
    EXPECT_EQ(succeeded("CreateFormula"), c.formulas);
    EXPECT_EQ(succeeded("CreateSignal"), c.signals);
    EXPECT_EQ(succeeded("AppendToSignal"), c.appends);
    EXPECT_EQ(succeeded("Write"), c.writes);
    // A second folder here would mean that the step had been started over and not just the one
    // call.
    EXPECT_EQ(succeeded("CreateFolder"), 1u);
  }
}

// The database (here the journal standing for it) that cannot be written at the end fails the export:
// the user is told, with the system's reason in the message window, and an older journal of the same
// name is left as it was rather than passed off as the new export.
TEST_F(FlexProExportTest, AJournalThatCannotBeWrittenFailsTheExport) {
  Store(0);
  folder.WriteFile("run1.fpcalls.jsonl", "stale");
  // The size limit holds for a child process, so it cannot disturb the other tests. What the child
  // changes in memory does not come back, so the outcome and the messages are checked inside the
  // lambda; the file on disk can be checked afterwards.
  EXPECT_TRUE(PassesInChildProcess(
      [&] {
        Export({Item(0, 1)}, ExportOutcome::Failed);
        EXPECT_FALSE(FlexProAccess().lastWriteError.empty());
        ASSERT_EQ(user->messages.size(), 1u);
        EXPECT_EQ(user->messages[0].text, "Can't create file ( " + name + " ). It's open or write protected ?");
        const std::string journal = (folder / "run1.fpcalls.jsonl").string();
        ASSERT_FALSE(windows.messages.empty());
        EXPECT_EQ(windows.messages.back(), "Unable to write to " + journal + ": File too large");
        // Every message is searched, since a notice of success before or after the error would
        // mislead the user just as much.
        for (const std::string& line : windows.messages) {
          EXPECT_EQ(line.find("recorded as calls"), std::string::npos) << line;
        }
      },
      UnderFileSizeLimit(512)));
  EXPECT_EQ(folder.ReadFile("run1.fpcalls.jsonl"), "stale");
}

}  // namespace
}  // namespace ignova::test
