// Values of a stored set-up that the program divides by or sizes its buffers and axes from. A file that
// holds one the program cannot run with is damaged: it is refused as a whole at load, instead of
// stopping the next start or run with a division by zero.
#pragma once

#include "params/data_file_format.h"

namespace ignova {

// Raises Error (naming the value, what it holds and what it must be) when the records cannot be run:
// no cylinder or fewer additional channels than none; per-channel tables shorter than the channels;
// clock pulses per cycle below 1; pulses per sample below 1 or more than a cycle has.
void CheckRunnableSet(const SetFileRecords& records);

}  // namespace ignova
