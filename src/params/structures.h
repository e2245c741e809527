// Sizing of the cycle buffer, the per-channel arrays of the parameter set and the volume tables.
#pragma once

#include "params/parameter_records.h"

namespace ignova {

// Builds the cycle buffer 0..ScopeBuffer, the summaries, the result slots, the per-channel arrays and the
// angle and volume tables for the current parameter set, discarding every stored cycle. Forces sane
// values into the parameter set first (buffer at least 1, clock pulses at least 1, a window of at least
// one degree, two different reference points, at least one cylinder) and sets both knock window widths
// to 30. With `allCurves` the knock, derivative and heat-release curves get the full window length
// whatever their options say. Failures go to the error handler ("ModCommon InitStructures"). A call that
// arrives inside another operation on the cycle buffer through messages raises Error and changes nothing
// (shell/buffer_operation.h).
void InitStructures(bool allCurves);

// Checks the channel counts, sets the engine-cycle constants, resizes the per-channel arrays of the
// parameter records (keeping their contents with `preserve`) and the result slots, and empties every
// statistic. Failures go to the error handler ("ClsMessen ReDimStructures").
void ReDimStructures(bool preserve);

// Throws Error 9 when InitStructures could not give this set-up its trace colours: the set-up has
// none that fit its channels and the default colour table is too short for them. The loader asks
// before it takes anything over, so such a file is refused whole.
void CheckChannelColorsFit(const MotorDataRecord& motorData, const MessParameterRecord& messParameter);

}  // namespace ignova
