#include "params/engine_cycle.h"

#include "shell/errors.h"
#include "shell/utilities.h"

#include <cmath>
#include <limits>

namespace ignova {

EngineCycleValues& EngineCycle() {
  static EngineCycleValues values;
  return values;
}

EngineCycleValues EngineCycleFor(const Variant& engineType) {
  const double type = engineType.NumberOr(0);
  if (type == 1 || type == 2) return EngineCycleValues{1, 360, -180, 180};
  return EngineCycleValues{2, 720, -360, 360};
}

void SetEngineCycleConstants(const Variant& engineType) { EngineCycle() = EngineCycleFor(engineType); }

bool FourStrokeMeanPressures(const Variant& engineType) { return engineType.ToDouble() == 0; }

int16_t AngleToIndex(float angle, float resolution) {
  if (!std::isfinite(angle)) throw Error(err::kOverflow, "Overflow");
  const float d = EngineCycle().DegreesPerCycle;
  float a = angle;
  if (d > 0) {
    // Whole cycles are taken off one at a time as the system does, which keeps its single-precision
    // results; spans far outside any window are reduced in one step so the loop always ends.
    if (std::fabs(a) > 1.0e6F) a = static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(d)));
    while (a >= d) a -= d;
    while (a <= 0) a += d;
  }
  if (resolution == 0) return 0;
  const double index = static_cast<double>(a) / static_cast<double>(resolution) - 1.0;
  if (!std::isfinite(index) || std::fabs(index) > 1.0e9) throw Error(err::kOverflow, "Overflow");
  const int64_t rounded = RoundHalfEven(index);
  if (rounded < 0) return 0;
  if (rounded > std::numeric_limits<int16_t>::max()) throw Error(err::kOverflow, "Overflow");
  return static_cast<int16_t>(rounded);
}

}  // namespace ignova
