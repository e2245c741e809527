// Start and end of injection of the additional channels that carry an injector signal.
#pragma once

#include "params/cycle_records.h"

#include <cstdint>
#include <span>

namespace ignova {

struct InjectionTiming {
  bool startFound = false;
  int32_t startIndex = 0;
  bool endFound = false;
  int32_t endIndex = 0;
};

// The crossings of `signal` through `limit` (all comparisons strict, a sample equal to the limit
// crosses in neither direction). A signal that starts above the limit: start at its first sample below
// it, end at the next sample above it from there on. Otherwise: start at the first sample above, end at
// the next sample below.
InjectionTiming FindInjection(std::span<const double> signal, double limit);

// The injection stage of additional channel `channel` (0-based among the additional channels):
// InjectionStart and InjectionEnd element `channel` are the angle-axis values of the crossings, or
// WindowStart where a crossing is not found. The channel's row of Curves is row CylinderCount + channel;
// its limit is BerechnungsParameter.SoiLimit. A channel outside the injection table raises Error 9.
void InjectionStage(CycleRecord& record, int32_t channel);
// The same with the channel's curve already read. `found`: FindInjection of the signal at the channel's
// limit, when it was computed ahead (on a worker).
void InjectionStage(CycleRecord& record, int32_t channel, std::span<const double> signal,
                    const InjectionTiming* found = nullptr);
// FindInjection of the signal at the channel's limit (BerechnungsParameter.SoiLimit).
InjectionTiming ChannelInjection(int32_t channel, std::span<const double> signal);

}  // namespace ignova
