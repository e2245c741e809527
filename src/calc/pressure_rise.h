// Pressure derivative over crank angle and the maximum pressure rise of one cylinder in one cycle.
//
// The derivative dp/d°CA of every sample is stored with its two end samples taken from their
// neighbours. The maximum pressure rise is the largest value of the derivative after a 3 kHz low-pass of
// order 2, and needs a sample rate of at least 6 kHz. The sample rate counts the samples of one crankshaft
// revolution: 360 / resolution × speed / 60, for every engine type. Below 6 kHz the maximum is not
// available (its fields are emptied, never left over from an earlier cycle) and the message window says
// so once per run.
#pragma once

#include "calc/curve_rows.h"
#include "params/cycle_records.h"

#include <cstdint>
#include <span>

namespace ignova {

constexpr double kMinimumRiseSampleRateHz = 6000.0;

// Samples per second at `resolution` °CA per sample and `speed` rpm.
double CrankSampleRate(float resolution, double speed);

// The derivative stage of `cylinder`: DerivativeCurves row; with `maxRise` also PressureRiseMax and
// PressureRiseMaxAngle. A record sized with the stage off (rows of one sample), or a curve of fewer than
// two samples, raises Error 9.
void DerivativeStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure, bool maxRise,
                     RowWriter& rows = ImmediateRows());

}  // namespace ignova
