#include "engine/speed_curve.h"

namespace ignova {

void StoreSpeedCurve(CycleRecord& record, int32_t channels, double speed) {
  BoundedArray<double>& curves = record.Curves;
  if (curves.Rank() != 2) return;
  const int32_t row = curves.Upper(0);
  if (row < curves.Lower(0) || row - curves.Lower(0) < channels) return;
  // The channel index runs fastest: sample i of the row lies `rows` elements after sample i - 1.
  const auto rows = static_cast<size_t>(curves.Count(0));
  const auto samples = static_cast<size_t>(curves.Count(1));
  double* out = curves.data() + (row - curves.Lower(0));
  for (size_t i = 0; i < samples; ++i) out[i * rows] = speed;
}

}  // namespace ignova
