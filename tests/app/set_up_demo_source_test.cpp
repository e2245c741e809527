// The demo engine takes its firing offsets and geometry from the set-up, but never a geometry it
// cannot run.
#include "app/set_up_demo_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova::app {
namespace {

// Holds both set-up records by value, so each case in a table owns its complete engine.
struct EngineSetUp {
  MotorDataRecord motorData;
  MotorGeometryRecord geometry;
};

// Only the first value of each geometry array comes from the arguments. The others are 1, so
// reading another cylinder's entry by mistake would show in the expected numbers.
EngineSetUp FourCylinders(float bore, float stroke, float rod, float ratio, float exponent) {
  EngineSetUp s;
  s.motorData.CylinderCount = 4;
  // Four cylinders and one additional channel: the additional channel's offset belongs to no cylinder.
  s.motorData.IgnitionOffset = BoundedArray<int16_t>::FromValues({0, 540, 180, 360, 90});
  s.geometry.Bore = BoundedArray<float>::FromValues({bore, 1, 1, 1, 1});
  s.geometry.Stroke = BoundedArray<float>::FromValues({stroke, 1, 1, 1, 1});
  s.geometry.ConRodLength = BoundedArray<float>::FromValues({rod, 1, 1, 1, 1});
  s.geometry.CompressionRatio = BoundedArray<float>::FromValues({ratio, 1, 1, 1, 1});
  s.geometry.PolytropicExponent = BoundedArray<float>::FromValues({exponent, 1, 1, 1, 1});
  return s;
}

TEST(SetUpDemoSource, FiresEachCylinderAtItsChannelsOffsetWithTheFirstCylindersGeometry) {
  const EngineSetUp s = FourCylinders(76, 73, 131, 9, 1.35F);
  const DemoSourceSettings d = DemoSettingsForSetUp({}, s.motorData, s.geometry);
  // Five offsets go in and four come out, because CylinderCount limits the list. They stay in
  // channel order, not sorted by angle: 540 remains second.
  EXPECT_EQ(d.firingOffsetsDeg, (std::vector<double>{0, 540, 180, 360}));
  EXPECT_DOUBLE_EQ(d.geometry.boreMm, 76);
  EXPECT_DOUBLE_EQ(d.geometry.strokeMm, 73);
  EXPECT_DOUBLE_EQ(d.geometry.conRodMm, 131);
  EXPECT_DOUBLE_EQ(d.geometry.compressionRatio, 9);
  // The record holds a float, and 1.35F widened to double is not the double 1.35, so the expected
  // value is widened the same way. The whole numbers above are exact in both types.
  EXPECT_DOUBLE_EQ(d.combustion.polytropicExponent, static_cast<double>(1.35F));
}

// Each case spoils one value, and the whole geometry is then refused: with a bore of 0 the usable
// rod of 131 is not taken either. A stroke of 73 means a crank radius of 36.5, which a rod of 30
// cannot span.
TEST(SetUpDemoSource, AGeometryTheDemoCannotRunKeepsItsOwnButTakesTheOffsets) {
  const DemoSourceSettings own;
  struct Case {
    const char* what;
    EngineSetUp setUp;
  } cases[] = {
      {"no bore", FourCylinders(0, 73, 131, 9, 1.35F)},
      {"a rod shorter than the crank", FourCylinders(76, 73, 30, 9, 1.35F)},
      {"a compression ratio of 1", FourCylinders(76, 73, 131, 1, 1.35F)},
      {"a polytropic exponent of 1", FourCylinders(76, 73, 131, 9, 1)},
  };
  for (const Case& c : cases) {
    const DemoSourceSettings d = DemoSettingsForSetUp(own, c.setUp.motorData, c.setUp.geometry);
    EXPECT_DOUBLE_EQ(d.geometry.boreMm, own.geometry.boreMm) << c.what;
    EXPECT_DOUBLE_EQ(d.geometry.conRodMm, own.geometry.conRodMm) << c.what;
    EXPECT_DOUBLE_EQ(d.geometry.compressionRatio, own.geometry.compressionRatio) << c.what;
    EXPECT_DOUBLE_EQ(d.combustion.polytropicExponent, own.combustion.polytropicExponent) << c.what;
    // Refusing the geometry must not drop the offsets; their values are checked in the test above.
    EXPECT_EQ(d.firingOffsetsDeg.size(), 4U) << c.what;
  }
}

TEST(SetUpDemoSource, AnEmptySetUpLeavesTheDemoAsItIs) {
  DemoSourceSettings own;
  // Filled beforehand so that the result shows the list being emptied, not merely left alone.
  own.firingOffsetsDeg = {0, 180};
  const DemoSourceSettings d = DemoSettingsForSetUp(own, MotorDataRecord{}, MotorGeometryRecord{});
  EXPECT_TRUE(d.firingOffsetsDeg.empty()) << "no cylinders: every cylinder fires evenly";
  EXPECT_DOUBLE_EQ(d.geometry.boreMm, own.geometry.boreMm);
}

}  // namespace
}  // namespace ignova::app
