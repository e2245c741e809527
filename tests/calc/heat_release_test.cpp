#include "calc/heat_release.h"

#include "calc/curve_rows.h"
#include "calc_test_support.h"

#include <algorithm>
#include <cmath>

namespace ignova::test {
namespace {

HeatReleaseSettings PercentSettings(int16_t start, int16_t end, int16_t windowEnd) {
  HeatReleaseSettings s;
  s.heatReleaseStart = start;
  s.heatReleaseEnd = end;
  s.windowEnd = windowEnd;
  s.kappa = 1.3F;
  s.resolution = 1;
  s.displacement = 0.5F;
  return s;
}

TEST(HeatReleaseMethodTest, WorkedExamples) {
  // Rate term: 0.5 and 0.49 litres, 30 and 31 bar, kappa 1.3. With only this increment there is nothing
  // to evaluate, so the row keeps the unscaled rate, attributed to the second sample.
  const std::vector<double> p = {30, 31};
  const std::vector<double> v = {0.5, 0.49};
  const std::vector<double> a = {0, 1};
  std::vector<double> rate, integral;
  const HeatReleaseResult r = ComputeHeatRelease(p, v, a, PercentSettings(0, 1, 90), rate, integral);
  EXPECT_FALSE(r.evaluated);
  EXPECT_EQ(rate[0], 0.0);
  EXPECT_NEAR(rate[1], 0.0988, 5e-5);
  EXPECT_EQ(integral[0], 0.0);
  EXPECT_EQ(integral[1], rate[1]);

  const struct {
    double hBefore, aBefore, hAfter, aAfter, level;
    bool flatAsRising;
    double angle;
  } lines[] = {
      {40, 10, 60, 11, 50, false, 10.5},     // burn point between two samples
      {-0.4, 20, 0.6, 21, -1, true, 19.4},   // start of combustion: the line read off at -1
      {-0.4, 20, -0.4, 21, -1, true, 19.4},  // a flat stretch counts as slope 1
  };
  for (const auto& l : lines) {
    EXPECT_NEAR(LineCrossingAngle(l.hBefore, l.aBefore, l.hAfter, l.aAfter, l.level, l.flatAsRising), l.angle, 1e-12);
  }
}

class HeatReleaseTest : public CalcTest {
 protected:
  // One cylinder, the whole four-stroke cycle at 0.2 °CA, heat release -30 .. 90.
  void SetUp() override {
    CalcTest::SetUp();
    EngineConfig config;
    config.resolutionIndex = 1;
    ConfigureEngine(config);
    MessParameter().HeatReleaseStart = -30;
    MessParameter().HeatReleaseEnd = 90;
    MessParameter().BurnPointPercent = Variant(int16_t{50});
    BerechnungsParameter().HRFilterOrder = 0;
  }
  std::span<const double> Angles() { return {VolumeTables().AngleAxis.data(), static_cast<size_t>(Samples())}; }
  std::vector<double> VolumeRow() {
    std::vector<double> v(static_cast<size_t>(Samples()));
    for (int32_t i = 0; i < Samples(); ++i) v[i] = VolumeAt(0, i);
    return v;
  }
};

// A single-zone cylinder burning by a Wiebe law: p V^κ = p0 V0^κ + (κ-1) ∫ V^(κ-1) dQ, integrated
// finely between the samples over the engine's own volume function.
struct WiebeBurn {
  double start = -10, duration = 60, a = 6.908, m = 2, total = 10;  // total heat [bar·l]
  double Burned(double angle) const {
    if (angle <= start) return 0;
    return total * (1 - std::exp(-a * std::pow((angle - start) / duration, m + 1)));
  }
  double AngleOf(double fraction) const { return start + duration * std::pow(-std::log(1 - fraction) / a, 1 / (m + 1)); }
};

std::vector<double> WiebeTrace(const WiebeBurn& burn, double kappa) {
  const int32_t n = Samples();
  std::vector<double> p(static_cast<size_t>(n));
  // 1 bar at bottom dead centre.
  double vmax = 0;
  for (int32_t i = 0; i < n; ++i) vmax = std::max(vmax, VolumeAt(0, i));
  const double motored = std::pow(vmax, kappa);  // p V^κ of the motored cylinder
  double integral = 0;                          // ∫ V^(κ-1) dQ
  p[0] = motored / std::pow(VolumeAt(0, 0), kappa);
  constexpr int kSteps = 40;
  for (int32_t i = 1; i < n; ++i) {
    const double a0 = AngleAt(i - 1), a1 = AngleAt(i);
    for (int k = 0; k < kSteps; ++k) {
      const double lo = a0 + (a1 - a0) * k / kSteps, hi = a0 + (a1 - a0) * (k + 1) / kSteps;
      const double mid = 0.5 * (lo + hi);
      integral += std::pow(Volumen(mid, 0), kappa - 1) * (burn.Burned(hi) - burn.Burned(lo));
    }
    p[i] = (motored + (kappa - 1) * integral) / std::pow(VolumeAt(0, i), kappa);
  }
  return p;
}

TEST_F(HeatReleaseTest, MotoredCylinderReleasesNoHeatAndHasNoBurnPoints) {
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = MotoredPressure(0, i, static_cast<double>(1.3F));
  // Results of an earlier cycle at the same ring position must not survive.
  CycleRecord& rec = Cycles()[0];
  CycleSummary& sum = CycleSummaries()[0];
  rec.E10[0] = rec.E50[0] = rec.E90[0] = 12.0F;
  (*rec.E05.ArrayIf<Variant>())[0] = Variant(3.0);
  (*rec.BurnPointUser.ArrayIf<Variant>())[0] = Variant(9.0);
  sum.CombustionStart[0] = sum.CombustionEnd[0] = 7.0F;

  const HeatReleaseResult r = Thermodynamik(p, 0, rec, sum);
  EXPECT_FALSE(r.evaluated);
  EXPECT_EQ(rec.E10[0], 0.0F);
  EXPECT_EQ(rec.E50[0], 0.0F);
  EXPECT_EQ(rec.E90[0], 0.0F);
  EXPECT_EQ((*rec.E05.ArrayIf<Variant>())[0].ToDouble(), 0.0);
  EXPECT_EQ((*rec.BurnPointUser.ArrayIf<Variant>())[0].ToDouble(), 0.0);
  EXPECT_EQ(sum.CombustionStart[0], 0.0F);
  EXPECT_EQ(sum.CombustionEnd[0], 0.0F);
  std::vector<double> integral;
  ReadTableRow(VariantTable(rec.IHCurves), 0, integral);
  for (double h : integral) ASSERT_LT(std::fabs(h), 1e-9);
}

TEST_F(HeatReleaseTest, WiebeBurnGivesItsClosedFormBurnPoints) {
  const WiebeBurn burn;
  const std::vector<double> p = WiebeTrace(burn, 1.3);
  CycleRecord& rec = Cycles()[0];
  rec.Resolution = 0.2F;
  const HeatReleaseResult r = Thermodynamik(p, 0, rec, CycleSummaries()[0]);
  ASSERT_TRUE(r.evaluated);
  const double tenthOfASample = 0.02;
  EXPECT_NEAR(r.e05, burn.AngleOf(0.05), tenthOfASample);
  EXPECT_NEAR(r.e10, burn.AngleOf(0.10), tenthOfASample);
  EXPECT_NEAR(r.e50, burn.AngleOf(0.50), tenthOfASample);
  EXPECT_NEAR(r.e90, burn.AngleOf(0.90), tenthOfASample);
  EXPECT_NEAR(r.e95, burn.AngleOf(0.95), tenthOfASample);
  EXPECT_NEAR(r.user, burn.AngleOf(0.50), tenthOfASample);
  EXPECT_TRUE(r.userReached);
  EXPECT_EQ(r.start, r.e05);  // no negative part: combustion starts at the 5 % point
  // The record holds the same points, the integral row ends at 100 %.
  EXPECT_FLOAT_EQ(rec.E50[0], static_cast<float>(r.e50));
  EXPECT_FLOAT_EQ(CycleSummaries()[0].CombustionEnd[0], static_cast<float>(r.e95));
  std::vector<double> integral;
  ReadTableRow(VariantTable(rec.IHCurves), 0, integral);
  EXPECT_NEAR(integral.back(), 100.0, 1e-5);
}

TEST_F(HeatReleaseTest, WindowWithoutSamplesGivesNothing) {
  MessParameter().HeatReleaseStart = 400;
  MessParameter().HeatReleaseEnd = 410;
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  CycleRecord& rec = Cycles()[0];
  rec.E50[0] = 5.0F;
  const HeatReleaseResult r = Thermodynamik(p, 0, rec, CycleSummaries()[0]);
  EXPECT_FALSE(r.evaluated);
  EXPECT_EQ(rec.E50[0], 0.0F);
  std::vector<double> rate;
  ReadTableRow(VariantTable(rec.QHCurves), 0, rate);
  for (double q : rate) ASSERT_EQ(q, 0.0);
}

TEST_F(HeatReleaseTest, IncrementsCountOnlyInsideTheWindow) {
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  HeatReleaseSettings s = HeatReleaseSettingsFor(0, 0.2F);
  s.rateInPercent = s.integralInPercent = false;
  std::vector<double> rate, integral;
  ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral);
  const SampleSpan span = HeatReleaseSamples(Angles(), s);
  EXPECT_NEAR(AngleAt(span.first), -30.0, 1e-3);
  EXPECT_NEAR(AngleAt(span.windowLast), 90.0, 1e-3);
  EXPECT_EQ(span.last, span.windowLast + 1);  // the increment from 90° on counts
  for (int32_t i = 0; i < Samples(); ++i) {
    if (i <= span.first || i > span.last) {
      ASSERT_EQ(rate[i], 0.0) << i;
    }
  }
  EXPECT_EQ(integral[span.first], 0.0);
  EXPECT_EQ(integral.back(), integral[span.last]);
}

// A window that ends while the cylinder still burns: the increment from the window's last sample to the
// next one belongs to the window. It is attributed to that next sample, and the largest value of the
// running sum and the burn points include it.
TEST_F(HeatReleaseTest, WindowEndingWhileTheBurnRunsCountsTheIncrementFromItsLastSample) {
  const WiebeBurn burn;  // burns from -10 to 50 °CA
  MessParameter().HeatReleaseEnd = 20;
  const std::vector<double> p = WiebeTrace(burn, 1.3);
  CycleRecord& rec = Cycles()[0];
  rec.Resolution = 0.2F;
  const HeatReleaseResult r = Thermodynamik(p, 0, rec, CycleSummaries()[0]);
  ASSERT_TRUE(r.evaluated);
  const SampleSpan span = HeatReleaseSamples(Angles(), HeatReleaseSettingsFor(0, 0.2F));
  ASSERT_NEAR(AngleAt(span.windowLast), 20.0, 1e-3);
  const int32_t next = span.windowLast + 1;

  // The burn points are those of the heat released up to the next sample, 20.2 °CA.
  const double released = burn.Burned(AngleAt(next));
  const double tenthOfASample = 0.02;
  for (const auto& [point, fraction] : {std::pair{r.e05, 0.05}, {r.e10, 0.10}, {r.e50, 0.50}, {r.e90, 0.90},
                                        {r.e95, 0.95}}) {
    EXPECT_NEAR(point, burn.AngleOf(fraction * released / burn.total), tenthOfASample) << fraction;
  }

  // The rate at the next sample is that increment; the running sum reaches 100 % there, not before.
  std::vector<double> rate, integral;
  ReadTableRow(VariantTable(rec.QHCurves), 0, rate);
  ReadTableRow(VariantTable(rec.IHCurves), 0, integral);
  const std::vector<double> v = VolumeRow();
  const auto increment = [&](int32_t j) {
    return v[j] * (p[j] - p[j - 1] * std::pow(v[j - 1] / v[j], static_cast<double>(1.3F)));
  };
  ASSERT_GT(increment(next), 0.0);
  EXPECT_NEAR((integral[next] - integral[next - 1]) / (integral[next - 1] - integral[next - 2]),
              increment(next) / increment(next - 1), 1e-9);
  EXPECT_NEAR(rate[next] * 0.2, integral[next] - integral[next - 1], 1e-6);  // the rate is per degree
  EXPECT_NEAR(integral[next], 100.0, 1e-5);  // the factor is a single-precision number
  EXPECT_LT(integral[next - 1], 100.0);
  EXPECT_EQ(rate[next + 1], 0.0);
  EXPECT_EQ(integral.back(), integral[next]);
}

TEST_F(HeatReleaseTest, SmoothingStaysInsideTheWindow) {
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  HeatReleaseSettings s = HeatReleaseSettingsFor(0, 0.2F);
  s.rateInPercent = s.integralInPercent = false;  // the same factor for both runs
  std::vector<double> raw, smoothed, integral;
  ComputeHeatRelease(p, VolumeRow(), Angles(), s, raw, integral);
  s.smoothingHalfWidth = 2;
  ComputeHeatRelease(p, VolumeRow(), Angles(), s, smoothed, integral);
  const SampleSpan span = HeatReleaseSamples(Angles(), s);
  const int32_t f = span.first + 1, l = span.last;  // the window's rates
  EXPECT_NEAR(smoothed[f], (raw[f] + raw[f + 1] + raw[f + 2]) / 3, 1e-12);
  EXPECT_NEAR(smoothed[f + 1], (raw[f] + raw[f + 1] + raw[f + 2] + raw[f + 3]) / 4, 1e-12);
  EXPECT_NEAR(smoothed[f + 5], (raw[f + 3] + raw[f + 4] + raw[f + 5] + raw[f + 6] + raw[f + 7]) / 5, 1e-12);
  EXPECT_NEAR(smoothed[l], (raw[l - 2] + raw[l - 1] + raw[l]) / 3, 1e-12);
  EXPECT_EQ(smoothed[f - 1], 0.0);
  EXPECT_EQ(smoothed[l + 1], 0.0);
}

TEST_F(HeatReleaseTest, WindowEndingAtTheCurveEndRepeatsTheRateBeforeTheLastTwo) {
  MessParameter().HeatReleaseEnd = 360;  // = WindowEnd
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  HeatReleaseSettings s = HeatReleaseSettingsFor(0, 0.2F);
  s.rateInPercent = s.integralInPercent = false;
  std::vector<double> rate, integral;
  ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral);
  const size_t n = rate.size() - 1;
  EXPECT_NE(rate[n - 2], 0.0);
  EXPECT_EQ(rate[n - 1], rate[n - 2]);
  EXPECT_EQ(rate[n], rate[n - 2]);
}

TEST_F(HeatReleaseTest, UserPercentageOfAHundred) {
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  HeatReleaseSettings s = HeatReleaseSettingsFor(0, 0.2F);
  s.burnPointPercent = 100;
  std::vector<double> rate, integral;
  // The running sum is flat after the window: its last sample never exceeds the largest value.
  EXPECT_FALSE(ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral).userReached);
  // Ending with the curve, the last (repeated) increment lifts the last sample above the rest.
  s.heatReleaseEnd = s.windowEnd = 360;
  const HeatReleaseResult r = ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral);
  EXPECT_TRUE(r.userReached);
  EXPECT_NEAR(r.user, AngleAt(Samples() - 2), 1e-6);  // where the largest value stands
}

TEST_F(HeatReleaseTest, StartOfCombustionAfterANegativeStretch) {
  // Heat lost before the burn (wall heat, evaporation): a clear negative part of the running sum.
  WiebeBurn burn;
  std::vector<double> p = WiebeTrace(burn, 1.3);
  for (int32_t i = 0; i < Samples(); ++i) {
    if (AngleAt(i) > -25 && AngleAt(i) < 0) p[i] *= 1.0 - 0.03 * std::sin(3.14159 * (AngleAt(i) + 25) / 25);
  }
  HeatReleaseSettings s = HeatReleaseSettingsFor(0, 0.2F);
  std::vector<double> rate, integral;
  const HeatReleaseResult r = ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral);
  ASSERT_TRUE(r.evaluated);
  // The start lies where the halved integral first climbs back from below -0.0001 to 0, on the line
  // through those two samples at the level -1.
  bool wasNegative = false;
  double expected = 0;
  for (size_t i = 1; i < integral.size(); ++i) {
    if (wasNegative && integral[i] >= 0) {
      expected = LineCrossingAngle(integral[i - 1], AngleAt(i - 1), integral[i], AngleAt(i), -1, true);
      break;
    }
    if (!wasNegative) wasNegative = integral[i] < -0.0001;
  }
  ASSERT_NE(expected, 0.0);
  EXPECT_EQ(r.start, expected);
  EXPECT_LT(r.start, r.e05);
  for (double h : integral) EXPECT_GE(h, -100.0 / 2);  // negative values are halved
}

TEST_F(HeatReleaseTest, AbsoluteUnitsDivideByTheDisplacement) {
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  HeatReleaseSettings s = HeatReleaseSettingsFor(0, 0.2F);
  std::vector<double> ratePercent, integralPercent, rate, integral;
  const HeatReleaseResult percent = ComputeHeatRelease(p, VolumeRow(), Angles(), s, ratePercent, integralPercent);
  s.rateInPercent = s.integralInPercent = false;
  const HeatReleaseResult absolute = ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral);
  EXPECT_EQ(percent.e50, absolute.e50);
  // Same curves, other factors: 1000 / displacement / 4 instead of 100 / the largest value of the
  // running sum; both rates are per degree.
  const size_t m1 = static_cast<size_t>(Samples() / 2 + 100), m2 = m1 + 150;
  const double integralRatio = integral[m1] / integralPercent[m1];
  EXPECT_NEAR(integral[m2] / integralPercent[m2], integralRatio, 1e-6 * integralRatio);
  EXPECT_NEAR(rate[m1] / ratePercent[m1], integralRatio, 1e-5 * integralRatio);
  s.displacement = 0;
  EXPECT_THROW(ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral), Error);
}

// The rate is per degree crank angle in both units: it integrates over crank angle to the running sum,
// and a Wiebe burn shows its own largest rate, dx/dθ = a (m+1) / Δθ τ^m e^(-a τ^(m+1)) at
// τ^(m+1) = m / (a (m+1)), at every resolution.
TEST_F(HeatReleaseTest, RateIsPerDegreeAtEveryResolution) {
  const WiebeBurn burn;
  const double tau = std::pow(burn.m / (burn.a * (burn.m + 1)), 1 / (burn.m + 1));
  const double largestRate =
      100 * burn.a * (burn.m + 1) / burn.duration * std::pow(tau, burn.m) * std::exp(-burn.a * std::pow(tau, burn.m + 1));
  for (const int16_t resolutionIndex : {int16_t{1}, int16_t{5}}) {  // 0.2 and 1 °CA
    ResetCalcProgramWideData();
    EngineConfig config;
    config.resolutionIndex = resolutionIndex;
    ConfigureEngine(config);
    const float resolution = Cycles()[0].Resolution;
    SCOPED_TRACE(resolution);
    MessParameter().HeatReleaseStart = -30;
    MessParameter().HeatReleaseEnd = 90;
    const std::vector<double> p = WiebeTrace(burn, 1.3);
    for (const bool percent : {true, false}) {
      HeatReleaseSettings s = HeatReleaseSettingsFor(0, resolution);
      s.rateInPercent = s.integralInPercent = percent;
      std::vector<double> rate, integral;
      ASSERT_TRUE(ComputeHeatRelease(p, VolumeRow(), Angles(), s, rate, integral).evaluated);
      double area = 0;
      for (const double q : rate) area += q * resolution;
      EXPECT_NEAR(area, integral.back(), 1e-5 * std::fabs(integral.back()));
      if (percent) {
        EXPECT_NEAR(*std::max_element(rate.begin(), rate.end()), largestRate, 0.01 * largestRate);
      }
    }
  }
}

TEST_F(HeatReleaseTest, ATableTooSmallEndsSilently) {
  InitStructures(false);  // heat release off: rows of one sample
  PosVolBerechnung();
  const std::vector<double> p = WiebeTrace(WiebeBurn{}, 1.3);
  const HeatReleaseResult r = Thermodynamik(p, 0, Cycles()[0], CycleSummaries()[0]);
  EXPECT_FALSE(r.evaluated);
  EXPECT_TRUE(user->messages.empty());
}

}  // namespace
}  // namespace ignova::test
