// The speed curve "n": the last row of a cycle record's Curves, after every channel row.
//
// The driver's raw block carries one speed per cycle and none per sample, so every sample of the row
// holds the cycle's speed. The curve is written where a cycle is taken (the run pipeline and the end of
// a stream recording); a recalculation leaves it alone, so a data file keeps the row it was saved with.
#pragma once

#include "params/cycle_records.h"

#include <cstdint>

namespace ignova {

// Fills the row after the `channels` channel rows of `record.Curves` with `speed`. A table without such
// a row (one sized for fewer rows) is left as it is: the row is never one of a channel's.
void StoreSpeedCurve(CycleRecord& record, int32_t channels, double speed);

}  // namespace ignova
