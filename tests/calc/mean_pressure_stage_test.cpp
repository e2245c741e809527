#include "calc/mean_pressure_stage.h"

#include "calc/result_sentinel.h"
#include "calc_test_support.h"

#include <cmath>

namespace ignova::test {
namespace {

class MeanPressureStageTest : public CalcTest {
 protected:
  void Configure(int16_t engineType, int16_t cylinders, int16_t windowStart, int16_t windowEnd, int16_t resolutionIndex) {
    EngineConfig config;
    config.engineType = engineType;
    config.cylinders = cylinders;
    config.windowStart = windowStart;
    config.windowEnd = windowEnd;
    config.resolutionIndex = resolutionIndex;
    ConfigureEngine(config);
  }
};

// An ideal Otto cycle: intake and exhaust at 1 bar, polytropic compression from bottom dead centre,
// heat added at constant volume at top dead centre (pressure ratio 3), polytropic expansion, and
// blow-down at constant volume. Its work is known in closed form:
//   W = (p3 V2 - p4 V1 - p2 V2 + p1 V1) / (κ - 1).
TEST_F(MeanPressureStageTest, IdealOttoCycleGivesItsAnalyticIMEP) {
  Configure(0, 1, -360, 360, 1);  // 0.2 °CA
  const double kappa = 1.3, ratio = 3.0;
  const double v1 = Volumen(-180.0, 0), v2 = Volumen(0.0, 0);
  const double p1 = 1.0, p2 = p1 * std::pow(v1 / v2, kappa), p3 = ratio * p2, p4 = p3 * std::pow(v2 / v1, kappa);
  StoreCycle(0, 3000, [&](int32_t, int32_t i) {
    const double a = AngleAt(i), v = VolumeAt(0, i);
    if (a <= -180 || a >= 180) return p1;
    if (a < 0) return p1 * std::pow(v1 / v, kappa);
    return p3 * std::pow(v2 / v, kappa);
  });
  CycleRecord& rec = Cycles()[0];
  CycleSummary& sum = CycleSummaries()[0];
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = rec.Curves(0, i);
  MeanPressureStage(rec, sum, 0, p);

  const double work = (p3 * v2 - p4 * v1 - p2 * v2 + p1 * v1) / (kappa - 1);  // bar·l
  const double displacement = VolumeTables().DisplacementVolume[0];
  const double imep = work / displacement;
  EXPECT_NEAR(rec.IMEP[0], imep, 2e-3 * imep);
  EXPECT_NEAR(rec.PMEP[0], 0.0, 2e-3 * imep);  // intake and exhaust at the same pressure
  EXPECT_NEAR(rec.NMEP[0], rec.IMEP[0] + rec.PMEP[0], 1e-5);
  EXPECT_EQ((*rec.Misfire.ArrayIf<Variant>())[0], Variant(int16_t{0}));
  EXPECT_NEAR(sum.IndicatedWork[0], rec.IMEP[0] * displacement * 100.0, 1e-3);
  EXPECT_NEAR(sum.IndicatedPower[0], sum.IndicatedWork[0] * 3000.0 / 60.0 / 1000.0 / 2.0, 1e-5);
  EXPECT_NEAR(sum.IndicatedTorque[0], sum.IndicatedWork[0] / 4.0 / 3.14, 1e-4);
}

// A throttled four-stroke cycle: intake at 0.4 bar, exhaust against 1.1 bar. The gas-exchange loop
// runs against the engine, so its work is (p_intake - p_exhaust) × displacement: PMEP = -0.7 bar, and the
// net pressure is the indicated (high-pressure) one less that loss.
TEST_F(MeanPressureStageTest, ThrottledGasExchangeGivesANegativePumpingPressure) {
  Configure(0, 1, -360, 360, 1);  // 0.2 °CA
  const double kappa = 1.3, intake = 0.4, exhaust = 1.1;
  const double v1 = Volumen(-180.0, 0), v2 = Volumen(0.0, 0);
  const double p2 = intake * std::pow(v1 / v2, kappa), p3 = 3.0 * p2, p4 = p3 * std::pow(v2 / v1, kappa);
  StoreCycle(0, 3000, [&](int32_t, int32_t i) {
    const double a = AngleAt(i), v = VolumeAt(0, i);
    if (a <= -180) return intake;
    if (a >= 180) return exhaust;
    if (a < 0) return intake * std::pow(v1 / v, kappa);
    return p3 * std::pow(v2 / v, kappa);
  });
  CycleRecord& rec = Cycles()[0];
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = rec.Curves(0, i);
  MeanPressureStage(rec, CycleSummaries()[0], 0, p);

  const double displacement = VolumeTables().DisplacementVolume[0];
  const double imep = (p3 * v2 - p4 * v1 - p2 * v2 + intake * v1) / (kappa - 1) / displacement;
  EXPECT_NEAR(rec.IMEP[0], imep, 2e-3 * imep);
  EXPECT_NEAR(rec.PMEP[0], intake - exhaust, 5e-3);
  EXPECT_NEAR(rec.NMEP[0], imep + intake - exhaust, 2e-3 * imep);
}

// Only engine type 0 splits a pumping loop off the cycle; every other type, also 3, whose cycle spans
// 720° like a four-stroke one, is one working cycle. The per-cylinder stage and its form computed ahead
// for all cylinders decide alike, and as the full-cycle step of the kernel does.
TEST_F(MeanPressureStageTest, OnlyEngineTypeZeroHasAPumpingLoopInBothForms) {
  const double intake = 0.4, exhaust = 1.1;
  for (const int16_t type : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "engine type " << type);
    if (type == 1 || type == 2) {
      Configure(type, 1, -180, 180, 5);
    } else {
      Configure(type, 1, -360, 360, 5);
    }
    const bool fourStroke = type == 0;
    StoreCycle(0, 3000, [&](int32_t, int32_t i) {
      const double a = AngleAt(i);
      if (a <= -180) return intake;
      if (a >= 180) return exhaust;
      return a < 0 ? 3.0 : 12.0;
    });
    CycleRecord& rec = Cycles()[0];
    CycleSummary& sum = CycleSummaries()[0];
    std::vector<std::vector<double>> curves(1, std::vector<double>(static_cast<size_t>(Samples())));
    for (int32_t i = 0; i < Samples(); ++i) curves[0][i] = rec.Curves(0, i);
    MeanPressuresAhead ahead;
    ComputeMeanPressuresAhead(curves, 1, ahead);
    ASSERT_TRUE(ahead.ready);
    for (const bool useAhead : {false, true}) {
      SCOPED_TRACE(useAhead ? "computed ahead" : "per cylinder");
      rec.IMEP[0] = rec.NMEP[0] = rec.PMEP[0] = -1.0F;
      MeanPressureStage(rec, sum, 0, curves[0], useAhead ? ahead : MeanPressuresAhead{});
      const double work = static_cast<double>(rec.IMEP[0]) * VolumeTables().DisplacementVolume[0] * 100.0;
      EXPECT_NEAR(sum.IndicatedWork[0], work, 1e-3);
      if (fourStroke) {
        EXPECT_NEAR(rec.PMEP[0], intake - exhaust, 0.02);
        EXPECT_EQ(rec.PMEP[0], rec.NMEP[0] - rec.IMEP[0]);
        EXPECT_NEAR(sum.IndicatedPower[0], work * 3000.0 / 60.0 / 1000.0 / 2.0, 1e-4);
        EXPECT_NEAR(sum.IndicatedTorque[0], work / 4.0 / 3.14, 1e-3);
      } else {
        EXPECT_EQ(rec.IMEP[0], rec.NMEP[0]);
        EXPECT_EQ(rec.PMEP[0], 0.0F);
        EXPECT_NEAR(sum.IndicatedPower[0], work * 3000.0 / 60.0 / 1000.0, 1e-4);
        EXPECT_NEAR(sum.IndicatedTorque[0], work / 2.0 / 3.14, 1e-3);
      }
    }
  }
}

TEST_F(MeanPressureStageTest, TwoStrokeHasNoPumpingPart) {
  Configure(1, 2, -180, 180, 10);  // 1 °CA
  StoreCycle(0, 1200, [](int32_t ch, int32_t i) { return 5.0 + (ch + 1) * std::sin(AngleAt(i) * 3.14 / 360.0 + 1.0); });
  CycleRecord& rec = Cycles()[0];
  CycleSummary& sum = CycleSummaries()[0];
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < Samples(); ++i) p[i] = rec.Curves(c, i);
    MeanPressureStage(rec, sum, c, p);
    EXPECT_EQ(rec.IMEP[c], rec.NMEP[c]);
    EXPECT_EQ(rec.PMEP[c], 0.0F);
    EXPECT_NEAR(sum.IndicatedPower[c], sum.IndicatedWork[c] * 1200.0 / 60.0 / 1000.0, 1e-6);  // one cycle per revolution
    EXPECT_NEAR(sum.IndicatedTorque[c], sum.IndicatedWork[c] / 2.0 / 3.14, 1e-5);
  }
  CylinderMeanPressureStatistics(rec, sum);
  EXPECT_EQ(sum.IMEPStdDev, sum.NMEPStdDev);
  EXPECT_EQ(sum.PMEPStdDev, 0.0F);
  EXPECT_GT(sum.IMEPStdDev, 0.0F);
}

TEST_F(MeanPressureStageTest, MisfireBelowTheThresholdOnly) {
  Configure(1, 1, -180, 180, 10);
  StoreCycle(0, 1200, [](int32_t, int32_t i) { return 5.0 + std::sin(AngleAt(i) * 3.14 / 360.0 + 1.0); });
  CycleRecord& rec = Cycles()[0];
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = rec.Curves(0, i);
  MeanPressureStage(rec, CycleSummaries()[0], 0, p);
  const float imep = rec.IMEP[0];
  for (const auto& [threshold, misfire] : {std::pair{imep, 0}, std::pair{std::nextafter(imep, 1e9F), 1}}) {
    MessParameter().MisfireThreshold = Variant(threshold);
    MeanPressureStage(rec, CycleSummaries()[0], 0, p);
    EXPECT_EQ((*rec.Misfire.ArrayIf<Variant>())[0], Variant(static_cast<int16_t>(misfire))) << threshold;
  }
}

TEST_F(MeanPressureStageTest, InvalidHighPressureRangeStaysInvalid) {
  Configure(0, 2, -360, 360, 5);
  StoreCycle(0, 2000, [](int32_t, int32_t i) { return 2.0 + std::cos(AngleAt(i) * 3.14 / 180.0); });
  VolumeTables().IndexHalfStart = -1;  // a half-cycle angle off the sample grid
  MessParameter().MisfireThreshold = Variant(100.0);
  CycleRecord& rec = Cycles()[0];
  CycleSummary& sum = CycleSummaries()[0];
  std::vector<double> p(static_cast<size_t>(Samples()));
  for (int32_t i = 0; i < Samples(); ++i) p[i] = rec.Curves(0, i);
  MeanPressureStage(rec, sum, 0, p);
  EXPECT_EQ(rec.IMEP[0], kInvalidResult);
  EXPECT_EQ(rec.PMEP[0], kInvalidResult);
  EXPECT_NE(rec.NMEP[0], kInvalidResult);
  EXPECT_EQ((*rec.Misfire.ArrayIf<Variant>())[0], Variant(int16_t{0}));  // no misfire from an invalid IMEP
  EXPECT_EQ(sum.IndicatedWork[0], kInvalidResult);
  EXPECT_EQ(sum.IndicatedPower[0], kInvalidResult);
  EXPECT_EQ(sum.IndicatedTorque[0], kInvalidResult);

  // The other cylinder holds valid values: the means and spreads leave the invalid one out.
  rec.IMEP[1] = 8.0F;
  rec.PMEP[1] = -0.5F;
  rec.NMEP[1] = 7.5F;
  CylinderMeanPressureStatistics(rec, sum);
  EXPECT_EQ(sum.IMEPMean, 8.0F);
  EXPECT_EQ(sum.PMEPMean, -0.5F);
  EXPECT_EQ(sum.IMEPStdDev, 0.0F);
  EXPECT_EQ(sum.NMEPMean, (rec.NMEP[0] + 7.5F) / 2);
}

TEST_F(MeanPressureStageTest, CylinderStatisticsDivideByTheCylinderCount) {
  Configure(0, 4, -360, 360, 5);
  CycleRecord& rec = Cycles()[0];
  const float imep[] = {8, 9, 10, 11}, pmep[] = {-0.5F, -0.5F, -0.5F, -0.5F};
  for (int c = 0; c < 4; ++c) {
    rec.IMEP[c] = imep[c];
    rec.PMEP[c] = pmep[c];
    rec.NMEP[c] = imep[c] + pmep[c];
  }
  CycleSummary& sum = CycleSummaries()[0];
  CylinderMeanPressureStatistics(rec, sum);
  EXPECT_EQ(sum.IMEPMean, 9.5F);
  EXPECT_EQ(sum.PMEPMean, -0.5F);
  EXPECT_EQ(sum.NMEPMean, 9.0F);
  EXPECT_FLOAT_EQ(sum.IMEPStdDev, std::sqrt(1.25F));
  EXPECT_EQ(sum.PMEPStdDev, 0.0F);
  EXPECT_FLOAT_EQ(sum.NMEPStdDev, std::sqrt(1.25F));
}

}  // namespace
}  // namespace ignova::test
