/*
 * Stores the extremes of one cylinder's curve in the record, searching the curve only when no
 * finished result is passed in.
 */
#include "calc/peak_pressure.h"

#include "calc/analysis_ops.h"
#include "params/volume.h"

namespace ignova {

void PeakPressureStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure,
                       const PeakSearchResult* found) {
  const PeakSearchResult peak = found != nullptr ? *found : ArrayPeakSearch(pressure);
  record.PressureMax[cylinder] = Variant(peak.max);
  record.PressureMin[cylinder] = Variant(peak.min);
  record.PressureMinIndex[cylinder] = Variant(peak.minIndex);
  // The sample index serves directly as axis index, so curve and axis must start together.
  record.PressureMaxAngle[cylinder] = Variant(VolumeTables().AngleAxis[peak.maxIndex]);
}

}  // namespace ignova
