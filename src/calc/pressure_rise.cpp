#include "calc/pressure_rise.h"

#include "calc/analysis_ops.h"
#include "calc/calc_hooks.h"
#include "calc/curve_rows.h"
#include "calc/filters.h"
#include "params/volume.h"
#include "shell/messages.h"
#include "shell/texts.h"

#include <vector>

namespace ignova {

namespace {

constexpr int32_t kTextRiseSampleRateTooLow = 60923;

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

void ComputeDerivativesAhead(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                             int32_t cylinders, bool maxRise, DerivativesAhead& ahead) noexcept {
  ahead.rowsReady = ahead.peaksReady = false;
  try {
    if (cylinders <= 0 || static_cast<size_t>(cylinders) > curves.size() || record.Resolution == 0.0F) return;
    const auto count = static_cast<size_t>(cylinders);
    for (size_t c = 0; c < count; ++c) {
      if (curves[c].size() < 2) return;
    }
    ahead.rows.resize(count);
    ahead.fresh.assign(count, 1);
    for (size_t c = 0; c < count; ++c) DerivativeRow(curves[c], record.Resolution, ahead.rows[c]);
    ahead.rowsReady = true;
    const double rate = RateOf(record);
    if (!maxRise || !RateHighEnough(rate)) return;
    thread_local std::vector<std::span<const double>> spans;
    spans.assign(ahead.rows.begin(), ahead.rows.end());
    ahead.peaks.resize(count);
    PressureRiseLowPassPeaks(spans, rate, ahead.peaks);
    ahead.peaksReady = true;
  } catch (...) {
    // The stage computes what is not ready and meets the failure where it belongs.
    ahead.peaksReady = false;
  }
}

}  // namespace ignova
