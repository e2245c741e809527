// Engine-cycle constants and the conversion of a crank-angle span into a sample index.
#pragma once

#include "params/variant.h"

#include <cstdint>

namespace ignova {

// Set from MotorData.EngineType by ReDimStructures (all 0 until then).
struct EngineCycleValues {
  int16_t RevsPerCycle = 0;
  int16_t DegreesPerCycle = 0;
  int16_t CycleStartAngle = 0;
  int16_t CycleEndAngle = 0;
};

EngineCycleValues& EngineCycle();

// 1 (two-stroke) and 2 (pump): 360° from -180 to 180; 0 and any other value (also an empty or
// non-numeric one): 720° from -360 to 360.
EngineCycleValues EngineCycleFor(const Variant& engineType);
void SetEngineCycleConstants(const Variant& engineType);

// Whether the mean effective pressures split the cycle into a high-pressure part and a pumping loop:
// EngineType 0 only. Every other type, also one whose cycle the constants above take as 720°, is
// evaluated as one working cycle, in the window stage and in the full-cycle step alike. A type that
// is no number raises Error 13 (type mismatch).
bool FourStrokeMeanPressures(const Variant& engineType);

// The last sample index of a span of `angle` degrees at `resolution` degrees per sample: the span is
// brought into (0, DegreesPerCycle] by whole cycles (0 and a full cycle both give a whole cycle), then
// angle / resolution - 1 rounded with halves to even, at least 0. Resolution 0 gives 0. A non-finite
// angle or a result beyond 16 bits raises Error 6 (overflow).
int16_t AngleToIndex(float angle, float resolution);

}  // namespace ignova
