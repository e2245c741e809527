// Cost of the filter kernels on one cylinder curve of a whole cycle: 3600 samples (0.2 degrees) and
// 7200 samples (0.1 degrees) of a four-stroke engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "calc/analysis_ops.h"
#include "calc/filters.h"

namespace {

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
  for (auto _ : state) benchmark::DoNotOptimize(ignova::SmoothingLowPass(curve, order));
}
BENCHMARK(BM_SmoothingLowPass)->ArgsProduct({{3600, 7200}, {2, 3, 20}})->Unit(benchmark::kMicrosecond);

void BM_PressureRiseLowPass(benchmark::State& state) {
  const std::vector<double> curve = PressureLike(static_cast<size_t>(state.range(0)));
  // 0.2 degrees at 3000 rpm: 90 kHz; 0.1 degrees: 180 kHz.
  const double rate = state.range(0) == 3600 ? 90000.0 : 180000.0;
  for (auto _ : state) benchmark::DoNotOptimize(ignova::PressureRiseLowPass(curve, rate));
}
BENCHMARK(BM_PressureRiseLowPass)->Arg(3600)->Arg(7200)->Unit(benchmark::kMicrosecond);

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
