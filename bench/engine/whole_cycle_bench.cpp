// The whole per-cycle work of a run, one cycle per iteration: the kernel takes the raw block into the
// cycle record (zero point, window), then the calculations run, on the curves the kernel hands them as
// the run pipeline does, with every stage on (knock with its statistics, derivative and maximum pressure
// rise, peak pressure, heat release and burn points, mean effective pressures, start and end of
// injection, result statistics). The ring holds 1,000 records and every iteration fills the next one, as
// a long run does.
//
// Goals: 4 cylinders + 1 additional channel at 0.2 °CA four times faster than before the calculation was
// reworked for speed, on one core (IGNOVA_CALC_THREADS=1); 8 + 4 at 0.1 °CA four times faster in wall
// time with the machine's cores. Counter us_per_cycle is the wall time per cycle in µs. At a live pace
// the calculation workers must cost only a small share of a core (WholeCycleAtLivePace).
#include "calc/berechnungen.h"
#include "calc/result_kinds.h"
#include "calc/result_statistics.h"
#include "calc/worker_pool.h"
#include "engine/cycle_kernel.h"
#include "params/cycle_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/texts.h"

#include "demo_blocks.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>
#include <vector>

namespace ignova {
namespace {

constexpr int16_t kBufferCycles = 1000;

struct WholeCycleSetup {
  int16_t cylinders;
  int16_t additional;
  int16_t cdmPerCycle;  // samples per 720°: 3600 = 0.2°, 7200 = 0.1°
};

void Configure(const WholeCycleSetup& s) {
  InitDefaultTexts();
  NewParameterSet(true);
  MotorDataRecord& md = MotorData();
  MessParameterRecord& mp = MessParameter();
  md.CylinderCount = s.cylinders;
  md.AdditionalChannels = s.additional;
  md.ReferenceCylinder = Variant(int16_t{1});
  md.EngineType = Variant(int16_t{0});
  mp.WindowStart = -360;
  mp.WindowEnd = 360;
  mp.CdmPerCycle = s.cdmPerCycle;
  mp.ResolutionIndex = 1;
  mp.ScopeBuffer = kBufferCycles;
  mp.RefPoint1 = -100.0F;
  mp.RefPoint2 = -40.0F;
  mp.ZeroPointCorrection = Variant::Bool(true);
  mp.KnockOn = mp.StatisticsOn = mp.HeatReleaseOn = mp.XmepOn = true;
  mp.DerivativeOn = Variant(int16_t{1});
  mp.MaxPressureRiseOn = Variant(int16_t{1});
  InitStructures(false);
  for (int32_t ch = 0; ch < s.cylinders + s.additional; ++ch) {
    md.ScaleFactor[ch] = 1.0F;
    md.IgnitionOffset[ch] = static_cast<int16_t>(ch < s.cylinders ? (ch * 720 / s.cylinders) : 0);
    MotorGeometryRecord& g = MotorGeometry();
    g.Bore[ch] = 81;
    g.Stroke[ch] = 86;
    g.ConRodLength[ch] = 143;
    g.CompressionRatio[ch] = 10;
    g.PolytropicExponent[ch] = 1.32F;
  }
  PosVolBerechnung();
  InitResultKindTable(0);
  for (int32_t n = 0; n < s.additional; ++n) {
    BerechnungsParameter().SoiUse[n] = 1;
    BerechnungsParameter().SoiLimit[n] = 1;
  }
  ResetResultStatistics();
}

void WholeCycle(benchmark::State& state, WholeCycleSetup setup) {
  Configure(setup);
  DemoKernelRun kernel(setup.cylinders, setup.additional, setup.cdmPerCycle);
  int32_t next = 0;
  int64_t notGood = 0;
  double totalUs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CycleRecord& record = Cycles()[static_cast<size_t>(next)];
    record.SampleStep = 1;
    record.Speed = Variant(2000.0F);
    if (!kernel.Next(record, CycleSummaries()[static_cast<size_t>(next)]).good) ++notGood;
    Berechnungen(next, kernel.TakeFreshCurves());
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    next = (next + 1) % kBufferCycles;
  }
  state.counters["cycles_not_good"] = static_cast<double>(notGood);
  state.counters["threads"] = CalculationThreads();
  state.counters["us_per_cycle"] = state.iterations() > 0 ? totalUs / static_cast<double>(state.iterations()) : 0.0;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The same cycles at a live pace, 25 a second: counter core_share is the processor time of the whole
// process (calling thread and calculation workers, spinning included) over the wall time, the share of
// one core the analyser's calculation takes while it runs.
void WholeCycleAtLivePace(benchmark::State& state, WholeCycleSetup setup) {
  Configure(setup);
  DemoKernelRun kernel(setup.cylinders, setup.additional, setup.cdmPerCycle);
  constexpr auto kPeriod = std::chrono::milliseconds(40);
  int32_t next = 0;
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    CycleRecord& record = Cycles()[static_cast<size_t>(next)];
    record.SampleStep = 1;
    record.Speed = Variant(2000.0F);
    kernel.Next(record, CycleSummaries()[static_cast<size_t>(next)]);
    Berechnungen(next, kernel.TakeFreshCurves());
    std::this_thread::sleep_until(start + kPeriod);
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    next = (next + 1) % kBufferCycles;
  }
  state.counters["threads"] = CalculationThreads();
  state.counters["core_share"] = wall > 0 ? cpu / wall : 0.0;
}

BENCHMARK_CAPTURE(WholeCycle, cyl4_add1_0p2deg, WholeCycleSetup{4, 1, 3600})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(WholeCycle, cyl8_add4_0p1deg_knock_on, WholeCycleSetup{8, 4, 7200})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(WholeCycleAtLivePace, cyl8_add4_0p1deg_knock_on, WholeCycleSetup{8, 4, 7200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->UseRealTime();

}  // namespace
}  // namespace ignova
