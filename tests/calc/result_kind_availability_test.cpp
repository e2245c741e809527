/*
 * Checks which result kinds are offered under the current settings. IsResultKindAvailable takes
 * only the kind's code and reads everything else from shared records: the measurement options, the
 * cylinder and additional channel counts, and the table of used injection rows. Each test
 * therefore sets these records first and then asks for single codes.
 */
#include "calc/result_kind_availability.h"

#include "calc_test_support.h"

namespace ignova::test {
namespace {

class ResultKindAvailabilityTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    MotorData().CylinderCount = 2;
    MotorData().AdditionalChannels = 2;
    // Bounds 0 to 2 give three rows, one more than the two additional channels, so a row beyond
    // the channels can be marked later.
    BerechnungsParameter().SoiUse = BoundedArray<float>(0, 2, 0.0F);
  }
  // The defaults mean off; for the three Variant options that is an empty value, not a zero.
  struct Options {
    bool heat = false, statistics = false, knock = false, xmep = false;
    Variant derivative{}, zeroCorrection{}, pressureRise{};
  };
  // Writes each option, including those left at their default, so nothing carries over from the
  // previous call.
  static void Apply(const Options& o) {
    MessParameterRecord& mp = MessParameter();
    mp.HeatReleaseOn = o.heat;
    mp.StatisticsOn = o.statistics;
    mp.KnockOn = o.knock;
    mp.XmepOn = o.xmep;
    mp.DerivativeOn = o.derivative;
    mp.ZeroPointCorrection = o.zeroCorrection;
    mp.MaxPressureRiseOn = o.pressureRise;
  }
};

// Each group of kinds against the option that switches it: off, then on.
TEST_F(ResultKindAvailabilityTest, EachGroupFollowsItsOption) {
  // The off column often switches on a neighbouring option to show that it is not enough.
  // Statistics kinds need two options, so heat release alone or statistics alone leaves kind 17
  // unavailable. The Variant options count as on for -1, 1 and 2.0 alike.
  const struct {
    const char* what;
    std::vector<int16_t> kinds;
    Options off, on;
  } cases[] = {
      {"derivative", {1}, {}, {.derivative = Variant(int16_t{-1})}},
      {"heat release", {2, 3, 13, 37, 38, 39, 47, 50, 80, 81, 82, 87}, {.statistics = true}, {.heat = true}},
      {"heat-release statistics", {17, 18, 19, 20}, {.heat = true}, {.heat = true, .statistics = true}},
      {"heat-release statistics without heat release", {17, 20}, {.statistics = true},
       {.heat = true, .statistics = true}},
      {"cylinder heat-release statistics", {41, 42, 79}, {.heat = true}, {.heat = true, .statistics = true}},
      {"knock", {4, 5, 14, 15, 16, 29}, {.heat = true, .statistics = true}, {.knock = true}},
      {"knock statistics", {21, 24, 25, 28}, {.knock = true}, {.statistics = true, .knock = true}},
      {"cylinder knock statistics", {43, 44, 45, 46, 78}, {.knock = true}, {.statistics = true, .knock = true}},
      {"zero-point correction", {12}, {}, {.zeroCorrection = Variant(int16_t{1})}},
      {"mean pressures", {33, 34, 35, 36, 75, 76, 77}, {.heat = true}, {.xmep = true}},
      {"pressure rise", {31, 32}, {.zeroCorrection = Variant(int16_t{1})}, {.pressureRise = Variant(2.0)}},
  };
  for (const auto& c : cases) {
    for (int16_t kind : c.kinds) {
      Apply(c.off);
      EXPECT_FALSE(IsResultKindAvailable(kind)) << c.what << ", kind " << kind << ", option off";
      Apply(c.on);
      EXPECT_TRUE(IsResultKindAvailable(kind)) << c.what << ", kind " << kind << ", option on";
    }
  }
}

TEST_F(ResultKindAvailabilityTest, KindsWithoutARuleAreAlwaysOfferedAndAnEmptyPositionNever) {
  Apply({});
  for (int16_t kind : {0, 6, 7, 9, 10, 11, 30, 40, 51, 74, 88, 100, 101, -2}) {
    EXPECT_TRUE(IsResultKindAvailable(kind)) << "kind " << kind;
  }
  // Code -1 marks an empty place in the selection order, so even with these options on it must
  // stay unavailable, while -2 above has no rule and is offered.
  Apply({.heat = true, .statistics = true, .knock = true, .xmep = true});
  EXPECT_FALSE(IsResultKindAvailable(-1));
}

TEST_F(ResultKindAvailabilityTest, StatisticsOverCylindersNeedMoreThanOneCylinder) {
  Apply({.heat = true, .statistics = true, .knock = true});
  // The options stay on, so the cylinder count alone makes these kinds unavailable: a spread over
  // cylinders has no meaning for one.
  MotorData().CylinderCount = 1;
  for (int16_t kind : {41, 42, 79, 43, 44, 45, 46, 78}) EXPECT_FALSE(IsResultKindAvailable(kind)) << kind;
  // The per-cylinder statistics do not depend on the count.
  EXPECT_TRUE(IsResultKindAvailable(17));
  EXPECT_TRUE(IsResultKindAvailable(21));
}

TEST_F(ResultKindAvailabilityTest, OptionsNeverSetInOlderFilesCountAsOff) {
  // The three Variant options stay empty here, and the switched-on bool options must not stand in
  // for them.
  Apply({.heat = true, .statistics = true, .knock = true, .xmep = true});
  for (int16_t kind : {1, 12, 31, 32}) EXPECT_FALSE(IsResultKindAvailable(kind)) << kind;
}

TEST_F(ResultKindAvailabilityTest, InjectionKindsNeedAUsedRowOfTheTable) {
  Apply({});
  EXPECT_FALSE(IsResultKindAvailable(48));
  EXPECT_FALSE(IsResultKindAvailable(49));
  // Any row, and any non-zero mark (a negative one too), makes both available.
  for (int32_t row : {0, 1}) {
    for (float mark : {1.0F, -1.0F}) {
      // A fresh table for each pass, so that exactly one row is marked and a hit cannot come from
      // the row before.
      BerechnungsParameter().SoiUse = BoundedArray<float>(0, 2, 0.0F);
      BerechnungsParameter().SoiUse[row] = mark;
      EXPECT_TRUE(IsResultKindAvailable(48)) << "row " << row << " mark " << mark;
      EXPECT_TRUE(IsResultKindAvailable(49)) << "row " << row << " mark " << mark;
    }
  }
  // Only rows of existing additional channels count.
  BerechnungsParameter().SoiUse = BoundedArray<float>(0, 2, 0.0F);
  // Two additional channels use rows 0 and 1, so the mark in row 2 must not count.
  BerechnungsParameter().SoiUse[2] = 1.0F;
  EXPECT_FALSE(IsResultKindAvailable(48));
  // Without additional channels even the mark in row 0 is ignored.
  MotorData().AdditionalChannels = 0;
  BerechnungsParameter().SoiUse[0] = 1.0F;
  EXPECT_FALSE(IsResultKindAvailable(48));
  // A table shorter than the channel count reads the missing rows as unused, never out of range.
  MotorData().AdditionalChannels = 4;
  // Bounds 0 to 0 leave one row for four channels, so the lookup has to check the table's upper
  // bound as well as the channel count.
  BerechnungsParameter().SoiUse = BoundedArray<float>(0, 0, 0.0F);
  EXPECT_FALSE(IsResultKindAvailable(49));
}

}  // namespace
}  // namespace ignova::test
