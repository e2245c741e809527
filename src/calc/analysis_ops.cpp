/*
 * Reduces curves to single figures (extremes, means, deviation, energy) and builds new curves from
 * them (sums, slices, scaled copies, derivatives). The functions keep no state between calls, so
 * the calculation's workers can run them side by side on different curves. Where an argument can
 * be wrong it is tested before the samples are read, and the failure leaves as an Error.
 * ArrayPeakSearch and ArrayMeans work on several samples at once through Double2, yet must give
 * what a plain loop from the first sample gives.
 */
#include "calc/analysis_ops.h"

#include "calc/double2.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/errors.h"

namespace ignova {

namespace {

[[noreturn]] void OutOfRange(const std::string& what) { throw Error(err::kSubscriptOutOfRange, what); }

// Guards the callers that dereference an element straight away: for an empty span max_element
// returns the end iterator, which must not be read.
void RequireElements(std::span<const double> values, const char* operation) {
  if (values.empty()) OutOfRange(std::string(operation) + ": the array holds no element");
}

// Index of the first of x[0 .. n-1] equal to `value`, which one of them is; four at a time.
size_t FirstEqual(const double* x, size_t n, double value) {
  const Double2 v = Splat2(value);
  size_t i = 0;
  // Skips groups of four without a match. The break leaves i at the start of the matching group,
  // so the scalar loop below finds the lowest index; that loop has no bound and relies on the
  // value being present.
  for (; i + 4 <= n; i += 4) {
    const auto equal = (Load2(x + i) == v) | (Load2(x + i + 2) == v);
    if ((equal[0] | equal[1]) != 0) break;
  }
  while (!(x[i] == value)) ++i;
  return i;
}

}  // namespace

std::vector<double> ArrayRow(const Array2D& array, int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= array.Rows()) {
    OutOfRange("Row " + std::to_string(row) + " of an array with " + std::to_string(array.Rows()) + " rows");
  }
  // Row() itself checks nothing, so the test above has to come first.
  auto values = array.Row(static_cast<size_t>(row));
  return {values.begin(), values.end()};
}

double ArrayLargest(std::span<const double> values) {
  RequireElements(values, "Largest element");
  // A NaN in first place stays the result, because no comparison with it is true; later NaNs are
  // passed over.
  return *std::max_element(values.begin(), values.end());
}

double ArraySmallest(std::span<const double> values) {
  RequireElements(values, "Smallest element");
  return *std::min_element(values.begin(), values.end());
}

std::vector<double> ArraySum(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) {
    OutOfRange("Sum of curves with " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
               " samples");
  }
  std::vector<double> sum(a.size());
  for (size_t i = 0; i < a.size(); ++i) sum[i] = a[i] + b[i];
  return sum;
}

PeakSearchResult ArrayPeakSearch(std::span<const double> curve) {
  RequireElements(curve, "Peak search");
  // The result of a scan that keeps the first of several equal extremes (strict comparisons, so a NaN
  // is passed over, and a NaN first sample compares with nothing and stays): the first sample that
  // equals the largest (smallest) value. Found in one pass over blocks of samples that the compiler
  // vectorises, noting the first block that holds the largest (smallest) value so far, and a search
  // for the first equal sample in that block.
  const double first = curve[0];
  // Must return here: FirstEqual could never match a NaN, since a NaN does not equal even itself.
  if (std::isnan(first)) return {first, 0, first, 0};
  const size_t n = curve.size();
  const double* x = curve.data();
  // With 150 samples the blocks start at 0, 64 and 128; the last one takes five rounds of four and
  // leaves samples 148 and 149 to the scalar loop.
  constexpr size_t kBlock = 64;
  double largest = first;
  double smallest = first;
  size_t largestBlock = 0;
  size_t smallestBlock = 0;
  for (size_t start = 0; start < n; start += kBlock) {
    const size_t end = std::min(n, start + kBlock);
    // Lanes kept in registers, started at the first sample; `v > m ? v : m` keeps m for a NaN.
    Double2 high0 = Splat2(first), high1 = high0, low0 = high0, low1 = high0;
    size_t i = start;
    for (; i + 4 <= end; i += 4) {
      const Double2 a = Load2(x + i);
      const Double2 b = Load2(x + i + 2);
      high0 = a > high0 ? a : high0;
      high1 = b > high1 ? b : high1;
      low0 = a < low0 ? a : low0;
      low1 = b < low1 ? b : low1;
    }
    double high = first;
    double low = first;
    for (const double v : {high0[0], high0[1], high1[0], high1[1]}) high = v > high ? v : high;
    for (const double v : {low0[0], low0[1], low1[0], low1[1]}) low = v < low ? v : low;
    for (; i < end; ++i) {
      high = x[i] > high ? x[i] : high;
      low = x[i] < low ? x[i] : low;
    }
    // Strictly greater, so the earliest block wins a tie: with the peak 80 at samples 70 and 200,
    // block 64 is noted and block 192 does not replace it. If nothing exceeds the first sample,
    // block 0 stays.
    if (high > largest) {
      largest = high;
      largestBlock = start;
    }
    if (low < smallest) {
      smallest = low;
      smallestBlock = start;
    }
  }
  // FirstEqual counts from the block's start, so the start is added back: 6 within block 64 is
  // sample 70.
  const size_t maxIndex = FirstEqual(x + largestBlock, n - largestBlock, largest) + largestBlock;
  const size_t minIndex = FirstEqual(x + smallestBlock, n - smallestBlock, smallest) + smallestBlock;
  return {curve[maxIndex], static_cast<int32_t>(maxIndex), curve[minIndex], static_cast<int32_t>(minIndex)};
}

std::vector<double> ArrayPart(std::span<const double> curve, int32_t start, int32_t count) {
  // Added in 64 bits, because start + count could overflow int32_t and slip past the test. A start
  // equal to the curve's size is accepted with a count of 0.
  if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > static_cast<int64_t>(curve.size())) {
    OutOfRange("Part from " + std::to_string(start) + " with " + std::to_string(count) +
               " samples of a curve with " + std::to_string(curve.size()) + " samples");
  }
  auto first = curve.begin() + start;
  return {first, first + count};
}

std::vector<double> ArrayLinear(std::span<const double> curve, double factor, double offset) {
  std::vector<double> result(curve.size());
  for (size_t i = 0; i < curve.size(); ++i) result[i] = curve[i] * factor + offset;
  return result;
}

double ArrayWindowEnergy(std::span<const double> samples, double limit, double noiseThreshold) {
  double energy = 0.0;
  for (double s : samples) {
    double magnitude = std::fabs(s);
    // Written as a negation so that a NaN sample is skipped too instead of spoiling the sum.
    if (!(magnitude > noiseThreshold)) continue;
    // Limited before squaring: with limit 100 and threshold 2, the samples 1, -3 and 200 give 0 +
    // 9 + 10000 = 10009.
    magnitude = std::min(magnitude, limit);
    energy += magnitude * magnitude;
  }
  return energy;
}

std::vector<double> ArrayJoin(std::span<const double> first, std::span<const double> second) {
  std::vector<double> joined;
  joined.reserve(first.size() + second.size());
  joined.insert(joined.end(), first.begin(), first.end());
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

double ArrayMean(std::span<const double> values) {
  // Without this test, 0.0 / 0 would return a NaN silently.
  if (values.empty()) throw Error(err::kDivisionByZero, "Mean of no values");
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

void ArrayMeans(std::span<const std::span<const double>> curves, std::span<double> means) {
  if (means.size() != curves.size()) OutOfRange("Means of " + std::to_string(curves.size()) + " curves");
  const size_t n = curves.empty() ? 0 : curves[0].size();
  bool sameLength = n > 0;
  for (const std::span<const double>& c : curves) sameLength = sameLength && c.size() == n;
  // Also taken when the curves are all empty, so that ArrayMean raises its error. Means before the
  // failing curve are already written by then.
  if (!sameLength) {
    for (size_t k = 0; k < curves.size(); ++k) means[k] = ArrayMean(curves[k]);
    return;
  }
  // Four curves at a time, each summed in its own order from its first sample, as ArrayMean does.
  for (size_t first = 0; first < curves.size(); first += 4) {
    const size_t count = std::min<size_t>(4, curves.size() - first);
    const double* x[4];
    // Spare lanes of the last group repeat its first curve, so that every pointer is readable;
    // their sums are dropped below. With six curves the second group holds curves 4, 5, 4, 4.
    for (size_t l = 0; l < 4; ++l) x[l] = curves[first + (l < count ? l : 0)].data();
    Double2 sum01 = Splat2(0.0);
    Double2 sum23 = Splat2(0.0);
    for (size_t i = 0; i < n; ++i) {
      sum01 += Double2{x[0][i], x[1][i]};
      sum23 += Double2{x[2][i], x[3][i]};
    }
    const double sums[4] = {sum01[0], sum01[1], sum23[0], sum23[1]};
    for (size_t l = 0; l < count; ++l) means[first + l] = sums[l] / static_cast<double>(n);
  }
}

MeanAndDeviation ArrayMeanAndDeviation(std::span<const double> values) {
  MeanAndDeviation result;
  // Comes first because it rejects an empty span before the division below. For 2, 4, 6 the mean
  // is 4, the squares sum to 8 and the deviation is sqrt(8 / 3), about 1.63.
  result.mean = ArrayMean(values);
  double squares = 0.0;
  for (double v : values) squares += (v - result.mean) * (v - result.mean);
  result.deviation = std::sqrt(squares / static_cast<double>(values.size()));
  return result;
}

void CurveDerivative(std::span<const double> curve, double step, std::vector<double>& out) {
  if (step == 0.0) throw Error(err::kDivisionByZero, "Derivative with a step of 0");
  const size_t n = curve.size();
  out.resize(n);
  // A slope needs two samples; the fill also clears values left in a reused buffer.
  if (n < 2) {
    std::fill(out.begin(), out.end(), 0.0);
    return;
  }
  double* d = out.data();
  const double* x = curve.data();
  // Computed once, so the loop multiplies instead of dividing per sample. With step 0.5 the curve
  // 1, 2, 4 gives 2, 3, 4.
  const double half = 0.5 / step;
  for (size_t i = 1; i + 1 < n; ++i) d[i] = (x[i + 1] - x[i - 1]) * half;
  // With two samples the loop above does nothing and both ends get the same slope.
  d[0] = (x[1] - x[0]) / step;
  d[n - 1] = (x[n - 1] - x[n - 2]) / step;
}

std::vector<double> CurveDerivative(std::span<const double> curve, double step) {
  std::vector<double> d;
  CurveDerivative(curve, step, d);
  return d;
}

}  // namespace ignova
