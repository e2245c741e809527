// The per-cycle calculations: one stored cycle record turned into all of its combustion results.
//
// For every cylinder, in this order and each under its switch of the parameter set: knock (KnockOn) and
// its statistics (with StatisticsOn), derivative and maximum pressure rise (DerivativeOn or
// MaxPressureRiseOn), peak pressure (StatisticsOn), heat release and burn points (HeatReleaseOn) with the
// burn-point statistics (StatisticsOn), mean effective pressures (XmepOn, when the window spans the whole
// cycle). Then the cylinder means of the mean effective pressures (XmepOn), start and end of injection of
// every additional channel whose SoiUse is not 0, and the additional-channel means (StatisticsOn).
// Each stage is timed with CalcTimer, accumulated over the cylinders and channels of the call, and the
// times go to rows 4 to 10 of the performance window.
#pragma once

#include "calc/fresh_curves.h"

#include <array>
#include <cstdint>

namespace ignova {

// Stage times of one call [ms], by stage.
enum CalcStage : int {
  kStageKnock = 0,
  kStageDerivative = 1,
  kStageStatistics = 2,
  kStageHeatRelease = 3,
  kStageMeanPressures = 4,
  kStageInjection = 5,
  kStageTotal = 6,
};
using StageTimes = std::array<double, 7>;

// Calculates record `cycle` of the cycle buffer (0..N-1 the ring, N the block-average record). A record
// that holds no cycle (SampleStep below 1) is skipped: nothing is written. A record, curve or table
// smaller than the parameters imply ends the call without a message and without updating the performance
// window; any other failure goes to the error handler ("ClsMessen Berechnungen"): Retry runs the failed
// stage again, Ignore goes on with the next stage, any other answer ends the call. Results written before
// a failure stay. Never throws while `trapErrors` is on (the program-wide ErrorTrapping, on after
// start-up); with it off the first failure goes to the caller as it is.
void Berechnungen(int32_t cycle, bool trapErrors = true);
// The same, given the curves the kernel has just written into the record's Curves: when they fit that
// table (FreshCurvesFit) the call takes their buffers instead of reading the table, else it reads it.
void Berechnungen(int32_t cycle, FreshCurves fresh, bool trapErrors = true);

// The stage times of the last call that reached its end.
const StageTimes& LastStageTimes();

}  // namespace ignova
