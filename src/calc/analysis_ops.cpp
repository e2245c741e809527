#include "calc/analysis_ops.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "shell/errors.h"

namespace ignova {

namespace {

[[noreturn]] void OutOfRange(const std::string& what) { throw Error(err::kSubscriptOutOfRange, what); }

void RequireElements(std::span<const double> values, const char* operation) {
  if (values.empty()) OutOfRange(std::string(operation) + ": the array holds no element");
}

}  // namespace

std::vector<double> ArrayRow(const Array2D& array, int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= array.Rows()) {
    OutOfRange("Row " + std::to_string(row) + " of an array with " + std::to_string(array.Rows()) + " rows");
  }
  auto values = array.Row(static_cast<size_t>(row));
  return {values.begin(), values.end()};
}

double ArrayLargest(std::span<const double> values) {
  RequireElements(values, "Largest element");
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
  PeakSearchResult result{curve[0], 0, curve[0], 0};
  for (size_t i = 1; i < curve.size(); ++i) {
    // Strict comparisons keep the first of several equal extremes.
    if (curve[i] > result.max) {
      result.max = curve[i];
      result.maxIndex = static_cast<int32_t>(i);
    }
    if (curve[i] < result.min) {
      result.min = curve[i];
      result.minIndex = static_cast<int32_t>(i);
    }
  }
  return result;
}

std::vector<double> ArrayPart(std::span<const double> curve, int32_t start, int32_t count) {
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
    if (!(magnitude > noiseThreshold)) continue;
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
  if (values.empty()) throw Error(err::kDivisionByZero, "Mean of no values");
  double sum = 0.0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

MeanAndDeviation ArrayMeanAndDeviation(std::span<const double> values) {
  MeanAndDeviation result;
  result.mean = ArrayMean(values);
  double squares = 0.0;
  for (double v : values) squares += (v - result.mean) * (v - result.mean);
  result.deviation = std::sqrt(squares / static_cast<double>(values.size()));
  return result;
}

std::vector<double> CurveDerivative(std::span<const double> curve, double step) {
  if (step == 0.0) throw Error(err::kDivisionByZero, "Derivative with a step of 0");
  const size_t n = curve.size();
  std::vector<double> d(n, 0.0);
  if (n < 2) return d;
  const double half = 0.5 / step;
  for (size_t i = 1; i + 1 < n; ++i) d[i] = (curve[i + 1] - curve[i - 1]) * half;
  d[0] = (curve[1] - curve[0]) / step;
  d[n - 1] = (curve[n - 1] - curve[n - 2]) / step;
  return d;
}

}  // namespace ignova
