// Graph-layout files: the stored form, the save and load commands and what they ask of the displays.
#include "params/cycle_records.h"
#include "params/file_records.h"
#include "params/graph_files.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "params/record_reader.h"
#include "params/record_writer.h"
#include "params_test_support.h"
#include "record_filler.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ignova {
namespace {

using test::Hex;

// Builds a layout whose channels are numbered from 1 while the array counts from 0:
// Window("Pressure", 2) holds indexes 0 and 1 with channel numbers 1 and 2 and captions P_Cyl_1
// and P_Cyl_2.
DisplayLayout Window(const std::string& name, int channels) {
  DisplayLayout layout;
  layout.Name = name;
  layout.WindowType = 1;
  layout.Width = 7000;
  layout.Height = 7000;
  layout.XStart = -30;
  layout.XEnd = 90;
  // With no channels the upper bound would be -1, so the array is left as the record's default and
  // ChannelCount becomes 0.
  if (channels > 0) layout.Channels = BoundedArray<DisplayChannel>(0, channels - 1);
  for (int i = 0; i < channels; ++i) {
    layout.Channels[i].ChannelNumber = static_cast<int16_t>(i + 1);
    layout.Channels[i].YMax = 10;
    layout.Channels[i].Caption = Variant("P_Cyl_" + std::to_string(i + 1));
  }
  layout.ChannelCount = static_cast<int16_t>(channels);
  layout.WindowState = Variant(int16_t{0});
  return layout;
}

// Replaces the display hooks with ones that log their name and arguments in calls, so a test can
// check which hooks ran, in which order, and what the global state was at that moment.
class GraphFilesTest : public test::ParamsTest {
 protected:
  void SetUp() override {
    test::ParamsTest::SetUp();
    ParamsHooks& h = ParamHooks();
    h.setupPath = [this] { return folder.path() / "Setups"; };
    h.saveLayoutSetting = [this] { calls.push_back("saveLayoutSetting"); };
    h.closeCursorInfo = [this] { calls.push_back("closeCursorInfo"); };
    // The layout count is read when the hook runs, which shows whether the old or the new set was
    // in place at that step.
    h.unloadLayouts = [this] { calls.push_back("unloadLayouts " + std::to_string(Layouts().size())); };
    h.updateKanaldaten = [this] { calls.push_back("updateKanaldaten " + std::to_string(Layouts().size())); };
    h.initLayouts = [this](bool a, bool b, bool c) {
      calls.push_back(std::string("initLayouts ") + (a ? "1" : "0") + (b ? "1" : "0") + (c ? "1" : "0"));
    };
    // The recorded count is logged too because a load changes it between two redraws.
    h.rePlotData = [this](int32_t cycle) {
      calls.push_back("rePlotData " + std::to_string(cycle) + " recorded " + std::to_string(CyclesRecorded()));
    };
    // The average-view test expects this value as the cycle number of its redraw.
    MessParameter().ScopeBuffer = 60;
  }
  std::filesystem::path PathOf(const std::string& name) { return folder.path() / name; }
  std::vector<std::string> calls;
};

// Pins the stored form byte for byte: a 56-byte header, a 32-bit number, then the records one
// after the other.
TEST_F(GraphFilesTest, FileLayout) {
  const std::vector<DisplayLayout> layouts = {Window("Pressure", 2), Window("Table", 0)};
  const std::string bytes = EncodeGraphFile(layouts);
  RecordWriter expected;
  expected.Record(CurrentFileHeader());
  // The number is the last index, not the count, so two layouts are stored as 1.
  expected.Int32(1);
  expected.Record(layouts[0]);
  expected.Record(layouts[1]);
  EXPECT_EQ(Hex(bytes), Hex(expected.bytes()));
  EXPECT_EQ(bytes.substr(0, 19), "Entwicklungsversion");
  // The low byte comes first, directly behind the header at offset 56.
  EXPECT_EQ(Hex(bytes.substr(56, 4)), "01 00 00 00");
  EXPECT_EQ(DecodeGraphFile(bytes), layouts);
}

// Two records are needed here: the second is read from where the first ended, so a field written
// and read with different lengths would also spoil the second.
TEST_F(GraphFilesTest, EveryFieldRoundTrips) {
  const std::vector<DisplayLayout> layouts = {test::FilledRecord<DisplayLayout>(1),
                                              test::FilledRecord<DisplayLayout>(900)};
  EXPECT_EQ(DecodeGraphFile(EncodeGraphFile(layouts)), layouts);
}

// Zero layouts, one free layout and one real layout are all refused before the file dialog opens.
// The queued answer would lead to a written file if the dialog did appear.
TEST_F(GraphFilesTest, SingleLayoutIsNotSaved) {
  for (const std::vector<DisplayLayout>& single :
       {std::vector<DisplayLayout>{}, std::vector<DisplayLayout>{Window("FREI", 0)},
        std::vector<DisplayLayout>{Window("Pressure", 1)}}) {
    Layouts() = single;
    user->fileAnswers = {PathOf("x.cag")};
    SaveGraphs();
    EXPECT_TRUE(user->fileRequests.empty());
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.cag")));
  }
}

TEST_F(GraphFilesTest, SaveWritesHeaderTopAndRecords) {
  Layouts() = {Window("Pressure", 2), Window("Table", 1)};
  user->fileAnswers = {PathOf("two.cag")};
  SaveGraphs();
  ASSERT_EQ(user->fileRequests.size(), 1U);
  const FileDialogRequest& request = user->fileRequests[0];
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.title, "Save ...");
  EXPECT_EQ(request.filter, "Ignova graphs settings|*.cag");
  EXPECT_EQ(request.folder, folder.path() / "Setups");
  EXPECT_EQ(request.fileName, "");
  EXPECT_EQ(calls, (std::vector<std::string>{"saveLayoutSetting"}));
  const std::string bytes = folder.ReadFile("two.cag");
  EXPECT_EQ(bytes, EncodeGraphFile(Layouts()));
  // Header, last index and records account for the whole file; nothing follows the last record.
  EXPECT_EQ(bytes.size(), 56 + 4 + EncodeRecord(Layouts()[0]).size() + EncodeRecord(Layouts()[1]).size());
  EXPECT_TRUE(user->messages.empty());
}

// The extension is added to "graphs" but not doubled on "more.cag", and no file is left under the
// bare name.
TEST_F(GraphFilesTest, ANameTypedWithoutAnExtensionIsSavedWithIt) {
  Layouts() = {Window("Pressure", 2), Window("Table", 1)};
  for (const auto& [typed, saved] : std::vector<std::pair<std::string, std::string>>{
           {"graphs", "graphs.cag"}, {"more.cag", "more.cag"}}) {
    user->fileAnswers = {PathOf(typed)};
    SaveGraphs();
    EXPECT_TRUE(std::filesystem::exists(PathOf(saved))) << typed;
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("graphs")));
}

TEST_F(GraphFilesTest, SaveCancelledDoesNothing) {
  Layouts() = {Window("Pressure", 2), Window("Table", 1)};
  SaveGraphs();  // no file answer: cancel
  // The dialog was shown, yet no hook ran: saveLayoutSetting waits until a path has been chosen.
  EXPECT_EQ(user->fileRequests.size(), 1U);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(user->messages.empty());
}

TEST_F(GraphFilesTest, SaveToAnUnwritablePlaceSaysSoAndKeepsTheOldFile) {
  Layouts() = {Window("Pressure", 2), Window("Table", 1)};
  // The parent folder does not exist, so creating the file fails and the system's reason ends up
  // behind the \r of the message.
  user->fileAnswers = {PathOf("missing folder") / "x.cag"};
  SaveGraphs();
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text,
            "Can't create file ( " + (PathOf("missing folder") / "x.cag").string() +
                " ). It's open or write protected ?\rNo such file or directory");
  EXPECT_EQ(user->messages[0].title, "File write error ...");
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::Ok);
}

TEST_F(GraphFilesTest, LoadReplacesLayoutsAndRebuildsTheWindows) {
  // One old layout against two new ones lets the logged counts tell the sets apart.
  Layouts() = {Window("old", 1)};
  DisplayLayout fromOtherVersion = Window("Pressure", 3);
  std::string bytes = EncodeGraphFile({fromOtherVersion, Window("Table", 0)});
  bytes[50] = 1;  // written by version 1.x: read like any other
  folder.WriteFile("g.cag", bytes);
  user->fileAnswers = {PathOf("g.cag")};
  CurrentCycle() = 12;
  CyclesRecorded() = 40;
  LoadGraphs();
  EXPECT_TRUE(user->messages.empty());
  ASSERT_EQ(user->fileRequests.size(), 1U);
  EXPECT_FALSE(user->fileRequests[0].save);
  EXPECT_EQ(user->fileRequests[0].title, "Load ...");
  ASSERT_EQ(Layouts().size(), 2U);
  EXPECT_EQ(Layouts()[0], fromOtherVersion);
  // The order matters: the old window is unloaded while its layout is still live (1), and the
  // hooks after it see the new set (2). The first redraw runs with the recorded count at 0, the
  // second with the 40 put back.
  EXPECT_EQ(calls, (std::vector<std::string>{"closeCursorInfo", "unloadLayouts 1", "updateKanaldaten 2",
                                             "initLayouts 101", "rePlotData 12 recorded 0",
                                             "rePlotData 12 recorded 40"}));
  EXPECT_EQ(CyclesRecorded(), 40);
}

TEST_F(GraphFilesTest, LoadWithTheAverageViewRedrawsTheAverageRecord) {
  ParamHooks().averageViewOn = [] { return true; };
  folder.WriteFile("one.cag", EncodeGraphFile({Window("Pressure", 1)}));
  user->fileAnswers = {PathOf("one.cag")};
  LoadGraphs();
  ASSERT_EQ(Layouts().size(), 1U);  // n = 0 gives one record
  // The redraw takes cycle 60, the ScopeBuffer from SetUp, in place of CurrentCycle.
  EXPECT_EQ(calls.back(), "rePlotData 60 recorded 0");
}

// The file is encoded directly because SaveGraphs refuses a single layout.
TEST_F(GraphFilesTest, FreeRecordLoadsAsAFreeRecord) {
  DisplayLayout free;
  free.Name = kFreeLayoutName;
  folder.WriteFile("free.cag", EncodeGraphFile({free}));
  user->fileAnswers = {PathOf("free.cag")};
  LoadGraphs();
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0], free);
}

TEST_F(GraphFilesTest, DamagedFileChangesNothingAndClosesNoWindow) {
  const std::vector<DisplayLayout> live = {Window("Pressure", 2), Window("Table", 1)};
  const std::string good = EncodeGraphFile({Window("A", 1), Window("B", 2)});
  // Four kinds of damage: the last byte missing, records missing behind the last index, a cut
  // inside the header, and a last index of 2147483647, where adding one for the count would
  // overflow 32 bits.
  const std::string damaged[] = {good.substr(0, good.size() - 1), good.substr(0, 60), good.substr(0, 10),
                                 good.substr(0, 56) + std::string("\xFF\xFF\xFF\x7F", 4) + good.substr(60)};
  for (const std::string& bytes : damaged) {
    Layouts() = live;
    calls.clear();
    user->messages.clear();
    // Each round raises a similar error, so the guard against repeated errors starts afresh.
    ResetRepeatGuard();
    folder.WriteFile("bad.cag", bytes);
    user->fileAnswers = {PathOf("bad.cag")};
    LoadGraphs();
    EXPECT_EQ(Layouts(), live);
    // Not even closeCursorInfo ran, so the whole file must decode before any window is touched.
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(user->messages.size(), 1U);
    EXPECT_NE(user->messages[0].text.find("ModCommon LoadGraphs"), std::string::npos);
    EXPECT_NE(user->messages[0].text.find("graph-layout file is damaged"), std::string::npos);
  }
}

// Only one path is queued, and a second dialog would count as cancelled. The second, identical
// message therefore shows that Retry reads the same path again without asking.
TEST_F(GraphFilesTest, MissingFileIsReportedAndRetryReadsAgain) {
  const std::vector<DisplayLayout> live = {Window("Pressure", 2)};
  Layouts() = live;
  user->fileAnswers = {PathOf("gone.cag")};
  user->answers = {MsgRetry};  // then the default answer, Abort
  LoadGraphs();
  EXPECT_EQ(Layouts(), live);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(user->messages.size(), 2U);
  EXPECT_NE(user->messages[0].text.find("File not found"), std::string::npos);
  EXPECT_EQ(user->messages[1].text, user->messages[0].text);
}

TEST_F(GraphFilesTest, LoadCancelledDoesNothing) {
  Layouts() = {Window("Pressure", 2)};
  LoadGraphs();
  EXPECT_EQ(Layouts().size(), 1U);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(user->messages.empty());
}

}  // namespace
}  // namespace ignova
