// The block average: record N of the cycle buffer (N = the ring size) becomes the mean of stored
// records. The channel curves and the engine speed are averaged, and with them what the kernel computed
// per cycle and the calculations cannot compute again from the curves: the zero offsets and, with a
// window shorter than the engine cycle, the whole-cycle mean effective pressures with their misfire,
// work, power and torque (at the divide). These values are averaged over the same records as the curves:
// when one of them holds the invalid marker (-888), the average's value is -888 too. Every other field
// is a copy of the first record until the calculations evaluate record N.
//
// A pass starts from the first valid record, adds every further valid record and divides by the number
// of records taken. Each add and divide shows its time in row 13 of the performance window. Records
// whose curves differ in shape from record N raise Error 9 (subscript out of range); sums already made
// stay.
#pragma once

#include <cstdint>

namespace ignova {

// Record N becomes a copy of record `from` (all fields but the injection results and the spare fields;
// CycleNumber N); of the summary the work, power, torque and combustion start and end are copied.
void BlockAverageStart(int32_t from);
// Adds the curves and the speed of record `record` into record N.
void BlockAverageAdd(int32_t record);
// Divides the curves and the speed of record N by `count` (at least 1).
void BlockAverageDivide(int32_t count);

}  // namespace ignova
