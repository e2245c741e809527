// Heat release and burn points of one cylinder in one cycle, by the pressure-difference method.
//
// The pressure change between two samples that polytropic compression or expansion does not explain is
// counted as combustion, weighted by the cylinder volume:
//   q(i) = V(i) × (p(i) − p(i−1) × (V(i−1) / V(i))^κ)
// is the heat released between samples i−1 and i, attributed to sample i, where that increment is
// complete; q(0) = 0. The running sum h(0) = 0, h(i) = h(i−1) + q(i) is the heat released up to sample
// i. An increment counts when both of its samples lie in the heat-release window (HeatReleaseStart ≤
// angle ≤ HeatReleaseEnd, both included, to within 0.001°), so h is 0 at the window start and holds
// the window's total from its end on. Compared with evaluations that attributed each increment to the
// sample where it starts, the rows, the burn points and the start of combustion lie one resolution step
// later; a Wiebe burn's points are no longer one sample early.
//
// From the running sum: the crank angles where it first exceeds 5, 10, 50, 90 and 95 % and the user
// percentage of its largest value (linear between the two samples), and the start of combustion. When
// the running sum has nothing to evaluate (largest value below 1e-6) every burn point and the start of
// combustion read 0, the not-reached value; none is ever left over from an earlier cycle.
//
// Units: the running sum in % of its largest value or in kJ/m³, the rate per degree crank angle (%/°CA
// or kJ/m³°CA), so that the rate integrates over crank angle to the running sum at every resolution.
#pragma once

#include "calc/curve_rows.h"
#include "calc/failure_handling.h"
#include "params/cycle_records.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

// The parameters of the method, from the parameter set.
struct HeatReleaseSettings {
  int16_t windowEnd = 0;              // MessParameter.WindowEnd [°CA]
  int16_t heatReleaseStart = 0;       // [°CA], included
  int16_t heatReleaseEnd = 0;         // [°CA], included
  double burnPointPercent = 50;       // the user percentage
  bool rateInPercent = true;          // TQUnit 0: rate in % of the largest running-sum value per °CA,
                                      // otherwise kJ/m³ per °CA
  bool integralInPercent = true;      // TIUnit 0: running sum in % of its largest value, otherwise kJ/m³
  int16_t smoothingHalfWidth = 0;     // BerechnungsParameter.HRFilterOrder: moving average of the rates
  float resolution = 1;               // [°CA per sample]
  float displacement = 0;             // [litres], for the absolute units
  float kappa = 1.34F;                // polytropic exponent
};

// Reads the settings of `cylinder` from the parameter set and the cycle's resolution.
HeatReleaseSettings HeatReleaseSettingsFor(int32_t cylinder, float resolution);

struct HeatReleaseResult {
  bool evaluated = false;     // the running sum had something to evaluate
  bool userReached = false;   // the user percentage was exceeded
  double e05 = 0, e10 = 0, e50 = 0, e90 = 0, user = 0, e95 = 0;  // [°CA], 0 when not reached
  double start = 0;           // start of combustion [°CA], 0 when not found
};

// The samples [first, last] the heat release reads: an increment belongs to the window by its start
// sample, so they run from the window's first sample to the sample after its last one (`windowLast`),
// where the curve has it. last < first when there is no such increment (then nothing is released).
// Only p(first..last) is read.
struct SampleSpan {
  int32_t first = 0;
  int32_t last = -1;
  int32_t windowLast = -1;  // the window's last sample
};
SampleSpan HeatReleaseSamples(std::span<const double> angles, const HeatReleaseSettings& settings);

// The angle where the straight line through (aBefore, hBefore) and (aAfter, hAfter) reaches `level`: the
// burn point between two samples. With `flatAsRising` a line without slope is taken with slope 1 (the
// start of combustion is read off that way, so a flat stretch never divides by zero).
double LineCrossingAngle(double hBefore, double aBefore, double hAfter, double aAfter, double level,
                         bool flatAsRising = false);

// The method over plain curves: `pressure`, `angles` and `volume` (the cylinder's volumes [litres] on the
// sample grid) have at least n + 1 samples, n + 1 = pressure.size(). Fills `rate` and `integral` (resized
// to n + 1) in the units of the settings and returns the burn points. Raises Error 11 for a resolution
// of 0 and for absolute units with a displacement of 0.
HeatReleaseResult ComputeHeatRelease(std::span<const double> pressure, std::span<const double> volume,
                                     std::span<const double> angles, const HeatReleaseSettings& settings,
                                     std::vector<double>& rate, std::vector<double>& integral);

// Thermodynamik: the method for cylinder `cylinder` of `record` with `pressure` (the cylinder's curve
// after the signal filter), the volume table and angle axis in force. Writes the cylinder's rows of
// QHCurves and IHCurves, E05, E10, E50, E90, BurnPointUser, and CombustionStart and CombustionEnd (the
// 95 % point) of `summary`; the rows go through `rows`. Only the samples of the heat-release window are
// read of `pressure` (and of the volume table). A table too small for the curve ends it without a message; any other failure
// goes to the error handler ("ClsMessen Thermodynamik"): Retry runs it again, any other answer leaves
// it; with FailureHandling::Throw it is thrown instead. Returns what it computed (nothing evaluated when
// it ended early).
HeatReleaseResult Thermodynamik(std::span<const double> pressure, int32_t cylinder, CycleRecord& record,
                                CycleSummary& summary, RowWriter& rows = ImmediateRows(),
                                FailureHandling failures = FailureHandling::Ask);

}  // namespace ignova
