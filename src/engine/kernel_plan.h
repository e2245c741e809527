// The sample positions the per-cycle kernel takes in a raw block, per channel: they depend only on the
// configuration (offsets, angles, resolution, phase shift), so they are worked out once and reused for
// every cycle until one of their inputs changes.
#pragma once

#include "params/parameter_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ignova {

// Sample indices of one channel's angles, each relative to the channel's own cylinder.
struct ChannelPositions {
  int32_t windowStart = 0;   // WindowStart
  int32_t cycleStart = 0;    // CycleStartAngle (full-cycle stage)
  int32_t refPoint1 = 0;     // RefPoint1 (thermodynamic zero)
  int32_t refPoint2 = 0;     // RefPoint2
  int32_t correction = 0;    // ManualDriftPos (known and measured zero); valid only with driftValid
  int32_t reference = 0;     // ZeroCorrPos (read on the reference channel of the measured zero)
};

// What the positions are computed from; two plans with equal keys have equal positions.
struct KernelPlanKey {
  float resolution = 0;
  double phaseShift = 0;
  double sampleDelayAngle = 0;
  double triggerOffset = 0;
  std::optional<double> manualDriftPos;  // empty: not a number (an error only where it is needed)
  int16_t windowStart = 0;
  float refPoint1 = 0;
  float refPoint2 = 0;
  int16_t zeroCorrPos = 0;
  int16_t degreesPerCycle = 0;
  int16_t cycleStartAngle = 0;
  int16_t cycleEndAngle = 0;
  int16_t windowEndInclusive = 1;
  std::vector<int16_t> ignitionOffsets;  // one per channel that has one
  bool operator==(const KernelPlanKey&) const = default;
};

struct KernelPlan {
  KernelPlanKey key;
  std::vector<ChannelPositions> channels;  // index = channel
  bool driftValid = false;
  int32_t fullCycleCount = 0;              // samples of one whole cycle for the full-cycle stage
};

// Holds the plan of the last configuration seen.
class KernelPlanCache {
 public:
  // The plan for the current records; rebuilt only when the key differs from the cached one. Reads
  // PhaseShift, SampleDelayAngle and TriggerOffset as numbers (Error 13 for a text that is none) and
  // the engine-cycle constants.
  const KernelPlan& PlanFor(const MessParameterRecord& mp, const MotorDataRecord& md,
                            const BerechnungsParameterRecord& bp, float resolution, int16_t windowEndInclusive,
                            int32_t channelCount);
  // Times the plan was (re)built; tests use it to see that a cycle reuses the plan.
  int64_t Builds() const { return builds_; }
  void Clear() { valid_ = false; }

 private:
  KernelPlanKey scratch_;
  KernelPlan plan_;
  bool valid_ = false;
  int64_t builds_ = 0;
};

}  // namespace ignova
