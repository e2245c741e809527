// The mean effective pressures of a whole engine cycle, for a measurement window shorter than the cycle:
// the per-cycle kernel hands over the cylinder's zero-corrected pressure over the whole cycle.
#pragma once

#include "calc/indicated_results.h"
#include "calc/failure_handling.h"
#include "params/volume.h"

#include <cstdint>
#include <span>

namespace ignova {

// `pressure` holds one engine cycle of the cylinder, sample 0 at the cycle start angle, the samples
// matching the half-step volume table of `tables` (VolumeHalfStep starts at the cycle start angle in
// this mode). NMEP over samples 0 .. size - 2; for a four-stroke engine IMEP over IndexHalfStart ..
// IndexHalfEnd - 1 (-180° up to the sample before 180°), PMEP = NMEP - IMEP; otherwise IMEP = NMEP and
// PMEP = 0. Misfire, work, power and torque follow (calc/indicated_results.h), from the cycle's `speed`
// [rpm]. A displacement volume missing for the cylinder raises Error 9. `failures` says who meets a failure
// of the mean pressures.
IndicatedResults FullCycleResults(std::span<const double> pressure, int32_t cylinder, const VolumeTablesRecord& tables,
                                  bool fourStroke, double misfireThreshold, double speed,
                                  FailureHandling failures = FailureHandling::Ask);

}  // namespace ignova
