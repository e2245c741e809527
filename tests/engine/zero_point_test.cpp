// The three ways of finding a cylinder's zero-point offset, on rows with known values.
#include "calc/zero_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ignova {
namespace {

TEST(ZeroPoint, AveragesCountOnlySamplesInsideTheRow) {
  const std::vector<double> raw = {1, 2, 3, 4, 5};
  const ScaledRow row{raw, 2.0F, 1.0F};  // 3 5 7 9 11
  struct Case {
    int32_t position;
    int32_t halfWidth;
    double sum;
    int32_t count;
  };
  for (const Case& c : {Case{2, 1, 5 + 7 + 9, 3}, Case{0, 1, 3 + 5, 2}, Case{4, 2, 7 + 9 + 11, 3},
                        Case{2, 0, 7, 1}, Case{7, 1, 0, 0}, Case{-2, 1, 0, 0}}) {
    const SampleAverage a = AverageAround(row, c.position, c.halfWidth);
    EXPECT_DOUBLE_EQ(a.sum, c.sum) << c.position;
    EXPECT_EQ(a.count, c.count) << c.position;
  }
}

// A polytropic pair: the true pressures at the two reference volumes follow p V^n = const; the row reads
// them with an offset that the correction must find.
TEST(ZeroPoint, ThermodynamicZeroRecoversTheSensorOffset) {
  const float vA = 0.45F;
  const float vB = 0.15F;
  const float n = 1.32F;
  const double pA = 1.0;
  const double pB = pA * std::pow(static_cast<double>(vA / vB), static_cast<double>(n));
  for (double drift : {0.0, 0.4, -1.7}) {
    const std::vector<double> raw = {pA + drift, pA + drift, pA + drift, pB + drift, pB + drift, pB + drift};
    const ScaledRow row{raw, 1.0F, 0.0F};
    const ThermodynamicZeroResult r = ThermodynamicZeroOffset(row, 1, 4, 1, vA, vB, n);
    ASSERT_EQ(r.status, ThermodynamicZeroStatus::Computed);
    EXPECT_NEAR(r.offset, drift, 1e-5);
  }
}

TEST(ZeroPoint, ThermodynamicZeroAveragesOnlyPairsWithBothSamplesInside) {
  // Position B sits on the last sample: only k = -1 and k = 0 give pairs, so A averages samples 0 and 1
  // and not sample 2.
  const std::vector<double> raw = {1.0, 1.0, 50.0, 4.0, 4.0};
  const ScaledRow row{raw, 1.0F, 0.0F};
  const float vA = 2.0F;
  const float vB = 1.0F;
  const ThermodynamicZeroResult r = ThermodynamicZeroOffset(row, 1, 4, 1, vA, vB, 1.0F);
  ASSERT_EQ(r.status, ThermodynamicZeroStatus::Computed);
  // pA = 1, pB = 4, r = 2: offset = -((4 - 1) / 1 - 1) = -2.
  EXPECT_FLOAT_EQ(r.offset, -2.0F);
}

TEST(ZeroPoint, ThermodynamicZeroThatCannotBeComputedSaysWhy) {
  const std::vector<double> raw = {1, 2, 3, 4, 5, 6};
  const ScaledRow row{raw, 1.0F, 0.0F};
  EXPECT_EQ(ThermodynamicZeroOffset(row, 1, 4, 1, 0.3F, 0.3F, 1.32F).status, ThermodynamicZeroStatus::EqualVolumes);
  EXPECT_EQ(ThermodynamicZeroOffset(row, 1, 4, 1, 0.3F, 0.0F, 1.32F).status, ThermodynamicZeroStatus::NoVolume);
  EXPECT_EQ(ThermodynamicZeroOffset(row, 20, 4, 1, 0.3F, 0.1F, 1.32F).status, ThermodynamicZeroStatus::NoSamples);
}

TEST(ZeroPoint, KnownPressureAtTheCorrectionAngle) {
  const std::vector<double> raw = {0.4, 0.5, 0.6, 9.0};
  const ScaledRow row{raw, 1.0F, 0.0F};
  const auto offset = KnownZeroOffset(row, 1, 1, 1.013F);
  ASSERT_TRUE(offset.has_value());
  EXPECT_NEAR(*offset, -0.513F, 1e-6);
  EXPECT_FALSE(KnownZeroOffset(row, 10, 1, 1.013F).has_value());
}

TEST(ZeroPoint, MeasuredReferencePressure) {
  const std::vector<double> cylRaw = {2.0, 2.0, 2.0, 2.0};
  const std::vector<double> refRaw = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0};
  const ScaledRow cylinder{cylRaw, 1.0F, 0.5F};  // 2.5 everywhere
  const ScaledRow reference{refRaw, 0.1F, 0.0F};
  struct Case {
    int32_t cylinderPosition;
    int32_t referencePosition;
    int32_t filter;
    double expected;
  };
  for (const Case& c : {
           Case{1, 6, 0, 2.5 - 0.6},         // one reference sample
           Case{1, 6, 5, 2.5 - 0.6},         // 11 samples around 6: mean 6 × 0.1
           Case{1, 1, 5, 2.5 - 0.3},         // samples 0..6 only: mean 3 × 0.1
           Case{1, 20, 0, 2.5},              // reference outside the block: 0
           Case{9, 6, 0, -0.6},              // every cylinder position outside: -pRef
       }) {
    EXPECT_NEAR(MeasuredZeroOffset(cylinder, c.cylinderPosition, 1, reference, c.referencePosition, c.filter),
                c.expected, 1e-6)
        << c.cylinderPosition << " " << c.referencePosition << " " << c.filter;
  }
}

}  // namespace
}  // namespace ignova
