// Peak pressure of one cylinder in one cycle: the largest and smallest sample of the curve.
#pragma once

#include "calc/analysis_ops.h"
#include "params/cycle_records.h"

#include <cstdint>
#include <span>

namespace ignova {

// Writes PressureMax, PressureMaxAngle (the angle-axis value of the peak's sample), PressureMin and
// PressureMinIndex of `cylinder`. Of equal extremes the first sample counts. `found`: the curve's
// ArrayPeakSearch when it was computed ahead (on a worker, side by side with other work).
void PeakPressureStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure,
                       const PeakSearchResult* found = nullptr);

}  // namespace ignova
