#include "graph_settings_test_support.h"

#include "calc/result_kinds.h"

namespace ignova::test {
namespace {

using Lines = std::vector<std::string>;

class ChannelChoiceTest : public GraphSettingsTest {};

TEST_F(ChannelChoiceTest, ANewCrankAngleDiagramOffersTheSpeedCurveFirstThenTheCurvesTheOptionsAllow) {
  const int16_t index = AddRecord(Record("New", 1, {}));
  GraphSettingsForm f;
  ASSERT_TRUE(InitGraphSettings(f, index, kSettingsDiagram, true));
  EXPECT_TRUE(f.chosen.lines.empty());
  const Lines expected = {"n",     "1P_Cyl_", "2P_Cyl_", "3P_Cyl_", "4P_Cyl_", "1VOL_",
                          "2VOL_", "3VOL_",   "4VOL_",   "Add1",    "Add2"};
  EXPECT_EQ(Texts(f.available), expected);
  EXPECT_EQ(f.available.lines.front().key, ComposeLineKey(7, 7, 99));  // the channel after the last one
  EXPECT_EQ(f.available.lines[1].key, ComposeLineKey(0, 1, 99));
  EXPECT_EQ(f.available.lines[9].key, ComposeLineKey(9, 5, 99));
  // The X range of a new window is the measurement window, and its hints say so.
  EXPECT_EQ(f.xstart, "-360");
  EXPECT_EQ(f.xende, "360");
  EXPECT_EQ(f.lblxstartmin, "min(-360)");
  EXPECT_EQ(f.lblxendemax, "max(360)");
  EXPECT_TRUE(f.Control("xstart").visible);

  // Options switch their curves on; the speed curve needs an inclusive window end.
  MessParameter().HeatReleaseOn = true;
  MessParameter().DerivativeOn = Variant(int16_t{1});
  Program().WindowEndInclusive = 0;
  FillKanalCombos(f, true);
  EXPECT_EQ(f.available.lines.front().text, "1P_Cyl_");
  EXPECT_EQ(Find(f.available, "n"), -1);
  EXPECT_GE(Find(f.available, "3P_Der_"), 0);
  EXPECT_LT(Find(f.available, "4P_Der_"), Find(f.available, "1IH_"));
  EXPECT_LT(Find(f.available, "4QH_"), Find(f.available, "1VOL_"));
}

TEST_F(ChannelChoiceTest, TheGraphTypeDecidesKindsAndXControls) {
  MessParameter().XmepOn = true;
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, true);

  GraphTypeChosen(f, 2);  // "Cycles"
  EXPECT_EQ(f.available.lines.front().text, "N");
  EXPECT_GE(Find(f.available, "2IMEP_"), 0);
  EXPECT_EQ(Find(f.available, "1P_Cyl_"), -1);
  for (const char* name : {"lblxstartmin", "lblxendemax", "lblXStart", "xstart", "lblXEnde", "xende"}) {
    EXPECT_FALSE(f.Control(name).visible) << name;
  }
  // The chosen curve stays chosen under the new type.
  EXPECT_EQ(Texts(f.chosen), Lines{"1P_Cyl_"});

  GraphTypeChosen(f, 1);  // "Volume": log pV offered, no hints, new X defaults
  EXPECT_TRUE(f.Control("chkLogScale").visible);
  EXPECT_TRUE(f.Control("xstart").visible);
  EXPECT_FALSE(f.Control("lblxstartmin").visible);
  EXPECT_EQ(f.xende, "1");  // 360 is above 60
  EXPECT_EQ(f.xstart, "0");

  GraphTypeTyped(f, "Polar");  // no such type: nothing to choose, no X controls
  EXPECT_TRUE(f.available.lines.empty());
  EXPECT_FALSE(f.Control("xstart").visible);
  GraphTypeTyped(f, "cycles");  // compared without regard to case
  EXPECT_EQ(f.available.lines.front().text, "N");
}

TEST_F(ChannelChoiceTest, ATableOffersValuesPerCycleAndLeavesTheXControlsAlone) {
  MessParameter().StatisticsOn = true;
  MessParameter().HeatReleaseOn = true;
  const int16_t index = AddRecord(Record("T", 6, {Entry(10, 2)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsTable, false);
  EXPECT_EQ(Texts(f.chosen), Lines{"2Max_"});
  EXPECT_EQ(f.chosen.lines[0].key, ComposeLineKey(10, 2, 0));
  EXPECT_EQ(Find(f.available, "2Max_"), -1);
  EXPECT_GE(Find(f.available, "1Max_"), 0);
  EXPECT_GE(Find(f.available, "EXAVE"), 0);
  EXPECT_EQ(Find(f.available, "n"), -1);
  EXPECT_TRUE(f.Control("xstart").visible);  // inside the hidden X frame, as designed
  EXPECT_FALSE(f.Control("frmxachse").visible);
}

TEST_F(ChannelChoiceTest, LinesOfEveryClass) {
  MessParameter().HeatReleaseOn = MessParameter().StatisticsOn = true;
  BerechnungsParameter().SoiUse[1] = 1.0F;
  BerechnungsParameter().SoiUse[0] = -1.0F;  // not used here, though it makes the kinds available
  BerechnungsParameter().SoiChannel[1] = 6.0F;
  const int16_t index = AddRecord(Record("T", 6, {}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsTable, false);
  const struct {
    const char* text;
    int32_t key;
  } cases[] = {
      {"N", ComposeLineKey(40, 1, 99)},        {"3EX_", ComposeLineKey(13, 3, 99)},
      {"4E90_", ComposeLineKey(47, 4, 99)},    {"6SOI", ComposeLineKey(48, 2, 99)},
      {"6EOI", ComposeLineKey(49, 2, 99)},     {"Oil", ComposeLineKey(51, 1, 99)},
      {"Air", ComposeLineKey(53, 1, 99)},      {"EXAVE", ComposeLineKey(41, 1, 99)},
  };
  for (const auto& c : cases) {
    const int32_t row = Find(f.available, c.text);
    ASSERT_GE(row, 0) << c.text;
    EXPECT_EQ(f.available.lines[static_cast<size_t>(row)].key, c.key) << c.text;
  }
  EXPECT_EQ(Find(f.available, "0SOI"), -1);   // row 1 is marked negative
  EXPECT_EQ(Find(f.available, "SLMMOD4"), -1);  // beyond the three acquisition channels
}

TEST_F(ChannelChoiceTest, MovingLinesKeepsOrderKeysAndCurrentLines) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 2, false, -1, 50)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, false);
  ASSERT_EQ(Texts(f.chosen), Lines{"2P_Cyl_"});

  // ">>" with two lines: appended in list order, entries built with the defaults, keys fresh.
  Select(f.available, {Find(f.available, "4VOL_"), Find(f.available, "n")});
  f.available.current = 3;
  ChooseLines(f);
  EXPECT_EQ(Texts(f.chosen), (Lines{"2P_Cyl_", "n", "4VOL_"}));
  EXPECT_EQ(Keys(f.chosen), (std::vector<int32_t>{ComposeLineKey(0, 2, 0), ComposeLineKey(7, 7, 1), ComposeLineKey(6, 4, 2)}));
  ASSERT_EQ(f.EditChannels.size(), 3U);
  EXPECT_EQ(f.EditChannels[0].YMax, 50.0F);  // the existing entry kept its properties
  EXPECT_EQ(f.EditChannels[2].ResultKind, 6);
  EXPECT_EQ(f.EditChannels[2].ChannelNumber, 4);
  EXPECT_EQ(f.EditChannels[2].YMax, 10.0F);
  EXPECT_TRUE(f.EditChannels[2].Autoscale);
  EXPECT_EQ(Find(f.available, "n"), -1);
  EXPECT_EQ(f.chosen.current, 0);
  EXPECT_EQ(f.available.current, 3);

  // "<<" of the last line while it is current: the new last line becomes current; the line returns to its
  // order-list place, not to the end.
  Select(f.chosen, {2});
  f.chosen.current = 2;
  RemoveLines(f);
  EXPECT_EQ(Texts(f.chosen), (Lines{"2P_Cyl_", "n"}));
  EXPECT_EQ(f.chosen.current, 1);
  EXPECT_EQ(f.available.current, 0);
  EXPECT_EQ(f.available.lines[static_cast<size_t>(Find(f.available, "4VOL_")) + 1].text, "Add1");
  ASSERT_EQ(f.EditChannels.size(), 2U);
  EXPECT_EQ(f.EditChannels[1].ResultKind, 7);

  // The first line out: the later entry moves down with its properties.
  Select(f.chosen, {0});
  RemoveLines(f);
  ASSERT_EQ(f.EditChannels.size(), 1U);
  EXPECT_EQ(f.EditChannels[0].ResultKind, 7);
  EXPECT_EQ(f.chosen.lines[0].key, ComposeLineKey(7, 7, 0));
  EXPECT_FALSE(f.Control("ChkAutoScale").enabled);

  // Everything out: no current line, and the rebuild is refused with its message.
  Select(f.chosen, {0});
  RemoveLines(f);
  EXPECT_TRUE(f.chosen.lines.empty());
  EXPECT_EQ(f.chosen.current, -1);
  ASSERT_FALSE(user->messages.empty());
  EXPECT_EQ(user->messages.back().text, "No channels were selected.");
  // Nothing selected: both buttons do nothing.
  const size_t before = f.available.lines.size();
  ChooseLines(f);
  RemoveLines(f);
  EXPECT_EQ(f.available.lines.size(), before);
}

TEST_F(ChannelChoiceTest, TwoChannelsWithTheSameCylinderLabelCanBothBeChosen) {
  MotorGeometry().CylinderOfChannel[1] = 0;  // channels 1 and 2 both on cylinder 1
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, false);
  const int32_t other = Find(f.available, "1P_Cyl_");
  ASSERT_GE(other, 0);
  EXPECT_EQ(f.available.lines[static_cast<size_t>(other)].key, ComposeLineKey(0, 2, 99));
  Select(f.available, {other});
  ChooseLines(f);
  EXPECT_EQ(Keys(f.chosen), (std::vector<int32_t>{ComposeLineKey(0, 1, 0), ComposeLineKey(0, 2, 1)}));
}

TEST_F(ChannelChoiceTest, TheChosenListHoldsAtMost99Lines) {
  MessParameter().HeatReleaseOn = MessParameter().StatisticsOn = MessParameter().KnockOn = MessParameter().XmepOn = true;
  const int16_t index = AddRecord(Record("T", 6, {}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsTable, false);
  ASSERT_GT(f.available.lines.size(), 99U);
  for (FormListLine& l : f.available.lines) l.selected = true;
  ChooseLines(f);
  EXPECT_EQ(f.chosen.lines.size(), 99U);
  EXPECT_EQ(SplitLineKey(f.chosen.lines.back().key).index, 98);
}

TEST_F(ChannelChoiceTest, AnEntryTheListCannotShowIsSetAsideAndWrittenBack) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1), Entry(54, 1), Entry(7, 7), Entry(0, 3)}));
  Program().WindowEndInclusive = 0;  // the speed curve cannot be shown either
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, false);
  EXPECT_EQ(Texts(f.chosen), (Lines{"1P_Cyl_", "3P_Cyl_"}));
  ASSERT_EQ(f.EditChannels.size(), 2U);
  EXPECT_EQ(f.chosen.lines[1].key, ComposeLineKey(0, 3, 1));
  // Entry i stays line i for the channel properties.
  Select(f.chosen, {1});
  ChosenLineClicked(f);
  f.txtYLimit[1] = "77";
  FillKanalInfos(f, true, 2);
  EXPECT_EQ(f.EditChannels[1].YMax, 77.0F);

  ASSERT_TRUE(ConfirmLayout(f));
  const DisplayLayout& r = Layouts()[static_cast<size_t>(index)];
  ASSERT_EQ(r.ChannelCount, 4);
  EXPECT_EQ(r.Channels[0].ResultKind, 0);
  EXPECT_EQ(r.Channels[1].ChannelNumber, 3);
  EXPECT_EQ(r.Channels[1].YMax, 77.0F);
  EXPECT_EQ(r.Channels[2].ResultKind, 54);
  EXPECT_EQ(r.Channels[3].ResultKind, 7);
}

TEST_F(ChannelChoiceTest, ChannelPropertiesShowAndStoreIntoEverySelectedEntry) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1, false, -5, 80), Entry(0, 2, true), Entry(0, 3, false)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, false);
  EXPECT_FALSE(f.Control("ChkAutoScale").enabled);  // nothing selected yet

  Select(f.chosen, {0});
  ChosenLineClicked(f);
  EXPECT_EQ(f.txtYLimit, (std::array<std::string, 2>{"-5", "80"}));
  EXPECT_EQ(f.ChkAutoScale, 0);
  EXPECT_TRUE(f.Control("txtYLimit(0)").enabled);
  EXPECT_TRUE(f.Control("ChkAutoScale").enabled);

  Select(f.chosen, {1});
  ChosenLineClicked(f);
  EXPECT_EQ(f.ChkAutoScale, 1);
  EXPECT_FALSE(f.Control("txtYLimit(0)").enabled);

  // Two lines selected: a confirmed limit goes into both; a text that is no number reads 0; a minimum
  // above the maximum is accepted.
  Select(f.chosen, {0, 2});
  f.txtYLimit[0] = "abc";
  FillKanalInfos(f, true, 1);
  EXPECT_EQ(f.EditChannels[0].YMin, 0.0F);
  EXPECT_EQ(f.EditChannels[2].YMin, 0.0F);
  f.txtYLimit[0] = "200,5";
  FillKanalInfos(f, true, 1);
  EXPECT_EQ(f.EditChannels[2].YMin, 200.5F);
  EXPECT_EQ(f.EditChannels[1].YMin, 0.0F);  // not selected

  f.ChkAutoScale = 1;
  AutoScaleClicked(f);
  EXPECT_TRUE(f.EditChannels[0].Autoscale);
  EXPECT_TRUE(f.EditChannels[2].Autoscale);
  EXPECT_FALSE(f.Control("txtYLimit(1)").enabled);
  f.chkYVisible = 0;
  AxisVisibleClicked(f);
  EXPECT_FALSE(f.EditChannels[0].AxisVisible);
  EXPECT_TRUE(f.EditChannels[1].AxisVisible);

  // Without a selected line the boxes ask for one and store nothing.
  Select(f.chosen, {});
  f.ChkAutoScale = 0;
  AutoScaleClicked(f);
  EXPECT_EQ(user->messages.back().text, "Please select a channel");
  EXPECT_TRUE(f.EditChannels[0].Autoscale);
}

TEST_F(ChannelChoiceTest, APendingYLimitEdit) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1, false, 0, 10), Entry(0, 2, false, 0, 20)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, false);
  Select(f.chosen, {0, 1});
  ChosenLineClicked(f);
  EXPECT_EQ(f.txtYLimit[1], "20");  // the last selected line is shown

  // Enter and Esc start nothing; arrows are no edit keys; a digit starts the edit.
  for (int16_t k : {key::kEnter, key::kEscape, int16_t{37}}) {
    YLimitKeyUp(f, 1, k);
    EXPECT_FALSE(f.Control("frmOk").visible) << k;
  }
  f.txtYLimit[1] = "205";
  YLimitKeyUp(f, 1, 53);
  EXPECT_TRUE(f.Control("frmOk").visible);
  EXPECT_TRUE(f.yLimitYellow[1]);
  EXPECT_FALSE(f.Control("cmdOK").enabled);

  // Esc discards it.
  YLimitKeyUp(f, 1, key::kEscape);
  EXPECT_EQ(f.txtYLimit[1], "20");
  EXPECT_FALSE(f.Control("frmOk").visible);
  EXPECT_FALSE(f.yLimitYellow[1]);
  EXPECT_TRUE(f.Control("cmdOK").enabled);

  // Keypad digits, the decimal key and minus start it like their main-keyboard twins.
  for (int16_t k : {int16_t{101}, int16_t{110}, int16_t{109}, int16_t{46}, key::kBackspace}) {
    YLimitKeyUp(f, 1, k);
    EXPECT_TRUE(f.Control("frmOk").visible) << k;
    YLimitKeyUp(f, 1, key::kEscape);
  }

  // Leaving the box for the available list discards it too.
  f.txtYLimit[1] = "33";
  YLimitKeyUp(f, 1, 51);
  YLimitLostFocus(f, 1, false);
  EXPECT_EQ(f.txtYLimit[1], "20");
  EXPECT_FALSE(f.Control("frmOk").visible);

  // Leaving it for the confirm button keeps it; the button stores it into every selected entry.
  f.txtYLimit[1] = "44";
  YLimitKeyUp(f, 1, 52);
  YLimitLostFocus(f, 1, true);
  EXPECT_TRUE(f.Control("frmOk").visible);
  EXPECT_EQ(f.LastYLimitBox, "txtYLimit1");
  ConfirmYLimit(f, 1);
  EXPECT_EQ(f.EditChannels[0].YMax, 44.0F);
  EXPECT_EQ(f.EditChannels[1].YMax, 44.0F);
  EXPECT_FALSE(f.Control("frmOk").visible);
  EXPECT_TRUE(f.Control("cmdOK").enabled);
  EXPECT_FALSE(f.yLimitYellow[1]);

  // Enter applies the edit of Y-Min.
  f.txtYLimit[0] = "-3";
  YLimitKeyUp(f, 0, 189);
  YLimitKeyUp(f, 0, key::kEnter);
  EXPECT_EQ(f.EditChannels[0].YMin, -3.0F);
  EXPECT_EQ(f.EditChannels[1].YMin, -3.0F);

  // The discard button reloads the stored value.
  f.txtYLimit[0] = "9";
  YLimitKeyUp(f, 0, 57);
  YLimitLostFocus(f, 0, true);
  ConfirmYLimit(f, 0);
  EXPECT_EQ(f.txtYLimit[0], "-3");
  EXPECT_EQ(f.EditChannels[0].YMin, -3.0F);
}

TEST_F(ChannelChoiceTest, ANewLineCountsAsAutoscaledUntilItHasItsEntry) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1, false)}));
  GraphSettingsForm f;
  InitGraphSettings(f, index, kSettingsDiagram, false);
  f.chosen.lines.push_back(FormListLine{"2P_Cyl_", ComposeLineKey(0, 2, 99), true});
  ShowChannelLimits(f, true);
  EXPECT_FALSE(f.Control("txtYLimit(0)").enabled);
  EXPECT_TRUE(f.Control("ChkAutoScale").enabled);
  FillKanalInfos(f, false);
  EXPECT_EQ(f.txtYLimit, (std::array<std::string, 2>{"0", "10"}));
  EXPECT_EQ(f.ChkAutoScale, 1);
}

// The colour and the unit of a channel that was just chosen.
TEST_F(ChannelChoiceTest, ColourAndUnitOfANewChannel) {
  const struct {
    int16_t kind, channel;
    bool exportMode;
    int32_t colorChannel;  // basic colour of this channel (1-based)
    std::string unit;
  } cases[] = {
      {7, 3, false, 1, "Rpm"},   {7, 3, true, 1, "Rpm"},   {51, 3, false, 7, ""},   {51, 3, true, 7, ""},
      {60, 3, false, 16, ""},    {60, 3, true, 16, ""},    {75, 3, false, 3, "J"},  {75, 3, true, 16, "J"},
      {0, 2, false, 2, "bar"},   {0, 2, true, 2, "bar"},   {13, 3, false, 3, "°CA"}, {13, 3, true, 3, "°CA"},
      {0, 5, false, 5, ""},      {9, 5, false, 5, "mm"},   {33, 1, false, 1, "bar"}, {40, 1, false, 1, "Rpm"},
  };
  for (const auto& c : cases) {
    const DisplayChannel d = NewDisplayChannel(c.kind, c.channel, c.exportMode);
    EXPECT_EQ(d.Color, BasicColorOf(c.colorChannel)) << "kind " << c.kind << " channel " << c.channel << " export " << c.exportMode;
    EXPECT_EQ(d.Caption.ToText(), c.unit) << "kind " << c.kind << " channel " << c.channel;
    EXPECT_EQ(d.YMin, 0.0F);
    EXPECT_EQ(d.YMax, 10.0F);
    EXPECT_TRUE(d.Autoscale && d.AxisVisible);
  }
}

}  // namespace
}  // namespace ignova::test
