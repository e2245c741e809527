// Writing 1,000 stored cycles of 4 cylinder curves at 0.2 degrees over 720 degrees (3,600 rows a cycle)
// and one value per cycle. Goals on one core: text under 3 s, DIAdem under 0.5 s.
#include "calc/result_kinds.h"
#include "export/export_run.h"
#include "export/impex.h"
#include "params/cycle_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/texts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace ignova {
namespace {

// The parameter values go in before InitStructures and PosVolBerechnung, and the cycles are filled
// only afterwards, with loop bounds taken from the curve array itself.
void SetUpCycles() {
  // The static's initialiser runs on the first call only, so the three benchmarks share one set of
  // cycles and later calls return at once.
  static const bool done = [] {
    InitDefaultTexts();
    NewParameterSet(true);
    MotorData().CylinderCount = 4;
    MotorData().AdditionalChannels = 0;
    MessParameter().WindowStart = -360;
    MessParameter().WindowEnd = 360;
    MessParameter().CdmPerCycle = 3600;
    MessParameter().ResolutionIndex = 1;
    MessParameter().ScopeBuffer = 1000;
    InitStructures(true);
    PosVolBerechnung();
    InitResultKindTable(0);
    for (int32_t c = 0; c < 1000; ++c) {
      CycleRecord& rec = Cycles()[static_cast<size_t>(c)];
      rec.SampleStep = 1;
      rec.Resolution = 0.2F;
      for (int32_t ch = 0; ch < rec.Curves.Count(0); ++ch) {
        // A bell curve centred on sample 1800: cycle 0 reads 1 + 60 = 61 there and about 23.1 at
        // 100 samples (20 degrees) to either side. The 0.01 * c term makes every cycle differ, and
        // PressureMax below follows the same peak, 70.99 for cycle 999.
        for (int32_t i = 0; i < rec.Curves.Count(1); ++i) rec.Curves(ch, i) = 1 + 60 * std::exp(-0.0001 * (i - 1800) * (i - 1800)) + 0.01 * c;
      }
      for (int32_t ch = 0; ch < 4; ++ch) rec.PressureMax[ch] = Variant(61.0F + 0.01F * static_cast<float>(c));
    }
    return true;
  }();
  (void)done;
}

// Filling the cycles and making the folder happen before the state loop and the clean-up after it,
// so only the export is timed.
void ExportOnce(benchmark::State& state, int16_t format, const char* name) {
  SetUpCycles();
  char dir[] = "/tmp/ignova-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(dir);
  const std::vector<int32_t> list = {10100, 10200, 10300, 10400, 100100};  // P_Cyl_1..4, Max_1
  for (auto _ : state) {
    std::string file = (folder / name).string();
    if (ImpEx().ExportData(format, 0, file, "bench", list) != ExportOutcome::Written) state.SkipWithError("export failed");
  }
  // Rows in one file, not a rate: 3,600 points a cycle give 3,600,000.
  state.counters["rows"] = 1000.0 * VolumeTables().WindowPoints;
  std::filesystem::remove_all(folder);
}

void BM_TextExport(benchmark::State& state) { ExportOnce(state, kExportText, "bench.txt"); }
void BM_DiademExport(benchmark::State& state) { ExportOnce(state, kExportDiadem, "bench.dat"); }
// Memory stays near one sheet's cells however many cycles: see the process's peak with /usr/bin/time -v.
void BM_ExcelExport(benchmark::State& state) { ExportOnce(state, kExportExcel, "bench.xlsx"); }

// Fixed iteration counts stop the library from repeating these long exports until its own minimum
// time is reached.
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DiademExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExcelExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ignova
