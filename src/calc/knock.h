// Knock evaluation of one cylinder in one cycle.
//
// The pressure is smoothed (order FilterOrderLP), its high-frequency residue against a lighter smoothing
// (order FilterOrderHP) is the knock signal. The peak of the smoothed curve, shifted by the speed-
// dependent correction k = KnockLineA × speed + KnockLineB [°CA], is the reference point: the energy of
// the knock signal in a window of WindowWidthKnock degrees after it, over the energy in a window of
// WindowWidthRef degrees before it, is the knock factor; a factor at or above KnockThreshold is a knock
// event. A positive correction moves both windows towards earlier crank angles.
//
// A window's energy is the sum of the squares of the knock signal's samples above the noise threshold
// (limited to 100000), plus width × NoiseThreshold. A window that does not end before the curve's last
// sample is not evaluated: its energy is 0 for this cylinder. Without a positive reference energy the
// knock event is -1 and the knock factor 0; nothing is left over from another cylinder or cycle.
#pragma once

#include "calc/curve_rows.h"
#include "params/cycle_records.h"

#include <cstdint>
#include <span>

namespace ignova {

struct KnockSettings {
  int16_t orderLowPass = 0;        // FilterOrderLP
  int16_t orderHighPass = 0;       // FilterOrderHP
  int16_t widthReference = 30;     // WindowWidthRef [°CA]
  int16_t widthKnock = 30;         // WindowWidthKnock [°CA]
  float noiseThreshold = 0;
  float knockThreshold = 0;
  float lineSlope = 0;             // KnockLineA [°CA per rpm]
  float lineOffset = 0;            // KnockLineB [°CA]
};

KnockSettings KnockSettingsFromParameters();

// The two windows of one evaluation, sample indices [start, end).
struct KnockWindows {
  int32_t referenceStart = 0, referenceEnd = 0;
  int32_t knockStart = 0, knockEnd = 0;
};

// Where the windows lie for the smoothed curve's peak at sample `peak`, a curve of `samples` samples
// at `resolution` °CA per sample and the correction `correction` [°CA].
KnockWindows KnockWindowsFor(int32_t peak, int32_t samples, float resolution, float correction,
                             const KnockSettings& settings);

// The knock stage of `cylinder`: writes LowPassCurves and HighPassCurves (its rows), LowPassMax,
// LowPassMaxIndex, LowPassMin, LowPassMinIndex, KnockRefAngle, KnockFactor and KnockEvent of `record`.
// The smoothing is the signal filter (calc/calc_hooks.h); the rows go through `rows`. A record sized with
// the stage off (rows of one sample) raises Error 9.
void KnockStage(CycleRecord& record, int32_t cylinder, std::span<const double> pressure,
                RowWriter& rows = ImmediateRows());

}  // namespace ignova
