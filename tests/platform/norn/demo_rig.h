// A demo source on a test clock, configured the way the engine configures the driver for a run.
#pragma once

#include <memory>
#include <string>

#include "platform/norn/demo_source.h"

namespace ignova::testing {

// Settings without the random parts, for checks that compare against thermodynamics.
inline DemoSourceSettings QuietSettings() {
  DemoSourceSettings s;
  s.noiseBar = 0.0;
  s.driftBar = 0.0;
  s.combustion.burnStartScatterDeg = 0.0;
  s.combustion.burnDurationScatter = 0.0;
  s.combustion.heatReleaseScatter = 0.0;
  s.injector.startScatterDeg = 0.0;
  return s;
}

inline std::string ChannelListOf(int channels) {
  std::string list;
  for (int i = 0; i < channels; ++i) list += (i ? "#" : "") + std::to_string(i) + "( 1; 1; 0)";
  return list;
}

struct RunConfig {
  int16_t cylinders = 4;
  int16_t additional = 1;
  int16_t pulsesPerCycle = 720;
  int16_t pulsesPerSample = 1;
  int16_t revolutions = 2;
  int32_t mode = norn_mode::kScope;
  int32_t cycleCount = 1000;
};

struct DemoRig {
  explicit DemoRig(DemoSourceSettings settings = {})
      : clock(std::make_shared<TestDemoClock>(1000.0)),
        source(std::make_unique<DemoSource>(settings, clock)) {}

  std::string Start(const RunConfig& run = {}) {
    config = run;
    source->SetRevolutionsPerCycle(run.revolutions);
    source->SetAcquisitionMode(run.mode);
    source->SetCycleCount(run.cycleCount);
    source->SetClockPulsesPerSample(run.pulsesPerSample);
    source->SetClockPulsesPerCycle(run.pulsesPerCycle);
    source->SetCylinderCount(run.cylinders);
    source->SetChannelList(ChannelListOf(run.cylinders + run.additional));
    return source->InitHardware(0);
  }

  double CycleMs() const { return config.revolutions * 60000.0 / source->Speed(); }
  // Moves the clock on by whole cycles (and a little, so that the last one is surely complete).
  void RunCycles(double cycles) { clock->Advance(cycles * CycleMs() + 1e-3); }

  RunConfig config;
  std::shared_ptr<TestDemoClock> clock;
  std::unique_ptr<DemoSource> source;
};

}  // namespace ignova::testing
