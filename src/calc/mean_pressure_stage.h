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
#include <vector>

namespace ignova {

// Per cylinder: NMEP over the whole curve, for a four-stroke engine IMEP over the high-pressure half
// (IndexHalfStart .. IndexHalfEnd - 1 of VolumeHalfStep), the rest as CombineMeanPressures gives it.
void MeanPressureStage(CycleRecord& record, CycleSummary& summary, int32_t cylinder,
                       std::span<const double> pressure);

// The two mean effective pressures of every cylinder of a cycle, computed ahead of the cylinder loop of
// the calculations and side by side (each cylinder's single-precision sum is a chain of additions that
// has to wait for itself; several chains run in the time of one). The values are those Mitteldruck
// gives. Where Mitteldruck would report a failure or an invalid range, nothing is ready and the stage
// computes every cylinder itself.
struct MeanPressuresAhead {
  bool ready = false;
  std::vector<float> whole;  // per cylinder: over samples 0 .. upper - 1
  std::vector<float> high;   // four-stroke: over IndexHalfStart .. IndexHalfEnd - 1
  // The batch that fills the above: the range it sums and whether it may finish.
  bool prepared = false;
  int32_t last = 0;
  bool fourStroke = false;
  int32_t highFirst = 0;
  int32_t highLast = 0;
};

// From curves[0 .. cylinders-1] (the curves the stage will be given) and the volume tables in force.
// Never throws.
void ComputeMeanPressuresAhead(const std::vector<std::vector<double>>& curves, int32_t cylinders,
                               MeanPressuresAhead& ahead) noexcept;

// ComputeMeanPressuresAhead in three steps, for a caller that runs its tasks in a batch beside other
// work: Prepare gives the number of tasks (0: nothing to run), each task index is run once by
// MeanPressuresAheadTask on any thread, and Finish follows when all have ended. None of them throws.
size_t PrepareMeanPressuresAhead(const std::vector<std::vector<double>>& curves, int32_t cylinders,
                                 MeanPressuresAhead& ahead) noexcept;
void MeanPressuresAheadTask(const std::vector<std::vector<double>>& curves, MeanPressuresAhead& ahead,
                            size_t task) noexcept;
void FinishMeanPressuresAhead(MeanPressuresAhead& ahead) noexcept;

// MeanPressureStage with the pressures of `ahead` when they are ready.
void MeanPressureStage(CycleRecord& record, CycleSummary& summary, int32_t cylinder, std::span<const double> pressure,
                       const MeanPressuresAhead& ahead);

// IMEPMean, PMEPMean, NMEPMean and their population standard deviations over the cylinders, from the
// IMEP, PMEP and NMEP the record holds.
void CylinderMeanPressureStatistics(const CycleRecord& record, CycleSummary& summary);

}  // namespace ignova
