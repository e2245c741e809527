// Where an angle of a channel's own cylinder lies in a raw block.
//
// Every position the engine takes in a raw block is an angle relative to the channel's cylinder: the
// channel's offset (sample delay + TDC offset + the channel's firing offset) and the phase shift of the
// cycle are added, and AngleToIndex folds the sum into one engine cycle and turns it into a sample index.
#pragma once

#include <cstdint>

namespace ignova {

// (sampleDelayAngle + triggerOffset) + ignitionOffset, in crank-angle degrees.
double ChannelAngleOffset(double sampleDelayAngle, double triggerOffset, int16_t ignitionOffset);

// The sample index of `angle` for a channel with `channelOffset`: AngleToIndex of
// ((channelOffset + angle) + phaseShift) as a single, at `resolution` degrees per sample. Raises Error 6
// for an angle that is not finite.
int16_t SamplePosition(double channelOffset, double angle, double phaseShift, float resolution);

}  // namespace ignova
