/*
 * Integrates one cylinder's pressure over the whole cycle and, for a four-stroke engine, again
 * over the half-index range, then has CombineMeanPressures derive the results from both.
 */
#include "calc/full_cycle_pressures.h"

#include "calc/mean_effective_pressure.h"
#include "calc/result_sentinel.h"

namespace ignova {

IndicatedResults FullCycleResults(std::span<const double> pressure, int32_t cylinder, const VolumeTablesRecord& tables,
                                  bool fourStroke, double misfireThreshold, double speed,
                                  FailureHandling failures) {
  const float displacement = tables.DisplacementVolume(cylinder);
  // For 720 samples this is 719, so the range passed below ends at 718.
  const int32_t upper = static_cast<int32_t>(pressure.size()) - 1;
  const float nmep =
      Mitteldruck(pressure, tables.VolumeHalfStep, 0, upper - 1, cylinder, tables.DisplacementVolume, failures);
  // Without a four-stroke cycle this sentinel is passed on, with the flag beside it.
  float highPressure = kInvalidResult;
  if (fourStroke) {
    highPressure = Mitteldruck(pressure, tables.VolumeHalfStep, tables.IndexHalfStart, tables.IndexHalfEnd - 1,
                               cylinder, tables.DisplacementVolume, failures);
  }
  return CombineMeanPressures(nmep, highPressure, fourStroke, misfireThreshold, displacement, speed);
}

}  // namespace ignova
