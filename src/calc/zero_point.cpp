/*
 * Finds the zero-point offset of a pressure row by averaging scaled samples around given positions
 * and solving for the constant that the samples lie too high. The known and measured methods share
 * AverageAround, while the thermodynamic one sums its two windows itself, since it needs them in
 * pairs. Nothing is stored here: the caller gets the offset, or a sign that there is none.
 */
#include "calc/zero_point.h"

#include <cmath>

namespace ignova {

// With position 1 and halfWidth 2 the window is -1 .. 3, and sample -1 is left out of both sum and
// count. An empty row has Last() = -1, so its count stays 0.
SampleAverage AverageAround(const ScaledRow& row, int32_t position, int32_t halfWidth) {
  SampleAverage a;
  const int32_t last = row.Last();
  for (int32_t k = -halfWidth; k <= halfWidth; ++k) {
    const int32_t i = k + position;
    if (i >= 0 && i <= last) {
      a.sum += row.Value(i);
      ++a.count;
    }
  }
  return a;
}

ThermodynamicZeroResult ThermodynamicZeroOffset(const ScaledRow& row, int32_t positionA, int32_t positionB,
                                                int32_t halfWidth, float volumeA, float volumeB, float exponent) {
  double sumA = 0.0;
  double sumB = 0.0;
  int32_t count = 0;
  const int32_t last = row.Last();
  for (int32_t k = -halfWidth; k <= halfWidth; ++k) {
    const int32_t iA = k + positionA;
    const int32_t iB = k + positionB;
    // One sample outside the block drops its partner too, so both means cover the same k.
    if (iA >= 0 && iA <= last && iB >= 0 && iB <= last) {
      sumA += row.Value(iA);
      sumB += row.Value(iB);
      ++count;
    }
  }
  ThermodynamicZeroResult result;
  if (count == 0) return result;

  if (volumeB == 0.0F) {
    result.status = ThermodynamicZeroStatus::NoVolume;
    return result;
  }
  const float volumeRatio = volumeA / volumeB;
  const double r = std::pow(static_cast<double>(volumeRatio), static_cast<double>(exponent));
  // Reached by an overflowing power, or by a negative ratio with a fractional exponent, which
  // gives NaN.
  if (!std::isfinite(r)) {
    result.status = ThermodynamicZeroStatus::NoVolume;
    return result;
  }
  // An exponent of 0 also ends here, whatever the volumes; the division below needs r other than
  // 1.
  if (r - 1.0 == 0.0) {
    result.status = ThermodynamicZeroStatus::EqualVolumes;
    return result;
  }
  const double pA = sumA / count;
  const double pB = sumB / count;
  result.status = ThermodynamicZeroStatus::Computed;
  // Example: pA = 3, pB = 5, r = 2 give -(2 / 1 - 3) = 1; the corrected pressures 2 and 4 then
  // have the ratio r.
  result.offset = static_cast<float>(-((pB - pA) / (r - 1.0) - pA));
  return result;
}

std::optional<float> KnownZeroOffset(const ScaledRow& row, int32_t position, int32_t halfWidth,
                                     float knownPressure) {
  const SampleAverage a = AverageAround(row, position, halfWidth);
  if (a.count == 0) return std::nullopt;
  return static_cast<float>(a.sum / a.count - static_cast<double>(knownPressure));
}

// Without reference samples the result is pCyl itself; unlike KnownZeroOffset, the return value
// does not tell that samples were lacking.
float MeasuredZeroOffset(const ScaledRow& cylinder, int32_t cylinderPosition, int32_t cylinderHalfWidth,
                         const ScaledRow& reference, int32_t referencePosition, int32_t referenceFilter) {
  double pRef = 0.0;
  if (referenceFilter > 0) {
    pRef = AverageAround(reference, referencePosition, referenceFilter).ValueOr(0.0);
  } else if (referencePosition >= 0 && referencePosition <= reference.Last()) {
    pRef = reference.Value(referencePosition);
  }
  const double pCyl = AverageAround(cylinder, cylinderPosition, cylinderHalfWidth).ValueOr(0.0);
  return static_cast<float>(pCyl - pRef);
}

}  // namespace ignova
