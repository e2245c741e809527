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
}

namespace {

void MaximumRise(CycleRecord& record, int32_t cylinder, std::span<const double> derivative) {
  const double rate = CrankSampleRate(record.Resolution, record.Speed.NumberOr(0.0));
  if (rate / 2.0 >= kMinimumRiseSampleRateHz / 2.0) {
    const PeakSearchResult peak = ArrayPeakSearch(PressureRiseLowPass(derivative, rate));
    record.PressureRiseMax[cylinder] = Variant(peak.max);
    record.PressureRiseMaxAngle[cylinder] = Variant(VolumeTables().AngleAxis[peak.maxIndex]);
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
  if (pressure.size() < 2) ThrowSubscriptOutOfRange();
  CheckRowFits(record.DerivativeCurves, cylinder, pressure.size());
  std::vector<double> d = CurveDerivative(pressure, record.Resolution);
  const size_t u = d.size() - 1;
  d[0] = d[1];
  d[u] = d[u - 1];
  if (maxRise) MaximumRise(record, cylinder, d);
  rows.WriteOwned(record.DerivativeCurves, cylinder, d);
}

}  // namespace ignova
