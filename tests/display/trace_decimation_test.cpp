#include "display/trace_decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace ignova {
namespace {

struct Trace {
  std::vector<double> x, y;
};

std::vector<size_t> Decimate(const Trace& t, double origin, double width) {
  std::vector<size_t> keep;
  DecimateByColumn(
      t.x.size(), [&t](size_t i) { return t.x[i]; }, [&t](size_t i) { return t.y[i]; }, origin, width, keep);
  return keep;
}

// 3,600 samples over 720° into 400 columns: single-sample spikes up and down at random places on a
// noisy baseline, in 300 of the columns. Every spike is drawn, at its own sample, and each column holds at most four points:
// its first, smallest, largest and last sample.
TEST(TraceDecimation, EverySpikeOfASpikeTrainIsDrawn) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> noise(-0.01, 0.01);
  std::uniform_int_distribution<size_t> where(0, 3599);
  Trace t;
  for (size_t i = 0; i < 3600; ++i) {
    t.x.push_back(-360.0 + 0.2 * static_cast<double>(i));
    t.y.push_back(noise(random));
  }
  // At most one spike per column (two in one column share one pixel line: only the larger shows).
  const double width = 720.0 / 400.0;
  std::set<size_t> spikes;
  std::set<int64_t> columns;
  while (spikes.size() < 300) {
    const size_t i = where(random);
    if (columns.insert(static_cast<int64_t>(std::floor((t.x[i] + 360.0) / width))).second) spikes.insert(i);
  }
  int sign = 1;
  for (const size_t i : spikes) {
    t.y[i] = sign * (5.0 + static_cast<double>(i % 7));
    sign = -sign;
  }
  const std::vector<size_t> keep = Decimate(t, -360.0, width);

  EXPECT_TRUE(std::is_sorted(keep.begin(), keep.end()));
  EXPECT_EQ(std::adjacent_find(keep.begin(), keep.end()), keep.end());  // no sample twice
  EXPECT_LE(keep.size(), 4U * 400U);
  EXPECT_EQ(keep.front(), 0U);
  EXPECT_EQ(keep.back(), 3599U);
  // Per column: its first and last sample and its extremes are among the drawn ones.
  for (size_t first = 0; first < t.x.size();) {
    const auto column = static_cast<int64_t>(std::floor((t.x[first] + 360.0) / width));
    size_t past = first;
    while (past < t.x.size() && static_cast<int64_t>(std::floor((t.x[past] + 360.0) / width)) == column) ++past;
    const auto low = std::min_element(t.y.begin() + static_cast<std::ptrdiff_t>(first), t.y.begin() + static_cast<std::ptrdiff_t>(past));
    const auto high = std::max_element(t.y.begin() + static_cast<std::ptrdiff_t>(first), t.y.begin() + static_cast<std::ptrdiff_t>(past));
    for (const size_t i : {first, past - 1, static_cast<size_t>(low - t.y.begin()), static_cast<size_t>(high - t.y.begin())}) {
      EXPECT_TRUE(std::binary_search(keep.begin(), keep.end(), i)) << "column " << column << ", sample " << i;
    }
    first = past;
  }
  for (const size_t i : spikes) EXPECT_TRUE(std::binary_search(keep.begin(), keep.end(), i)) << "spike " << i;
}

// Edge cases of the columns: samples outside the range form columns of their own, a sample that is not
// a number breaks the line and stays, and a width that cannot form columns keeps every sample.
TEST(TraceDecimation, OutsideSamplesGapsAndUnusableWidths) {
  Trace t;
  for (int i = 0; i < 40; ++i) {
    t.x.push_back(i);
    t.y.push_back(i % 2 == 0 ? 1.0 : 2.0);
  }
  t.y[20] = std::numeric_limits<double>::quiet_NaN();

  // Columns 10 wide from 10: samples 0-9 before the range are one column, 10-19 the next, and so on.
  const std::vector<size_t> keep = Decimate(t, 10.0, 10.0);
  const std::vector<size_t> expected = {0, 1, 9,           // first, then low (0) and high (1), last
                                        10, 11, 19,        //
                                        20,                // the gap
                                        21, 22, 29,        // the column after the gap starts at 21
                                        30, 31, 39};
  EXPECT_EQ(keep, expected);

  // A sample without a value alone in its column: the next column starts afresh after it.
  Trace lone;
  for (const double key : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) {
    lone.x.push_back(key);
    lone.y.push_back(key == 15 ? std::numeric_limits<double>::quiet_NaN() : (lone.y.size() % 2 == 0 ? 1.0 : 2.0));
  }
  EXPECT_EQ(Decimate(lone, 0.0, 10.0), (std::vector<size_t>{0, 1, 9, 10, 11, 12, 20}));

  for (const double width : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(Decimate(t, 0.0, width).size(), t.x.size()) << width;
  }
  EXPECT_TRUE(Decimate(Trace{}, 0.0, 1.0).empty());
}

// The columns as the plain definition forms them, one division per sample: the first, smallest, largest
// and last sample of each run of equal floor((key - origin) / width), the first of equal extremes; a
// sample without a value stands alone and ends the run before it.
std::vector<size_t> PlainDecimate(const Trace& t, double origin, double width) {
  std::vector<size_t> keep;
  for (size_t first = 0; first < t.x.size();) {
    if (std::isnan(t.y[first])) {
      keep.push_back(first++);
      continue;
    }
    const double column = std::floor((t.x[first] - origin) / width);
    size_t past = first + 1;
    while (past < t.x.size() && !std::isnan(t.y[past]) && std::floor((t.x[past] - origin) / width) == column) ++past;
    size_t low = first, high = first;
    for (size_t i = first; i < past; ++i) {
      if (t.y[i] < t.y[low]) low = i;
      if (t.y[i] > t.y[high]) high = i;
    }
    for (const size_t i : {first, std::min(low, high), std::max(low, high), past - 1}) {
      if (keep.empty() || keep.back() != i) keep.push_back(i);
    }
    first = past;
  }
  return keep;
}

// Keys that fall on or next to column borders (a sampling step that divides the column width, far from
// the origin and near it, a time axis of seconds), the keys of a zoomed view far outside the range,
// columns of one to a few samples, values of a few levels (equal extremes in a column, signed zeros) and
// gaps: every sample lands in the column the plain division gives it, and each column keeps the same
// samples.
TEST(TraceDecimation, ColumnsAreThoseOfThePlainDivision) {
  struct Case {
    double firstKey, step, origin, width;
    int levels;     // values of so many whole levels (around 0, signed zeros among them); 0: noise
    int gapEvery;   // every so many samples one without a value; 0: none
  };
  const Case cases[] = {
      {-360.0, 0.2, -360.0, 720.0 / 400.0, 0, 0}, {-360.0, 0.1, -359.95, 0.3, 0, 0},
      {0.0, 1e-4, 0.0, 3e-4, 0, 0},                {1e6, 0.5, 1e6 - 0.25, 1.5, 0, 0},
      {-30.0, 0.2, 10.0, 0.2 / 3.0, 0, 0},         {-360.0, 0.2, 50.0, 0.01, 0, 0},
      {-360.0, 0.2, -360.0, 0.2, 0, 0},            {-360.0, 0.2, -360.0, 0.4, 3, 0},
      {-360.0, 0.2, -360.0, 720.0 / 400.0, 2, 0}, {-360.0, 0.2, -360.0, 720.0 / 260.0, 3, 0},
      {-360.0, 0.2, -360.0, 720.0 / 400.0, 0, 7}, {-360.0, 0.2, -360.0, 720.0 / 260.0, 3, 13},
      {-360.0, 0.2, -361.0, 1.0, 0, 2},            {-360.0, 0.2, -360.2, 0.3, 0, 3},
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (const Case& c : cases) {
    std::uniform_int_distribution<int> level(0, std::max(0, c.levels - 1));
    Trace t;
    for (size_t i = 0; i < 3600; ++i) {
      t.x.push_back(c.firstKey + c.step * static_cast<double>(i));
      double v = noise(random);
      if (c.levels > 0) {
        v = static_cast<double>(level(random) - c.levels / 2);
        if (v == 0 && i % 2 == 1) v = -0.0;
      }
      if (c.gapEvery > 0 && i % static_cast<size_t>(c.gapEvery) == 1) v = std::numeric_limits<double>::quiet_NaN();
      t.y.push_back(v);
    }
    EXPECT_EQ(Decimate(t, c.origin, c.width), PlainDecimate(t, c.origin, c.width))
        << c.firstKey << " step " << c.step << " origin " << c.origin << " width " << c.width << " levels "
        << c.levels << " gaps every " << c.gapEvery;
  }
}

// The column of a key without a call into the maths library: the same whole number as std::floor for
// fractions on both sides of zero, whole numbers, signed zeros, the largest doubles with a fraction and
// those without, infinities and NaN.
TEST(TraceDecimation, FloorOfIsTheLibrarysFloor) {
  const double whole = 4503599627370496.0;  // 2^52: from here on every double is whole
  const double cases[] = {0.0,
                          -0.0,
                          0.3,
                          -0.3,
                          1.0,
                          -1.0,
                          2.5,
                          -2.5,
                          -1e-300,
                          1e-300,
                          123456789.75,
                          -123456789.75,
                          std::nextafter(whole, 0.0),
                          -std::nextafter(whole, 0.0),
                          whole,
                          -whole,
                          whole * 4 + 4,
                          -whole * 4 - 4,
                          9.3e18,
                          -9.3e18,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (const double t : cases) {
    EXPECT_EQ(FloorOf(t), std::floor(t)) << t;
  }
  EXPECT_TRUE(std::isnan(FloorOf(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace ignova
