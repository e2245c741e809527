// The mean effective pressures of the measurement window when it spans the whole engine cycle: NMEP,
// IMEP, PMEP, misfire, indicated work, power and torque per cylinder, and their means and spreads over
// the cylinders. With a shorter window the per-cycle kernel computes the per-cylinder values from the
// whole cycle (calc/full_cycle_pressures.h) and only the means and spreads are computed here.
//
// An invalid pressure (-888, calc/result_sentinel.h) stays invalid in everything derived from it and is
// left out of the means and spreads (calc/indicated_results.h).
#pragma once

#include "params/cycle_records.h"

#include <cstdint>
#include <span>

namespace ignova {

// Per cylinder: NMEP over the whole curve, for a four-stroke engine IMEP over the high-pressure half
// (IndexHalfStart .. IndexHalfEnd - 1 of VolumeHalfStep), the rest as CombineMeanPressures gives it.
void MeanPressureStage(CycleRecord& record, CycleSummary& summary, int32_t cylinder,
                       std::span<const double> pressure);

// IMEPMean, PMEPMean, NMEPMean and their population standard deviations over the cylinders, from the
// IMEP, PMEP and NMEP the record holds.
void CylinderMeanPressureStatistics(const CycleRecord& record, CycleSummary& summary);

}  // namespace ignova
