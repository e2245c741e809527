// Defaults of a new parameter set and of the calculation parameters.
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/global_header.h"
#include "params/layout_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/project_record.h"
#include "params_test_support.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

class NewParameterSetTest : public test::ParamsTest {
 protected:
  void SetUp() override {
    test::ParamsTest::SetUp();
    ParamHooks().resetLayouts = [this] { calls.push_back("resetLayouts"); };
    ParamHooks().openParameterDialog = [this](int16_t page, bool flag) {
      calls.push_back("openParameterDialog " + std::to_string(page) + (flag ? " true" : " false"));
    };
    ParamHooks().startNewRackConfiguration = [this] { calls.push_back("startNewRackConfiguration"); };
    ParamHooks().defaultColors = [] {
      std::vector<int32_t> table(65);
      for (int i = 0; i < 64; ++i) table[i] = 0x100 * i + 1;
      return table;
    };
  }
  std::vector<std::string> calls;
};

TEST_F(NewParameterSetTest, RecordDefaults) {
  NewParameterSet(true);
  ASSERT_TRUE(user->messages.empty());
  const MotorDataRecord& md = MotorData();
  EXPECT_EQ(md.Designation, "");
  EXPECT_EQ(md.CylinderCount, 1);
  EXPECT_EQ(md.AdditionalChannels, 0);
  EXPECT_EQ(md.EngineType, Variant(int16_t{0}));
  EXPECT_EQ(md.ReferenceCylinder, Variant(int16_t{1}));
  EXPECT_EQ(md.LegacyConRodLength, 131);
  EXPECT_EQ(md.LegacyStroke, 73);
  EXPECT_EQ(md.LegacyBore, 76);
  EXPECT_EQ(md.LegacyPolytropicExponent, 1.32F);
  EXPECT_EQ(md.LegacyCompressionRatio, 9);
  EXPECT_EQ(md.LossAngle, Variant(0.7));

  const MessParameterRecord& mp = MessParameter();
  EXPECT_EQ(mp.ScopeBuffer, 60);
  EXPECT_EQ(mp.WindowStart, -30);
  EXPECT_EQ(mp.WindowEnd, 90);
  EXPECT_EQ(mp.CdmPerCycle, 3600);
  EXPECT_EQ(mp.ResolutionIndex, 5);
  EXPECT_EQ(mp.RefPoint1, -100);
  EXPECT_EQ(mp.RefPoint2, -65);
  EXPECT_FALSE(mp.HeatReleaseOn);
  EXPECT_FALSE(mp.KnockOn);
  EXPECT_TRUE(mp.StatisticsOn);
  EXPECT_FALSE(mp.XmepOn);
  for (const Variant* zero : {&mp.TriggerOffset, &mp.DerivativeOn, &mp.SensorType, &mp.SimulationOn,
                              &mp.OverwriteMessParameter, &mp.OverwriteMotorData, &mp.MaxPressureRiseOn,
                              &mp.MisfireThreshold, &mp.TorqueUnit, &mp.TIUnit}) {
    EXPECT_EQ(*zero, Variant(int16_t{0}));
  }
  EXPECT_EQ(mp.ZeroPointCorrection, Variant(int16_t{1}));
  EXPECT_EQ(mp.BurnPointPercent, Variant(int16_t{50}));
  EXPECT_EQ(mp.SimulationFile, Variant((folder.path() / "Data" / "DemoData.cab").string()));
  EXPECT_EQ(mp.HeatReleaseStart, -30);
  EXPECT_EQ(mp.HeatReleaseEnd, 90);
  EXPECT_EQ(mp.TimeResolution, 1.0F);
  EXPECT_EQ(mp.TimeResolutionPoints, 5);
  EXPECT_EQ(mp.FilterOrderLP, 20);
  EXPECT_EQ(mp.FilterOrderHP, 3);
  EXPECT_EQ(mp.NoiseThreshold, 0.05F);
  EXPECT_EQ(mp.KnockThreshold, 30);
  EXPECT_EQ(mp.KnockSpeed1, 1000);
  EXPECT_EQ(mp.KnockSpeed2, 6000);
  EXPECT_EQ(mp.KnockCorr1, 0);
  EXPECT_EQ(mp.KnockCorr2, 0);
  EXPECT_EQ(mp.KnockLineSlope, 0);
  EXPECT_EQ(mp.KnockLineOffset, 0);
  // Set to 20 and 2, then forced to 30 by the buffer sizing, as the knock evaluation expects.
  EXPECT_EQ(mp.WindowWidthRef, 30);
  EXPECT_EQ(mp.WindowWidthKnock, 30);

  const AcquisitionChannelsRecord& aq = AcquisitionChannels();
  EXPECT_EQ(MotorGeometry().AQChannelCount, Variant(int16_t{0}));
  EXPECT_EQ(aq.AQWindowLeft, 0);
  EXPECT_EQ(aq.AQWindowTop, 3000);
  EXPECT_EQ(aq.AQWindowWidth, 8000);
  EXPECT_EQ(aq.AQWindowHeight, 4550);
  EXPECT_EQ(aq.AQWindowState, 0);
  EXPECT_EQ(aq.AQDisplayValue1, 0);
  EXPECT_EQ(aq.AQDisplayValue2, 1);
  EXPECT_EQ(MotorGeometry().PreCycles, Variant(int16_t{0}));
  EXPECT_EQ(Program().WindowEndInclusive, 1);
  EXPECT_EQ(Cycles().size(), 61U);
}

TEST_F(NewParameterSetTest, OneCylinderGivesTwoChannelSlots) {
  NewParameterSet(true);
  const MotorDataRecord& md = MotorData();
  for (const auto* a : {&md.ScaleFactor, &md.ScaleOffset, &md.PistonOffset, &md.ModuleGain, &md.CardOffset}) {
    EXPECT_EQ(a->Lower(), 0);
    EXPECT_EQ(a->Upper(), 1);
  }
  EXPECT_EQ(md.InputChannel[0], Variant(int16_t{0}));
  EXPECT_EQ(md.InputChannel[1], Variant("DummyTime"));
  for (int i = 0; i <= 1; ++i) {
    EXPECT_EQ(md.ScaleFactor[i], 1.0F);
    EXPECT_EQ(md.ModuleGain[i], 1.0F);
    EXPECT_EQ(md.ModuleType[i], -1);
    EXPECT_EQ(md.ChannelName[i], "");
  }
  const MotorGeometryRecord& g = MotorGeometry();
  EXPECT_EQ(g.ConRodLength[0], 131);
  EXPECT_EQ(g.Stroke[0], 73);
  EXPECT_EQ(g.Bore[0], 76);
  EXPECT_EQ(g.PolytropicExponent[0], 1.32F);
  EXPECT_EQ(g.CompressionRatio[0], 9);
  EXPECT_EQ(g.Bore[1], 0);  // the time slot
  EXPECT_EQ(g.CompressionRatio[1], 0);

  const BoundedArray<Variant>& colors = MessParameter().ChannelColor;
  EXPECT_EQ(colors.Upper(), 16);
  EXPECT_EQ(colors[0], Variant(int32_t{1}));
  EXPECT_TRUE(colors[1].IsEmpty());
}

TEST_F(NewParameterSetTest, StaleValuesOfARemovedChannelLeaveTheTimeSlot) {
  NewParameterSet(true);
  MotorData().AdditionalChannels = 1;
  MotorData().IgnitionOffset = BoundedArray<int16_t>(0, 2, 4);
  NewParameterSet(true);  // back to one cylinder and no additional channel
  EXPECT_EQ(MotorData().IgnitionOffset.Upper(), 1);
  EXPECT_EQ(MotorData().IgnitionOffset[0], 0);
  EXPECT_EQ(MotorData().IgnitionOffset[1], 0);
}

TEST_F(NewParameterSetTest, ManualDriftPosFollowsTheEngineCycleEvenOnAFreshStart) {
  ASSERT_EQ(EngineCycle().CycleEndAngle, 0);
  NewParameterSet(true);
  EXPECT_EQ(BerechnungsParameter().ManualDriftPos, Variant(-200.0));
  EXPECT_EQ(BerechnungsParameter().PostTriggerOffset, Variant(int16_t{0}));
  EXPECT_EQ(BerechnungsParameter().CdmBothEdges, Variant::Bool(false));
  EXPECT_EQ(BerechnungsParameter().CdmBothEdges.Code(), vt::kBool);
}

TEST_F(NewParameterSetTest, ResetBerechnungsParameterUsesTheCycleInForce) {
  struct Case {
    EngineCycleValues cycle;
    double drift;
  };
  for (const Case& c : {Case{{2, 720, -360, 360}, -200}, Case{{1, 360, -180, 180}, -110}, Case{{}, -20}}) {
    EngineCycle() = c.cycle;
    ResetBerechnungsParameter();
    EXPECT_EQ(BerechnungsParameter().ManualDriftPos, Variant(c.drift));
  }
}

TEST_F(NewParameterSetTest, ResetKeepsZeroPointValuesOneTo32AndLimits) {
  BerechnungsParameterRecord& bp = BerechnungsParameter();
  for (int i = 0; i < 33; ++i) bp.ZeroCorrValue[i] = static_cast<float>(i + 1);
  bp.KhmaxLimit = 12;
  bp.ExaveLimit = 13;
  bp.Reserved33to49[4] = Variant("kept");
  bp.HRFilterOrder = 4;
  bp.ZeroCorrType = 2;
  bp.MediumType = 1;
  NewParameterSet(true);
  EXPECT_EQ(bp.ZeroCorrValue[0], 0);
  for (int i = 1; i < 33; ++i) EXPECT_EQ(bp.ZeroCorrValue[i], static_cast<float>(i + 1));
  EXPECT_EQ(bp.KhmaxLimit, 12);
  EXPECT_EQ(bp.ExaveLimit, 13);
  EXPECT_EQ(bp.Reserved33to49[4], Variant("kept"));
  EXPECT_EQ(bp.HRFilterOrder, 0);
  EXPECT_EQ(bp.ZeroCorrType, 0);
  EXPECT_EQ(bp.MediumType, 0);
}

TEST_F(NewParameterSetTest, InjectionTableRows) {
  struct Case {
    int16_t additional;
    std::vector<float> channel, limit, use;
  };
  const Case cases[] = {
      {0, {7}, {8}, {9}},
      {3, {7, 0, 1, 0}, {8, 0, 0, 0}, {9, 0, 0, 0}},
      {1, {7, 0}, {8, 0}, {9, 0}},
  };
  for (const Case& c : cases) {
    MotorData().AdditionalChannels = c.additional;
    MessParameter().LegacySoiChannel = 7;
    MessParameter().LegacySoiLimit = 8;
    MessParameter().LegacySoiUse = 9;
    BerechnungsParameter().SoiChannel = BoundedArray<float>(0, 5, 55);
    ResetBerechnungsParameter();
    EXPECT_EQ(BerechnungsParameter().SoiChannel.values(), c.channel) << c.additional;
    EXPECT_EQ(BerechnungsParameter().SoiLimit.values(), c.limit) << c.additional;
    EXPECT_EQ(BerechnungsParameter().SoiUse.values(), c.use) << c.additional;
  }
}

TEST_F(NewParameterSetTest, KnockLineStaysZeroForZeroOffsets) {
  NewParameterSet(true);
  EXPECT_EQ(MessParameter().KnockLineSlope, 0);
  EXPECT_EQ(MessParameter().KnockLineOffset, 0);
}

TEST_F(NewParameterSetTest, GlobalHeaderExportSettingsAndProjectAreReset) {
  GlobalHeader().EntryCount = 3;
  HeaderEntries().resize(3);
  ZELProject().Plant = Variant("Werk Nord");
  NewParameterSet(true);

  const GlobalHeaderRecord& h = GlobalHeader();
  EXPECT_EQ(h.EntryCount, 1);
  ASSERT_EQ(HeaderEntries().size(), 1U);
  EXPECT_EQ(HeaderEntries()[0].Description, "Remark_1");
  EXPECT_EQ(HeaderEntries()[0].Entry, "");
  EXPECT_EQ(h.BaseFileName, Variant("Data"));
  EXPECT_EQ(h.BasePath, Variant((folder.path() / "Data").string()));
  EXPECT_EQ(h.BaseExportPath, Variant((folder.path() / "Data" / "Export").string()));
  EXPECT_EQ(h.DescriptionWidth, 1740);
  EXPECT_EQ(h.EntryWidth, 5385);
  EXPECT_EQ(h.UnitWidth, 1380);
  EXPECT_EQ(h.VariableNameWidth, 2115);
  EXPECT_EQ(h.RowHeight, 225);
  EXPECT_EQ(h.RecordTime, Variant("not defined"));
  EXPECT_EQ(h.Reserved17, Variant("not defined"));

  const DisplayLayout& e = ExportLayout();
  EXPECT_EQ(e.Name, "");
  EXPECT_EQ(e.WindowType, 1);
  EXPECT_EQ(e.ChannelCount, 0);
  EXPECT_EQ(e.ExportOption, 0);
  ASSERT_EQ(e.Channels.size(), 1U);
  EXPECT_EQ(e.Channels.Upper(), 0);
  EXPECT_EQ(e.ExportRangeMode, Variant(int16_t{0}));
  EXPECT_EQ(e.ExportFirstCycle, Variant(int16_t{1}));
  EXPECT_EQ(e.ExportLastCycle, Variant(int16_t{60}));
  EXPECT_EQ(e.ExportAngleStart, Variant(int16_t{-30}));
  EXPECT_EQ(e.ExportAngleEnd, Variant(int16_t{90}));

  EXPECT_EQ(ZELProject().Plant, Variant(""));
}

TEST_F(NewParameterSetTest, LoaderCallMakesOneFreeLayoutAndOpensNothing) {
  Layouts().resize(3);
  NewParameterSet(true);
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "FREI");
  EXPECT_EQ(calls, (std::vector<std::string>{"startNewRackConfiguration"}));
}

TEST_F(NewParameterSetTest, CommandResetsLayoutsAndOpensTheDialogOnItsFirstPage) {
  Layouts().resize(3);
  ParamHooks().acquisitionLinkActive = [] { return true; };
  NewParameterSet(false);
  EXPECT_EQ(Layouts().size(), 3U);  // ResetLayouts of the display subsystem replaces them
  EXPECT_EQ(calls, (std::vector<std::string>{"resetLayouts", "openParameterDialog 0 false"}));
}

}  // namespace
}  // namespace ignova
