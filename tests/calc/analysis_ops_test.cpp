/*
 * Checks the array helpers that work on curves of doubles, using small inputs whose results can be
 * worked out by hand. Most tests compare whole curves or walk a table of cases, and failing calls
 * go through one helper that turns the thrown Error into its number. Empty input is treated
 * differently by different helpers: extremes and means raise an error, while sums, linear scaling
 * and derivatives return an empty curve. The tests share no state and can run in any order.
 */
#include "calc/analysis_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "shell/errors.h"

namespace ignova {
namespace {

using Curve = std::vector<double>;

// Returns 0 when the call throws nothing, so a missing error shows up as a wrong number.
// Exceptions of other types pass through and fail the test.
int32_t ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

TEST(AnalysisOpsTest, RowOfATwoDimensionalArray) {
  Array2D block(2, 3);
  for (size_t c = 0; c < 3; ++c) {
    // Each cell holds ten times its row plus its column, so a mix-up of rows and columns cannot go
    // unnoticed.
    block(0, c) = static_cast<double>(c);
    block(1, c) = 10.0 + static_cast<double>(c);
  }
  EXPECT_EQ(ArrayRow(block, 1), (Curve{10, 11, 12}));
  EXPECT_EQ(ArrayRow(block, 0), (Curve{0, 1, 2}));
  EXPECT_EQ(ErrorNumberOf([&] { ArrayRow(block, 2); }), err::kSubscriptOutOfRange);
  // The index is signed, so a negative one has to be refused as well as one past the last row.
  EXPECT_EQ(ErrorNumberOf([&] { ArrayRow(block, -1); }), err::kSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([] { ArrayRow(Array2D(), 0); }), err::kSubscriptOutOfRange);
}

struct PeakCase {
  Curve curve;
  double max;
  int32_t maxIndex;
  double min;
  int32_t minIndex;
};

// In {3, 1, 3, 0, 0} the maximum 3 stands at 0 and 2 and the minimum 0 at 3 and 4; the indices
// reported are 0 and 3.
TEST(AnalysisOpsTest, PeakSearchReportsTheFirstOfEqualExtremes) {
  const std::vector<PeakCase> cases = {
      {{5}, 5, 0, 5, 0},
      {{1, 3, 2}, 3, 1, 1, 0},
      {{3, 1, 3, 0, 0}, 3, 0, 0, 3},
      {{-2, -7, -1, -7}, -1, 2, -7, 1},
      {{4, 4, 4}, 4, 0, 4, 0},
  };
  for (const PeakCase& c : cases) {
    const PeakSearchResult r = ArrayPeakSearch(c.curve);
    EXPECT_EQ(r.max, c.max);
    EXPECT_EQ(r.maxIndex, c.maxIndex);
    EXPECT_EQ(r.min, c.min);
    EXPECT_EQ(r.minIndex, c.minIndex);
    // The value-only helpers must agree with the full search.
    EXPECT_EQ(ArrayLargest(c.curve), c.max);
    EXPECT_EQ(ArraySmallest(c.curve), c.min);
  }
  EXPECT_EQ(ErrorNumberOf([] { ArrayPeakSearch({}); }), err::kSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([] { ArrayLargest({}); }), err::kSubscriptOutOfRange);
  EXPECT_EQ(ErrorNumberOf([] { ArraySmallest({}); }), err::kSubscriptOutOfRange);
}

struct PartCase {
  int32_t start;
  int32_t count;
  Curve expected;  // the samples taken, unless the call fails
  bool fails;
};

// A part may start at the very end if it is empty: (5, 0) is valid for five samples. (4, 2) would
// need index 5 and fails as a whole instead of returning one sample.
TEST(AnalysisOpsTest, PartTakesCountSamplesFromStartInsideTheCurve) {
  const Curve curve = {0, 1, 2, 3, 4};
  const std::vector<PartCase> cases = {
      {0, 5, {0, 1, 2, 3, 4}, false},
      {1, 2, {1, 2}, false},
      {3, 2, {3, 4}, false},
      {5, 0, {}, false},
      {2, 0, {}, false},
      {4, 2, {}, true},
      {-1, 2, {}, true},
      {0, 6, {}, true},
      {1, -1, {}, true},
  };
  for (const PartCase& c : cases) {
    if (c.fails) {
      EXPECT_EQ(ErrorNumberOf([&] { ArrayPart(curve, c.start, c.count); }), err::kSubscriptOutOfRange)
          << c.start << " " << c.count;
    } else {
      EXPECT_EQ(ArrayPart(curve, c.start, c.count), c.expected) << c.start << " " << c.count;
    }
  }
}

TEST(AnalysisOpsTest, SumLinearAndJoin) {
  EXPECT_EQ(ArraySum(Curve{1, 2, 3}, Curve{10, 20, 30}), (Curve{11, 22, 33}));
  EXPECT_EQ(ArraySum(Curve{}, Curve{}), Curve{});
  // Curves of different lengths are an error; the longer one is not cut to fit.
  EXPECT_EQ(ErrorNumberOf([] { ArraySum(Curve{1, 2}, Curve{1}); }), err::kSubscriptOutOfRange);

  // Multiplies first, then adds: -2 * 2 + 1 = -3.
  EXPECT_EQ(ArrayLinear(Curve{1, -2, 0.5}, 2.0, 1.0), (Curve{3, -3, 2}));
  EXPECT_EQ(ArrayLinear(Curve{}, 2.0, 1.0), Curve{});

  EXPECT_EQ(ArrayJoin(Curve{1, 2}, Curve{3}), (Curve{1, 2, 3}));
  EXPECT_EQ(ArrayJoin(Curve{}, Curve{3}), (Curve{3}));
  EXPECT_EQ(ArrayJoin(Curve{1}, Curve{}), (Curve{1}));
}

struct EnergyCase {
  Curve samples;
  double limit;
  double threshold;
  double energy;
};

// A sample counts only if its magnitude exceeds the threshold; it is then limited and squared.
// With limit 2, {5, -5, 1} gives 4 + 4 + 1 = 9.
TEST(AnalysisOpsTest, WindowEnergyGatesLimitsAndSumsSquares) {
  const std::vector<EnergyCase> cases = {
      {{}, 100000, 0.1, 0.0},
      {{1, -2, 3}, 100000, 0.0, 14.0},
      {{0.05, -0.05, 0.1, -0.2}, 100000, 0.1, 0.04},  // a sample equal to the threshold counts 0
      {{5, -5, 1}, 2, 0.5, 9.0},                      // magnitudes limited to 2
      {{0, 0.3}, 100000, -1.0, 0.09},                 // a negative threshold passes every sample
  };
  for (const EnergyCase& c : cases) {
    EXPECT_NEAR(ArrayWindowEnergy(c.samples, c.limit, c.threshold), c.energy, 1e-12);
  }
}

TEST(AnalysisOpsTest, MeanAndPopulationStandardDeviation) {
  EXPECT_DOUBLE_EQ(ArrayMean(Curve{1, 2, 3, 6}), 3.0);
  // The squared distances from 5 add up to 32; divided by all 8 values that is 4, whose root is 2.
  // Dividing by 7 would give about 2.14.
  const MeanAndDeviation eight = ArrayMeanAndDeviation(Curve{2, 4, 4, 4, 5, 5, 7, 9});
  EXPECT_DOUBLE_EQ(eight.mean, 5.0);
  EXPECT_DOUBLE_EQ(eight.deviation, 2.0);
  // One value has no spread; two values spread by half their distance.
  EXPECT_EQ(ArrayMeanAndDeviation(Curve{3.5}).deviation, 0.0);
  EXPECT_DOUBLE_EQ(ArrayMeanAndDeviation(Curve{1.0, 4.0}).deviation, 1.5);
  EXPECT_EQ(ErrorNumberOf([] { ArrayMean({}); }), err::kDivisionByZero);
  EXPECT_EQ(ErrorNumberOf([] { ArrayMeanAndDeviation({}); }), err::kDivisionByZero);
}

TEST(AnalysisOpsTest, DerivativeIsCentredInsideAndOneSidedAtTheEnds) {
  // x² sampled at step 0.5: the central difference is exact for a parabola.
  Curve parabola;
  for (int i = 0; i < 6; ++i) parabola.push_back((0.5 * i) * (0.5 * i));
  const Curve d = CurveDerivative(parabola, 0.5);
  ASSERT_EQ(d.size(), parabola.size());
  // At i = 2 the neighbours are 0.25 and 2.25, so the slope is 2 / (2 * 0.5) = 2, which is 2x at x
  // = 1.
  for (size_t i = 1; i + 1 < d.size(); ++i) EXPECT_NEAR(d[i], 2.0 * 0.5 * static_cast<double>(i), 1e-12);
  // The ends have one neighbour and are not exact here: the first gives 0.25 / 0.5 = 0.5, though
  // the parabola's slope there is 0.
  EXPECT_NEAR(d[0], (parabola[1] - parabola[0]) / 0.5, 1e-12);
  EXPECT_NEAR(d[5], (parabola[5] - parabola[4]) / 0.5, 1e-12);

  // A straight line has its slope everywhere, ends included.
  for (double v : CurveDerivative(Curve{1, 3, 5, 7}, 2.0)) EXPECT_DOUBLE_EQ(v, 1.0);

  // A single sample has no neighbour, so its slope is 0 and the length is kept.
  EXPECT_EQ(CurveDerivative(Curve{4.0}, 1.0), (Curve{0.0}));
  EXPECT_EQ(CurveDerivative(Curve{}, 1.0), Curve{});
  EXPECT_EQ(ErrorNumberOf([] { CurveDerivative(Curve{1, 2}, 0.0); }), err::kDivisionByZero);
}

}  // namespace
}  // namespace ignova
