// The per-cycle kernel, one cycle per iteration: the time per iteration is the time per cycle.
//
// Raw blocks come from the demo source's engine model; the configuration (cycle buffer, volume tables)
// is built once before timing, as a run does.
#include "engine/cycle_kernel.h"

#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/structures.h"

#include "demo_blocks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ignova {
namespace {

struct BenchSetup {
  int16_t cylinders;
  int16_t additional;
  int16_t cdmPerCycle;  // pulses per 720°: 3600 = 0.2°, 7200 = 0.1° per sample
  int16_t windowStart;
  int16_t windowEnd;
};

void Configure(const BenchSetup& s) {
  MotorData() = MotorDataRecord{};
  MotorGeometry() = MotorGeometryRecord{};
  MessParameter() = MessParameterRecord{};
  BerechnungsParameter() = BerechnungsParameterRecord{};
  MotorDataRecord& md = MotorData();
  md.CylinderCount = s.cylinders;
  md.AdditionalChannels = s.additional;
  md.ReferenceCylinder = Variant(int16_t{1});
  md.EngineType = Variant(int16_t{0});
  MessParameterRecord& mp = MessParameter();
  mp.CdmPerCycle = s.cdmPerCycle;
  mp.ResolutionIndex = 1;
  mp.ScopeBuffer = 4;
  mp.WindowStart = s.windowStart;
  mp.WindowEnd = s.windowEnd;
  mp.RefPoint1 = -100.0F;
  mp.RefPoint2 = -40.0F;
  mp.PhaseShift = Variant(int16_t{0});
  mp.SampleDelayAngle = Variant(0.0);
  mp.TriggerOffset = Variant(0.0F);
  mp.ZeroPointCorrection = Variant::Bool(true);  // thermodynamic zero on every cylinder
  mp.XmepOn = true;
  mp.MisfireThreshold = Variant(0.5);
  ReDimStructures(false);
  for (int32_t ch = 0; ch <= s.cylinders + s.additional; ++ch) {
    md.ScaleFactor[ch] = 1.0F;
    md.IgnitionOffset[ch] = static_cast<int16_t>(ch < s.cylinders ? (ch * 720 / s.cylinders) : 0);
    MotorGeometry().Bore[ch] = 81.0F;
    MotorGeometry().Stroke[ch] = 86.0F;
    MotorGeometry().ConRodLength[ch] = 143.0F;
    MotorGeometry().CompressionRatio[ch] = 10.0F;
    MotorGeometry().PolytropicExponent[ch] = 1.32F;
  }
  InitStructures(false);
}

void KernelPerCycle(benchmark::State& state, BenchSetup setup) {
  Configure(setup);
  DemoKernelRun kernel(setup.cylinders, setup.additional, setup.cdmPerCycle);
  size_t n = 0;
  int64_t notGood = 0;
  for (auto _ : state) {
    const KernelResult r = kernel.Next(Cycles()[n % 4], CycleSummaries()[n % 4]);
    if (!r.good) ++notGood;
    benchmark::DoNotOptimize(r);
    ++n;
  }
  state.counters["cycles_not_good"] = static_cast<double>(notGood);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("time per iteration = time per cycle");
}

// The two configurations of the goal, the window over the whole cycle.
BENCHMARK_CAPTURE(KernelPerCycle, cyl4_add1_0p2deg_whole_cycle, BenchSetup{4, 1, 3600, -360, 360})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KernelPerCycle, cyl8_add4_0p1deg_whole_cycle, BenchSetup{8, 4, 7200, -360, 360})
    ->Unit(benchmark::kMicrosecond);
// The same with a short window: the kernel then also takes every cylinder's whole cycle for its mean
// effective pressures.
BENCHMARK_CAPTURE(KernelPerCycle, cyl4_add1_0p2deg_short_window, BenchSetup{4, 1, 3600, -30, 90})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KernelPerCycle, cyl8_add4_0p1deg_short_window, BenchSetup{8, 4, 7200, -30, 90})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ignova
