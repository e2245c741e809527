// Pressure derivative over crank angle and the maximum pressure rise of one cylinder in one cycle.
//
// The derivative dp/d°CA of every sample is stored with its two end samples taken from their
// neighbours. The maximum pressure rise is the largest value of the derivative after a 3 kHz low-pass of
// order 2, and needs a sample rate of at least 6 kHz. The sample rate counts the samples of one crankshaft
// revolution: 360 / resolution × speed / 60, for every engine type. Below 6 kHz the maximum is not
// available (its fields are emptied, never left over from an earlier cycle) and the message window says
// so once per run.
#pragma once

#include "calc/analysis_ops.h"
#include "calc/curve_rows.h"
#include "params/cycle_records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

constexpr double kMinimumRiseSampleRateHz = 6000.0;

// Samples per second at `resolution` °CA per sample and `speed` rpm.
double CrankSampleRate(float resolution, double speed);

// The derivative stage of `cylinder`: DerivativeCurves row; with `maxRise` also PressureRiseMax and
// PressureRiseMaxAngle. A record sized with the stage off (rows of one sample), or a curve of fewer than
// two samples, raises Error 9.
void DerivativeStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure, bool maxRise,
                     RowWriter& rows = ImmediateRows());

// The derivative rows and the filtered maxima of every cylinder of a cycle, computed ahead of the
// cylinder loop of the calculations and side by side (the low-pass of one cylinder runs while another
// waits for its own recursion). Nothing here is a result yet: DerivativeStage with `ahead` takes its
// cylinder's row and maximum from here, checks and writes them as it would its own, and so the results,
// the messages and the errors stay those of the stage alone.
struct DerivativesAhead {
  bool rowsReady = false;   // rows[c] is the derivative row of cylinder c, ends included
  bool peaksReady = false;  // peaks[c] is the peak search of its low-passed row
  std::vector<std::vector<double>> rows;
  std::vector<char> fresh;  // rows[c] not yet taken by the stage
  std::vector<PeakSearchResult> peaks;
  // The batch that fills the above: its groups of cylinders and which of them finished.
  double rate = 0;
  bool peaksWanted = false;
  size_t perGroup = 0;
  std::vector<char> rowsDone;
  std::vector<char> peaksDone;
};

// Fills `ahead` from curves[0 .. cylinders-1] of `record` (the curves the stage will be given). Where
// the stage would fail or compute nothing (a step of 0, a curve of fewer than two samples, a sample rate
// too low for the maximum), the part concerned is left not ready and the stage computes it itself.
// Never throws.
void ComputeDerivativesAhead(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                             int32_t cylinders, bool maxRise, DerivativesAhead& ahead) noexcept;

// ComputeDerivativesAhead in three steps, for a caller that runs its tasks in a batch beside other work:
// Prepare gives the number of tasks (0: nothing to run), each task index is run once by
// DerivativesAheadTask on any thread, and Finish follows when all have ended. None of them throws.
size_t PrepareDerivativesAhead(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                               int32_t cylinders, bool maxRise, DerivativesAhead& ahead) noexcept;
void DerivativesAheadTask(const CycleRecord& record, const std::vector<std::vector<double>>& curves,
                          DerivativesAhead& ahead, size_t task) noexcept;
void FinishDerivativesAhead(DerivativesAhead& ahead) noexcept;

// DerivativeStage of curves[cylinder] with what `ahead` holds for it.
void DerivativeStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure, bool maxRise,
                     RowWriter& rows, DerivativesAhead& ahead);

}  // namespace ignova
