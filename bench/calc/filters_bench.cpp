// Cost of the filter kernels on one cylinder curve of a whole cycle: 3600 samples (0.2 degrees) and
// 7200 samples (0.1 degrees) of a four-stroke engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "calc/analysis_ops.h"
#include "calc/filters.h"

namespace {

// Builds a baseline of 1 with a bell of height 40 centred on 12 degrees, plus a small ripple. The
// angle runs from -360 up to one step short of 360: with 3600 samples, i = 1860 gives 12 degrees
// and a value near 41. The ripple follows the sample index, not the angle, so it changes equally
// fast per sample at both resolutions.
std::vector<double> PressureLike(size_t samples) {
  std::vector<double> p(samples);
  for (size_t i = 0; i < samples; ++i) {
    const double a = -360.0 + 720.0 * static_cast<double>(i) / static_cast<double>(samples);
    p[i] = 1.0 + 40.0 * std::exp(-(a - 12.0) * (a - 12.0) / 800.0) +
           0.02 * std::sin(37.0 * static_cast<double>(i));
  }
  return p;
}

void BM_SmoothingLowPass(benchmark::State& state) {
  const std::vector<double> curve = PressureLike(static_cast<size_t>(state.range(0)));
  const auto order = static_cast<int32_t>(state.range(1));
  // The curve is built before the loop and stays untimed; DoNotOptimize keeps the compiler from
  // dropping a call whose result nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(ignova::SmoothingLowPass(curve, order));
}
// The product gives six runs, each curve length with each order; range(0) is the length and
// range(1) the order.
BENCHMARK(BM_SmoothingLowPass)->ArgsProduct({{3600, 7200}, {2, 3, 20}})->Unit(benchmark::kMicrosecond);

void BM_PressureRiseLowPass(benchmark::State& state) {
  const std::vector<double> curve = PressureLike(static_cast<size_t>(state.range(0)));
  // 0.2 degrees at 3000 rpm: 90 kHz; 0.1 degrees: 180 kHz.
  const double rate = state.range(0) == 3600 ? 90000.0 : 180000.0;
  for (auto _ : state) benchmark::DoNotOptimize(ignova::PressureRiseLowPass(curve, rate));
}
BENCHMARK(BM_PressureRiseLowPass)->Arg(3600)->Arg(7200)->Unit(benchmark::kMicrosecond);

// The maximum pressure rise of every cylinder of a cycle: the low-pass of 4 or 8 derivative curves side
// by side and their peak search. Per cycle, not per curve.
void BM_PressureRisePeaks(benchmark::State& state) {
  const size_t samples = static_cast<size_t>(state.range(0));
  const auto count = static_cast<size_t>(state.range(1));
  // At 3000 rpm the crank turns 18,000 degrees per second, and 18,000 / 0.2 = 90,000 samples.
  // Every length other than 3600 takes the 0.1 degree rate, so a further length needs its own case
  // here.
  const double rate = samples == 3600 ? 90000.0 : 180000.0;
  std::vector<std::vector<double>> derivatives;
  for (size_t k = 0; k < count; ++k) {
    std::vector<double> p = PressureLike(samples);
    // Scales each curve by another 1 %, so that the cylinders differ: the eighth is multiplied by
    // 1.07.
    for (size_t i = 0; i < samples; ++i) p[i] *= 1.0 + 0.01 * static_cast<double>(k);
    derivatives.push_back(ignova::CurveDerivative(p, 0.2));
  }
  // The spans own nothing; they point into derivatives, which must stay alive and unchanged while
  // the loop runs.
  const std::vector<std::span<const double>> spans(derivatives.begin(), derivatives.end());
  std::vector<ignova::PeakSearchResult> peaks(count);
  for (auto _ : state) {
    ignova::PressureRiseLowPassPeaks(spans, rate, peaks);
    benchmark::DoNotOptimize(peaks.data());
  }
}
// Args ties each length to its own curve count, giving two runs and not four.
BENCHMARK(BM_PressureRisePeaks)->Args({3600, 4})->Args({7200, 8})->Unit(benchmark::kMicrosecond);

void BM_PeakSearch(benchmark::State& state) {
  const std::vector<double> curve = PressureLike(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ignova::ArrayPeakSearch(curve));
}
BENCHMARK(BM_PeakSearch)->Arg(3600)->Arg(7200)->Unit(benchmark::kMicrosecond);

// Times the order 3 low-pass and the residue together, because the smoothed curve is rebuilt in
// every iteration. BM_SmoothingLowPass with order 3 shows the share of the smoothing.
void BM_KnockResidue(benchmark::State& state) {
  const std::vector<double> curve = PressureLike(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ignova::HighFrequencyResidue(curve, ignova::SmoothingLowPass(curve, 3)));
  }
}
BENCHMARK(BM_KnockResidue)->Arg(3600)->Arg(7200)->Unit(benchmark::kMicrosecond);

void BM_Derivative(benchmark::State& state) {
  const std::vector<double> curve = PressureLike(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ignova::CurveDerivative(curve, 0.2));
}
BENCHMARK(BM_Derivative)->Arg(3600)->Arg(7200)->Unit(benchmark::kMicrosecond);

}  // namespace
