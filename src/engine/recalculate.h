// Recalculation of the stored cycles (ReCalculate): one pass over the records of the cycle buffer that
// hold a cycle, recalculating or only replotting each, building the block average in record N and
// evaluating it, and leaving the status line and the cycle-navigation buttons consistent. Every open
// display window is hidden during the pass and shown again at its end; a progress window follows it.
#pragma once

#include <cstdint>
#include <string>

namespace ignova {

// Modes.
inline constexpr int16_t kRecalcFull = 0;     // calculations and replot of every record; average when due
inline constexpr int16_t kRecalcReplot = 1;   // replot only; average when due
inline constexpr int16_t kRecalcAverage = 2;  // replot only; the average always

// `count` <= 0: records 0..N-1; otherwise records 0..count-1 (at most N). Afterwards CurrentCycle and
// CyclesRecorded name the last record that holds a cycle. The average is due in mode 2, while the
// displays show it ("Average" pressed), or always unless "BlockAveOnDemand" is on; BlockAverageDue tells
// whether this pass left it out. A buffer without any stored cycle changes nothing, gives the windows
// back and says so in the message window. Failures go to the error handler ("ClsMessen ReCalculate")
// after the windows were given back.
void ReCalculate(int16_t mode, int32_t count);

// The text of status panel 2 after a pass that shows record `shown`.
std::string RecalculatedCycleText(int32_t shown);

}  // namespace ignova
