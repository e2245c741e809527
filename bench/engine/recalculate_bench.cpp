// The recalculation of stored cycles (ReCalculate 0, -1) over a full buffer: every record recalculated,
// the block average built and evaluated, with the display windows stubbed (nothing is drawn).
//
// The parameter set is the default one for 4 cylinders and 1 additional channel: window -30 to 90 °CA
// at 0.2 °CA per sample, statistics and heat release on, the injection timing of the additional
// channel on. The cost must grow linearly with the number of records: "per_cycle_us" stays the same
// for 1,000 and 10,000 records. Goal: 10,000 records in under 2 s; with every stage on
// (BM_ReCalculateEveryStage) under 1 s.
//
// BM_ReCalculateWithTable does the same with a result table open: 12 rows, all six columns, refreshed
// through the real display refresh (headless window). The table must keep the cost linear as well.
#include "engine/recalculate.h"

#include "calc/result_kinds.h"
#include "calc/result_values.h"
#include "display/display_hooks.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/table_window.h"
#include "engine/run_hooks.h"
#include "params/layout_records.h"
#include "params/cycle_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/texts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace ignova {
namespace {

// A fired cycle: polytropic compression and expansion, a Wiebe burn whose start scatters from cycle to
// cycle, 1 bar at the ends of the window, a little noise; an injector needle on the additional channel.
double Pressure(int32_t cylinder, int32_t i, int32_t cycle) {
  const VolumeTablesRecord& t = VolumeTables();
  const double a = t.AngleAxis[i];
  const double v = t.VolumeTable(cylinder, i);
  const double vmax = t.DisplacementVolume[cylinder] * 10.0 / 9.0;
  const double clearance = t.DisplacementVolume[cylinder] / 9.0;
  const double start = -10.0 + 2.0 * std::sin(0.37 * cycle + cylinder);
  const double x = a > start ? 1 - std::exp(-6.9 * std::pow((a - start) / 55, 3)) : 0.0;
  return std::pow(vmax / v, 1.3) + 40.0 * x * std::pow(clearance / v, 1.3) + 0.02 * std::sin(2.9 * i + cycle);
}

void Configure(int16_t cycles, bool everyStage = false) {
  InitDefaultTexts();
  NewParameterSet(true);
  MotorDataRecord& md = MotorData();
  MessParameterRecord& mp = MessParameter();
  md.CylinderCount = 4;
  md.AdditionalChannels = 1;
  mp.WindowStart = -30;
  mp.WindowEnd = 90;
  mp.CdmPerCycle = 3600;
  mp.ResolutionIndex = 1;
  mp.ScopeBuffer = cycles;
  mp.HeatReleaseOn = true;
  if (everyStage) {
    mp.KnockOn = mp.StatisticsOn = mp.XmepOn = true;
    mp.DerivativeOn = Variant(int16_t{1});
    mp.MaxPressureRiseOn = Variant(int16_t{1});
  }
  InitStructures(false);
  MotorGeometryRecord& g = MotorGeometry();
  for (int32_t c = 0; c <= 5; ++c) {
    g.Bore[c] = 81;
    g.Stroke[c] = 86;
    g.ConRodLength[c] = 143;
    g.CompressionRatio[c] = 10;
    g.PolytropicExponent[c] = 1.3F;
  }
  PosVolBerechnung();
  InitResultKindTable(0);
  BerechnungsParameter().SoiUse[0] = 1;
  BerechnungsParameter().SoiLimit[0] = 1;

  for (int32_t k = 0; k < cycles; ++k) {
    CycleRecord& rec = Cycles()[static_cast<size_t>(k)];
    rec.CycleNumber = k;
    rec.SampleStep = 1;
    rec.Speed = Variant(static_cast<float>(2000 + 10 * (k % 7)));
    for (int32_t i = 0; i < rec.Curves.Count(1); ++i) {
      for (int32_t c = 0; c < 4; ++c) rec.Curves(c, i) = Pressure(c, i, k);
      const double a = VolumeTables().AngleAxis[i];
      rec.Curves(4, i) = (a > -20 && a < -12) ? 3.0 : 0.0;
    }
  }
}

// Full recalculations of `cycles` records; "per_cycle_us" is the cost of one record.
void TimeRecalculations(benchmark::State& state, int32_t cycles) {
  double totalUs = 0;
  for (auto _ : state) {
    CyclesRecorded() = 0;
    const auto start = std::chrono::steady_clock::now();
    ReCalculate(kRecalcFull, -1);
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(Cycles().back().Curves.values().data());
  }
  state.counters["per_cycle_us"] = totalUs / (static_cast<double>(cycles) * static_cast<double>(state.iterations()));
}

void BM_ReCalculate(benchmark::State& state) {
  const auto cycles = static_cast<int16_t>(state.range(0));
  Configure(cycles);
  TimeRecalculations(state, cycles);
  state.counters["samples"] = VolumeTables().WindowPoints;
}
BENCHMARK(BM_ReCalculate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same with every stage on: knock with its statistics, derivative and maximum pressure rise, heat
// release, mean effective pressures, injection timing. Goal: 10,000 records in under 1 s.
void BM_ReCalculateEveryStage(benchmark::State& state) {
  const auto cycles = static_cast<int16_t>(state.range(0));
  Configure(cycles, true);
  TimeRecalculations(state, cycles);
  state.counters["samples"] = VolumeTables().WindowPoints;
}
BENCHMARK(BM_ReCalculateEveryStage)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A table of 12 rows (four cylinders and the additional channel, several result kinds) with every column,
// and the engine's display calls going to the real refresh.
void OpenResultTable() {
  DisplayHook().getResultValue = [](int16_t kind, int32_t channel, int32_t cycle) {
    return GetResultValue(static_cast<double>(kind), channel, cycle);
  };
  RunHooks& h = RunHook();
  h.rePlotData = [](int32_t cycle, int32_t mode, const std::string& layout, int32_t windowType, bool quiet) {
    RePlotData(cycle, mode, layout, windowType, quiet);
  };
  h.hideLayoutsForRecalculation = [] { HideLayoutsForRecalculation(); };
  h.showLayoutsAfterRecalculation = [] { ShowLayoutsAfterRecalculation(); };
  MessParameter().StatisticsOn = true;
  DisplayLayout table;
  table.Name = "Results";
  table.WindowType = 6;
  table.Width = 9000;
  table.Height = 4000;
  table.ShowActual = table.ShowMean = table.ShowMax = table.ShowMin = table.ShowStdDev = 1;
  table.ShowVarCoeff = Variant(int16_t{1});
  std::vector<DisplayChannel> rows;
  const int16_t kinds[] = {10, 33, 35};
  for (int16_t k = 0; k < 12; ++k) {
    DisplayChannel c;
    c.ChannelNumber = static_cast<int16_t>(k % 4 + 1);
    c.ResultKind = kinds[k / 4];
    rows.push_back(c);
  }
  table.ChannelCount = 12;
  table.Channels = BoundedArray<DisplayChannel>::FromValues(std::move(rows));
  Layouts() = {table};
  InitLayouts(std::nullopt, true, false, false);
}

void BM_ReCalculateWithTable(benchmark::State& state) {
  const auto cycles = static_cast<int16_t>(state.range(0));
  Configure(cycles);
  OpenResultTable();
  TimeRecalculations(state, cycles);
  // Proof that the table took part: the cycles its first row recorded.
  int32_t recorded = 0;
  if (const auto* table = dynamic_cast<const TableWindow*>(FindLayout(0))) {
    for (int32_t k = 0; k < table->HistoryCycles(); ++k) recorded += table->HistoryValue(k, 0) ? 1 : 0;
  }
  state.counters["table_cycles"] = recorded;
  UnloadLayouts();
  RunHook() = RunHooks{};
}
BENCHMARK(BM_ReCalculateWithTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace ignova
