// EstimateMemory: how many cycles the cycle buffer could hold with the values the parameter dialog shows.
// A display value; nothing is allocated or changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ignova {

// The edited configuration of the parameter dialog.
struct MemoryEstimateInput {
  int16_t cylinders = 0;       // NewCylinders
  int16_t addChannels = 0;     // NewAddChannels
  float resolution = 0.0F;     // NewResolution [degrees per sample]
  float windowStart = 0.0F;    // NewWindowStart [°CA]
  float windowEnd = 0.0F;      // NewWindowEnd [°CA]
  int16_t sensorType = 0;      // NewSensorType: the crank-angle sensor type selection
  int16_t revsPerCycle = 2;    // NewRevsPerCycle: 2 for a four-stroke engine, 1 otherwise
  std::string channelList;     // NewChannelList: the input channels joined by ";"
  bool knock = false;          // NewKnock
  bool derivative = false;     // NewDerivative: derivative or maximum pressure rise
  bool heatRelease = false;    // NewHeatRelease
};

struct MemoryEstimate {
  bool ok = false;
  int32_t cycles = 0;          // the number to show
  std::string error;           // when not ok: what failed, for the dialog's error handling
};

// Where the estimate gets the free memory and how it waits after closing the driver; tests replace them.
struct MemoryEstimateHooks {
  std::function<uint64_t()> availablePhysical;  // default: MemAvailable of the shell's memory reader
  std::function<void(int32_t ms)> wait;         // default: WaitMs
  MemoryEstimateHooks();
};
MemoryEstimateHooks& MemoryEstimateHook();

// The shown count from the byte figures (steps "per cycle" to the end of the estimate): the usable memory
// is 95 % of the available one plus what the buffer already holds; beyond 32767 cycles the driver's
// share is taken for 32767 cycles only; the count is rounded to hundreds (halves to even) plus 100, a
// count 100 below the current buffer shows the buffer, and at most 32767 is shown.
int32_t EstimatedCycleCount(double availableBytes, double heldBytes, double recordBytes, double driverBytes,
                            int16_t scopeBuffer);

// The whole estimate: what the current buffer holds, one record of the edited configuration and the
// driver's memory per further cycle (two memory queries after its closing call and a 200 ms wait). While
// a run is active (a scope or stream run, or a TDC detection) the driver is neither called nor waited
// for and its share is 0. A resolution of 0 or less, a failing driver call or a number out of range
// gives a failure with its text; nothing changes.
MemoryEstimate EstimateMemory(const MemoryEstimateInput& input);

}  // namespace ignova
