// The cycle synchronisation check: which of the candidate top dead centres of the reference cylinder in a
// raw block is its firing one, and so by how much every position of the cycle must be shifted.
#pragma once

#include "calc/array2d.h"
#include "params/parameter_records.h"
#include "params/variant.h"

#include <cstdint>

namespace ignova {

struct SyncCheckSettings {
  bool always = false;     // [Settings] "SynCheckAlways": check every cycle
  bool never = false;      // [Settings] "SynCheckNever": never check (wins over `always`)
  bool halfCycle = false;  // [Options] "PhaseShiftHalfCycle": quarter-cycle candidates as well
};

// The check is due when `never` is off and the run's data are not confirmed yet or `always` is on.
bool SyncCheckDue(const SyncCheckSettings& settings, bool measureDataOK);

// The phase shift for the pressures at the candidates A (firing TDC as set up), B (half a cycle later) and,
// with `halfCycle`, C (a quarter) and D (three quarters); strict comparisons, first rule wins:
// D highest → CycleEndAngle × 1.5, C above B and A → CycleEndAngle / 2, B above A → CycleEndAngle, else 0.
// Whole values are 16-bit integers, the quarter-cycle values doubles, as the parameter set stores them.
Variant PhaseShiftForCandidates(double a, double b, double c, double d, bool halfCycle, int16_t cycleEndAngle);

// Reads the reference cylinder's scaled pressure 10° after each candidate (positions clamped into the
// block, without phase shift or zero-point offset), sets messParameter.PhaseShift and measureDataOK =
// true. Uses the engine-cycle constants. A reference cylinder that is no row of the block raises Error 9
// before anything is changed.
void CheckCycleSync(const Array2D& block, const MotorDataRecord& motorData, MessParameterRecord& messParameter,
                    float resolution, const SyncCheckSettings& settings, bool& measureDataOK);

}  // namespace ignova
