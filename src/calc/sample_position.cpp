/*
 * Adds a channel's angles in double precision and narrows the sum to single only once, right
 * before AngleToIndex, which folds it into the cycle.
 */
#include "calc/sample_position.h"

#include "params/engine_cycle.h"

namespace ignova {

double ChannelAngleOffset(double sampleDelayAngle, double triggerOffset, int16_t ignitionOffset) {
  return (sampleDelayAngle + triggerOffset) + static_cast<double>(ignitionOffset);
}

int16_t SamplePosition(double channelOffset, double angle, double phaseShift, float resolution) {
  const double sum = (channelOffset + angle) + phaseShift;
  return AngleToIndex(static_cast<float>(sum), resolution);
}

}  // namespace ignova
