// The zero-point offset of a cylinder pressure channel: the amount its scaled samples lie above the
// absolute pressure, found by one of three methods.
//
// - thermodynamic zero: the averaged pressures at two reference angles must follow p × V^n = constant;
// - known: the averaged pressure at the correction angle equals a known pressure;
// - measured: the averaged pressure at the correction angle equals that of a reference channel.
// The stored curve is scaled sample - offset. Positions are sample indices in one raw block (see
// calc/sample_position.h); samples outside the block are left out of every average, never read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ignova {

// A channel's samples with its scaling: value(i) = raw(i) × factor + offset, in double precision, the
// factor and offset being the channel's singles.
struct ScaledRow {
  std::span<const double> raw;
  float factor = 1.0F;
  float offset = 0.0F;

  double Value(int32_t i) const {
    return raw[static_cast<size_t>(i)] * static_cast<double>(factor) + static_cast<double>(offset);
  }
  int32_t Last() const { return static_cast<int32_t>(raw.size()) - 1; }
};

struct SampleAverage {
  double sum = 0.0;
  int32_t count = 0;
  // sum / count, or `none` when no sample was counted.
  double ValueOr(double none) const { return count > 0 ? sum / count : none; }
};

// The samples position - halfWidth .. position + halfWidth that lie inside the row.
SampleAverage AverageAround(const ScaledRow& row, int32_t position, int32_t halfWidth);

enum class ThermodynamicZeroStatus {
  Computed,        // `offset` holds the new offset
  NoSamples,       // no pair of reference samples lies inside the block: the offset keeps its value
  EqualVolumes,    // the reference volumes give a ratio of 1: the offset keeps its value
  NoVolume,        // a reference volume is 0 (or the ratio is not a number): the offset keeps its value
};

struct ThermodynamicZeroResult {
  ThermodynamicZeroStatus status = ThermodynamicZeroStatus::NoSamples;
  float offset = 0.0F;
};

// Pairs of samples at k + positionA and k + positionB for k = -halfWidth .. halfWidth, counted only when
// both lie in the block; pA and pB their means; r = (volumeA / volumeB)^exponent; the offset is
// -((pB - pA) / (r - 1) - pA), so that pA - offset and pB - offset follow the polytropic.
ThermodynamicZeroResult ThermodynamicZeroOffset(const ScaledRow& row, int32_t positionA, int32_t positionB,
                                                int32_t halfWidth, float volumeA, float volumeB, float exponent);

// The average around the correction position minus the known pressure; nothing when no sample was
// counted (the offset then keeps its value).
std::optional<float> KnownZeroOffset(const ScaledRow& row, int32_t position, int32_t halfWidth,
                                     float knownPressure);

// pCyl - pRef: pCyl the cylinder's average around its correction position (0 without samples); pRef the
// reference channel's average around its position with half width referenceFilter when that is above 0
// (0 without samples), otherwise its single sample there (0 outside the block).
float MeasuredZeroOffset(const ScaledRow& cylinder, int32_t cylinderPosition, int32_t cylinderHalfWidth,
                         const ScaledRow& reference, int32_t referencePosition, int32_t referenceFilter);

}  // namespace ignova
