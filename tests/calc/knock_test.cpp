/*
 * Checks the placing of the two knock windows and the knock stage that uses them. KnockWindowsFor
 * is tested alone with sample numbers. KnockStage is then run on synthetic pressure curves, and
 * the tests read back smoothed and high-pass curves, reference angle, factor and event from the
 * cycle record. The settings live in shared records, so the fixture sets them before each test and
 * a test changes them before it calls the stage.
 */
#include "calc/knock.h"

#include "calc/curve_rows.h"
#include "calc_test_support.h"

#include <cmath>

namespace ignova::test {
namespace {

KnockSettings Widths(int16_t reference, int16_t knock) {
  KnockSettings s;
  s.widthReference = reference;
  s.widthKnock = knock;
  return s;
}

TEST(KnockWindowsTest, Geometry) {
  // The windows meet at peak minus correction divided by resolution. With peak 300, 0.2 °CA and
  // correction 1 that is 300 - 5 = 295, and 30 °CA are 150 samples, so the reference starts at
  // 145. A reference start below 0 moves to 0 and its end moves with it, which can overlap the
  // knock window (0 to 30 against 10 to 40). The reference end is cut at samples - 1, but the
  // knock window is not cut (625 to 655 of 600).
  const struct {
    const char* name;
    int32_t peak, samples;
    float resolution, correction;
    KnockWindows expected;
  } cases[] = {
      {"no correction: both meet at the peak", 100, 600, 1.0F, 0.0F, {70, 100, 100, 130}},
      {"a positive correction moves both earlier", 100, 600, 1.0F, 5.0F, {65, 95, 95, 125}},
      {"a negative correction later", 100, 600, 1.0F, -4.0F, {74, 104, 104, 134}},
      {"finer resolution counts more samples", 300, 600, 0.2F, 1.0F, {145, 295, 295, 445}},
      {"reference before sample 0 keeps its count", 10, 600, 1.0F, 0.0F, {0, 30, 10, 40}},
      {"reference end limited to the last sample", 595, 600, 1.0F, -30.0F, {595, 599, 625, 655}},
      {"halves to even", 10, 600, 2.0F, 1.0F, {0, 15, 9, 24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KnockWindows w = KnockWindowsFor(c.peak, c.samples, c.resolution, c.correction, Widths(30, 30));
    EXPECT_EQ(w.referenceStart, c.expected.referenceStart);
    EXPECT_EQ(w.referenceEnd, c.expected.referenceEnd);
    EXPECT_EQ(w.knockStart, c.expected.knockStart);
    EXPECT_EQ(w.knockEnd, c.expected.knockEnd);
  }
}

class KnockTest : public CalcTest {
 protected:
  // Two cylinders, window -30 .. 90 at 0.2 °CA (600 samples).
  void SetUp() override {
    CalcTest::SetUp();
    EngineConfig config;
    config.cylinders = 2;
    config.windowStart = -30;
    config.windowEnd = 90;
    config.resolutionIndex = 1;
    ConfigureEngine(config);
    MessParameterRecord& mp = MessParameter();
    mp.KnockOn = true;
    mp.FilterOrderLP = 20;
    mp.FilterOrderHP = 3;
    mp.WindowWidthRef = 20;
    mp.WindowWidthKnock = 20;
    mp.NoiseThreshold = 0.0F;
    mp.KnockThreshold = 2.0F;
    mp.KnockLineSlope = 0.0F;
    mp.KnockLineOffset = 0.0F;
    Cycles()[0].Speed = Variant(2000.0F);
    // Must agree with the resolution index configured above: sample i lies at -30 + 0.2 i °CA, so
    // 10 °CA is sample 200.
    Cycles()[0].Resolution = 0.2F;
  }
  // Combustion pressure with a peak at `peakAngle`, light noise everywhere and knock ringing of
  // `ringing` bar after the peak.
  static std::vector<double> Pressure(double peakAngle, double ringing) {
    std::vector<double> p(static_cast<size_t>(Samples()));
    for (int32_t i = 0; i < Samples(); ++i) {
      const double a = AngleAt(i);
      // The slow part is a 45 bar bell on a 5 bar base. The noise terms run on the sample index,
      // at more than 2 rad per sample, so a low-pass can separate them from the bell.
      p[i] = 5 + 45 * std::exp(-(a - peakAngle) * (a - peakAngle) / 400) + 0.02 * std::sin(2.1 * i) +
             0.015 * std::cos(2.9 * i);
      // Starts only past the peak and fades by a factor e in 8 °CA, so it falls in the knock
      // window and leaves the reference window quiet.
      if (a > peakAngle) p[i] += ringing * std::exp(-(a - peakAngle) / 8) * std::sin(2.3 * i);
    }
    return p;
  }
};

TEST_F(KnockTest, RingingAfterThePeakIsKnock) {
  CycleRecord& rec = Cycles()[0];
  KnockStage(rec, 0, Pressure(10, 2.0));
  EXPECT_NEAR(rec.KnockRefAngle[0], 10.0F, 0.5F);
  EXPECT_NEAR(rec.LowPassMaxIndex[0].ToInt32(), 200, 1);
  EXPECT_EQ(rec.KnockRefAngle[0], static_cast<float>(AngleAt(rec.LowPassMaxIndex[0].ToInt32())));
  EXPECT_GT(rec.LowPassMax[0].ToDouble(), 49.0);
  // The minimum lies at the late end, where the bell has vanished; at -30 °CA it still adds about
  // 0.8 bar. The raw noise reaches about 0.03 bar, so the 0.01 tolerance also shows that it was
  // smoothed away.
  EXPECT_NEAR(rec.LowPassMin[0].ToDouble(), 5.0, 0.01);
  EXPECT_GT(rec.KnockFactor[0], 100.0F);
  EXPECT_EQ(rec.KnockEvent[0], 1.0F);

  // The knock signal carries the ringing, the smoothed curve does not.
  std::vector<double> low, high;
  ReadTableRow(rec.LowPassCurves, 0, low);
  ReadTableRow(rec.HighPassCurves, 0, high);
  double ringingBefore = 0, ringingAfter = 0, lowCurvature = 0;
  // Stops one sample short at both ends because the second difference needs both neighbours. For
  // the bell it is about 0.01 bar, while unfiltered ringing of 2 bar would give more than 6, so
  // the limit of 0.1 tells them apart.
  for (int32_t i = 1; i + 1 < Samples(); ++i) {
    if (AngleAt(i) < 9) ringingBefore = std::max(ringingBefore, std::fabs(high[i]));
    if (AngleAt(i) > 10) ringingAfter = std::max(ringingAfter, std::fabs(high[i]));
    if (AngleAt(i) > 10 && AngleAt(i) < 20) {
      lowCurvature = std::max(lowCurvature, std::fabs(low[i + 1] - 2 * low[i] + low[i - 1]));
    }
  }
  EXPECT_LT(ringingBefore, 0.1);
  EXPECT_GT(ringingAfter, 1.0);
  EXPECT_LT(lowCurvature, 0.1);

  KnockStage(rec, 1, Pressure(10, 0.0));
  EXPECT_LT(rec.KnockFactor[1], 2.0F);
  EXPECT_EQ(rec.KnockEvent[1], 0.0F);
}

TEST_F(KnockTest, AFactorEqualToTheThresholdIsKnock) {
  CycleRecord& rec = Cycles()[0];
  KnockStage(rec, 0, Pressure(10, 0.3));
  // Taking the computed factor as the threshold gives exact equality on the second, identical run,
  // so only an inclusive comparison reports knock.
  MessParameter().KnockThreshold = rec.KnockFactor[0];
  KnockStage(rec, 0, Pressure(10, 0.3));
  EXPECT_EQ(rec.KnockEvent[0], 1.0F);
}

TEST_F(KnockTest, NoReferenceEnergyGivesNoFactor) {
  CycleRecord& rec = Cycles()[0];
  // A leftover value that the stage must overwrite with 0. The event is then -1, distinct from 0
  // for no knock and 1 for knock.
  rec.KnockFactor[0] = 7.0F;
  std::vector<double> flat(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) flat[i] = 5 + 45 * std::exp(-(AngleAt(i) - 10) * (AngleAt(i) - 10) / 400);
  MessParameter().NoiseThreshold = 0.5F;  // everything below the noise, and no width allowance...
  MessParameter().WindowWidthRef = 0;     // ...in a reference window of no width
  KnockStage(rec, 0, flat);
  EXPECT_EQ(rec.KnockEvent[0], -1.0F);
  EXPECT_EQ(rec.KnockFactor[0], 0.0F);
}

TEST_F(KnockTest, AWindowNotEvaluatedTakesNothingFromTheCylinderBefore) {
  CycleRecord& rec = Cycles()[0];
  KnockStage(rec, 0, Pressure(10, 2.0));
  // Cylinder 0 must really have knocked, otherwise a value carried over to cylinder 1 would go
  // unnoticed.
  ASSERT_EQ(rec.KnockEvent[0], 1.0F);
  // Peak at 85 °CA: the knock window would end beyond the window's last sample.
  KnockStage(rec, 1, Pressure(85, 0.0));
  EXPECT_EQ(rec.KnockFactor[1], 0.0F);
  EXPECT_EQ(rec.KnockEvent[1], 0.0F);
}

TEST_F(KnockTest, NoiseAllowanceCountsTheWidthInDegrees) {
  CycleRecord& rec = Cycles()[0];
  std::vector<double> flat(static_cast<size_t>(Samples()), 5.0);
  flat[300] = 6.0;  // the peak of the smoothed curve
  MessParameter().NoiseThreshold = 10.0F;  // every sample below the noise
  MessParameter().WindowWidthRef = 20;
  MessParameter().WindowWidthKnock = 5;
  KnockStage(rec, 0, flat);
  // With each sample below the noise, only the widths remain in the ratio: 5 / 20 = 0.25. Counting
  // samples with both ends included would give 26 / 101, about 0.257, and fail.
  EXPECT_FLOAT_EQ(rec.KnockFactor[0], 5.0F / 20.0F);
  EXPECT_EQ(rec.KnockEvent[0], 0.0F);
}

TEST_F(KnockTest, RowsOfOneSampleRaiseSubscriptError) {
  MessParameter().KnockOn = false;
  // The structures are sized while knock is off, and switching it on afterwards does not resize
  // them. The stage must then raise the subscript error instead of writing past the short rows.
  InitStructures(false);  // knock off while sizing
  MessParameter().KnockOn = true;
  try {
    KnockStage(Cycles()[0], 0, Pressure(10, 0));
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
}

}  // namespace
}  // namespace ignova::test
