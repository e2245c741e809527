// Whole-array arithmetic of the engine and the calculations.
//
// Small functions over curves (one value per sample). Inputs stay unchanged; every curve result is a new
// vector, or, in the forms the per-cycle calculations use, written into a buffer the caller reuses. A
// failing call throws ignova::Error, which the calling procedure handles as its own error:
//   9  (subscript out of range)  a row, part or window that does not lie inside its array, an empty array
//      where an element is needed, or two curves whose lengths differ;
//   11 (division by zero)        the mean of no values, a derivative with step 0.
//
// Rules chosen here where the callers leave them open:
// - Peak search reports the first (lowest) index of several equal extremes.
// - The standard deviation is the population form: divided by the number of values, so one value has
//   the deviation 0.
// - The derivative uses central differences inside the curve and one-sided differences at its two ends.
// - The window energy gates and limits the samples, then sums their squares (see ArrayWindowEnergy).
// The low-pass at a given frequency and the high-frequency residue of the knock stage are filter kernels:
// ButterworthLowPass and HighFrequencyResidue in calc/filters.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "calc/array2d.h"

namespace ignova {

// Row `row` of the array, all columns: element i is column i.
std::vector<double> ArrayRow(const Array2D& array, int32_t row);

// Largest and smallest element.
double ArrayLargest(std::span<const double> values);
double ArraySmallest(std::span<const double> values);

// Element-wise a + b.
std::vector<double> ArraySum(std::span<const double> a, std::span<const double> b);

struct PeakSearchResult {
  double max = 0.0;
  int32_t maxIndex = 0;
  double min = 0.0;
  int32_t minIndex = 0;
};

// Largest value and its 0-based index, smallest value and its index.
PeakSearchResult ArrayPeakSearch(std::span<const double> curve);

// Elements start .. start + count - 1. A count of 0 gives an empty curve.
std::vector<double> ArrayPart(std::span<const double> curve, int32_t start, int32_t count);

// element × factor + offset. Callers that work in single precision pass factor and offset rounded to
// float themselves.
std::vector<double> ArrayLinear(std::span<const double> curve, double factor, double offset);

// The energy of a window of the knock signal: every sample whose magnitude does not exceed
// `noiseThreshold` counts 0, every other sample counts with its magnitude limited to `limit`; the energy
// is the sum of the squares. The callers pass the limit 100000 (a bound for spikes, far above any
// pressure) and their noise threshold.
double ArrayWindowEnergy(std::span<const double> samples, double limit, double noiseThreshold);

// The first curve followed by the second.
std::vector<double> ArrayJoin(std::span<const double> first, std::span<const double> second);

// Mean of the elements.
double ArrayMean(std::span<const double> values);
// ArrayMean of several curves: means[k] of curves[k], the same values; curves of one length are summed
// side by side. Fails like ArrayMean for the first curve that fails, and like a subscript out of range
// when `means` is not as long as `curves`.
void ArrayMeans(std::span<const std::span<const double>> curves, std::span<double> means);

struct MeanAndDeviation {
  double mean = 0.0;
  double deviation = 0.0;
};

// Mean and population standard deviation.
MeanAndDeviation ArrayMeanAndDeviation(std::span<const double> values);

// Derivative per unit of `step` (crank-angle degrees per sample), one value per sample: sample i of the
// result belongs to sample i of the curve. Inside the curve (x[i+1] - x[i-1]) / (2 step); at the ends
// (x[1] - x[0]) / step and (x[n-1] - x[n-2]) / step. One sample gives 0, no sample an empty curve.
std::vector<double> CurveDerivative(std::span<const double> curve, double step);
// The same into `out` (resized), reusing its capacity; `out` must not be the curve's storage.
void CurveDerivative(std::span<const double> curve, double step, std::vector<double>& out);

}  // namespace ignova
