/*
 * Integrates pressure over volume change for one cylinder and scales the sum by the displacement.
 * MeanEffectivePressure does the arithmetic and throws on bad input; the first Mitteldruck
 * overload looks up the displacement and either lets failures through or offers a retry, and the
 * second supplies the program-wide displacements.
 */
#include "calc/mean_effective_pressure.h"

#include "calc/result_sentinel.h"
#include "params/volume.h"
#include "shell/errors.h"
#include "shell/prompt.h"

namespace ignova {

float MeanEffectivePressure(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first,
                            int32_t last, int32_t cylinder, float displacement) {
  if (first < 0 || last <= first) return kInvalidResult;
  // The loop below reads the table through a raw pointer, so rank and cylinder have to be checked
  // here.
  if (volume.Rank() != 2 || cylinder < volume.Lower(0) || cylinder > volume.Upper(0)) ThrowSubscriptOutOfRange();

  // Column-major storage (first index fastest): sample j of the cylinder lies `rows` elements after
  // sample j - 1.
  const int64_t rows = volume.Count(0);
  const int64_t volumeLower = volume.Lower(1);
  const int64_t volumeUpper = volume.Upper(1);
  const double* cylinderBase = volume.data() + (cylinder - volume.Lower(0));
  const auto volumeAt = [&](int64_t j) { return cylinderBase[(j - volumeLower) * rows]; };
  const int64_t pressureUpper = static_cast<int64_t>(pressure.size()) - 1;

  float sum = 0.0F;
  float pressureValue = 0.0F;
  float volumeDifference = 0.0F;
  for (int64_t i = first; i <= last; ++i) {
    if (i < pressureUpper) pressureValue = static_cast<float>(pressure[static_cast<size_t>(i)]);
    // Indices below the table's lower bound also leave the difference as it was, which is 0 at the
    // beginning, so such samples add nothing.
    if (i < volumeUpper && i >= volumeLower) volumeDifference = static_cast<float>(volumeAt(i + 1) - volumeAt(i));
    sum = pressureValue * volumeDifference + sum;
  }
  // A float division by zero would quietly give infinity or NaN, so the error is raised
  // explicitly. A sum of 5 over 0.5 litres gives 10 bar.
  if (displacement == 0.0F) throw Error(err::kDivisionByZero, "Division by zero");
  return sum / displacement;
}

float Mitteldruck(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first, int32_t last,
                  int32_t cylinder, const BoundedArray<float>& displacementVolume, FailureHandling failures) {
  const auto once = [&] {
    // Testing the range before the displacement is looked up makes an empty range give the invalid
    // result whatever the cylinder number is.
    if (first < 0 || last <= first) return kInvalidResult;
    return MeanEffectivePressure(pressure, volume, first, last, cylinder, displacementVolume(cylinder));
  };
  if (failures == FailureHandling::Throw) return once();
  // Each retry runs the whole computation again, including the displacement lookup, and the loop
  // ends only with a result or an answer other than Retry.
  for (;;) {
    try {
      return once();
    } catch (const std::exception& e) {
      if (HandleError("ClsMessen Mitteldruck", e) != MsgRetry) return kInvalidResult;
    }
  }
}

float Mitteldruck(std::span<const double> pressure, const BoundedArray<double>& volume, int32_t first, int32_t last,
                  int32_t cylinder) {
  return Mitteldruck(pressure, volume, first, last, cylinder, VolumeTables().DisplacementVolume);
}

}  // namespace ignova
