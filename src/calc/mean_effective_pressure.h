// The mean effective pressure of one cylinder over a range of samples: the pressure integrated over the
// change of cylinder volume, divided by the displacement volume.
//
// The arithmetic is single precision throughout (pressure value, volume difference and the running sum
// are singles), so a long curve gives the same result as every evaluation before it.
#pragma once

#include "calc/failure_handling.h"
#include "params/bounded_array.h"

#include <cstdint>
#include <span>

namespace ignova {

// Sum over i = first .. last of p(i) × (V(cylinder, i + 1) - V(cylinder, i)), divided by `displacement`
// [litres]; with bar and litres the result is in bar. `volume` is a (cylinder, sample) table whose entry
// j holds the volume half a sample before grid angle j. A pressure index at or beyond the curve's upper
// bound repeats the pressure before it, a volume index at or beyond the table's upper bound repeats the
// difference before it (both start at 0), so the curve's last sample is never read.
// first < 0 or last <= first: kInvalidResult (-888). A cylinder outside the table raises Error 9, a
// displacement of 0 Error 11.
float MeanEffectivePressure(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first,
                            int32_t last, int32_t cylinder, float displacement);

// Mitteldruck: MeanEffectivePressure with the cylinder's entry of `displacementVolume` (litres per
// channel), trapping its own failures whatever the error-trapping switch says: a failure goes to the
// error handler ("ClsMessen Mitteldruck"); Retry runs it again, any other answer gives kInvalidResult, so
// a failed computation never reads as a pressure. With FailureHandling::Throw the failure is thrown
// instead.
float Mitteldruck(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first, int32_t last,
                  int32_t cylinder, const BoundedArray<float>& displacementVolume,
                  FailureHandling failures = FailureHandling::Ask);

// The same with the program-wide displacement volumes (VolumeTables).
float Mitteldruck(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first, int32_t last,
                  int32_t cylinder);

}  // namespace ignova
