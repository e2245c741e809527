/*
 * Evaluates the size formula in double, so large products cannot overflow a 32-bit integer before
 * the rounding.
 */
#include "calc/record_bytes.h"

#include "shell/utilities.h"

namespace ignova {

int64_t EstimateRecordBytes(const RecordShape& s) {
  const double c = s.records;
  const double y = s.cylinders;
  const double x = s.channelsPlusOne;
  const double p = s.points;
  const double k = s.knock ? 1 : 0;
  const double d = s.derivative ? 1 : 0;
  const double h = s.heatRelease ? 1 : 0;
  // With 1 record, 1 cylinder, X 2, 10 points and all switches off: 176 + 168 + 752 + 80 + 80 + 88
  // = 1344.
  const double bytes = 8 * c * x * (p + 1) + k * 16 * y * c * p + d * 8 * y * c * p +
                       h * (16 * y * c * p + 48 * c) + 168 * y * c + 752 * c + 8 * y * p + 8 * p +
                       8 * y * (p + 1);
  return RoundHalfEven(bytes);
}

}  // namespace ignova
