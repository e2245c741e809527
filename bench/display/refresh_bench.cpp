// A full refresh of 8 diagram windows over crank angle, 4 traces of 3,600 points each (a four-cylinder
// engine over 720 degrees at 0.2 degree): the goal is under 4 ms per refresh with painting, so that the
// displays fit into the 40 ms measurement tick together with the calculations.
//
// RePlotData alone is what the engine's tick pays; RePlotData plus the paint is the whole cost of showing
// one new cycle in every window.
#include "display/default_colors.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/ui/display_windows.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/new_parameter_set.h"
#include "params/parameter_records.h"
#include "params/structures.h"
#include "params/volume.h"
#include "shell/texts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ignova {
namespace {

// The labels of both benchmarks spell out the window, trace and point counts as text, so they must
// be changed together with these constants.
constexpr int kWindows = 8;
constexpr int kTraces = 4;

// Fills every row with a bell of height 40 around sample 1800, the middle of 3600. Rows lie 10
// apart and base shifts the whole record: base 3, row 2 peaks at 3 + 20 + 40 = 63.
void FillCycle(int32_t index, double base) {
  CycleRecord& r = Cycles().at(index);
  r.SampleStep = 1;
  const int32_t rows = r.Curves.Count(0);
  const int32_t samples = r.Curves.Count(1);
  for (int32_t n = 0; n < rows; ++n) {
    for (int32_t j = 0; j < samples; ++j) r.Curves(n, j) = base + 10 * n + 40 * std::exp(-std::pow((j - 1800) / 300.0, 2));
  }
}

// Order matters: the parameters are set before InitStructures, and the records are filled after it
// because FillCycle takes its row and sample counts from them. The layouts come last, once there
// is data to show.
void SetUpDisplays(QMdiArea& area) {
  InitDefaultTexts();
  InitDefaultColors();
  NewParameterSet(true);
  MotorData().CylinderCount = kTraces;
  MotorData().AdditionalChannels = 0;
  // Four records match the four FillCycle calls below and the modulo 4 with which the benchmarks
  // step through the ring.
  MessParameter().ScopeBuffer = 4;
  MessParameter().WindowStart = -360;
  MessParameter().WindowEnd = 360;
  MessParameter().CdmPerCycle = 3600;
  MessParameter().ResolutionIndex = 1;
  InitStructures(true);
  BoundedArray<std::string> names(0, 99);
  names[0] = "P_Cyl_";
  MessParameter().ResultNames = names;
  for (int32_t c = 0; c <= kTraces; ++c) MessParameter().ChannelColor[c] = Variant(DefaultColors()[c]);
  for (int32_t k = 0; k < 4; ++k) FillCycle(k, k);

  InstallDisplayWindows(&area);
  std::vector<DisplayLayout> layouts;
  for (int w = 0; w < kWindows; ++w) {
    DisplayLayout r;
    r.Name = "Diagram_" + std::to_string(w + 1);
    r.WindowType = 1;
    // Tiles the windows in rows of four without overlap: w = 5 lands in the second row and second
    // column, at Top 4500 and Left 6000.
    r.Top = static_cast<int16_t>((w / 4) * 4500);
    r.Left = static_cast<int16_t>((w % 4) * 6000);
    r.Width = 6000;
    r.Height = 4500;
    r.XStart = -360;
    r.XEnd = 360;
    r.MajorGrid = 1;
    BoundedArray<DisplayChannel> channels(0, kTraces - 1);
    for (int c = 0; c < kTraces; ++c) {
      // Channel numbers count from 1, while the channel array counts from 0.
      channels[c].ChannelNumber = static_cast<int16_t>(c + 1);
      channels[c].Autoscale = true;
      channels[c].AxisVisible = true;
    }
    r.Channels = channels;
    r.ChannelCount = kTraces;
    r.WindowState = Variant(int16_t{0});
    layouts.push_back(r);
  }
  Layouts() = layouts;
  InitLayouts(std::nullopt, true, false, false);
  // Paints what the set-up left pending, before anything is measured.
  FlushDisplayPaint();
}

// The refresh must really draw every trace, or the timings measure nothing.
bool EveryTraceDrawn() {
  // Plots record 1, then checks the data each graph holds: exactly kTraces plots with 3600 x and y
  // values. That number follows from CdmPerCycle over the full 720 degree window and must change
  // with it.
  RePlotData(1, kReplotNewCycle, "", 4, true);
  for (int w = 0; w < kWindows; ++w) {
    DisplayWindow* window = FindLayout(w);
    if (window == nullptr || window->Graph() == nullptr) return false;
    const std::vector<GraphPlot>& plots = window->Graph()->Plots();
    if (plots.size() != static_cast<size_t>(kTraces)) return false;
    for (const GraphPlot& p : plots) {
      if (p.y.size() != 3600 || p.x.size() != 3600) return false;
    }
  }
  return true;
}

// One refresh shows one new cycle: "us_per_cycle" is the wall time of a refresh in µs.
void CountPerCycle(benchmark::State& state, double totalUs) {
  // The guard avoids a division by zero when no iteration ran.
  state.counters["us_per_cycle"] = state.iterations() > 0 ? totalUs / static_cast<double>(state.iterations()) : 0.0;
}

void BM_RePlotDataOnly(benchmark::State& state) {
  int32_t cycle = 0;
  double totalUs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RePlotData(cycle, kReplotNewCycle, "", 4, true);
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    // Moves on to another record, so each refresh gets curves that differ from those of the
    // refresh before.
    cycle = (cycle + 1) % 4;
  }
  // The paint left over from the data-only refreshes is done here, outside the timed loop, so that
  // it does not count in this result or burden the next benchmark.
  FlushDisplayPaint();
  CountPerCycle(state, totalUs);
  state.SetLabel("8 windows x 4 traces x 3600 points, data only");
}
BENCHMARK(BM_RePlotDataOnly)->Unit(benchmark::kMillisecond);

void BM_FullRefreshWithPaint(benchmark::State& state) {
  int32_t cycle = 0;
  double totalUs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RePlotData(cycle, kReplotNewCycle, "", 4, true);
    // Inside the timed span, so the painting counts as part of each refresh.
    FlushDisplayPaint();
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    cycle = (cycle + 1) % 4;
  }
  CountPerCycle(state, totalUs);
  state.SetLabel("8 windows x 4 traces x 3600 points, data and paint");
}
BENCHMARK(BM_FullRefreshWithPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ignova

int main(int argc, char** argv) {
  // Qt chooses its platform plugin when QApplication is constructed, so the variable must be set
  // first. A value already in the environment is kept, which allows a run on a real display.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // Widgets need a living QApplication; declared after it, the area is also destroyed before it.
  QMdiArea area;
  area.resize(1600, 1000);
  area.show();
  ignova::SetUpDisplays(area);
  if (!ignova::EveryTraceDrawn()) {
    std::fprintf(stderr, "set-up failed: not every trace was drawn\n");
    return 1;
  }
  // Initialize removes the flags it knows from argv, so whatever ReportUnrecognizedArguments still
  // finds is an error and ends the program.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs while the area and the application still exist, since the display windows were installed
  // into that area.
  ignova::ReleaseDisplayWindows();
  return 0;
}
