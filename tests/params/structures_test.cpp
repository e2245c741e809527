// Sizing of the cycle buffer and the per-channel arrays, with the defaults it forces.
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "params_test_support.h"
#include "shell/progress.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Keeps the calls for later inspection. Texts and values grow together, one entry per ShowStatus,
// and hiding leaves them in place, so a test can read them after the run.
class RecordingProgress : public ProgressView {
 public:
  void ShowStatus(const std::string& text, double value, QObject*) override {
    texts.push_back(text);
    values.push_back(value);
    visible = true;
  }
  void HideStatus(QObject*) override { visible = false; }
  std::vector<std::string> texts;
  std::vector<double> values;
  bool visible = false;
};

// Fixture that starts from a new parameter set which raised no message, so a message found later
// comes from the test's own steps.
class StructuresTest : public test::ParamsTest {
 protected:
  void SetUp() override {
    test::ParamsTest::SetUp();
    NewParameterSet(true);
    ASSERT_TRUE(user->messages.empty());
  }
  void TearDown() override {
    // Takes out the view a test may have installed, so that later tests do not report to it.
    InstallProgressView(nullptr);
    test::ParamsTest::TearDown();
  }
  // Changes only the counts. The arrays keep their old sizes until InitStructures or
  // ReDimStructures runs.
  void SetChannels(int16_t cylinders, int16_t additional) {
    MotorData().CylinderCount = cylinders;
    MotorData().AdditionalChannels = additional;
  }
};

TEST_F(StructuresTest, ForcedDefaults) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<void()> check;
  };
  // Each row spoils one setting, and its check reads what InitStructures made of it. The buffer
  // holds ScopeBuffer records and one for the average, so 0 is raised to 1 and gives 2 records.
  const Case cases[] = {
      {"ScopeBuffer 0 gives one ring record and the average", [] { MessParameter().ScopeBuffer = 0; },
       [] {
         EXPECT_EQ(MessParameter().ScopeBuffer, 1);
         EXPECT_EQ(Cycles().size(), 2U);
         EXPECT_EQ(CycleSummaries().size(), 2U);
       }},
      {"negative buffer", [] { MessParameter().ScopeBuffer = -5; },
       [] { EXPECT_EQ(Cycles().size(), 2U); }},
      {"no clock pulses", [] { MessParameter().CdmPerCycle = 0; },
       [] { EXPECT_EQ(MessParameter().CdmPerCycle, 720); }},
      {"window 90 to 90",
       [] {
         // A window without width is replaced by -30 to 90. The end is 90 already, so the start is
         // what shows the replacement.
         MessParameter().WindowStart = 90;
         MessParameter().WindowEnd = 90;
       },
       [] {
         EXPECT_EQ(MessParameter().WindowStart, -30);
         EXPECT_EQ(MessParameter().WindowEnd, 90);
       }},
      {"reversed window",
       [] {
         MessParameter().WindowStart = 100;
         MessParameter().WindowEnd = 10;
       },
       [] { EXPECT_EQ(MessParameter().WindowStart, -30); }},
      {"equal reference points",
       [] {
         // Two equal reference points are both replaced, not just one of them.
         MessParameter().RefPoint1 = -80;
         MessParameter().RefPoint2 = -80;
       },
       [] {
         EXPECT_EQ(MessParameter().RefPoint1, -150);
         EXPECT_EQ(MessParameter().RefPoint2, 60);
       }},
      {"no cylinder", [] { MotorData().CylinderCount = 0; }, [] { EXPECT_EQ(MotorData().CylinderCount, 1); }},
      {"negative additional channels", [] { MotorData().AdditionalChannels = -2; },
       [] { EXPECT_EQ(MotorData().AdditionalChannels, 0); }},
      {"knock windows always 30",
       [] {
         // Both widths are positive and still replaced: the value 30 is forced whatever was set.
         MessParameter().WindowWidthRef = 5;
         MessParameter().WindowWidthKnock = 7;
       },
       [] {
         EXPECT_EQ(MessParameter().WindowWidthRef, 30);
         EXPECT_EQ(MessParameter().WindowWidthKnock, 30);
       }},
      {"negative acquisition channel count", [] { MotorGeometry().AQChannelCount = Variant(int16_t{-3}); },
       [] {
         EXPECT_EQ(MotorGeometry().AQChannelCount, Variant(int16_t{0}));
         // Upper bound 0 still leaves one element, so the name list is not empty even without
         // acquisition channels.
         EXPECT_EQ(AcquisitionChannels().ChannelName.Upper(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each row, so that values spoiled or forced by the previous row cannot affect
    // this one.
    NewParameterSet(true);
    c.set();
    InitStructures(false);
    // The defaults are put in silently, without a message to the user.
    EXPECT_TRUE(user->messages.empty());
    c.check();
  }
}

TEST_F(StructuresTest, SizesForThreeCylindersAndOneAdditionalChannel) {
  SetChannels(3, 1);
  MessParameter().ScopeBuffer = 10;
  InitStructures(false);
  // 10 ring records and the average.
  ASSERT_EQ(Cycles().size(), 11U);
  const CycleRecord& rec = Cycles()[10];
  // Arrays over the channels run from 0 to the channel count: 3 + 1 = 4 channels give 0..4, five
  // entries. Arrays per cylinder, such as ZeroOffset, have exactly 3.
  EXPECT_EQ(rec.Curves.Upper(0), 4);
  // The window from -30 to 90 in steps of one degree.
  EXPECT_EQ(rec.Curves.Count(1), 120);
  EXPECT_EQ(rec.ZeroOffset.size(), 3U);
  EXPECT_EQ(rec.PressureMax.size(), 3U);
  EXPECT_EQ(rec.RefVolume1.size(), 3U);
  ASSERT_NE(rec.InjectionStart.ArrayIf<Variant>(), nullptr);
  EXPECT_EQ(rec.InjectionStart.ArrayIf<Variant>()->size(), 2U);
  EXPECT_EQ(rec.InjectionEnd.ArrayIf<Variant>()->size(), 2U);
  EXPECT_EQ(rec.Misfire.ArrayIf<Variant>()->size(), 3U);
  ASSERT_NE(rec.AQChannelValues.ArrayIf<float>(), nullptr);
  EXPECT_EQ(rec.AQChannelValues.ArrayIf<float>()->size(), 25U);
  EXPECT_EQ(CycleSummaries()[10].IndicatedWork.size(), 3U);
  EXPECT_EQ(VolumeTables().DisplacementVolume.size(), 5U);
  EXPECT_EQ(ResultSlots().Count(0), 21);
  EXPECT_EQ(ResultSlots().Count(1), 5);
  // A result slot has one value for each record of the buffer, the average included: 11.
  EXPECT_EQ(ResultSlots()(20, 4).Values.size(), 11U);
  EXPECT_EQ(MotorData().ScaleFactor.Upper(), 4);
  EXPECT_EQ(MotorGeometry().CylinderOfChannel.Upper(), 4);
  EXPECT_EQ(BerechnungsParameter().SoiUse.Upper(), 1);
  EXPECT_EQ(VolumeTables().VolumeTable.Upper(0), 3);
}

TEST_F(StructuresTest, OptionalCurvesHoldOneSampleUnlessSwitchedOnOrAllCurves) {
  // With false the switches decide which curves get full length. A curve that is off keeps one
  // sample, so the array still exists and its first element can be read.
  InitStructures(false);
  const CycleRecord& off = Cycles()[0];
  EXPECT_EQ(off.LowPassCurves.Count(1), 1);
  EXPECT_EQ(off.HighPassCurves.Count(1), 1);
  EXPECT_EQ(off.DerivativeCurves.Count(1), 1);
  EXPECT_EQ(off.QHCurves.ArrayIf<double>()->Count(1), 1);

  // With true the curves get the full 120 samples although their switches are still off.
  InitStructures(true);
  // Fetched again, since InitStructures sets the buffer up anew and an earlier reference may no
  // longer be valid.
  const CycleRecord& all = Cycles()[0];
  EXPECT_EQ(all.LowPassCurves.Count(1), 120);
  EXPECT_EQ(all.DerivativeCurves.Count(1), 120);
  EXPECT_EQ(all.IHCurves.ArrayIf<double>()->Count(1), 120);

  MessParameter().KnockOn = true;
  MessParameter().MaxPressureRiseOn = Variant(int16_t{1});
  MessParameter().HeatReleaseOn = true;
  InitStructures(false);
  EXPECT_EQ(Cycles()[0].HighPassCurves.Count(1), 120);
  EXPECT_EQ(Cycles()[0].DerivativeCurves.Count(1), 120);
  EXPECT_EQ(Cycles()[0].QHCurves.ArrayIf<double>()->Count(1), 120);
}

TEST_F(StructuresTest, EmptiesTheBufferAndResetsTheCurrentCycle) {
  // Soils a record and the cycle index first; otherwise the checks would also pass if
  // InitStructures reset nothing.
  Cycles()[3].SampleStep = 5;
  Cycles()[3].Curves(0, 0) = 12.5;
  CurrentCycle() = 7;
  InitStructures(false);
  EXPECT_EQ(CurrentCycle(), 0);
  for (const CycleRecord& rec : Cycles()) {
    // A step below 1 marks a record that holds no cycle.
    EXPECT_LT(rec.SampleStep, 1);
    EXPECT_EQ(rec.CycleNumber, 0);
    EXPECT_TRUE(rec.Speed.IsEmpty());
    EXPECT_EQ(rec.Curves(0, 0), 0.0);
    EXPECT_EQ(rec.Resolution, 1.0F);
  }
}

TEST_F(StructuresTest, ReferenceVolumesOfEveryRecord) {
  InitStructures(false);
  // Covers the whole buffer with the average record, so a record left out when the volumes are
  // filled in is noticed.
  for (const CycleRecord& rec : Cycles()) {
    EXPECT_EQ(rec.RefVolume1[0], Volumen(-100, 0));
    EXPECT_EQ(rec.RefVolume2[0], Volumen(-65, 0));
  }
}

TEST_F(StructuresTest, ChannelColours) {
  std::vector<int32_t> table(65);
  // Colours 1000 to 1063 equal 1000 plus their index, so a shifted copy would show. The last of
  // the 65 entries stays 0.
  for (int i = 0; i < 64; ++i) table[i] = 1000 + i;
  // The table is captured by value, so the hook does not depend on the local variable.
  ParamHooks().defaultColors = [table] { return table; };
  SetChannels(10, 6);

  // Upper bound 17 for 16 channels: left as it is.
  BoundedArray<Variant> mine(0, 17, Variant(int32_t{7}));
  MessParameter().ChannelColor = mine;
  InitStructures(false);
  EXPECT_EQ(MessParameter().ChannelColor, mine);

  // Upper bound 10: replaced by the first 16 default colours, entry 16 empty.
  MessParameter().ChannelColor = BoundedArray<Variant>(0, 10, Variant(int32_t{7}));
  InitStructures(false);
  const BoundedArray<Variant>& colors = MessParameter().ChannelColor;
  ASSERT_EQ(colors.Upper(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(colors[i], Variant(int32_t{1000 + i}));
  EXPECT_TRUE(colors[16].IsEmpty());

  // No list at all: built the same way; 20 channels give 0..20.
  SetChannels(18, 2);
  MessParameter().ChannelColor = {};
  InitStructures(false);
  EXPECT_EQ(MessParameter().ChannelColor.Upper(), 20);
  EXPECT_EQ(MessParameter().ChannelColor[19], Variant(int32_t{1019}));
}

TEST_F(StructuresTest, MoreChannelsThanDefaultColoursIsReported) {
  // 60 + 10 = 70 channels reach past the default colour table. InitStructures turns the failure
  // into a message naming itself instead of throwing to the caller.
  SetChannels(60, 10);
  MessParameter().ChannelColor = {};
  InitStructures(false);
  ASSERT_FALSE(user->messages.empty());
  EXPECT_NE(user->messages[0].text.find("ModCommon InitStructures"), std::string::npos);
}

TEST_F(StructuresTest, ProgressRunsOverTheRecordsAndClosesOnEveryPath) {
  auto progress = std::make_shared<RecordingProgress>();
  InstallProgressView(progress);
  MessParameter().ScopeBuffer = 4;
  InitStructures(false);
  ASSERT_GE(progress->values.size(), 6U);
  EXPECT_EQ(progress->texts[0], "Initializing memory...");
  EXPECT_EQ(progress->values[0], 0);
  // The first call only announces the work at 0. After it comes one call per record: ScopeBuffer 4
  // gives 5 records, and record i reports i x 100 / 4, from 0 to 100.
  EXPECT_EQ(std::vector<double>(progress->values.begin() + 1, progress->values.end()),
            (std::vector<double>{0, 25, 50, 75, 100}));
  EXPECT_FALSE(progress->visible);

  SetChannels(60, 10);  // fails at the colour table
  MessParameter().ChannelColor = {};
  InitStructures(false);
  EXPECT_FALSE(progress->visible);
}

TEST_F(StructuresTest, CoarseResolutionDoesNotOverflow) {
  MessParameter().CdmPerCycle = 3600;
  MessParameter().ResolutionIndex = 50;  // 720 x 50 exceeds 16 bits
  InitStructures(false);
  EXPECT_TRUE(user->messages.empty());
  // 720 x 50 / 3600 = 10 degrees per sample, so the 120 degrees of the window hold 12 points.
  EXPECT_EQ(Cycles()[0].Resolution, 10.0F);
  EXPECT_EQ(VolumeTables().WindowPoints, 12);
}

TEST_F(StructuresTest, ReDimStructuresKeepsOrRecreatesChannelArrays) {
  MotorData().ChannelName[0] = "Zyl 1";
  MotorData().ScaleFactor[0] = 2.5F;
  ResultSlots()(0, 0).NameMean = "EX_Mean1";
  ResultSlots()(0, 0).Mean[0] = Variant(1.5);
  SetChannels(2, 1);
  // With true the channel arrays are resized and keep their contents. 2 + 1 channels give the
  // upper bound 3.
  ReDimStructures(true);
  EXPECT_EQ(MotorData().ChannelName.Upper(), 3);
  EXPECT_EQ(MotorData().ChannelName[0], "Zyl 1");
  EXPECT_EQ(MotorData().ScaleFactor[0], 2.5F);
  EXPECT_EQ(MotorData().ScaleFactor[3], 0.0F);
  EXPECT_EQ(ResultSlots().Count(1), 4);
  EXPECT_EQ(ResultSlots()(0, 0).NameMean, "EX_Mean1");
  // Of a slot only the names survive; its computed values are emptied, here the 1.5 stored above.
  EXPECT_TRUE(ResultSlots()(0, 0).Mean[0].IsEmpty());
  EXPECT_EQ(ResultSlots()(0, 0).Mean.Upper(), 60);

  // With false the channel arrays are created anew, so names and factors are lost although the
  // channel count is unchanged.
  ReDimStructures(false);
  EXPECT_EQ(MotorData().ChannelName[0], "");
  EXPECT_EQ(MotorData().ScaleFactor[0], 0.0F);
  EXPECT_EQ(ResultSlots()(0, 0).NameMean, "EX_Mean1");  // slots are always kept
}

TEST_F(StructuresTest, ReDimStructuresSetsTheEngineCycle) {
  MotorData().EngineType = Variant(int16_t{2});
  // Setting EngineType alone does not change the cycle; this call derives it. Type 2 gives one
  // turn of 360 degrees ending at 180.
  ReDimStructures(true);
  EXPECT_EQ(EngineCycle().DegreesPerCycle, 360);
  EXPECT_EQ(EngineCycle().CycleEndAngle, 180);
}

}  // namespace
}  // namespace ignova
