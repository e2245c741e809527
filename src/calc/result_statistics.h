// The per-cycle result statistics kept in ResultSlots: the running mean, maximum, minimum and standard
// deviation of the user burn point (slot 0), the knock factor (slot 1) and the knock event (slot 2) of
// every cylinder, the knock frequency (slot 3), the limit flags of each cycle, and the mean of every
// additional channel over the cycle (slot 4).
//
// Which cycles the running statistics cover: the ring records entered since the last reset, each with
// the value of its latest calculation. A run entered so far covers the cycles it recorded (once the ring
// wraps, the cycles the ring still holds); a recalculation, which resets first and goes through the
// records in order, covers records 0..i at record i. Entries never written in the run, the block-average
// record and values that are not available (an unreached burn point, a knock factor or event without a
// valid reference) are left out. The statistics written at the block-average record's index describe
// the recorded cycles; its own value is stored but never entered.
//
// The sums and the ordered extremes are kept incrementally, so a cycle costs the same however large the
// buffer is. Anything that rebuilds or reorders the buffer must call ResetResultStatistics (the run
// start and the recalculation do); a slot found emptied behind its back (InitStructures) resets them too.
#pragma once

#include "params/variant.h"

#include <array>
#include <vector>
#include <cstdint>

namespace ignova {

constexpr int16_t kSlotBurnPointUser = 0;
constexpr int16_t kSlotKnockFactor = 1;
constexpr int16_t kSlotKnockEvent = 2;
constexpr int16_t kSlotKnockFrequency = 3;
constexpr int16_t kSlotAdditionalMean = 4;

// Result codes of the mean, maximum, minimum and standard deviation of a slot.
struct SlotCodes {
  int16_t mean;
  int16_t max;
  int16_t min;
  int16_t stdDev;
};

// Forgets every value entered; the next cycle starts new statistics. Called at the start of a run and
// of a recalculation (and whenever the records move).
void ResetResultStatistics();

// Stores `value` as Values(cycle) of slot (`slot`, `channel`) and enters it into the slot's running
// statistics (an empty or non-numeric value is not available: stored as it is, left out of the
// statistics); then Mean, Max, Min and StdDev at `cycle` hold the statistics over the entered records
// (Empty while there is none), and the slot's four names are the names of `codes` followed by
// channel + 1. A slot, channel or cycle outside ResultSlots raises Error 9.
void GetChannelStatistics(int16_t slot, int32_t cycle, int32_t channel, const Variant& value, const SlotCodes& codes);

// After the knock stage of `cylinder`: statistics of its knock factor and knock event, its knock
// frequency (100 × the knock-event mean, slot 3), and the cycle's KhmaxLimitFlag (1 when result 46
// "KHMAX" exceeds BerechnungsParameter.KhmaxLimit).
void KnockStatistics(int32_t cycle, int32_t cylinder);

// After the heat release of `cylinder`: statistics of its user burn point (`reached` false: the point
// was not reached in this cycle and is left out), and the cycle's ExaveLimitFlag (1 when result 41
// "EXAVE" exceeds BerechnungsParameter.ExaveLimit).
void BurnPointStatistics(int32_t cycle, int32_t cylinder, bool reached);

// The mean of every additional channel over the measurement window, into Mean(cycle) of slot 4 at the
// channel's row.
void AdditionalChannelAverages(int32_t cycle);
// The same with every channel's curve already read (index = channel row). `meansAhead`: what
// AdditionalChannelMeans gave for these curves, when it was computed ahead (on a worker).
void AdditionalChannelAverages(int32_t cycle, const std::vector<std::vector<double>>& channelCurves,
                               const std::vector<double>* meansAhead = nullptr);
// The means of the additional channels' curves, as far as the curves go (stops at the first missing).
void AdditionalChannelMeans(const std::vector<std::vector<double>>& channelCurves, std::vector<double>& means);

}  // namespace ignova
