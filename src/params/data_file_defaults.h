// The values a file of an older version lacks, given to the scratch records of a decoded file before the
// loader takes them over.
#pragma once

#include "params/data_file_format.h"

namespace ignova {

// Applies to the scratch records every default that depends only on the file itself: the geometry of
// files before 21105, the acquisition channel list and window placement where item 5 is missing, the
// empty measurement values, the layout and export fields, the card offsets before 20109, the export
// option order before 21102, the injection arrays of the calculation parameters, the empty calculation
// values, and the cycle fields older files do not hold (full-cycle values -888 before 22006).
//
// What depends on the running program (the global header and its folders, the customer project reset
// and the calculation reset of files before 22000, the sensor in use) is the loader's.
void ApplyVersionDefaults(DecodedSetFile& file);

// The memory, roughly and never less, that ApplyVersionDefaults adds to a decoded file: the arrays it
// makes for whole cycle records of files before 21000 (their derivative curves are as long as the stored
// curves, so a small damaged file can ask for far more than it holds). The loader checks it before.
int64_t VersionDefaultsBytes(const DecodedSetFile& file);

}  // namespace ignova
