/*
 * Checks the pressure derivative per °CA and the maximum rise taken from its filtered form.
 * DerivativeStage writes the derivative row of a cylinder and, when its last argument asks for it,
 * the maximum and its angle. That maximum needs a minimum sample rate, which follows from speed
 * and resolution; below it the results are emptied and the user is warned once. The tests set
 * speed and resolution in the cycle record before the call.
 */
#include "calc/pressure_rise.h"

#include "calc/curve_rows.h"
#include "calc_test_support.h"

#include <cmath>

namespace ignova::test {
namespace {

class PressureRiseTest : public CalcTest {
 protected:
  void Configure(int16_t engineType, int16_t windowStart, int16_t windowEnd, int16_t resolutionIndex) {
    EngineConfig config;
    config.engineType = engineType;
    config.windowStart = windowStart;
    config.windowEnd = windowEnd;
    config.resolutionIndex = resolutionIndex;
    ConfigureEngine(config);
  }
  std::vector<double> Row(const BoundedArray<double>& table) {
    std::vector<double> r;
    ReadTableRow(table, 0, r);
    return r;
  }
};

TEST_F(PressureRiseTest, TwoSamplesTakeTheValueOfTheSecond) {
  Configure(0, 0, 2, 5);
  ASSERT_EQ(Samples(), 2);
  CycleRecord& rec = Cycles()[0];
  rec.Resolution = 1.0F;
  // Two samples have no interior point, so both take the single difference (5.5 - 3.0) / 1.0 =
  // 2.5. One sample has no difference at all and raises an error.
  const std::vector<double> p = {3.0, 5.5};
  DerivativeStage(rec, 0, p, false);
  EXPECT_EQ(Row(rec.DerivativeCurves), (std::vector<double>{2.5, 2.5}));
  const std::vector<double> one = {3.0};
  EXPECT_THROW(DerivativeStage(rec, 0, one, false), Error);
}

TEST_F(PressureRiseTest, EndSamplesTakeTheirNeighbours) {
  Configure(0, -30, 90, 1);
  CycleRecord& rec = Cycles()[0];
  rec.Resolution = 0.2F;
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = 0.01 * AngleAt(i) * AngleAt(i);
  DerivativeStage(rec, 0, p, false);
  const std::vector<double> d = Row(rec.DerivativeCurves);
  // Sample 300 lies at 30 °CA, so the slope is 0.6. A central difference is exact for a parabola,
  // which leaves only rounding for the tolerance.
  EXPECT_NEAR(d[300], 0.02 * AngleAt(300), 1e-5);  // central difference of a parabola
  EXPECT_EQ(d[0], d[1]);
  EXPECT_EQ(d.back(), d[d.size() - 2]);
  EXPECT_TRUE(rec.PressureRiseMax[0].IsEmpty());  // not asked for
  EXPECT_TRUE(windows.messages.empty());
}

TEST_F(PressureRiseTest, MaximumOfTheFilteredRise) {
  Configure(0, -30, 90, 1);
  CycleRecord& rec = Cycles()[0];
  rec.Resolution = 0.2F;
  rec.Speed = Variant(2000.0F);  // 60 kHz
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = 50 * std::exp(-std::pow(AngleAt(i) - 10, 2) / (2 * 15 * 15));
  DerivativeStage(rec, 0, p, true);
  // A Gaussian rises fastest one width before its peak: 50 / 15 × e^(-1/2) bar per °CA at -5 °CA.
  EXPECT_NEAR(rec.PressureRiseMax[0].ToDouble(), 50.0 / 15.0 * std::exp(-0.5), 0.01);
  // The tolerance is two samples of 0.2 °CA.
  EXPECT_NEAR(rec.PressureRiseMaxAngle[0].ToDouble(), -5.0, 0.4);
}

TEST_F(PressureRiseTest, SampleRateGate) {
  // At 1 °CA per sample, 1000 rpm gives 360 × 1000 / 60 = 6000 Hz, which still passes; 999 rpm
  // gives 5994 Hz and does not.
  const struct {
    const char* name;
    int16_t engineType;
    float speed;
    bool computed;
  } cases[] = {
      {"four-stroke at exactly 6 kHz", 0, 1000.0F, true},
      {"four-stroke just below", 0, 999.0F, false},
      {"two-stroke counts 360 degrees per revolution too", 1, 1000.0F, true},
      {"pump likewise", 2, 999.0F, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the flag that the warning was already shown; without this a later case would get no
    // message after an earlier one had warned.
    ResetCalcProgramWideData();
    windows.messages.clear();
    // The resolution index means different steps per engine type: 5 for type 0 and 10 for the
    // others both give 1 °CA, which the assertion below confirms.
    Configure(c.engineType, -30, 90, c.engineType == 0 ? 5 : 10);  // 1 °CA per sample
    CycleRecord& rec = Cycles()[0];
    ASSERT_EQ(rec.Resolution, 1.0F);
    rec.Speed = Variant(c.speed);
    rec.PressureRiseMax[0] = Variant(99.0);  // from an earlier cycle at this ring position
    rec.PressureRiseMaxAngle[0] = Variant(9.0);
    std::vector<double> p(static_cast<size_t>(Samples()));
    for (int32_t i = 0; i < Samples(); ++i) p[i] = 20 * std::exp(-std::pow(AngleAt(i) - 10, 2) / 200);
    DerivativeStage(rec, 0, p, true);
    // The second call must add no second message.
    DerivativeStage(rec, 0, p, true);
    EXPECT_EQ(rec.PressureRiseMax[0].IsEmpty(), !c.computed);
    EXPECT_EQ(rec.PressureRiseMaxAngle[0].IsEmpty(), !c.computed);
    if (c.computed) {
      EXPECT_TRUE(windows.messages.empty());
    } else {
      ASSERT_EQ(windows.messages.size(), 1U) << "once per run";
      EXPECT_NE(windows.messages[0].find("minimum SampleRate of 6000Hz"), std::string::npos);
      EXPECT_TRUE(MaxRiseWarned());
    }
  }
}

TEST_F(PressureRiseTest, SampleRate) {
  // The expected value divides by the same float 0.2F. Its rounding error is far above the
  // tolerance of this comparison, so a plain 90000 would fail.
  EXPECT_DOUBLE_EQ(CrankSampleRate(0.2F, 3000), 360.0 / 0.2F * 50);
  EXPECT_DOUBLE_EQ(CrankSampleRate(1.0F, 1000), 6000.0);
}

}  // namespace
}  // namespace ignova::test
