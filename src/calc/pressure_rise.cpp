#include "calc/pressure_rise.h"

#include "calc/analysis_ops.h"
#include "calc/calc_hooks.h"
#include "calc/curve_rows.h"
#include "calc/filters.h"
#include "calc/worker_pool.h"
#include "params/volume.h"
#include "shell/messages.h"
#include "shell/texts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ignova {

namespace {

constexpr int32_t kTextRiseSampleRateTooLow = 60923;
// Cylinders whose derivative low-pass runs side by side in one task, at least and at most. The filter
// runs curves four or eight at a time (a smaller group repeats a curve), so a group of four costs what
// a group of two costs.
constexpr size_t kLeastInAGroup = 4;
constexpr size_t kMostInAGroup = 8;

bool RateHighEnough(double rate) { return rate / 2.0 >= kMinimumRiseSampleRateHz / 2.0; }

double RateOf(const CycleRecord& record) { return CrankSampleRate(record.Resolution, record.Speed.NumberOr(0.0)); }

// The row of one cylinder: dp/d°CA, its two end samples taken from their neighbours.
void DerivativeRow(std::span<const double> pressure, float resolution, std::vector<double>& d) {
  CurveDerivative(pressure, resolution, d);
  const size_t u = d.size() - 1;
  d[0] = d[1];
  d[u] = d[u - 1];
}

// `peak`: the peak search of the low-passed row when it was computed ahead.
void MaximumRise(CycleRecord& record, int32_t cylinder, std::span<const double> derivative,
                 const PeakSearchResult* peak) {
  const double rate = RateOf(record);
  if (RateHighEnough(rate)) {
    const PeakSearchResult found = peak != nullptr ? *peak : ArrayPeakSearch(PressureRiseLowPass(derivative, rate));
    record.PressureRiseMax[cylinder] = Variant(found.max);
    record.PressureRiseMaxAngle[cylinder] = Variant(VolumeTables().AngleAxis[found.maxIndex]);
    return;
  }
  record.PressureRiseMax[cylinder] = Variant();
  record.PressureRiseMaxAngle[cylinder] = Variant();
  if (!MaxRiseWarned()) {
    AddMessage(GetText(kTextRiseSampleRateTooLow), true);
    MaxRiseWarned() = true;
  }
}

}  // namespace

double CrankSampleRate(float resolution, double speed) {
  return 360.0 / static_cast<double>(resolution) * (speed / 60.0);
}

void DerivativeStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure, bool maxRise,
                     RowWriter& rows) {
  DerivativesAhead none;
  DerivativeStage(record, cylinder, pressure, maxRise, rows, none);
}

void DerivativeStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure, bool maxRise,
                     RowWriter& rows, DerivativesAhead& ahead) {
  if (pressure.size() < 2) ThrowSubscriptOutOfRange();
  CheckRowFits(record.DerivativeCurves, cylinder, pressure.size());
  const auto c = static_cast<size_t>(cylinder);
  thread_local std::vector<double> own;
  const bool rowAhead = ahead.rowsReady && c < ahead.rows.size() && c < ahead.fresh.size() && ahead.fresh[c] != 0 &&
                        ahead.rows[c].size() == pressure.size();
  std::vector<double>& d = rowAhead ? ahead.rows[c] : own;
  if (!rowAhead) DerivativeRow(pressure, record.Resolution, d);
  if (maxRise) {
    const bool peakAhead = rowAhead && ahead.peaksReady && c < ahead.peaks.size();
    MaximumRise(record, cylinder, d, peakAhead ? &ahead.peaks[c] : nullptr);
  }
  rows.WriteOwned(record.DerivativeCurves, cylinder, d);
  if (rowAhead) ahead.fresh[c] = 0;  // taken: a second call computes its own
}

size_t PrepareDerivativesAhead(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                               int32_t cylinders, bool maxRise, DerivativesAhead& ahead) noexcept {
  ahead.rowsReady = ahead.peaksReady = false;
  ahead.rowsDone.clear();
  ahead.peaksDone.clear();
  try {
    if (cylinders <= 0 || static_cast<size_t>(cylinders) > curves.size() || record.Resolution == 0.0F) return 0;
    const auto count = static_cast<size_t>(cylinders);
    for (size_t c = 0; c < count; ++c) {
      if (curves[c].size() < 2) return 0;
    }
    ahead.rows.resize(count);
    ahead.fresh.assign(count, 1);
    ahead.rate = 0;
    try {
      ahead.rate = RateOf(record);
      ahead.peaksWanted = maxRise && RateHighEnough(ahead.rate);
    } catch (...) {
      ahead.peaksWanted = false;
    }
    if (ahead.peaksWanted) ahead.peaks.resize(count);
    // Groups of cylinders, one group per thread, each group's low-pass run side by side (the values do
    // not depend on the grouping); eight at a time on one thread. The low-pass is a recursion whose
    // latency bounds it: a group of four costs what one cylinder costs.
    const auto threads = static_cast<size_t>(CalculationThreads());
    ahead.perGroup = std::clamp<size_t>((count + threads - 1) / threads, kLeastInAGroup, kMostInAGroup);
    const size_t groups = (count + ahead.perGroup - 1) / ahead.perGroup;
    ahead.rowsDone.assign(groups, 0);
    ahead.peaksDone.assign(groups, 0);
    return groups;
  } catch (...) {
    // Nothing ready: the stage computes it and meets the failure where it belongs.
    ahead.rowsDone.clear();
    return 0;
  }
}

void DerivativesAheadTask(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                          DerivativesAhead& ahead, size_t task) noexcept {
  try {
    const size_t count = ahead.rows.size();
    const size_t first = task * ahead.perGroup;
    const size_t n = std::min(ahead.perGroup, count - first);
    for (size_t c = first; c < first + n; ++c) DerivativeRow(curves[c], record.Resolution, ahead.rows[c]);
    ahead.rowsDone[task] = 1;
    if (!ahead.peaksWanted) return;
    std::array<std::span<const double>, kMostInAGroup> spans;
    for (size_t k = 0; k < n; ++k) spans[k] = ahead.rows[first + k];
    PressureRiseLowPassPeaks(std::span<const std::span<const double>>(spans.data(), n), ahead.rate,
                             std::span<PeakSearchResult>(ahead.peaks).subspan(first, n));
    ahead.peaksDone[task] = 1;
  } catch (...) {
    // Left not ready: the stage computes it and meets the failure where it belongs.
  }
}

void FinishDerivativesAhead(DerivativesAhead& ahead) noexcept {
  const auto done = [](const std::vector<char>& flags) {
    return !flags.empty() && std::all_of(flags.begin(), flags.end(), [](char d) { return d != 0; });
  };
  ahead.rowsReady = done(ahead.rowsDone);
  ahead.peaksReady = ahead.rowsReady && ahead.peaksWanted && done(ahead.peaksDone);
}

void ComputeDerivativesAhead(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                             int32_t cylinders, bool maxRise, DerivativesAhead& ahead) noexcept {
  const size_t tasks = PrepareDerivativesAhead(record, curves, cylinders, maxRise, ahead);
  if (tasks == 0) return;
  try {
    RunSideBySide(tasks, [&](size_t g) { DerivativesAheadTask(record, curves, ahead, g); });
  } catch (...) {
    // RunSideBySide only wraps what cannot fail here; stay not ready if it ever does.
    return;
  }
  FinishDerivativesAhead(ahead);
}

}  // namespace ignova
