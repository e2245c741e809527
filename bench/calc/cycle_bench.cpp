// Cost of Berechnungen for one stored cycle with every stage on (knock with its statistics, derivative
// and maximum pressure rise, peak pressure, heat release with the burn-point statistics, mean effective
// pressures, injection timing, additional-channel means and the performance-window report). The buffer
// holds 1,000 cycles of the whole four-stroke cycle; every iteration calculates the next record, so the
// statistics keep rotating through the ring as in a long run.
//
// Goals on one core: 4 cylinders + 1 additional channel at 0.2 °CA under 0.25 ms per cycle; 8 + 4 at
// 0.1 °CA under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "calc/berechnungen.h"
#include "calc/result_kinds.h"
#include "calc/result_statistics.h"
#include "params/cycle_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/texts.h"

namespace ignova {
namespace {

constexpr int16_t kBufferCycles = 1000;

// A fired cycle: polytropic compression and expansion, a Wiebe burn whose start scatters from cycle to
// cycle, knock ringing on every fifth cycle, noise, 1 bar in the gas exchange; an injector needle on the
// additional channels.
double Pressure(int32_t cylinder, int32_t i, int32_t cycle) {
  const VolumeTablesRecord& t = VolumeTables();
  const double a = t.AngleAxis[i];
  if (std::fabs(a) >= 180) return 1.0 + 0.01 * std::sin(1.7 * i + cycle);
  const double v = t.VolumeTable(cylinder, i);
  const double vmax = t.DisplacementVolume[cylinder] * 10.0 / 9.0;
  const double start = -10.0 + 2.0 * std::sin(0.37 * cycle + cylinder);
  const double x = a > start ? 1 - std::exp(-6.9 * std::pow((a - start) / 55, 3)) : 0.0;
  const double clearance = t.DisplacementVolume[cylinder] / 9.0;
  double p = std::pow(vmax / v, 1.3) + 40.0 * x * std::pow(clearance / v, 1.3);
  if (cycle % 5 == 0 && a > 20 && a < 50) p += std::exp(-(a - 20) / 6) * std::sin(2.2 * i);
  return p + 0.02 * std::sin(2.9 * i + cycle);
}

void Configure(int16_t cylinders, int16_t additional, int16_t cdmPerCycle) {
  InitDefaultTexts();
  NewParameterSet(true);
  MotorDataRecord& md = MotorData();
  MessParameterRecord& mp = MessParameter();
  md.CylinderCount = cylinders;
  md.AdditionalChannels = additional;
  mp.WindowStart = -360;
  mp.WindowEnd = 360;
  mp.CdmPerCycle = cdmPerCycle;
  mp.ResolutionIndex = 1;
  mp.ScopeBuffer = kBufferCycles;
  mp.KnockOn = mp.StatisticsOn = mp.HeatReleaseOn = mp.XmepOn = true;
  mp.DerivativeOn = Variant(int16_t{1});
  mp.MaxPressureRiseOn = Variant(int16_t{1});
  InitStructures(false);
  MotorGeometryRecord& g = MotorGeometry();
  for (int32_t c = 0; c < cylinders + additional; ++c) {
    g.Bore[c] = 81;
    g.Stroke[c] = 86;
    g.ConRodLength[c] = 143;
    g.CompressionRatio[c] = 10;
    g.PolytropicExponent[c] = 1.3F;
  }
  PosVolBerechnung();
  InitResultKindTable(0);
  for (int32_t n = 0; n < additional; ++n) {
    BerechnungsParameter().SoiUse[n] = 1;
    BerechnungsParameter().SoiLimit[n] = 1;
  }

  for (int32_t k = 0; k < kBufferCycles; ++k) {
    CycleRecord& rec = Cycles()[static_cast<size_t>(k)];
    rec.SampleStep = 1;
    rec.Speed = Variant(static_cast<float>(2000 + 10 * (k % 7)));
    for (int32_t i = 0; i < rec.Curves.Count(1); ++i) {
      for (int32_t c = 0; c < cylinders; ++c) rec.Curves(c, i) = Pressure(c, i, k);
      const double a = VolumeTables().AngleAxis[i];
      for (int32_t n = 0; n < additional; ++n) rec.Curves(cylinders + n, i) = (a > -20 - n && a < -12) ? 3.0 : 0.0;
    }
  }
  ResetResultStatistics();
}

// Each iteration calculates the next record of the ring. The counters give the mean stage times [µs]
// the calculation itself measured (knock, derivative, statistics, heat release, mean pressures,
// injection, their sum).
void RunCycles(benchmark::State& state) {
  int32_t next = 0;
  StageTimes sums{};
  int64_t cycles = 0;
  for (auto _ : state) {
    Berechnungen(next);
    next = (next + 1) % kBufferCycles;
    for (size_t k = 0; k < sums.size(); ++k) sums[k] += LastStageTimes()[k];
    ++cycles;
  }
  const char* names[] = {"knock", "deriv", "stats", "heat", "xmep", "soi", "stages"};
  for (size_t k = 0; k < sums.size(); ++k) {
    state.counters[names[k]] = cycles > 0 ? sums[k] * 1000.0 / static_cast<double>(cycles) : 0.0;
  }
}

void BM_CycleFourPlusOneAt02(benchmark::State& state) {
  Configure(4, 1, 3600);
  RunCycles(state);
}
BENCHMARK(BM_CycleFourPlusOneAt02)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_CycleEightPlusFourAt01(benchmark::State& state) {
  Configure(8, 4, 7200);
  RunCycles(state);
}
BENCHMARK(BM_CycleEightPlusFourAt01)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace ignova
