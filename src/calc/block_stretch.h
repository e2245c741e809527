// A stretch of consecutive samples of one channel, taken from a raw block that holds one engine cycle.
//
// A stretch that runs past the end of the block continues at the block's start: its head comes from the
// end of the block before (a continuous piece of signal), or from the end of the same block when there
// is no block before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ignova {

// Writes `count` samples from `start` into `out` (resized; its capacity is reused from call to call).
// samplesPerBlock is clock pulses per cycle / clock pulses per sample, in floating point.
// - start + count <= samplesPerBlock: row[start .. start + count - 1];
// - otherwise head = samplesPerBlock - start rounded half to even: headSource[start .. start + head - 1]
//   followed by row[0 .. count - head - 1]. headSource is the channel's row of the block before, or
//   `row` itself when there is none.
// A part that does not lie inside its row raises Error 9.
void TakeBlockStretch(std::span<const double> row, std::span<const double> headSource, int32_t start,
                      int32_t count, double samplesPerBlock, std::vector<double>& out);

}  // namespace ignova
