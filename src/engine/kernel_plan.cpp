/*
 * Turns the parameter records into per-channel sample positions and keeps the last result. PlanFor
 * collects every input into a scratch key, compares it with the key of the kept plan, and works
 * the positions out again only on a difference. The returned reference points into the cache, so a
 * later call with other inputs changes what it shows.
 */
#include "engine/kernel_plan.h"

#include "calc/sample_position.h"
#include "params/engine_cycle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ignova {
namespace {

void FillKey(KernelPlanKey& key, const MessParameterRecord& mp, const MotorDataRecord& md,
             const BerechnungsParameterRecord& bp, float resolution, int16_t windowEndInclusive,
             int32_t channelCount) {
  const EngineCycleValues& ec = EngineCycle();
  key.resolution = resolution;
  key.phaseShift = mp.PhaseShift.ToDouble();
  key.sampleDelayAngle = mp.SampleDelayAngle.ToDouble();
  key.triggerOffset = mp.TriggerOffset.ToDouble();
  // An empty optional stands in for NaN: NaN is unequal to itself, so a stored NaN would make the
  // key differ on every cycle and force a rebuild each time.
  key.manualDriftPos.reset();
  const double drift = bp.ManualDriftPos.NumberOr(std::numeric_limits<double>::quiet_NaN());
  if (!std::isnan(drift)) key.manualDriftPos = drift;
  key.windowStart = mp.WindowStart;
  key.refPoint1 = mp.RefPoint1;
  key.refPoint2 = mp.RefPoint2;
  key.zeroCorrPos = bp.ZeroCorrPos;
  key.degreesPerCycle = ec.DegreesPerCycle;
  key.cycleStartAngle = ec.CycleStartAngle;
  key.cycleEndAngle = ec.CycleEndAngle;
  key.windowEndInclusive = windowEndInclusive;
  // Assigning into the kept vector reuses its storage: no allocation per cycle.
  const std::vector<int16_t>& offsets = md.IgnitionOffset.values();
  // A negative channel count becomes 0, and channels beyond the stored offsets get no entry: 4
  // offsets with 6 channels give 4 positions.
  const size_t n = std::min(offsets.size(), static_cast<size_t>(std::max(channelCount, 0)));
  key.ignitionOffsets.assign(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(n));
}

void BuildPlan(KernelPlan& plan) {
  const KernelPlanKey& k = plan.key;
  plan.driftValid = k.manualDriftPos.has_value();
  plan.channels.resize(k.ignitionOffsets.size());
  for (size_t ch = 0; ch < k.ignitionOffsets.size(); ++ch) {
    const double offset = ChannelAngleOffset(k.sampleDelayAngle, k.triggerOffset, k.ignitionOffsets[ch]);
    const auto at = [&](double angle) { return SamplePosition(offset, angle, k.phaseShift, k.resolution); };
    ChannelPositions& p = plan.channels[ch];
    p.windowStart = at(k.windowStart);
    p.cycleStart = at(k.cycleStartAngle);
    p.refPoint1 = at(k.refPoint1);
    p.refPoint2 = at(k.refPoint2);
    // The optional is read only when it holds a value; the 0 is a placeholder, not a position.
    p.correction = plan.driftValid ? at(*k.manualDriftPos) : 0;
    p.reference = at(k.zeroCorrPos);
  }
  plan.fullCycleCount =
      AngleToIndex(static_cast<float>(k.cycleEndAngle - k.cycleStartAngle), k.resolution) + k.windowEndInclusive;
}

}  // namespace

const KernelPlan& KernelPlanCache::PlanFor(const MessParameterRecord& mp, const MotorDataRecord& md,
                                           const BerechnungsParameterRecord& bp, float resolution,
                                           int16_t windowEndInclusive, int32_t channelCount) {
  FillKey(scratch_, mp, md, bp, resolution, windowEndInclusive, channelCount);
  if (valid_ && scratch_ == plan_.key) return plan_;
  // The new key is stored before the positions exist. If BuildPlan throws, the cleared flag keeps
  // the next call from matching that key and returning a half-built plan.
  valid_ = false;
  plan_.key = scratch_;
  BuildPlan(plan_);
  valid_ = true;
  ++builds_;
  return plan_;
}

}  // namespace ignova
