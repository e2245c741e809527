// The layout registry without a display: adding, removing, purging, finding and scaling layout records,
// and the loops over all windows.
#include "display/graph_settings.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/table_window.h"
#include "display/window_geometry.h"
#include "display_test_support.h"

#include <algorithm>
#include <map>

namespace ignova::test {
namespace {

// Keeps the layout records and the windows built from them in step. A test fills Layouts(), calls
// the function under test and compares the records with the windows left in Host(); a window's Tag
// is the index of its record as text, and FindLayout goes from that index to the window. Records,
// host, hooks and parameters are shared state reached through free functions, so tests that build
// windows for several cases call ResetHeadlessHost() and set the records anew in each round. Later
// tests follow geometry the other way, from windows back into records, and check how stored sizes
// and ranges are corrected.
class RegistryTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    MakeParameterSet();
  }

  // Listed in index order, so a comparison also checks that the records left over keep their
  // sequence.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const DisplayLayout& r : Layouts()) names.push_back(r.Name);
    return names;
  }
  // Caption -> Tag of every loaded window.
  static std::map<std::string, std::string> Windows() {
    // Two windows with the same caption would share one entry here, which is why the purge test
    // also compares the number of loaded windows.
    std::map<std::string, std::string> windows;
    for (DisplayWindow* w : Host().LoadedWindows()) windows[w->Caption()] = w->Tag();
    return windows;
  }
};

// The smallest record that a rebuild keeps and gives a window: type 1 with one channel. Empty()
// differs only in having no channel, which is enough for the rebuild to purge it.
DisplayLayout Diagram(const std::string& name) { return Record(name, 1, {Channel(1, 0)}); }
DisplayLayout Empty(const std::string& name) { return Record(name, 1, {}); }

// --- Purging and building --------------------------------------------------------------------------

struct PurgeCase {
  const char* title;
  std::vector<DisplayLayout> records;
  std::vector<std::string> namesAfter;
  std::map<std::string, std::string> windowsAfter;  // caption -> Tag
};

// Tags count the records that remain, not the ones given: of A, B, FREI, D and E only B and E
// stay, and E's Tag goes from 4 to 1. If nothing usable is left, one record named FREI remains, so
// the list does not become empty. A record that merely gets no window is not purged and still
// takes up an index: after T8 and 3D, C has Tag 2.
TEST_F(RegistryTest, RebuildPurgesUnusableRecordsAndBuildsTheRest) {
  const std::vector<PurgeCase> cases = {
      {"only the free record", {FreeRecord()}, {"FREI"}, {}},
      {"empty last record keeps the others", {Diagram("A"), Diagram("B"), Empty("C")}, {"A", "B"},
       {{"A", "0"}, {"B", "1"}}},
      {"free last record keeps the others", {Diagram("A"), FreeRecord()}, {"A"}, {{"A", "0"}}},
      {"empty middle record", {Diagram("A"), Empty("B"), Diagram("C")}, {"A", "C"}, {{"A", "0"}, {"C", "1"}}},
      {"free first record", {FreeRecord(), Diagram("A")}, {"A"}, {{"A", "0"}}},
      {"sole empty record becomes free", {Empty("A")}, {"FREI"}, {}},
      {"several unusable records", {Empty("A"), Diagram("B"), FreeRecord(), Empty("D"), Diagram("E")},
       {"B", "E"}, {{"B", "0"}, {"E", "1"}}},
      {"unknown type and 3-D get no window",
       {Record("T8", 8, {Channel(1, 0)}), [] { auto r = Diagram("3D"); r.Show3D = 1; return r; }(), Diagram("C")},
       {"T8", "3D", "C"}, {{"C", "2"}}},
  };
  for (const PurgeCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The window count below covers everything the host has loaded, so a window left from the case
    // before would spoil it.
    ResetHeadlessHost();
    Layouts() = c.records;
    // No index means that all records are built; the first true shows the windows.
    InitLayouts(std::nullopt, true, false, false);
    EXPECT_EQ(Names(), c.namesAfter);
    EXPECT_EQ(Windows(), c.windowsAfter);
    EXPECT_EQ(Host().LoadedWindows().size(), c.windowsAfter.size()) << "one window per record";
    for (DisplayWindow* w : Host().LoadedWindows()) EXPECT_TRUE(w->Visible());
  }
}

// A rebuild of one record follows it when records below it go: the window asked for is the one built,
// shown and laid out (a new window added after the free record 0 ends up at index 0).
TEST_F(RegistryTest, ARebuildOfOneRecordFollowsItWhenRecordsBelowItArePurged) {
  DisplayLayout table = Record("T", 6, {Channel(1, 10)});
  table.ShowActual = 1;
  Layouts() = {FreeRecord(), table};
  InitLayouts(1, true, true, false);
  EXPECT_EQ(Names(), std::vector<std::string>{"T"});
  ASSERT_NE(FindLayout(0), nullptr);
  EXPECT_EQ(Host().LoadedWindows().size(), 1U) << "one window per record";
  EXPECT_TRUE(FindLayout(0)->Visible());
  // The cast to a reference throws if the window is of another kind, so this also checks that a
  // type 6 record gets a TableWindow.
  EXPECT_TRUE(dynamic_cast<TableWindow&>(*FindLayout(0)).Ready) << "laid out and its bars set up";

  ResetHeadlessHost();
  Layouts() = {Diagram("A"), Empty("B"), Diagram("C")};
  // The index given counts the list before the purge: C is asked for as 2 and found as 1 once B is
  // gone.
  InitLayouts(2, true, false, false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  ASSERT_NE(FindLayout(1), nullptr);
  EXPECT_EQ(FindLayout(1)->Caption(), "C");
  EXPECT_TRUE(FindLayout(1)->Visible());

  // The record asked for is itself purged: nothing is shown for it, and the others are not rebuilt.
  ResetHeadlessHost();
  Layouts() = {Diagram("A"), Empty("B"), Diagram("C")};
  InitLayouts(1, true, false, false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  for (DisplayWindow* w : Host().LoadedWindows()) EXPECT_FALSE(w->Visible()) << w->Caption();
}

TEST_F(RegistryTest, WindowsTakeCaptionGeometryAndStateFromTheirRecords) {
  // The last four numbers are top, left, width and height, the same order as in TwipsRect, with
  // top ahead of left.
  DisplayLayout a = Record("A", 1, {Channel(1, 0)}, 300, 150, 5000, 3000);
  DisplayLayout b = Record("B", 5, {Channel(1, 10)});
  DisplayLayout c = Record("C", 2, {Channel(1, 0)});
  // A stored state of 2 means maximised and 1 minimised. A and C both ask for 2, so that the two
  // compete.
  a.WindowState = Variant(int16_t{2});
  c.WindowState = Variant(int16_t{2});
  b.WindowState = Variant(int16_t{1});
  Layouts() = {a, b, c};
  InitLayouts(std::nullopt, false, false, false);

  ASSERT_EQ(Host().LoadedWindows().size(), 3U);
  DisplayWindow* wa = FindLayout(0);
  ASSERT_NE(wa, nullptr);
  EXPECT_EQ(wa->Caption(), "A");
  EXPECT_EQ(wa->Geometry(), (TwipsRect{300, 150, 5000, 3000}));
  EXPECT_FALSE(wa->Visible()) << "built without showWindows";
  // Of two maximised records only the later window is maximised.
  EXPECT_EQ(wa->WindowState(), kStateNormal);
  EXPECT_EQ(FindLayout(1)->WindowState(), kStateMinimized);
  EXPECT_EQ(FindLayout(2)->WindowState(), kStateMaximized);
}

TEST_F(RegistryTest, RebuildOfOneIndexLeavesTheOtherWindows) {
  Layouts() = {Diagram("A"), Diagram("B"), Diagram("C"), Diagram("D"), Diagram("E")};
  InitLayouts(std::nullopt, true, false, false);
  // A copy, because the rebuild changes the host's list and the old pointers are needed afterwards
  // to tell a kept window from a new one. They are only compared, not followed.
  std::vector<DisplayWindow*> before = Host().LoadedWindows();
  InitLayouts(2, true, false, false);
  const std::vector<DisplayWindow*>& after = Host().LoadedWindows();
  ASSERT_EQ(after.size(), 5U);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(FindLayout(i), before[i]);
  EXPECT_NE(FindLayout(2), before[2]);
  EXPECT_EQ(FindLayout(2)->Caption(), "C");

  // An index beyond the records closes its window, if any, and builds nothing.
  InitLayouts(7, true, false, false);
  EXPECT_EQ(Host().LoadedWindows().size(), 5U);
}

// --- Adding ----------------------------------------------------------------------------------------

struct AddCase {
  const char* title;
  int realRecords;  // 0: the free record only
  int kind;
  // The index while the settings dialog is open. The free record still stands at 0 then, so the
  // first diagram of an empty set-up is at 1 and moves to 0 later.
  int expectedIndex;
  const char* expectedName;
  // The offsets follow the number of real records modulo ten, 200 down and 100 to the right for
  // each: 4 records give 800 and 400, 11 records give 200 and 100 again. The free record does not
  // count, so the first diagram starts at 0, 0.
  int16_t top, left;
  // A bar chart is added as type 6, like a table, and gets type 7 only after the dialog is
  // confirmed.
  int16_t typeInDialog, typeAfter;
};

TEST_F(RegistryTest, AddLayoutNamesPlacesAndShowsTheNewWindow) {
  const std::vector<AddCase> cases = {
      {"first diagram of an empty set-up", 0, 1, 1, "Diagram_1", 0, 0, 1, 1},
      {"table next to one record", 1, 2, 1, "Diagram_2", 200, 100, 6, 6},
      {"bar chart becomes type 7 on confirm", 1, 3, 1, "Diagram_2", 200, 100, 6, 7},
      {"the cascade restarts every ten records", 11, 1, 11, "Diagram_12", 200, 100, 1, 1},
      {"fifth record", 4, 1, 4, "Diagram_5", 800, 400, 1, 1},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.title);
    ResetHeadlessHost();
    if (c.realRecords == 0) {
      Layouts() = {FreeRecord()};
    } else {
      Layouts().clear();
      for (int i = 0; i < c.realRecords; ++i) Layouts().push_back(Diagram("R" + std::to_string(i)));
      InitLayouts(std::nullopt, true, false, false);
    }
    DisplayLayout seen;
    int seenIndex = -1;
    int seenMode = -1;
    // Stands in for the settings dialog and looks at the new record in the middle of AddLayout. It
    // refers to variables of this round, so each round installs its own.
    DisplayHook().graphSettings = [&](int16_t index, int16_t mode, bool isNew, const std::string& file) {
      EXPECT_TRUE(isNew);
      EXPECT_EQ(file, "c:\\dummy.asc");
      seenIndex = index;
      seenMode = mode;
      // Copied now because the record does not stay like this: afterwards a bar chart changes its
      // type and the index may move. Using at() turns a wrong index into an exception.
      seen = Layouts().at(index);
      return PlaceholderGraphSettings(index, mode, isNew, file);
    };
    AddLayout(c.kind);

    EXPECT_EQ(seenIndex, c.expectedIndex);
    // The dialog's mode is not the kind itself: kinds 1, 2 and 3 open it with modes 1, 2 and 4.
    EXPECT_EQ(seenMode, c.kind == 1 ? 1 : c.kind == 2 ? 2 : 4);
    EXPECT_EQ(seen.Name, c.expectedName);
    EXPECT_EQ(seen.Top, c.top);
    EXPECT_EQ(seen.Left, c.left);
    EXPECT_EQ(seen.Width, 7000);
    EXPECT_EQ(seen.Height, 7000);
    EXPECT_EQ(seen.ChannelCount, 0);
    EXPECT_EQ(seen.WindowType, c.typeInDialog);
    if (c.kind == 1) {
      EXPECT_EQ(seen.XStart, -360);
      EXPECT_EQ(seen.XEnd, 360);
    }
    // Once the new record is usable, the free record ahead of it is purged and the new one moves
    // from 1 to 0. With real records ahead, the index stays.
    const int finalIndex = c.realRecords == 0 ? 0 : c.expectedIndex;
    ASSERT_EQ(static_cast<int>(Layouts().size()), finalIndex + 1);
    EXPECT_EQ(Layouts()[finalIndex].Name, c.expectedName);
    EXPECT_EQ(Layouts()[finalIndex].WindowType, c.typeAfter);
    DisplayWindow* w = FindLayout(finalIndex);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), c.expectedName);
    EXPECT_TRUE(w->Visible());
  }
}

TEST_F(RegistryTest, TheFirstDiagramOfAnEmptySetUpShowsItsChannelsNameAndUnit) {
  // The free record ahead of the new one has no channel list; it must not keep the new channel unnamed.
  Layouts() = {FreeRecord()};
  AddLayout(1);
  ASSERT_EQ(Layouts().size(), 1U);
  const DisplayChannel& channel = Layouts()[0].Channels[0];
  // The axis caption checked below is put together from these fields: Zyl and bar appear in "Zyl_1
  // [bar]".
  EXPECT_EQ(channel.Caption.ToText(), "bar");
  EXPECT_EQ(channel.CaptionSource.ToText(), "Zyl");
  DisplayWindow* w = FindLayout(0);
  ASSERT_NE(w, nullptr);
  const GraphModel& graph = *w->Graph();
  const int y = graph.FindAxis("P_Cyl_1");
  // Must hold before y is used as an index into Axes().
  ASSERT_GE(y, 0);
  EXPECT_EQ(graph.Axes()[y].caption, "Zyl_1 [bar]");
}

TEST_F(RegistryTest, CancelledAddLeavesTheRecordsAsBefore) {
  Layouts() = {Diagram("A"), Diagram("B")};
  const std::vector<DisplayLayout> before = Layouts();
  // Returning true is how the dialog reports a cancel. AddLayout has already appended its record
  // by then and must take it away again.
  DisplayHook().graphSettings = [](int16_t, int16_t, bool, const std::string&) { return true; };
  AddLayout(1);
  EXPECT_EQ(Layouts(), before);
}

// --- Removing, finding, resetting ------------------------------------------------------------------

struct RemoveCase {
  const char* title;
  std::vector<DisplayLayout> records;
  int remove;
  std::vector<std::string> namesAfter;
  std::map<std::string, std::string> windowsAfter;
};

// The windows above the removed one must get new Tags along with their records: with B gone from
// A, B and C, C goes from 2 to 1. With a stale Tag, FindLayout would no longer lead from a record
// to its own window.
TEST_F(RegistryTest, RemoveLayoutRenumbersRecordsAndWindows) {
  const std::vector<RemoveCase> cases = {
      {"sole record becomes the free record", {Diagram("A")}, 0, {"FREI"}, {}},
      {"middle of three", {Diagram("A"), Diagram("B"), Diagram("C")}, 1, {"A", "C"}, {{"A", "0"}, {"C", "1"}}},
      {"first of three", {Diagram("A"), Diagram("B"), Diagram("C")}, 0, {"B", "C"}, {{"B", "0"}, {"C", "1"}}},
      {"last of three", {Diagram("A"), Diagram("B"), Diagram("C")}, 2, {"A", "B"}, {{"A", "0"}, {"B", "1"}}},
      {"index beyond the records removes nothing", {Diagram("A"), Diagram("B")}, 5, {"A", "B"},
       {{"A", "0"}, {"B", "1"}}},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.title);
    ResetHeadlessHost();
    Layouts() = c.records;
    InitLayouts(std::nullopt, true, false, false);
    RemoveLayout(c.remove);
    EXPECT_EQ(Names(), c.namesAfter);
    EXPECT_EQ(Windows(), c.windowsAfter);
  }
}

// The name marks a record as free; type, position and channel count stay. A channel count of 1
// therefore does not prove that a record is in use.
TEST_F(RegistryTest, RemovingTheSoleRecordKeepsItsOtherFields) {
  Layouts() = {Record("A", 5, {Channel(2, 10)}, 100, 200)};
  RemoveLayout(0);
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "FREI");
  EXPECT_EQ(Layouts()[0].WindowType, 5);
  EXPECT_EQ(Layouts()[0].Top, 100);
  EXPECT_EQ(Layouts()[0].ChannelCount, 1);
}

TEST_F(RegistryTest, FindLayoutMatchesOnlyANumericTag) {
  Layouts() = {Diagram("A")};
  // Created directly through the host, the window has no Tag yet, unlike those that InitLayouts
  // builds.
  DisplayWindow* untagged = Host().Create(WindowKind::Diagram);
  EXPECT_EQ(FindLayout(0), nullptr) << "an empty Tag never matches index 0";
  untagged->SetTag("x0");
  EXPECT_EQ(FindLayout(0), nullptr);
  untagged->SetTag("0");
  EXPECT_EQ(FindLayout(0), untagged);
  EXPECT_EQ(FindLayout(1), nullptr);
}

TEST_F(RegistryTest, ResetLayoutsClosesEveryWindow) {
  Layouts() = {Diagram("A"), Record("T", 6, {Channel(1, 10)}), Record("B", 7, {Channel(1, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  ASSERT_EQ(Host().LoadedWindows().size(), 3U);
  ResetLayouts();
  EXPECT_TRUE(Host().LoadedWindows().empty());
  // A reset leaves the one free record, not an empty list.
  EXPECT_EQ(Names(), std::vector<std::string>{"FREI"});
}

TEST_F(RegistryTest, LoopsReachEveryKindOfWindow) {
  Layouts() = {Diagram("A"), Record("T", 6, {Channel(1, 10)}), Record("B", 7, {Channel(1, 10)}),
               Record("C", 5, {Channel(1, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  FindLayout(2)->SetGeometry(TwipsRect{450, 300, 3000, 2000});
  // Nothing is compared after these two calls; they have to get through a diagram, a table and the
  // windows of types 7 and 5 without an exception.
  StartMeasureAllLayouts();
  StopMeasureAllLayouts();
  SaveLayoutSetting();
  EXPECT_EQ(Layouts()[2].Top, 450);
  EXPECT_EQ(Layouts()[2].Left, 300);
  FindLayout(0)->SetGeometry(TwipsRect{15, 30, 4500, 3000});
  // No SaveLayoutSetting() comes between the move above and this call, so the values found in
  // record 0 afterwards show that unloading stores the geometry itself.
  UnloadLayouts();
  EXPECT_TRUE(Host().LoadedWindows().empty());
  EXPECT_EQ(Layouts()[0].Top, 15);
  EXPECT_EQ(Layouts()[0].Width, 4500);
  EXPECT_EQ(Layouts().size(), 4U) << "unloading keeps the records";
}

TEST_F(RegistryTest, HideAndShowRestoreTheMaximisedWindow) {
  Layouts() = {Diagram("A"), Diagram("B"), Diagram("C"), Diagram("D")};
  InitLayouts(std::nullopt, true, false, false);
  bool messagesShown = false;
  MainCommands().showMessageWindow = [&] { messagesShown = true; };
  FindLayout(3)->SetWindowState(kStateMaximized);
  HideAllLayouts();
  // Hiding remembers the state and the index of the maximised window, here 2 and 3.
  // ShowAllLayouts() needs both to maximise the right window again, then sets them back to 0.
  EXPECT_EQ(HiddenWindowState(), 2);
  EXPECT_EQ(HiddenMaxIndex(), 3);
  for (DisplayWindow* w : Host().LoadedWindows()) EXPECT_FALSE(w->Visible());
  FindLayout(3)->SetWindowState(kStateNormal);  // hiding a child window loses its maximised state
  ShowAllLayouts();
  for (DisplayWindow* w : Host().LoadedWindows()) EXPECT_TRUE(w->Visible());
  EXPECT_EQ(FindLayout(3)->WindowState(), kStateMaximized);
  EXPECT_EQ(HiddenWindowState(), 0);
  EXPECT_EQ(HiddenMaxIndex(), 0);
  EXPECT_TRUE(messagesShown);
}

TEST_F(RegistryTest, UpdateWindowRangeKeepsTheExportRangesValid) {
  MessParameter().ScopeBuffer = 100;
  MessParameter().WindowStart = -30;
  MessParameter().WindowEnd = 90;
  DisplayLayout& e = ExportLayout();
  // The first cycle, 50, lies after the last, 20, and falls back to 1, while 20 stays as it is
  // within the buffer of 100. The start angle of -100 is raised to the window's start at -30; the
  // empty end angle counts as 0, which lies between -30 and 90 and stays.
  e.ExportFirstCycle = Variant(int16_t{50});
  e.ExportLastCycle = Variant(int16_t{20});
  e.ExportAngleStart = Variant(-100.0);
  e.ExportAngleEnd = Variant();  // empty compares as 0
  UpdateWindowRange();
  EXPECT_EQ(e.ExportFirstCycle.ToDouble(), 1);
  EXPECT_EQ(e.ExportLastCycle.ToDouble(), 20);
  EXPECT_EQ(e.ExportAngleStart.ToDouble(), -30);
  EXPECT_EQ(e.ExportAngleEnd.ToDouble(), 0);
  // Beyond the buffer of 100 cycles, so the last cycle is cut to 100.
  e.ExportLastCycle = Variant(int16_t{500});
  UpdateWindowRange();
  EXPECT_EQ(e.ExportLastCycle.ToDouble(), 100);
}

// --- Geometry --------------------------------------------------------------------------------------

TEST_F(RegistryTest, StoreLayoutGeometryRoundsHalvesToEvenAndSkipsMaximised) {
  Layouts() = {Diagram("A")};
  InitLayouts(std::nullopt, false, false, false);
  DisplayWindow* w = FindLayout(0);
  // Top comes first: 1235.5 goes up to 1236 and 1234.5 down to 1234, both to the even neighbour.
  // The height of 40000 exceeds 32767, the largest 16-bit value, so the record keeps its 4000.
  w->SetGeometry(TwipsRect{1235.5, 1234.5, 5000.4, 40000});
  w->Saveonly();
  EXPECT_EQ(Layouts()[0].Left, 1234);
  EXPECT_EQ(Layouts()[0].Top, 1236);
  EXPECT_EQ(Layouts()[0].Width, 5000);
  EXPECT_EQ(Layouts()[0].Height, 4000) << "a value beyond 16 bits is not stored";

  w->SetGeometry(TwipsRect{0, 0, 100, 100});
  w->SetWindowState(kStateMaximized);
  // While the window is maximised, saving writes the state but not the geometry, so the record
  // keeps the position to return to: Left stays 1234, not 0.
  w->Saveonly();
  EXPECT_EQ(Layouts()[0].Left, 1234);
  EXPECT_EQ(Layouts()[0].WindowState.ToInt16(), 2);

  // Unloading a maximised window stores the state and leaves the maximised state before it goes.
  w->UnloadAndSave();
  EXPECT_EQ(FindLayout(0), nullptr);
  EXPECT_EQ(w->WindowState(), kStateNormal);
}

struct ScaleCase {
  const char* title;
  double storedWidth, storedHeight;
  double currentWidth, currentHeight;
  bool reloading;
  int16_t left, top, width, height;  // of a record at 1000, 2000, 3001, 4000
};

// Each direction has its own factor, current size over stored size. In the first case these are
// 18000 / 12000 = 1.5 and 6000 / 8000 = 0.75: left 1000 becomes 1500, top 2000 becomes 1500, width
// 3001 becomes 4501.5 and is rounded to 4502, height 4000 becomes 3000. A stored width of 100
// stops the scaling in both directions, although the stored height is usable.
TEST_F(RegistryTest, ScaleLayoutsToWindowFollowsTheMainWindowSize) {
  const std::vector<ScaleCase> cases = {
      {"wider and lower", 12000, 8000, 18000, 6000, false, 1500, 1500, 4502, 3000},
      {"same size", 12000, 8000, 12000, 8000, false, 1000, 2000, 3001, 4000},
      {"saved without a size", 0, 0, 18000, 6000, false, 1000, 2000, 3001, 4000},
      {"stored size of 100 twips", 100, 8000, 18000, 6000, false, 1000, 2000, 3001, 4000},
      {"while the set-up is reloaded", 12000, 8000, 18000, 6000, true, 1000, 2000, 3001, 4000},
      {"no main window", 12000, 8000, 0, 0, false, 1000, 2000, 3001, 4000},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Record() takes top before left, so 2000 is the top here, while ScaleCase lists left first.
    Layouts() = {Record("A", 1, {Channel(1, 0)}, 2000, 1000, 3001, 4000)};
    // The acquisition window starts at the same position as the record, so the same expected left
    // and top serve for both.
    AcquisitionChannels().AQWindowLeft = 1000;
    AcquisitionChannels().AQWindowTop = 2000;
    MessParameter().MainWindowWidth = c.storedWidth;
    MessParameter().MainWindowHeight = c.storedHeight;
    DefaultHeadlessHost().SetClientSizeTwips(c.currentWidth, c.currentHeight);
    Program().SuppressLayoutScaling = c.reloading;
    ScaleLayoutsToWindow();
    EXPECT_EQ(Layouts()[0].Left, c.left);
    EXPECT_EQ(Layouts()[0].Top, c.top);
    EXPECT_EQ(Layouts()[0].Width, c.width);
    EXPECT_EQ(Layouts()[0].Height, c.height);
    EXPECT_EQ(AcquisitionChannels().AQWindowLeft, c.left);
    EXPECT_EQ(AcquisitionChannels().AQWindowTop, c.top);
  }
}

TEST_F(RegistryTest, ScalingThatOverflowsChangesNothing) {
  // The width doubles, so B's left of 30000 would become 60000, too large for 16 bits. A comes
  // first and would fit when scaled; finding it unchanged shows that nothing is written until all
  // results are known to fit.
  Layouts() = {Record("A", 1, {Channel(1, 0)}, 100, 100, 1000, 1000), Record("B", 1, {Channel(1, 0)}, 0, 30000)};
  const std::vector<DisplayLayout> before = Layouts();
  MessParameter().MainWindowWidth = 1000;
  MessParameter().MainWindowHeight = 1000;
  DefaultHeadlessHost().SetClientSizeTwips(2000, 1000);
  EXPECT_THROW(ScaleLayoutsToWindow(), Error);
  EXPECT_EQ(Layouts(), before);
}

TEST_F(RegistryTest, StoreMainWindowSizeTakesTheClientArea) {
  DefaultHeadlessHost().SetClientSizeTwips(18000, 9000);
  // Fills the stored size that ScaleLayoutsToWindow() later compares with the current one.
  StoreMainWindowSize();
  EXPECT_EQ(MessParameter().MainWindowWidth, 18000);
  EXPECT_EQ(MessParameter().MainWindowHeight, 9000);
}

TEST_F(RegistryTest, DiagramContentNeverGetsANegativeWidth) {
  const DiagramContentLayout wide = LayoutDiagramContent(6000, 3000, 450);
  EXPECT_EQ(wide.graphWidth, 6000 - 450 + 135);
  EXPECT_EQ(wide.graphHeight, 3000);
  EXPECT_EQ(wide.toolbarLeft, 5550);
  EXPECT_EQ(wide.toolbarTop, 100);
  const DiagramContentLayout narrow = LayoutDiagramContent(200, 3000, 450);
  // 200 - 450 + 135 gives -115, which is raised to 0.
  EXPECT_EQ(narrow.graphWidth, 0);
}

TEST_F(RegistryTest, FormPositionsRoundTripThroughTheStore) {
  const TwipsRect saved{150, 300, 4500, 3000};
  SaveFormPosition("frmCursorInfo", saved);
  // The fallback here is an empty rectangle, so the saved values can only have come from the
  // store. A name that was not saved gives back the fallback, as checked below.
  EXPECT_EQ(RestoreFormPosition("frmCursorInfo", TwipsRect{}), saved);
  const TwipsRect fallback{1, 2, 3, 4};
  EXPECT_EQ(RestoreFormPosition("frmOther", fallback), fallback);
}

}  // namespace
}  // namespace ignova::test
