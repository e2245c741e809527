/*
 * Checks what the settings form shows when it opens and what it writes into the layout records and
 * the export layout when it is confirmed. A test stores a record, opens the form on its index with
 * InitGraphSettings, changes fields as a user would, calls ConfirmLayout and reads the record back
 * by the same index. Assigning a field triggers nothing, so the tests call the event handlers
 * themselves. Parameters, layouts and queued answers are shared state and must be set before the
 * call that reads them. The last two tests cover colour captions and basic colours.
 */
#include "graph_settings_test_support.h"

#include "export/color_rows.h"
#include "shell/log.h"

namespace ignova::test {
namespace {

class ApplySettingsTest : public GraphSettingsTest {};

TEST_F(ApplySettingsTest, OkWritesADiagramRecord) {
  DisplayLayout old = Record("Old", 1, {Entry(0, 1)});
  old.ShowMax = 1;
  const int16_t index = AddRecord(old);
  Program().CurrentDataName = "data.cad";
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, true);
  f.txtBezeichnung = "Pressures";
  // The type has to be chosen before the X texts are set, because changing it puts its own
  // defaults into them. List item 1 is stored as window type 2.
  GraphTypeChosen(f, 1);  // Volume
  // Both decimal separators are accepted: "0,5" is stored as 0.5 and "0.9" as 0.9.
  f.xstart = "0,5";
  f.xende = "0.9";
  f.chkMajorGrid = 1;
  f.chkMinorGrid = 1;
  f.chkLogScale = 1;
  Select(f.available, {Find(f.available, "3P_Cyl_")});
  ChooseLines(f);
  ASSERT_TRUE(ConfirmLayout(f));
  const DisplayLayout& r = Layouts()[static_cast<size_t>(index)];
  EXPECT_EQ(r.Name, "Pressures");
  EXPECT_EQ(r.WindowType, 2);
  EXPECT_EQ(r.XStart, 0.5F);
  EXPECT_EQ(r.XEnd, 0.9F);
  EXPECT_EQ(r.MajorGrid, 1);
  EXPECT_EQ(r.MinorGrid, 1);
  EXPECT_EQ(r.LogScale, 1);
  EXPECT_EQ(r.ShowMax, 1);  // a diagram leaves the statistics alone
  // The chosen line is appended behind the entry the record already had, so channel 3 sits at
  // index 1.
  ASSERT_EQ(r.ChannelCount, 2);
  EXPECT_EQ(r.Channels[1].ChannelNumber, 3);
  EXPECT_EQ(r.Channels[1].Color, BasicColorOf(3));
  EXPECT_EQ(r.Channels[1].Caption.ToText(), "bar");
  EXPECT_EQ(Program().CurrentDataName, "");
}

TEST_F(ApplySettingsTest, TableStatisticsAndActual) {
  // In the third row the ticked mean is statistic enough, so "Actual" stays 0.
  const struct {
    bool statisticsOn;
    int16_t ave, actual;
    int16_t storedActual;
  } cases[] = {
      {true, 0, 0, 1},   // no statistic ticked while they can be: "Actual" is forced
      {false, 0, 0, 0},  // the statistic boxes are disabled: nothing is forced
      {true, 1, 0, 0},
      {true, 0, 1, 1},
  };
  for (const auto& c : cases) {
    MessParameter().StatisticsOn = c.statisticsOn;
    const int16_t index = AddRecord(Record("T", 6, {Entry(10, 1)}));
    GraphSettingsForm f;
    InitGraphSettings(f, index, kSettingsTable, false);
    EXPECT_EQ(f.Control("chkMit").enabled, c.statisticsOn);
    EXPECT_TRUE(f.Control("chkAkt").enabled);
    f.chkMit = c.ave;
    f.chkAkt = c.actual;
    ASSERT_TRUE(ConfirmLayout(f));
    const DisplayLayout& r = Layouts()[static_cast<size_t>(index)];
    EXPECT_EQ(r.ShowActual, c.storedActual) << c.statisticsOn << c.ave << c.actual;
    EXPECT_EQ(r.ShowMean, c.ave);
    EXPECT_EQ(r.WindowType, 6);
  }
}

// A type 6 record opened in bar chart mode is preselected as item 2, and OK turns it into type 7.
// The export copy gets type 5 in both halves, whether the record ends up as 7 or stays 6.
TEST_F(ApplySettingsTest, ABarChartBecomesType7AndATableMadeTheDefaultExportGivesType5) {
  const int16_t bars = AddRecord(Record("B", 6, {Entry(10, 1)}));
  GraphSettingsForm f;
  InitGraphSettings(f, bars, kSettingsBarChart, true);
  EXPECT_EQ(f.typeIndex, 2);
  EXPECT_FALSE(f.Control("xstart").visible);
  f.chkMakeDefaultExport = 1;
  ASSERT_TRUE(ConfirmLayout(f));
  EXPECT_EQ(Layouts()[static_cast<size_t>(bars)].WindowType, 7);
  EXPECT_EQ(ExportLayout().WindowType, 5);
  EXPECT_EQ(ExportLayout().ChannelCount, 1);

  // Cleared so that the second half cannot pass on what the first one left behind. Kind 33 instead
  // of 10 shows that the channels come from this record.
  ExportLayout() = {};
  const int16_t table = AddRecord(Record("T", 6, {Entry(33, 2)}));
  GraphSettingsForm t;
  InitGraphSettings(t, table, kSettingsTable, false);
  t.chkMakeDefaultExport = 1;
  ASSERT_TRUE(ConfirmLayout(t));
  EXPECT_EQ(ExportLayout().WindowType, 5);
  ASSERT_EQ(ExportLayout().ChannelCount, 1);
  EXPECT_EQ(ExportLayout().Channels[0].ResultKind, 33);
  EXPECT_EQ(ExportLayout().Name, "");  // name and format stay
}

TEST_F(ApplySettingsTest, AnExistingBarChartOpenedAsATableStaysABarChart) {
  DisplayLayout old = Record("B", 7, {Entry(10, 1)});
  // A table hides the X frame, so the range 2 to 40 has to come through the confirm unchanged,
  // along with type 7.
  old.XStart = 2;
  old.XEnd = 40;
  const int16_t bars = AddRecord(old);
  GraphSettingsForm f;
  InitGraphSettings(f, bars, kSettingsTable, false);
  f.txtBezeichnung = "Peaks";
  ASSERT_TRUE(ConfirmLayout(f));
  const DisplayLayout& r = Layouts()[static_cast<size_t>(bars)];
  EXPECT_EQ(r.Name, "Peaks");
  EXPECT_EQ(r.WindowType, 7);
  EXPECT_EQ(r.XStart, 2.0F);
  EXPECT_EQ(r.XEnd, 40.0F);
  EXPECT_EQ(r.ChannelCount, 1);
}

TEST_F(ApplySettingsTest, ATypedTypeIsReportedOnOkAndNothingIsWritten) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, true);
  GraphTypeTyped(f, "Polar");
  f.txtBezeichnung = "Changed";
  // The answer is queued beforehand because the question comes up inside ConfirmLayout. Abort
  // makes it return false, and the record keeps both its name and its type.
  user->answers = {MsgAbort};
  EXPECT_FALSE(ConfirmLayout(f));
  ASSERT_FALSE(user->messages.empty());
  EXPECT_EQ(user->messages.back().buttons, MsgButtons::AbortRetryIgnore);
  EXPECT_EQ(Layouts()[static_cast<size_t>(index)].Name, "D");
  EXPECT_EQ(Layouts()[static_cast<size_t>(index)].WindowType, 1);
}

TEST_F(ApplySettingsTest, OkWithoutChannelsKeepsTheDialogOpen) {
  const int16_t index = AddRecord(Record("D", 1, {}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, true);
  f.txtBezeichnung = "X";
  EXPECT_FALSE(ConfirmLayout(f));
  EXPECT_EQ(user->messages.back().text, "No channels were selected.");
  EXPECT_EQ(Layouts()[static_cast<size_t>(index)].Name, "D");
}

TEST_F(ApplySettingsTest, InitRefusesARecordOutsideTheLayoutsAndOutOfRangeValuesSelectItemZero) {
  AddRecord(Record("D", 1, {}));
  // With one record stored, 1 lies just past the end and 40 far beyond it. A refused form also
  // reports itself as cancelled.
  for (int16_t bad : {int16_t{1}, int16_t{40}}) {
    GraphSettingsForm f;
    EXPECT_FALSE(InitGraphSettings(f, bad, kSettingsDiagram, false));
    EXPECT_TRUE(f.Cancelled);
  }
  // Type 9 has no list item, but the record exists, so opening succeeds and falls back to item 0.
  // The export values 12, 7 and 9 below do the same in their own lists.
  const int16_t odd = AddRecord(Record("D", 9, {}));
  GraphSettingsForm f;
  ASSERT_TRUE(InitGraphSettings(f, odd, kSettingsDiagram, false));
  EXPECT_EQ(f.typeIndex, 0);

  ExportLayout().WindowType = 12;
  ExportLayout().ExportOption = 7;
  ExportLayout().ExportRangeMode = Variant(int16_t{9});
  GraphSettingsForm e;
  ASSERT_TRUE(InitGraphSettings(e, -1, kSettingsExport, false));
  EXPECT_EQ(e.typeIndex, 0);
  EXPECT_EQ(e.cboExport, 0);
  EXPECT_EQ(e.cmbExportedCycles, 0);
  EXPECT_EQ(e.exportItems[3], "Flexpro (call record)");
}

TEST_F(ApplySettingsTest, TheExportModesFillTheirControls) {
  ExportLayout() = Record("Comment", 5, {Entry(0, 1), Entry(33, 2)});
  ExportLayout().ExportRangeMode = Variant(int16_t{1});
  ExportLayout().ExportFirstCycle = Variant(int16_t{50});
  ExportLayout().ExportLastCycle = Variant(int16_t{20});
  ExportLayout().ExportOption = 2;
  CyclesRecorded() = 5;
  GraphSettingsForm f;
  // Index -2 opens the export defaults themselves, which is why the default box comes up ticked
  // and locked.
  ASSERT_TRUE(InitGraphSettings(f, -2, kSettingsExport, false));
  EXPECT_EQ(f.Caption, "Data Export");
  EXPECT_EQ(f.Label0, "Comment");
  EXPECT_EQ(f.txtBezeichnung, "Comment");
  EXPECT_EQ(f.typeItems, (std::vector<std::string>{"Crankangle", "Cycles"}));
  EXPECT_EQ(f.typeIndex, 1);
  EXPECT_EQ(f.cboExport, 2);
  EXPECT_EQ(f.chkMakeDefaultExport, 1);
  EXPECT_FALSE(f.Control("chkMakeDefaultExport").enabled);
  EXPECT_EQ(f.txtCycleFrom, "1");  // 50 above 20 goes back to 1
  EXPECT_EQ(f.txtCycleTo, "20");
  EXPECT_EQ(f.lblCycleToMax, "y-max(6)");
  EXPECT_TRUE(f.Control("txtCycleFrom").enabled);
  EXPECT_EQ(f.frmGlobalExportLeft, 2578);
  EXPECT_EQ(f.frmGlobalExportWidth, 5365);
  EXPECT_TRUE(f.ChosenKindFlags[0] && f.ChosenKindFlags[1]);
  EXPECT_TRUE(f.Control("chkXaxe_ExportType").enabled);
  f.chkExportAverageOnly = 1;
  // The handler reads the tick set above and locks the three controls checked below.
  ExportAverageOnlyClicked(f);
  EXPECT_FALSE(f.Control("chkXaxe_ExportType").enabled);
  EXPECT_FALSE(f.Control("txtCycleFrom").enabled);
  EXPECT_FALSE(f.Control("txtCycleTo").enabled);
}

TEST_F(ApplySettingsTest, LayoutColourRowCaptions) {
  // Some kinds get the channel number appended, such as IMEP_2 for kind 33 on channel 2, while N,
  // n and EXAVE carry none.
  const struct {
    int16_t kind, channel;
    const char* caption;
  } cases[] = {{52, 1, "Water"}, {54, 1, "AQ_Ch not defined"}, {33, 2, "IMEP_2"}, {40, 1, "N"},
               {7, 7, "n"},    {75, 3, "IWork_3"},           {47, 4, "E90_4"},  {41, 1, "EXAVE"}};
  for (const auto& c : cases) EXPECT_EQ(LayoutColorCaption(Entry(c.kind, c.channel)), c.caption) << c.kind;
}

TEST_F(ApplySettingsTest, BasicColourRowsAndTheRecolouringOfEveryWindow) {
  const std::vector<ColorRow> rows = BasicColorRows();
  ASSERT_EQ(rows.size(), 6U);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].caption, "Cylinder " + std::to_string(i + 1));
    EXPECT_EQ(rows[i].color, BasicColorOf(static_cast<int32_t>(i + 1)));
  }
  // The entries start with colour 0x777777. Only those of kinds 0 and 75 change, by channel
  // number: channel 2 takes the second stored colour, 12, and channel 3 the third, 13. Channels 5
  // and 6 have new basic colours too, 15 and 16, but their entries of kinds 9 and 30 keep the old
  // one.
  AddRecord(Record("D", 1, {Entry(0, 2), Entry(9, 5), Entry(7, 7), Entry(75, 3), Entry(40, 1), Entry(30, 6)}));
  StoreBasicColors({11, 12, 13, 14, 15, 16});
  EXPECT_EQ(MessParameter().ChannelColor[2].NumberOr(0), 13);
  EXPECT_EQ(MessParameter().ChannelColor[6].NumberOr(0), BasicColorOf(7));  // beyond the rows: kept
  RecolorLayoutsFromBasicColors();
  const DisplayLayout& r = Layouts()[0];
  EXPECT_EQ(r.Channels[0].Color, 12);
  EXPECT_EQ(r.Channels[3].Color, 13);
  for (int32_t i : {1, 2, 4, 5}) EXPECT_EQ(r.Channels[i].Color, 0x777777) << i;
}

}  // namespace
}  // namespace ignova::test
