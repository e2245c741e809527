// Engine cycle, sample indices, the angle axis and the cylinder volume with its worked values.
#include "params/cycle_records.h"
#include "params/engine_cycle.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "params_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ignova {
namespace {

// Types 1 and 2 give a cycle of one revolution, 0 and 3 one of two. An empty value, an unknown
// number or a text that is no number falls back to the two-revolution values, so the function
// raises no error for them. The type may be any numeric Variant: 1.0F acts as 1.
TEST(EngineCycleConstants, FollowTheEngineType) {
  struct Case {
    Variant type;
    EngineCycleValues expected;
  };
  const Case cases[] = {
      {Variant(int16_t{0}), {2, 720, -360, 360}}, {Variant(int16_t{1}), {1, 360, -180, 180}},
      {Variant(int16_t{2}), {1, 360, -180, 180}}, {Variant(int16_t{3}), {2, 720, -360, 360}},
      {Variant(), {2, 720, -360, 360}},           {Variant(1.0F), {1, 360, -180, 180}},
      {Variant("pump"), {2, 720, -360, 360}},     {Variant(int32_t{-1}), {2, 720, -360, 360}},
  };
  for (const Case& c : cases) {
    const EngineCycleValues v = EngineCycleFor(c.type);
    EXPECT_EQ(v.RevsPerCycle, c.expected.RevsPerCycle) << c.type.ToText();
    EXPECT_EQ(v.DegreesPerCycle, c.expected.DegreesPerCycle) << c.type.ToText();
    EXPECT_EQ(v.CycleStartAngle, c.expected.CycleStartAngle) << c.type.ToText();
    EXPECT_EQ(v.CycleEndAngle, c.expected.CycleEndAngle) << c.type.ToText();
  }
}

class AngleToIndexTest : public test::ParamsTest {};

// The angle is first brought into the range above 0 up to 720, so 0 and -720 count as 720 and -30
// as 690. The index is then angle / resolution - 1, rounded with halves to even. The 1 comes off
// before rounding: 2.5 gives 1.5 and so 2, while 1.5 gives 0.5 and so 0. Results below 0 become 0,
// as for 0.4, and a resolution of 0 gives 0.
TEST_F(AngleToIndexTest, WorkedValuesOfAFourStrokeCycle) {
  SetEngineCycleConstants(Variant(int16_t{0}));
  struct Case {
    float angle, resolution;
    int16_t index;
  };
  const Case cases[] = {
      {720, 1, 719}, {0, 1, 719},    {-30, 1, 689},  {120, 1, 119},   {1.5F, 1, 0},    {2.5F, 1, 2},
      {4.5F, 1, 4},  {120, 0.5F, 239}, {1440, 1, 719}, {-720, 1, 719},  {0.4F, 1, 0},   {120, 0, 0},
      {0, 0, 0},     {-30, 0, 0},    {721, 1, 0},     {120, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AngleToIndex(c.angle, c.resolution), c.index) << c.angle << " at " << c.resolution;
  }
}

TEST_F(AngleToIndexTest, TwoStrokeCycle) {
  // The cycle length is shared state, so it has to be set before the calls. With 360 degrees, -30
  // wraps to 330 and gives index 329.
  SetEngineCycleConstants(Variant(int16_t{1}));
  EXPECT_EQ(AngleToIndex(360, 1), 359);
  EXPECT_EQ(AngleToIndex(0, 1), 359);
  EXPECT_EQ(AngleToIndex(120, 1), 119);
  EXPECT_EQ(AngleToIndex(-30, 1), 329);
}

TEST_F(AngleToIndexTest, NonFiniteAndHugeSpansRaiseOverflowInsteadOfHanging) {
  SetEngineCycleConstants(Variant(int16_t{0}));
  for (float bad : {INFINITY, -INFINITY, NAN}) {
    try {
      AngleToIndex(bad, 1);
      FAIL() << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kOverflow);
    }
  }
  // At this size a float does not change when 720 is subtracted, so stepping down cycle by cycle
  // would never end. The angle must be reduced by its remainder in one step.
  EXPECT_EQ(AngleToIndex(1.0e30F, 1), AngleToIndex(std::fmod(1.0e30F, 720.0F), 1));
  EXPECT_THROW(AngleToIndex(700, 0.001F), Error);  // 699999 samples do not fit 16 bits
}

// Bore 81, stroke 86, rod 143, compression ratio 10, no offsets.
class VolumeTest : public test::ParamsTest {
 protected:
  // The base set-up runs first and the geometry is written over its result. The arrays have
  // elements 0 and 1; cylinder 1 is element 0, and the third constructor argument fills them.
  void SetUp() override {
    test::ParamsTest::SetUp();
    MotorData().CylinderCount = 1;
    MotorData().PistonOffset = BoundedArray<float>(0, 1);
    MotorGeometryRecord& g = MotorGeometry();
    g.Bore = BoundedArray<float>(0, 1, 81);
    g.Stroke = BoundedArray<float>(0, 1, 86);
    g.ConRodLength = BoundedArray<float>(0, 1, 143);
    g.CompressionRatio = BoundedArray<float>(0, 1, 10);
    g.PolytropicExponent = BoundedArray<float>(0, 1, 1.32F);
    g.CrankOffset = BoundedArray<float>(0, 1);
    g.PistonRodDiameter = BoundedArray<float>(0, 1);
    VolumeTables().DisplacementVolume = BoundedArray<float>(0, 1);
    // Collects the messages for the user, so that tests can count them. The function also requires
    // that they are asked to be shown.
    ParamHooks().addMessage = [this](const std::string& text, bool show) {
      messages.push_back(text);
      EXPECT_TRUE(show);
    };
  }
  std::vector<std::string> messages;
};

TEST_F(VolumeTest, WorkedValuesUseTheCircleConstant314) {
  // Lengths are taken in decimetres, so the product is in litres: 0.81 * 0.81 * 3.14 / 4 * 0.86 =
  // 0.44293. The clearance is swept / (ratio - 1), here swept / 9 = 0.04921, and both add up to
  // 0.49215 at the bottom.
  const double swept = 0.81 * 0.81 * 3.14 / 4 * 0.86;
  struct Case {
    double angle;
    double volume;
  };
  const Case cases[] = {
      {0, swept / 9},          // top dead centre: the clearance volume
      {180, 0.49215},          // bottom dead centre, travel 85.99996 mm
      {-180, 0.49215},
      {360, swept / 9},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Volumen(c.angle, 0), c.volume, 5e-6) << c.angle;
  }
  EXPECT_NEAR(VolumeTables().DisplacementVolume[0], 0.44293, 5e-6);
  // With the exact pi the swept volume would be 0.44316. The gap of 0.00023 is well above the
  // tolerance, so a change of the constant is noticed.
  EXPECT_GT(std::fabs(VolumeTables().DisplacementVolume[0] - 0.44316), 1e-4);  // not the exact pi
  EXPECT_TRUE(messages.empty());
}

// With 3.14 for pi, 180 degrees become 3.14 radians, just short of dead centre, so the travel
// stays slightly below 86 mm.
TEST_F(VolumeTest, TravelAtBottomDeadCentreFallsShortOfTheStroke) {
  const double area = 81.0 * 81.0 * 3.14 / 4;
  const float v = Volumen(180, 0);
  // The swept volume is read after the call because Volumen stores it. Taking off the clearance
  // and dividing by the area in square millimetres and by 1e-6 litres per cubic millimetre gives
  // the travel in millimetres.
  const double travel = (v - VolumeTables().DisplacementVolume[0] / 9.0) / area / 1e-6;
  EXPECT_NEAR(travel, 85.99996, 5e-4);
  EXPECT_LT(travel, 86.0);
}

// The swept volume is computed before the checks replace bad geometry. The first call therefore
// stores 0 from the stroke of 0, and only the second one uses bore 100 and stroke 100, giving
// 0.785 litres.
TEST_F(VolumeTest, InvalidGeometryIsReplacedAfterTheSweptVolumeOfThatCall) {
  MotorGeometry().Stroke[0] = 0;
  MotorGeometry().ConRodLength[0] = 0.5F;
  MotorGeometry().Bore[0] = -1;
  MotorGeometry().CompressionRatio[0] = 0.5F;
  MotorGeometry().PolytropicExponent[0] = 0;
  MotorData().CylinderCount = 0;
  Volumen(0, 0);
  EXPECT_EQ(VolumeTables().DisplacementVolume[0], 0.0F);
  EXPECT_EQ(MotorGeometry().Stroke[0], 100.0F);
  EXPECT_EQ(MotorGeometry().ConRodLength[0], 100.0F);
  EXPECT_EQ(MotorGeometry().Bore[0], 100.0F);
  EXPECT_EQ(MotorGeometry().CompressionRatio[0], 10.0F);
  EXPECT_EQ(MotorGeometry().PolytropicExponent[0], 1.34F);
  EXPECT_EQ(MotorData().CylinderCount, 1);
  Volumen(0, 0);
  EXPECT_NEAR(VolumeTables().DisplacementVolume[0], 1.0 * 3.14 / 4 * 1.0, 1e-6);
}

// A ratio of 1 would divide by ratio - 1 = 0, so the volume is given as 0. Unlike 0.5, the value
// is not replaced, and the 73 calls would flood the user if the report were not remembered.
TEST_F(VolumeTest, CompressionRatioOneIsReportedOnce) {
  MotorGeometry().CompressionRatio[0] = 1;
  for (int angle = -360; angle <= 360; angle += 10) EXPECT_EQ(Volumen(angle, 0), 0.0F);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("cylinder 1"), std::string::npos);
  EXPECT_NE(messages[0].find("compression ratio of 1"), std::string::npos);
  EXPECT_NE(folder.ReadFile("$IGNOVALog.dat").find("ClsMessen Volumen"), std::string::npos);
  // A new configuration shows it again.
  ResetGeometryReports();
  Volumen(0, 0);
  EXPECT_EQ(messages.size(), 2U);
}

TEST_F(VolumeTest, GeometryWithoutCrankSolutionIsReportedOnceAndGivesTheClearance) {
  // The rod is 143 long and the crank radius 43, so the sideways distance is at least 200 - 43 =
  // 157. No rod angle can bridge that, and the travel has to be left out.
  MotorGeometry().CrankOffset[0] = 200;  // pin offset beyond the connecting rod
  const double clearance = 0.81 * 0.81 * 3.14 / 4 * 0.86 / 9;
  EXPECT_NEAR(Volumen(90, 0), clearance, 1e-6);
  EXPECT_NEAR(Volumen(45, 0), clearance, 1e-6);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("no crank position"), std::string::npos);
}

TEST_F(VolumeTest, PistonRodOnlyCountsInCustomerProjectMode) {
  MotorGeometry().PistonRodDiameter[0] = 40;
  const float without = Volumen(180, 0);
  ParamHooks().showZEL = [] { return true; };
  const float with = Volumen(180, 0);
  // The rod takes away its own area times the travel, 0.4 * 0.4 * 3.14 / 4 * 0.86, or about 0.108
  // litres. The difference holds no clearance share, so the clearance is the same in both modes.
  EXPECT_NEAR(without - with, 0.4 * 0.4 * 3.14 / 4 * 85.99996 / 100, 1e-5);
}

// BoundedArray would raise a subscript error for these indices, so Volumen has to check the
// cylinder before it reads the geometry.
TEST_F(VolumeTest, CylinderOutsideTheArraysGivesZeroWithoutFailing) {
  EXPECT_EQ(Volumen(180, 5), 0.0F);
  EXPECT_EQ(Volumen(180, -1), 0.0F);
}

// The angle axis and the half-step table for the windows of the worked examples.
class WindowTablesTest : public test::ParamsTest {
 protected:
  // NewParameterSet must come first, since it would overwrite the fields set here, and
  // InitStructures last, since it builds the tables from them. The resolution is degrees per cycle
  // / cdmPerCycle * divisor, for example 720 / 3600 * 5 = 1.
  void Configure(int16_t engineType, int16_t start, int16_t end, int16_t cdmPerCycle, int16_t divisor) {
    NewParameterSet(true);
    MotorData().EngineType = Variant(engineType);
    MessParameter().WindowStart = start;
    MessParameter().WindowEnd = end;
    MessParameter().CdmPerCycle = cdmPerCycle;
    MessParameter().ResolutionIndex = divisor;
    InitStructures(false);
    ASSERT_TRUE(user->messages.empty()) << user->messages.front().text;
  }
};

// The window end is exclusive: -30 to 90 at 1 degree gives 120 points, the last at 89. Half-step
// entry i lies at -360.5 + i, so 180 and 540 are the entries half a degree before -180 and 180.
TEST_F(WindowTablesTest, FourStrokeShortWindowUsesTheWholeCycleForHalfSteps) {
  Configure(0, -30, 90, 3600, 5);
  const VolumeTablesRecord& t = VolumeTables();
  EXPECT_EQ(Cycles()[0].Resolution, 1.0F);
  EXPECT_EQ(t.WindowPoints, 120);
  EXPECT_EQ(t.AngleAxis.size(), 120U);
  EXPECT_EQ(t.AngleAxis[0], -30);
  EXPECT_EQ(t.AngleAxis[119], 89);
  EXPECT_TRUE(t.FullCycleMode);
  EXPECT_EQ(t.VolumeHalfStep.Count(1), 721);
  EXPECT_EQ(t.VolumeHalfStep(0, 0), Volumen(-360.5, 0));
  EXPECT_EQ(t.VolumeHalfStep(0, 720), Volumen(359.5, 0));
  EXPECT_EQ(t.IndexHalfStart, 180);
  EXPECT_EQ(t.IndexHalfEnd, 540);
  EXPECT_EQ(t.VolumeTable.Upper(0), 1);  // cylinders 0..Cyl; row Cyl unused
  EXPECT_EQ(t.VolumeTable(0, 30), Volumen(0, 0));
  EXPECT_EQ(t.VolumeTable(1, 30), 0.0);
}

TEST_F(WindowTablesTest, FourStrokeWholeCycleWindow) {
  Configure(0, -360, 360, 3600, 5);
  const VolumeTablesRecord& t = VolumeTables();
  EXPECT_EQ(t.WindowPoints, 720);
  // The window already covers the cycle, so the mode is off, although the half-step table comes
  // out the same as for the short window.
  EXPECT_FALSE(t.FullCycleMode);
  EXPECT_EQ(t.VolumeHalfStep.Count(1), 721);
  EXPECT_EQ(t.VolumeHalfStep(0, 0), Volumen(-360.5, 0));
  EXPECT_EQ(t.IndexHalfStart, 180);
  EXPECT_EQ(t.IndexHalfEnd, 540);
}

TEST_F(WindowTablesTest, TwoStrokeWholeCycleWindow) {
  Configure(1, -180, 180, 360, 1);
  const VolumeTablesRecord& t = VolumeTables();
  EXPECT_EQ(EngineCycle().DegreesPerCycle, 360);
  EXPECT_EQ(t.WindowPoints, 360);
  EXPECT_FALSE(t.FullCycleMode);
  // The bounds lie a quarter of a cycle either side of 0, here -90 and 90, or 90 and 270 steps
  // after -180.
  EXPECT_EQ(t.IndexHalfStart, 90);
  EXPECT_EQ(t.IndexHalfEnd, 270);
}

TEST_F(WindowTablesTest, BoundsThatNoGridAngleMeetsStayMinusOne) {
  // 180 / 0.7 is about 257.14, so no whole number of samples reaches the bounds and the search
  // leaves its starting value.
  Configure(0, -30, 90, 7200, 7);  // 0.7 degrees per sample
  EXPECT_FLOAT_EQ(Cycles()[0].Resolution, 0.7F);
  EXPECT_EQ(VolumeTables().IndexHalfStart, -1);
  EXPECT_EQ(VolumeTables().IndexHalfEnd, -1);
}

TEST_F(WindowTablesTest, AngleAxisStartsOnTheSampleGrid) {
  // Int rounds down, also for negative numbers: -15.5 becomes -16. Cutting toward zero would start
  // at -30, inside the window.
  Configure(0, -31, 90, 1800, 5);  // 2 degrees per sample: S = Int(-31 / 2) * 2 = -32
  EXPECT_EQ(VolumeTables().AngleAxis[0], -32);
  EXPECT_EQ(VolumeTables().AngleAxis[1], -30);
  EXPECT_EQ(VolumeTables().WindowPoints, AngleToIndex(121, 2) + 1);
}

TEST_F(WindowTablesTest, ZeroResolutionIsReportedNotComputed) {
  NewParameterSet(true);
  MessParameter().ResolutionIndex = 0;
  InitStructures(false);
  ASSERT_FALSE(user->messages.empty());
  EXPECT_NE(user->messages.back().text.find("ClsMessen PosVolBerechnung"), std::string::npos);
}

}  // namespace
}  // namespace ignova
