// What the calculations compute ahead of the cylinder loop for every cylinder at once (the derivative
// rows and filtered maxima, the mean effective pressures, the additional-channel means) against the
// stages computing each cylinder alone: the records must come out identical, bit for bit, for engines
// of every size and cycle.
#include "calc/analysis_ops.h"
#include "calc/mean_effective_pressure.h"
#include "calc/mean_pressure_stage.h"
#include "calc/pressure_rise.h"
#include "calc/worker_pool.h"
#include "calc_test_support.h"
#include "support/calculation_threads_kept.h"

#include <cstring>
#include <random>

namespace ignova::test {
namespace {

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class StagesAheadTest : public CalcTest {
 protected:
  // `cylinders` cylinders of engine type `engineType` over the window, at `resolutionIndex`; random
  // fired pressures in record 0.
  void Configure(int16_t engineType, int16_t cylinders, int16_t windowStart, int16_t windowEnd, int16_t resolutionIndex,
                 uint32_t seed) {
    EngineConfig config;
    config.engineType = engineType;
    config.cylinders = cylinders;
    config.additional = 1;
    config.windowStart = windowStart;
    config.windowEnd = windowEnd;
    config.resolutionIndex = resolutionIndex;
    config.scopeBuffer = 2;
    ConfigureEngine(config);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> scale(static_cast<size_t>(cylinders) + 2);
    for (double& s : scale) s = 1.0 + 0.2 * unit(random);
    StoreCycle(0, 1800 + 400 * unit(random), [&](int32_t ch, int32_t i) {
      if (ch >= cylinders) return 0.0;
      return scale[static_cast<size_t>(ch)] * MotoredPressure(ch, i) + 0.05 * unit(random);
    });
    ReadTableRows(Cycles()[0].Curves, curves);
  }

  std::vector<std::vector<double>> curves;
  CalculationThreadsKept threads_;
};

// The calculation threads the values ahead are computed with: they must not change them.
constexpr int kThreadCounts[] = {1, 2, kMostCalculationThreads};

struct Engine {
  int16_t type;
  int16_t cylinders;
  int16_t windowStart, windowEnd, resolutionIndex;
};

// Four-stroke and two-stroke, whole cycle and a part of it, from one cylinder to more than one group of
// eight, with a group that is not full.
const Engine kEngines[] = {
    {0, 1, -360, 360, 2}, {0, 3, -360, 360, 2}, {0, 4, -360, 360, 1}, {0, 5, -360, 360, 2},
    {0, 8, -360, 360, 2}, {0, 9, -360, 360, 5}, {0, 12, -360, 360, 5}, {1, 2, -180, 180, 2},
    {1, 6, -180, 180, 5}, {0, 4, -30, 90, 2},
};

TEST_F(StagesAheadTest, MeanPressuresAheadAreMitteldruck) {
  for (const int threads : kThreadCounts) {
    SetCalculationThreads(threads);
    uint32_t seed = 1;
    for (const Engine& e : kEngines) {
      SCOPED_TRACE(testing::Message() << threads << " threads, type " << e.type << ", " << e.cylinders
                                      << " cylinders, window " << e.windowStart << ".." << e.windowEnd);
      Configure(e.type, e.cylinders, e.windowStart, e.windowEnd, e.resolutionIndex, seed++);
      MeanPressuresAhead ahead;
      ComputeMeanPressuresAhead(curves, e.cylinders, ahead);
      // A window shorter than the cycle has no high-pressure range: the stage gives -888 itself.
      const bool wholeCycle = !VolumeTables().FullCycleMode;
      ASSERT_EQ(ahead.ready, wholeCycle);
      const VolumeTablesRecord& t = VolumeTables();
      const bool fourStroke = EngineCycle().DegreesPerCycle == 720;
      for (int32_t c = 0; c < e.cylinders; ++c) {
        const std::vector<double>& p = curves[static_cast<size_t>(c)];
        if (wholeCycle) {
          const auto upper = static_cast<int32_t>(p.size()) - 1;
          EXPECT_EQ(ahead.whole[static_cast<size_t>(c)], Mitteldruck(p, t.VolumeHalfStep, 0, upper - 1, c)) << c;
          const float high = fourStroke ? Mitteldruck(p, t.VolumeHalfStep, t.IndexHalfStart, t.IndexHalfEnd - 1, c)
                                        : ahead.whole[static_cast<size_t>(c)];
          EXPECT_EQ(ahead.high[static_cast<size_t>(c)], high) << c;
        }
        // And the stage's record with and without them.
        CycleRecord alone = Cycles()[0];
        CycleSummary aloneSummary = CycleSummaries()[0];
        MeanPressureStage(alone, aloneSummary, c, p);
        CycleRecord withAhead = Cycles()[0];
        CycleSummary withAheadSummary = CycleSummaries()[0];
        MeanPressureStage(withAhead, withAheadSummary, c, p, ahead);
        EXPECT_TRUE(alone == withAhead) << c;
        EXPECT_TRUE(aloneSummary == withAheadSummary) << c;
      }
    }
  }
}

TEST_F(StagesAheadTest, MeanPressuresAheadLeaveInvalidRangesAndFailuresToTheStage) {
  Configure(0, 2, -360, 360, 2, 3);
  MeanPressuresAhead ahead;
  VolumeTables().DisplacementVolume[1] = 0.0F;  // the stage reports the division by zero
  ComputeMeanPressuresAhead(curves, 2, ahead);
  EXPECT_FALSE(ahead.ready);
  Configure(0, 2, -360, 360, 2, 3);
  VolumeTables().IndexHalfStart = -1;  // no high-pressure range: the stage gives -888
  ComputeMeanPressuresAhead(curves, 2, ahead);
  EXPECT_FALSE(ahead.ready);
  Configure(0, 2, -360, 360, 2, 3);
  ComputeMeanPressuresAhead(curves, 3, ahead);  // more cylinders than curves
  EXPECT_FALSE(ahead.ready);
  curves[1].resize(curves[1].size() - 1);  // curves of different lengths
  ComputeMeanPressuresAhead(curves, 2, ahead);
  EXPECT_FALSE(ahead.ready);
}

TEST_F(StagesAheadTest, DerivativesAheadAreTheStageAlone) {
  for (const int threads : kThreadCounts) {
    SetCalculationThreads(threads);
    uint32_t seed = 100;
    for (const Engine& e : kEngines) {
      for (const double speed : {2000.0, 100.0}) {  // the second below the sample rate of the maximum
        SCOPED_TRACE(testing::Message() << threads << " threads, type " << e.type << ", " << e.cylinders
                                        << " cylinders, " << speed << " rpm");
        Configure(e.type, e.cylinders, e.windowStart, e.windowEnd, e.resolutionIndex, seed++);
        Cycles()[0].Speed = Variant(static_cast<float>(speed));
        DerivativesAhead ahead;
        ComputeDerivativesAhead(Cycles()[0], curves, e.cylinders, true, ahead);
        ASSERT_TRUE(ahead.rowsReady);
        CycleRecord alone = Cycles()[0];
        CycleRecord withAhead = Cycles()[0];
        for (int32_t c = 0; c < e.cylinders; ++c) {
          DerivativeStage(alone, c, curves[static_cast<size_t>(c)], true);
          DerivativeStage(withAhead, c, curves[static_cast<size_t>(c)], true, ImmediateRows(), ahead);
        }
        EXPECT_TRUE(alone == withAhead);
        for (int32_t c = 0; c < e.cylinders; ++c) {
          SCOPED_TRACE(c);
          EXPECT_EQ(alone.PressureRiseMax[c].IsEmpty(), speed < 1000);
          EXPECT_TRUE(Same(alone.PressureRiseMax[c].NumberOr(0.0), withAhead.PressureRiseMax[c].NumberOr(0.0)));
        }
      }
    }
  }
}

TEST_F(StagesAheadTest, DerivativesAheadLeaveFailuresToTheStage) {
  Configure(0, 2, -360, 360, 2, 5);
  DerivativesAhead ahead;
  Cycles()[0].Resolution = 0.0F;  // the stage reports the division by zero
  ComputeDerivativesAhead(Cycles()[0], curves, 2, true, ahead);
  EXPECT_FALSE(ahead.rowsReady);
  Configure(0, 2, -360, 360, 2, 5);
  curves[1].assign(1, 1.0);  // a curve of one sample: the stage raises Error 9
  ComputeDerivativesAhead(Cycles()[0], curves, 2, true, ahead);
  EXPECT_FALSE(ahead.rowsReady);
  // A row taken once is not taken again: a second call computes its own from the curve it is given.
  Configure(0, 1, -360, 360, 2, 5);
  ComputeDerivativesAhead(Cycles()[0], curves, 1, true, ahead);
  CycleRecord rec = Cycles()[0];
  DerivativeStage(rec, 0, curves[0], true, ImmediateRows(), ahead);
  std::vector<double> other(curves[0].size(), 2.0);
  DerivativeStage(rec, 0, other, true, ImmediateRows(), ahead);
  std::vector<double> row;
  ReadTableRow(rec.DerivativeCurves, 0, row);
  for (const double v : row) ASSERT_EQ(v, 0.0);
}

TEST_F(StagesAheadTest, MeansSideBySideAreArrayMean) {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (const size_t count : {1, 2, 3, 4, 5, 9}) {
    std::vector<std::vector<double>> c(count, std::vector<double>(7201));
    for (auto& curve : c) {
      for (double& v : curve) v = 1000 * unit(random);
    }
    std::vector<std::span<const double>> spans(c.begin(), c.end());
    std::vector<double> means(count);
    ArrayMeans(spans, means);
    for (size_t k = 0; k < count; ++k) EXPECT_TRUE(Same(means[k], ArrayMean(c[k]))) << k;
  }
  std::vector<std::vector<double>> mixed = {{1, 2, 3}, {4, 5}};
  std::vector<std::span<const double>> spans(mixed.begin(), mixed.end());
  std::vector<double> means(2);
  ArrayMeans(spans, means);
  EXPECT_EQ(means[0], 2.0);
  EXPECT_EQ(means[1], 4.5);
  std::vector<double> one(1);
  EXPECT_THROW(ArrayMeans(spans, one), Error);
}

}  // namespace
}  // namespace ignova::test
